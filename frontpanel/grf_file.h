// The recorders' data file (".GRF"): plain text, one item per line, lines
// ended by CR LF. Floating-point numbers are written as a blank or minus,
// one digit, the point, 14 digits, "E", the exponent's sign and 4 digits.
//
// Reading checks every count against the lines that are left before it
// reserves anything, so a damaged, truncated or lying file fails with a
// GrfError (its what() is the message to show) instead of eating memory.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "frontpanel/graf.h"

namespace telvarin {

class GrfError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr size_t kGrfMaxSamples = 72000;  // per curve
inline constexpr size_t kGrfMaxCurves = 4;
inline constexpr int kGrfTimeBases = 20;
// Larger than any file a recorder writes (4 full curves with comments).
inline constexpr size_t kGrfMaxBytes = 64u << 20;
// 4 full curves take 576 016 lines; room for captions and comments.
inline constexpr size_t kGrfMaxLines = 2'000'000;

struct GrfCurve {
  std::string Name, Description;
  int64_t Colour = 0;
  std::vector<Sample> Samples;
};

struct GrfComment {
  std::string Text;
  double X = 0, Y = 0, LabelX = 0, LabelY = 0;
};

struct GrfContent {
  int32_t TimeBaseIndex = 6;
  std::string XLabel, YLabel;
  GrafWindow Window;
  double Extents[4] = {0, 0, 0, 0};
  std::string Title;
  std::vector<std::string> Captions;
  std::vector<GrfCurve> Curves;
  std::vector<GrfComment> Comments;
};

// " 1.50000000000000E+0003", "-2.00000000000000E-0001".
std::string GrfNumber(double v);

std::string WriteGrf(const GrfContent& content);
// Throws GrfError with the reason and the line it was found on.
GrfContent ReadGrf(std::string_view text);

// The chart's content as the file holds it, and back. Loading replaces the
// chart's curves (and their samples), comments, labels and window.
GrfContent ChartContent(const TGraf& chart, int32_t timeBaseIndex);
void TakeChartContent(const GrfContent& content, TGraf& chart);

}  // namespace telvarin
