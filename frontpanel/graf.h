// The recorders' chart: a grid with curves and comment labels (TRaster,
// TKurve, TKommentar), an X and a Y scale strip (TXScale, TYScale), the axis
// labels and the visible window; and the Y-t recorder's control bar
// (TYT_Control). GUI-free: it paints through the canvas and hit-tests in the
// coordinates of the element that holds it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/canvas.h"
#include "core/dialog_form.h"
#include "core/geometry.h"

namespace telvarin {

using Sample = std::pair<double, double>;  // time (or x), value

// The visible part of the data. Ends are kept ordered and apart.
struct GrafWindow {
  double XFrom = -10, XTo = 0, YFrom = -10, YTo = 10;
};

// A range whose ends are equal, reversed or not finite would divide by zero
// in every mapping: it becomes a usable one (ends swapped, or widened by one
// around the value, or -1 .. 1).
void SaneRange(double& from, double& to);

// Labels of the scales: the general form with 4 significant digits and the
// system's decimal separator, and the time form "h:mm:ss.fff" of the time
// axis.
std::string ScaleNumber(double v);
std::string TimeForm(double t);

// The tick step of a scale over `pixels` pixels.
double XTickStep(double from, double to, int pixels, bool timeMode);
double YTickStep(double from, double to, int pixels);
// The time axis writes its labels in the time form once the window reaches
// beyond one minute either way.
bool UsesTimeForm(double from, double to);

class TXScale {
 public:
  Rect Bounds;
  double Step = 1;
  // x = (t - from) * (width - 1) / (to - from), rounded and limited.
  int32_t Map(double t, double from, double to) const;
  void Paint(Canvas& c, double from, double to, bool timeMode, Colour panel) const;
};

class TYScale {
 public:
  Rect Bounds;
  double Step = 1;
  // y = (h - 24) - (v - from) * (h - 24) / (to - from) + 12, rounded and limited.
  int32_t Map(double v, double from, double to) const;
  void Paint(Canvas& c, double from, double to, Colour panel) const;
};

struct TKurve {
  std::string Name, Description;
  Colour Farbe = colours::kRed;
  std::vector<Sample> Samples;
  std::vector<Point> Drawn;  // the points of the last paint, element coordinates
};

struct TKommentar {
  std::string Text;
  double X = 0, Y = 0;            // the commented point
  double LabelX = 0, LabelY = 0;  // where the label stands, in data units
  FontChoice Font;
  Rect Painted{};  // the label's box at the last paint
};

struct TRaster {
  Rect Bounds;
  Colour Background = colours::kWhite;
};

class TGraf {
 public:
  TGraf();

  // Lays out the parts inside `area` (element coordinates).
  void SetBounds(const Rect& area);
  const Rect& Bounds() const { return bounds_; }
  const Rect& GridRect() const { return Raster.Bounds; }
  int GridWidth() const { return std::max(1, Raster.Bounds.Right - Raster.Bounds.Left); }

  // ---- the window ----
  const GrafWindow& Window() const { return window_; }
  void SetWindow(GrafWindow w);
  void SetXWindow(double from, double to);
  void SetYWindow(double from, double to);
  void ZoomAll();
  void ZoomYIn();   // halves the Y window around its centre
  void ZoomYOut();  // doubles it
  // The recorder's scroll: the last `grid width` samples end the window.
  void ScrollToEnd(double timeBase);

  // ---- data ----
  void ClearData();  // samples, drawn points, comments
  size_t LargestCount() const;

  // ---- pixels and data ----
  Point ToPixel(double x, double y) const;
  double XAt(int32_t px) const;
  double YAt(int32_t py) const;

  // ---- mouse (element coordinates); ignored while recording ----
  bool Press(Point p);
  void Move(Point p);
  // Ends a drag: a rubber band of some size zooms to it.
  void Release(Point p);
  // On a label: the index of that comment; on the grid: a new comment
  // (its index); elsewhere: nothing.
  std::optional<size_t> DoubleClick(Point p);
  std::optional<Rect> RubberBand() const;
  int CommentAt(Point p) const;

  // The comment's default text: "x=<x> ; <y>".
  std::string DefaultCommentText(double x, double y) const;

  void Paint(Canvas& c);

  std::vector<TKurve> Curves;
  std::vector<TKommentar> Comments;
  TRaster Raster;
  TXScale XScale;
  TYScale YScale;
  std::string XLabel = "t";
  std::string YLabel;
  std::string Title;
  std::vector<std::string> Captions;  // print captions
  // The overview extents, stored and restored with the data file.
  double Extents[4] = {0, 0, 0, 0};
  // Samples stand at k * TimeBase (the Y-t recorder); 0: draw every point
  // (the XY recorder, whose curve holds one point per pixel column).
  double TimeBase = 0.1;
  bool TimeMode = true;
  bool Recording = false;
  // Printing in black and white: the curves black, told apart by their
  // pen styles.
  bool Monochrome = false;
  Colour PanelColour = colours::kSilver;
  std::function<void()> OnZoomChanged;

 private:
  void Retick();
  void DrawCurve(Canvas& c, TKurve& k, size_t index);
  Rect bounds_{0, 0, 300, 200};
  GrafWindow window_;
  enum class Drag { None, Band, Label } drag_ = Drag::None;
  Point dragFrom_{}, dragTo_{};
  int dragged_ = -1;
  Point dragOffset_{};
};

// The Y-t recorder's control bar: ten buttons with their command numbers,
// and the small button that shows and hides the bar.
class TYT_Control {
 public:
  static constexpr int kHeight = 26;
  static constexpr int kButton = 24;
  static constexpr int kToggle = 15;
  struct Button {
    int Command;
    const char* Hint;
  };
  static const std::vector<Button>& Buttons();
  static int Width();
  // The button under p in a bar whose top left is `origin`; -1: none.
  static int ButtonAt(Point origin, Point p);
  static Rect ButtonRect(Point origin, int index);
  static void Paint(Canvas& c, const Rect& bar, bool recording, Colour panel);
};

}  // namespace telvarin
