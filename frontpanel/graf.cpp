/*
 * Draws and drives a recorder chart. TGraf keeps curves of (time, value) samples, comments and a
 * window in data units; it splits its area into a Y-scale strip, a raster and an X-scale row, and
 * maps data to and from pixels. Every window change passes through SetWindow, which sanitises both
 * ranges and recomputes the tick steps, so the scales and the grid always share one step;
 * SetBounds does the same after a resize. Dragging in the raster zooms, dragging a label moves it
 * and a double-click adds a comment, all refused while Recording. TYT_Control lays out and paints
 * the chart's button bar.
 */
#include "frontpanel/graf.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "core/encoding.h"
#include "core/system_formats.h"
#include "frontpanel/number_format.h"

namespace telvarin {

namespace {

constexpr double kPixelLimit = 2147482647.0;
// Layout of SetBounds: the Y strip's width on the left, the label row below the strips, and the
// gap right of the raster.
constexpr int kYStripWidth = 50;
constexpr int kLabelRow = 20;
constexpr int kRightMargin = 8;
// Drawn coordinates far outside the grid are pulled in, so that a deep zoom
// hands the painter no huge numbers; the clip hides them anyway.
constexpr int32_t kDrawReach = 20000;

// NaN maps to 0 and infinities to the limit, so the conversion to int32_t is always defined.
int32_t Limited(double v) {
  if (std::isnan(v)) return 0;
  return static_cast<int32_t>(std::clamp(std::nearbyint(v), -kPixelLimit, kPixelLimit));
}

// Shared by both scales: the decade (or, on the time axis, the power of 60)
// just above the range, then steps of that factor until one step spans
// lo..hi pixels, then the finer divisions.
double ChooseStep(double range, double pixels, double factor, double lo, double hi, bool strictBounds,
                  double fineAbove, double fineDivisor, double halveAbove) {
  // Zero, negative or non-finite ranges, or less than one pixel, get step 1. E.g. a range of 2
  // over 400 pixels with factor 10 and bounds 50..500: step 10 spans 2000 px, step 1 spans 200 px
  // and fits; 200 is not above 250 but is above 100, so the result is 0.5, a tick every 100 px.
  if (!(range > 0) || !std::isfinite(range) || pixels < 1) return 1;
  double step = 1;
  if (range > 1) {
    while (range >= step) step *= factor;
  } else {
    while (range <= step && step > 1e-300) step /= factor;
  }
  auto px = [&] { return step * pixels / range; };
  double c = px();
  // At most 21 rounds, so bounds that no power of the factor can meet cannot loop forever; the
  // step then stays where the last round left it.
  for (int round = 0; round < 21; ++round) {
    if (strictBounds ? (c > lo && c < hi) : (c >= lo && c <= hi)) break;
    // With strict bounds a span of exactly lo counts as too small.
    if (c < lo || (strictBounds && c <= lo)) step *= factor;
    else step /= factor;
    c = px();
  }
  if (c > fineAbove) step /= fineDivisor;
  if (px() > halveAbove) step /= 2;
  return step;
}

// The first tick not below from, then every step up to to; a step too small
// for the range draws nothing rather than endlessly many ticks.
template <typename Each>
void ForEachTick(double from, double to, double step, Each&& each) {
  if (!(step > 0) || !std::isfinite(from) || !std::isfinite(to) || (to - from) / step > 2000) return;
  // From 0.3 with step 0.5 the first tick is 0.5; from 0.7 it rounds to 0.5, which lies below, so
  // it moves on to 1.0.
  double t = std::nearbyint(from / step) * step;
  if (t < from) t += step;
  // The 1e-9 step tolerance keeps a last tick that equals `to` up to rounding.
  for (int i = 0; t <= to + step * 1e-9 && i <= 2000; ++i, t += step) each(t);
}

}  // namespace

// Non-finite ends give -1..1, and reversed ends are swapped. A width within 1e-12 of the larger
// magnitude (at least 1) is widened around from: 5..5 becomes 4..6, and 1e20..1e20, where adding 1
// changes nothing, becomes 1e20 ± 1e14.
void SaneRange(double& from, double& to) {
  if (!std::isfinite(from) || !std::isfinite(to)) {
    from = -1;
    to = 1;
    return;
  }
  if (from > to) std::swap(from, to);
  // Ends this far out would make the width itself overflow.
  from = std::clamp(from, -1e300, 1e300);
  to = std::clamp(to, -1e300, 1e300);
  const double scale = std::max({1.0, std::fabs(from), std::fabs(to)});
  if (to - from <= scale * 1e-12) {
    const double mid = from;
    from = mid - 1;
    to = mid + 1;
    if (!(to > from)) {  // so large that one is below the spacing of doubles
      from = mid - std::fabs(mid) * 1e-6;
      to = mid + std::fabs(mid) * 1e-6;
    }
  }
}

std::string ScaleNumber(double v) {
  std::string s = GeneralNumber(v, 4);
  // "1E+05" -> "1E5", "1E-05" -> "1E-5": the short exponent of the labels.
  const size_t e = s.find('E');
  if (e != std::string::npos && e + 1 < s.size()) {
    std::string mant = s.substr(0, e), exp = s.substr(e + 1);
    const bool neg = exp[0] == '-';
    if (exp[0] == '+' || exp[0] == '-') exp.erase(0, 1);
    while (exp.size() > 1 && exp[0] == '0') exp.erase(0, 1);
    s = mant + "E" + (neg ? "-" : "") + exp;
  }
  // The labels are written as the system writes numbers.
  for (char& c : s)
    if (c == '.') c = Formats().DecimalSeparator;
  return s;
}

// Examples: 5 gives "5", 3725.5 gives "1:02:05.500", and -0.0004 rounds to 0 ms and gives "0"
// without a sign.
std::string TimeForm(double t) {
  if (!std::isfinite(t)) return ScaleNumber(t);
  const double a = std::fabs(t);
  // Beyond 9e15 the millisecond count would no longer fit in int64_t, so the plain number form is
  // used.
  if (a >= 9e15) return ScaleNumber(t);
  // Milliseconds first, so that 59.9996 s reads 1:00 and not 0:59.1000.
  const auto ms = static_cast<int64_t>(std::nearbyint(a * 1000));
  const int64_t w = ms / 1000, frac = ms % 1000;
  char buf[64];
  std::string s = t < 0 && ms != 0 ? "-" : "";
  const int64_t h = w / 3600, m = (w % 3600) / 60, sec = w % 60;
  if (w >= 3600) {
    std::snprintf(buf, sizeof buf, "%lld:", static_cast<long long>(h));
    s += buf;
  }
  if (w >= 60) {
    std::snprintf(buf, sizeof buf, w >= 3600 ? "%02lld:" : "%lld:", static_cast<long long>(m));
    s += buf;
  }
  std::snprintf(buf, sizeof buf, w >= 60 ? "%02lld" : "%lld", static_cast<long long>(sec));
  s += buf;
  if (frac != 0) {
    std::snprintf(buf, sizeof buf, ".%03lld", static_cast<long long>(frac));
    s += buf;
  }
  return s;
}

// True when either end lies beyond one minute either side of zero.
bool UsesTimeForm(double from, double to) { return from < -60 || from > 60 || to < -60 || to > 60; }

double XTickStep(double from, double to, int pixels, bool timeMode) {
  const double range = std::fabs(to - from);
  // One pixel less than the width, as in TXScale::Map, and at least 1.
  const double w = std::max(1, pixels - 1);
  // Minutes and hours as steps while the window reaches back beyond a
  // minute and ends within it (a recording's first view); the labels use
  // the time form more widely (UsesTimeForm).
  const bool sixties = (from < -60 || from > 60) && to >= -60 && to <= 60;
  // E.g. -300..0 ticks in powers of 60 with 30..1800 px per step; -300..-100 fails the test and
  // gets decade steps.
  if (timeMode && sixties) return ChooseStep(range, w, 60, 30, 1800, false, 250, 3, 100);
  return ChooseStep(range, w, 10, 50, 500, false, 250, 5, 100);
}

double YTickStep(double from, double to, int pixels) {
  // The 24 pixels are the two 12-pixel margins of TYScale::Map; strict bounds and lower thresholds
  // keep the vertical ticks farther apart than decade ticks would be by the X rules.
  return ChooseStep(std::fabs(to - from), std::max(1, pixels - 24), 10, 20, 200, true, 100, 5, 40);
}

// ---- scales -------------------------------------------------------------------------------------

int32_t TXScale::Map(double t, double from, double to) const {
  // from maps to 0 and to maps to the width less one.
  return Limited((t - from) * (Bounds.Right - Bounds.Left - 1) / (to - from));
}

int32_t TYScale::Map(double v, double from, double to) const {
  // With a height of 224, h is 200: from lands at 212 and to at 12, so the values stay 12 px clear
  // of both edges.
  const double h = Bounds.Bottom - Bounds.Top - 24;
  return Limited(h - (v - from) * h / (to - from) + 12);
}

// The zero line is black and the others grey. Each label is right-aligned 3 px left of its line
// and dropped if it would start left of the strip.
void TXScale::Paint(Canvas& c, double from, double to, bool timeMode, Colour panel) const {
  c.SetPen(panel, 1, PenStyle::Clear);
  c.SetBrush(panel);
  c.Rectangle(Bounds);
  c.SetFont("Arial", 12, 0);
  c.SetTextColour(colours::kBlack);
  const bool timeLabels = timeMode && UsesTimeForm(from, to);
  ForEachTick(from, to, Step, [&](double t) {
    // Rounding leftovers such as 1e-17 become exact 0, so the zero line is drawn black and
    // labelled "0".
    if (std::fabs(t) < Step * 1e-9) t = 0;
    const int32_t x = Bounds.Left + Map(t, from, to);
    c.SetPen(t == 0 ? colours::kBlack : colours::kGrey, 1);
    c.Line({x, Bounds.Top}, {x, Bounds.Bottom});
    const std::string text = timeLabels ? TimeForm(t) : ScaleNumber(t);
    const int32_t left = x - 3 - c.TextWidth(text);
    if (left >= Bounds.Left) c.Text({left, Bounds.Top}, text);
  });
}

void TYScale::Paint(Canvas& c, double from, double to, Colour panel) const {
  c.SetPen(panel, 1, PenStyle::Clear);
  c.SetBrush(panel);
  c.Rectangle(Bounds);
  c.SetFont("Arial", 12, 0);
  c.SetTextColour(colours::kBlack);
  // Values within a 100000th of the range count as zero.
  const double tiny = std::fabs(to - from) / 100000;
  ForEachTick(from, to, Step, [&](double v) {
    if (std::fabs(v) < tiny) v = 0;
    const int32_t y = Bounds.Top + Map(v, from, to);
    const int32_t top = y - 10;
    // Labels whose top would lie more than 15 px above the strip are skipped.
    if (top <= Bounds.Top - 15) return;
    const std::string text = ScaleNumber(v);
    c.Text({Bounds.Right - 2 - c.TextWidth(text), top}, text);
  });
}

// ---- chart ------------------------------------------------------------------------------------

TGraf::TGraf() { SetBounds(bounds_); }

// Width is at least 60 and height at least 46. For an area 0,0,400,300 the strip height is 280: Y
// strip 0,0,50,280, raster 50,12,392,268 and X row 50,268,392,286, leaving the label row below.
// The raster's top is the Y strip's top plus 12, matching TYScale::Map.
void TGraf::SetBounds(const Rect& area) {
  bounds_ = area;
  const int32_t w = std::max(kYStripWidth + kRightMargin + 2, area.Right - area.Left);
  const int32_t h = std::max(kLabelRow + 26, area.Bottom - area.Top);
  const int32_t stripH = h - kLabelRow;
  YScale.Bounds = {area.Left, area.Top, area.Left + kYStripWidth, area.Top + stripH};
  Raster.Bounds = {area.Left + kYStripWidth, area.Top + 12, area.Left + w - kRightMargin, area.Top + stripH - 12};
  XScale.Bounds = {Raster.Bounds.Left, Raster.Bounds.Bottom, Raster.Bounds.Right, area.Top + stripH + 6};
  Retick();
}

void TGraf::Retick() {
  // Each step is sized for the pixels its scale spans now; Paint's grid reuses these steps.
  XScale.Step = XTickStep(window_.XFrom, window_.XTo, XScale.Bounds.Right - XScale.Bounds.Left, TimeMode);
  YScale.Step = YTickStep(window_.YFrom, window_.YTo, YScale.Bounds.Bottom - YScale.Bounds.Top);
}

void TGraf::SetWindow(GrafWindow w) {
  // Both ranges are sanitised before they are stored, so window_ never holds reversed, empty or
  // non-finite ranges.
  SaneRange(w.XFrom, w.XTo);
  SaneRange(w.YFrom, w.YTo);
  window_ = w;
  Retick();
}

void TGraf::SetXWindow(double from, double to) {
  GrafWindow w = window_;
  w.XFrom = from;
  w.XTo = to;
  SetWindow(w);
}

void TGraf::SetYWindow(double from, double to) {
  GrafWindow w = window_;
  w.YFrom = from;
  w.YTo = to;
  SetWindow(w);
}

// Non-finite samples are skipped, and with none left the window is kept. A constant signal gets
// ±100000; a single time stamp is widened by SaneRange to ±1.
void TGraf::ZoomAll() {
  double t0 = std::numeric_limits<double>::infinity(), t1 = -t0, v0 = t0, v1 = -t0;
  for (const TKurve& k : Curves)
    for (const Sample& s : k.Samples) {
      if (!std::isfinite(s.first) || !std::isfinite(s.second)) continue;
      t0 = std::min(t0, s.first);
      t1 = std::max(t1, s.first);
      v0 = std::min(v0, s.second);
      v1 = std::max(v1, s.second);
    }
  if (t0 > t1) return;  // nothing recorded
  if (v0 == v1) {
    // A constant signal: a window wide enough to show it is constant.
    const double v = v0;
    v0 = v - 100000;
    v1 = v + 100000;
  }
  SetWindow({t0, t1, v0, v1});
}

// Halves the range around its centre: 0..100 becomes 25..75.
void TGraf::ZoomYIn() {
  const double c = (window_.YFrom + window_.YTo) / 2;
  SetYWindow(window_.YFrom - (window_.YFrom - c) / 2, window_.YTo - (window_.YTo - c) / 2);
}

// Doubles the range around its centre: 0..100 becomes -50..150.
void TGraf::ZoomYOut() {
  const double c = (window_.YFrom + window_.YTo) / 2;
  SetYWindow(window_.YFrom + (window_.YFrom - c), window_.YTo + (window_.YTo - c));
}

void TGraf::ScrollToEnd(double timeBase) {
  // With 1000 samples and base 0.01, tEnd is 10 and the window ends at 9.99, the last sample's
  // time, spanning GridWidth() intervals before it.
  const double tEnd = static_cast<double>(LargestCount()) * timeBase;
  SetXWindow(tEnd - timeBase * GridWidth(), tEnd - timeBase);
}

void TGraf::ClearData() {
  for (TKurve& k : Curves) {
    k.Samples.clear();
    k.Drawn.clear();
  }
  Comments.clear();
  // The drag is reset with the comments, so no dragged index points into the cleared list.
  drag_ = Drag::None;
  dragged_ = -1;
}

size_t TGraf::LargestCount() const {
  size_t n = 0;
  for (const TKurve& k : Curves) n = std::max(n, k.Samples.size());
  return n;
}

// The Y part starts at the Y strip's top; Map's 12-pixel offset lines it up with the raster.
Point TGraf::ToPixel(double x, double y) const {
  return {Raster.Bounds.Left + XScale.Map(x, window_.XFrom, window_.XTo),
          YScale.Bounds.Top + YScale.Map(y, window_.YFrom, window_.YTo)};
}

// Inverse of TXScale::Map, counted from the raster's left edge, which is where the X row starts.
double TGraf::XAt(int32_t px) const {
  const double w = std::max(1, XScale.Bounds.Right - XScale.Bounds.Left - 1);
  return window_.XFrom + (px - Raster.Bounds.Left) * (window_.XTo - window_.XFrom) / w;
}

double TGraf::YAt(int32_t py) const {
  // Inverse of TYScale::Map with the same 24-pixel margin and 12-pixel offset.
  const double h = std::max(1, YScale.Bounds.Bottom - YScale.Bounds.Top - 24);
  return window_.YFrom + (h + 12 - (py - YScale.Bounds.Top)) * (window_.YTo - window_.YFrom) / h;
}

// ---- mouse ------------------------------------------------------------------------------------

int TGraf::CommentAt(Point p) const {
  // Searches from the end, so the label painted last, which lies on top, wins where labels
  // overlap; the rectangles are those of the last Paint.
  for (int i = static_cast<int>(Comments.size()) - 1; i >= 0; --i) {
    const Rect& r = Comments[static_cast<size_t>(i)].Painted;
    if (p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom) return i;
  }
  return -1;
}

static bool Inside(const Rect& r, Point p) { return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom; }

// A label under the pointer beats the rubber band; the grab offset keeps the label from jumping to
// the pointer.
bool TGraf::Press(Point p) {
  if (Recording) return false;
  const int label = CommentAt(p);
  if (label >= 0) {
    drag_ = Drag::Label;
    dragged_ = label;
    const Rect& r = Comments[static_cast<size_t>(label)].Painted;
    dragOffset_ = {p.X - r.Left, p.Y - r.Top};
    return true;
  }
  if (!Inside(Raster.Bounds, p)) return false;
  drag_ = Drag::Band;
  dragFrom_ = dragTo_ = p;
  return true;
}

void TGraf::Move(Point p) {
  if (drag_ == Drag::Band) {
    // The band's end is kept inside the raster.
    dragTo_ = {std::clamp(p.X, Raster.Bounds.Left, Raster.Bounds.Right - 1),
               std::clamp(p.Y, Raster.Bounds.Top, Raster.Bounds.Bottom - 1)};
  } else if (drag_ == Drag::Label && dragged_ >= 0 && static_cast<size_t>(dragged_) < Comments.size()) {
    TKommentar& k = Comments[static_cast<size_t>(dragged_)];
    const Point at{p.X - dragOffset_.X, p.Y - dragOffset_.Y};
    // The anchor moves in data units, so the label keeps its place under later zooms; Painted
    // moves too, so hit tests follow before the next Paint.
    k.LabelX = XAt(at.X);
    k.LabelY = YAt(at.Y);
    const int32_t w = k.Painted.Right - k.Painted.Left, h = k.Painted.Bottom - k.Painted.Top;
    k.Painted = {at.X, at.Y, at.X + w, at.Y + h};
  }
}

void TGraf::Release(Point p) {
  if (drag_ == Drag::Band) {
    Move(p);
    const Point a = dragFrom_, b = dragTo_;
    drag_ = Drag::None;
    // A click is no rectangle.
    if (std::abs(a.X - b.X) < 3 || std::abs(a.Y - b.Y) < 3) return;
    // Lower pixel rows hold lower values, so the larger Y pixel gives the new YFrom.
    SetWindow({XAt(std::min(a.X, b.X)), XAt(std::max(a.X, b.X)), YAt(std::max(a.Y, b.Y)), YAt(std::min(a.Y, b.Y))});
    if (OnZoomChanged) OnZoomChanged();
    return;
  }
  if (drag_ == Drag::Label) Move(p);
  drag_ = Drag::None;
  dragged_ = -1;
}

std::optional<Rect> TGraf::RubberBand() const {
  if (drag_ != Drag::Band) return std::nullopt;
  return Rect{std::min(dragFrom_.X, dragTo_.X), std::min(dragFrom_.Y, dragTo_.Y), std::max(dragFrom_.X, dragTo_.X),
              std::max(dragFrom_.Y, dragTo_.Y)};
}

std::string TGraf::DefaultCommentText(double x, double y) const {
  // E.g. a window reaching beyond a minute in time mode gives "x=1:30 ; 2.5".
  const bool timeText = TimeMode && (std::fabs(window_.XFrom) > 60 || std::fabs(window_.XTo) > 60);
  return "x=" + (timeText ? TimeForm(x) : ScaleNumber(x)) + " ; " + ScaleNumber(y);
}

// It returns the index of the label under the pointer, or of a new comment whose label sits 12 px
// right of and 24 px above its anchor.
std::optional<size_t> TGraf::DoubleClick(Point p) {
  if (Recording) return std::nullopt;
  drag_ = Drag::None;
  const int label = CommentAt(p);
  if (label >= 0) return static_cast<size_t>(label);
  if (!Inside(Raster.Bounds, p)) return std::nullopt;
  TKommentar k;
  k.X = XAt(p.X);
  k.Y = YAt(p.Y);
  k.LabelX = XAt(p.X + 12);
  k.LabelY = YAt(p.Y - 24);
  k.Text = DefaultCommentText(k.X, k.Y);
  Comments.push_back(std::move(k));
  return Comments.size() - 1;
}

// ---- painting ---------------------------------------------------------------------------------

void TGraf::DrawCurve(Canvas& c, TKurve& k, size_t index) {
  // Drawn is rebuilt on every call; fewer than two samples draw nothing. With TimeBase at most 0
  // every sample is drawn at its own time. Otherwise the sample range comes from the window as
  // time divided by TimeBase, so sample i is taken to lie at i·TimeBase.
  k.Drawn.clear();
  const size_t n = k.Samples.size();
  if (n < 2) return;
  auto add = [&](size_t i) {
    const Sample& s = k.Samples[i];
    Point p = ToPixel(s.first, s.second);
    p.X = std::clamp(p.X, Raster.Bounds.Left - kDrawReach, Raster.Bounds.Right + kDrawReach);
    p.Y = std::clamp(p.Y, Raster.Bounds.Top - kDrawReach, Raster.Bounds.Bottom + kDrawReach);
    k.Drawn.push_back(p);
  };
  if (TimeBase <= 0) {
    for (size_t i = 0; i < n; ++i) add(i);
  } else {
    const double last = static_cast<double>(n - 1);
    const double first = std::clamp(std::nearbyint(window_.XFrom / TimeBase), 0.0, last + 1);
    const double end = std::clamp(std::nearbyint(window_.XTo / TimeBase), -1.0, last);
    if (end < 0 || first > end) return;
    const auto i0 = static_cast<size_t>(first), i1 = static_cast<size_t>(end);
    // About one point per pixel column, however many samples the window holds.
    const double h = std::max(1.0, (window_.XTo - window_.XFrom) / TimeBase / GridWidth());
    // From the sample before the window (the line enters from the edge)
    // to the last one in it.
    add(i0 > 0 ? i0 - 1 : 0);
    if (i0 > 0) add(i0);
    for (double kk = 1;; ++kk) {
      // Rounding k·h from i0 at each step keeps a fractional stride from drifting; i1 is left to
      // the add after the loop.
      const double i = static_cast<double>(i0) + std::nearbyint(kk * h);
      if (i >= static_cast<double>(i1)) break;
      add(static_cast<size_t>(i));
    }
    if (i1 > i0) add(i1);
  }
  if (k.Drawn.size() < 2) return;
  // In monochrome the four styles repeat by curve index, so the fifth curve is solid like the
  // first.
  static constexpr PenStyle kMonoStyles[] = {PenStyle::Solid, PenStyle::Dash, PenStyle::Dot, PenStyle::DashDot};
  if (Monochrome)
    c.SetPen(colours::kBlack, 1, kMonoStyles[index % 4]);
  else
    c.SetPen(k.Farbe, 1);
  c.Polyline(std::span<const Point>(k.Drawn));
}

// Order: background, both scales, raster, then clipped to the raster the grid, curves, comments
// and rubber band; the axis labels are drawn outside the clip.
void TGraf::Paint(Canvas& c) {
  c.SetPen(PanelColour, 1, PenStyle::Clear);
  c.SetBrush(PanelColour);
  c.Rectangle(bounds_);
  YScale.Paint(c, window_.YFrom, window_.YTo, PanelColour);
  XScale.Paint(c, window_.XFrom, window_.XTo, TimeMode, PanelColour);
  c.SetPen(colours::kBlack, 1);
  c.SetBrush(Raster.Background);
  c.Rectangle(Raster.Bounds);
  {
    ClipGuard clip(c, Raster.Bounds);
    c.SetPen(colours::kSilver, 1, PenStyle::Dot);
    ForEachTick(window_.XFrom, window_.XTo, XScale.Step, [&](double t) {
      const int32_t x = ToPixel(t, 0).X;
      c.Line({x, Raster.Bounds.Top}, {x, Raster.Bounds.Bottom});
    });
    ForEachTick(window_.YFrom, window_.YTo, YScale.Step, [&](double v) {
      const int32_t y = ToPixel(0, v).Y;
      c.Line({Raster.Bounds.Left, y}, {Raster.Bounds.Right, y});
    });
    for (size_t i = 0; i < Curves.size(); ++i) DrawCurve(c, Curves[i], i);
    c.SetFont("Arial", 12, 0);
    for (TKommentar& k : Comments) {
      const Point at = ToPixel(k.X, k.Y), label = ToPixel(k.LabelX, k.LabelY);
      c.SetFont(k.Font.Name, k.Font.Height + 2, k.Font.Style);
      const std::string text = Cp1252ToUtf8(k.Text);
      const int32_t w = c.TextWidth(text) + 4, h = c.TextHeight(text) + 2;
      // Painted is stored here, and CommentAt and label drags hit-test against it.
      k.Painted = {label.X, label.Y, label.X + w, label.Y + h};
      c.SetPen(colours::kBlack, 1);
      c.Line(at, {label.X, label.Y + h / 2});
      c.SetBrush(colours::kBlack);
      c.Ellipse({at.X - 2, at.Y - 2, at.X + 3, at.Y + 3});
      c.SetBrush(Rgb(255, 255, 225));
      c.Rectangle(k.Painted);
      c.SetTextColour(colours::kBlack);
      c.Text({label.X + 2, label.Y + 1}, text);
    }
    if (auto band = RubberBand()) {
      c.SetPen(colours::kBlack, 1, PenStyle::Dot);
      c.SetBrush(0, true);
      c.Rectangle(*band);
    }
  }
  c.SetFont("Arial", 12, 0);
  c.SetTextColour(colours::kBlack);
  const int32_t row = XScale.Bounds.Bottom;
  // The labels are Windows-1252 text, as the files hold them.
  c.Text({bounds_.Left + TYT_Control::kToggle + 4, row}, Cp1252ToUtf8(YLabel));
  const std::string xLabel = Cp1252ToUtf8(XLabel);
  if (!Recording) c.Text({XScale.Bounds.Right - c.TextWidth(xLabel), row}, xLabel);
}

// ---- control bar ------------------------------------------------------------------------------

const std::vector<TYT_Control::Button>& TYT_Control::Buttons() {
  // The list's order is the bar's left-to-right order; the first numbers are the commands that
  // PaintIcon and Paint switch on.
  static const std::vector<Button> buttons{
      {1, "Start"},           {2, "Stop"},        {11, "Zoom +"},         {12, "Zoom -"}, {9, "Y-Achse-Dialog"},
      {5, "Zoom alles"}, {10, "Zwischenablage"}, {6, "Drucken"}, {8, "Laden"},  {7, "Speichern"}};
  return buttons;
}

// 4 px padding on each side plus one button and a one-pixel gap per entry.
int TYT_Control::Width() { return 4 + static_cast<int>(Buttons().size()) * (kButton + 1) + 4; }

Rect TYT_Control::ButtonRect(Point origin, int index) {
  const int32_t x = origin.X + 4 + index * (kButton + 1);
  // Each 22-pixel button is centred vertically in the bar.
  const int32_t y = origin.Y + (kHeight - 22) / 2;
  return {x, y, x + kButton, y + 22};
}

int TYT_Control::ButtonAt(Point origin, Point p) {
  for (int i = 0; i < static_cast<int>(Buttons().size()); ++i)
    if (Inside(ButtonRect(origin, i), p)) return i;
  // -1 when no button is under the point.
  return -1;
}

namespace {

// The buttons' pictures, drawn in a 16 x 16 box so that they stay sharp at
// any scale; greyed when the command is not available.
void PaintIcon(Canvas& c, int command, Point o, bool enabled) {
  auto at = [o](int x, int y) { return Point{o.X + x, o.Y + y}; };
  auto box = [o](int l, int t, int r, int b) { return Rect{o.X + l, o.Y + t, o.X + r, o.Y + b}; };
  // Disabled icons draw in grey with a light grey fill, whatever the command's colour; an unknown
  // command draws only the frame around it.
  const Colour ink = enabled ? colours::kBlack : colours::kGrey;
  auto fill = [&](Colour colour) { c.SetBrush(enabled ? colour : Rgb(200, 200, 200)); };
  c.SetPen(ink, 1);
  switch (command) {
    case 1: {  // start
      fill(Rgb(0, 150, 0));
      const Point p[] = {at(4, 2), at(13, 8), at(4, 14)};
      c.Polygon(p);
      break;
    }
    case 2:  // stop
      fill(Rgb(190, 0, 0));
      c.Rectangle(box(4, 4, 13, 13));
      break;
    case 11:
    case 12: {  // zoom + and -
      fill(colours::kWhite);
      c.Ellipse(box(1, 1, 12, 12));
      c.Line(at(4, 6), at(9, 6));
      if (command == 11) c.Line(at(6, 4), at(6, 9));
      c.SetPen(ink, 2);
      c.Line(at(10, 10), at(14, 14));
      break;
    }
    case 9: {  // the Y axis's range
      fill(ink);
      c.Line(at(8, 3), at(8, 13));
      const Point up[] = {at(8, 0), at(5, 4), at(11, 4)};
      const Point down[] = {at(8, 16), at(5, 12), at(11, 12)};
      c.Polygon(up);
      c.Polygon(down);
      c.Line(at(4, 8), at(12, 8));
      break;
    }
    case 5: {  // zoom all
      c.SetBrush(colours::kWhite, true);
      c.Rectangle(box(3, 3, 14, 14));
      fill(ink);
      const Point corners[4][3] = {{at(0, 0), at(5, 0), at(0, 5)},
                                   {at(16, 0), at(11, 0), at(16, 5)},
                                   {at(0, 16), at(5, 16), at(0, 11)},
                                   {at(16, 16), at(11, 16), at(16, 11)}};
      for (const auto& t : corners) c.Polygon(t);
      break;
    }
    case 10:  // clipboard
      fill(Rgb(200, 150, 90));
      c.Rectangle(box(2, 2, 14, 16));
      fill(colours::kWhite);
      c.Rectangle(box(4, 5, 12, 14));
      fill(Rgb(150, 150, 150));
      c.Rectangle(box(5, 0, 11, 4));
      break;
    case 6:  // print
      fill(colours::kWhite);
      c.Rectangle(box(4, 1, 12, 7));
      fill(Rgb(150, 150, 150));
      c.Rectangle(box(1, 6, 15, 12));
      fill(colours::kWhite);
      c.Rectangle(box(4, 10, 12, 15));
      break;
    case 8: {  // load: an open folder
      fill(Rgb(220, 180, 60));
      const Point back[] = {at(1, 3), at(6, 3), at(7, 5), at(14, 5), at(14, 14), at(1, 14)};
      c.Polygon(back);
      fill(Rgb(250, 215, 100));
      const Point front[] = {at(3, 8), at(16, 8), at(14, 14), at(1, 14)};
      c.Polygon(front);
      break;
    }
    case 7:  // save: a disk
      fill(Rgb(40, 80, 160));
      c.Rectangle(box(1, 1, 16, 16));
      fill(colours::kWhite);
      c.Rectangle(box(4, 1, 13, 7));
      fill(Rgb(170, 170, 170));
      c.Rectangle(box(4, 10, 13, 16));
      break;
    default: break;
  }
}

}  // namespace

void TYT_Control::Paint(Canvas& c, const Rect& bar, bool recording, Colour panel) {
  c.SetPen(panel, 1, PenStyle::Clear);
  c.SetBrush(panel);
  c.Rectangle(bar);
  const Point origin{bar.Left, bar.Top};
  for (int i = 0; i < static_cast<int>(Buttons().size()); ++i) {
    const Rect r = ButtonRect(origin, i);
    const Button& b = Buttons()[static_cast<size_t>(i)];
    // While recording only Stop and the zoom of the Y axis do anything.
    const bool enabled = recording ? (b.Command == 2 || b.Command == 11 || b.Command == 12 || b.Command == 9)
                                   : b.Command != 2;
    c.SetPen(colours::kGrey, 1);
    c.SetBrush(panel);
    c.Rectangle(r);
    // White left and top edges over the grey frame give the button a raised look.
    c.SetPen(colours::kWhite, 1);
    c.Line({r.Left, r.Bottom - 1}, {r.Left, r.Top});
    c.Line({r.Left, r.Top}, {r.Right - 1, r.Top});
    PaintIcon(c, b.Command, {(r.Left + r.Right) / 2 - 8, (r.Top + r.Bottom) / 2 - 8}, enabled);
  }
}

}  // namespace telvarin
