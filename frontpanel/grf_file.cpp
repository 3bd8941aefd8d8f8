/*
 * Writes a chart as a line-based text file and reads it back. WriteGrf emits fixed fields, then
 * counted lists of captions, curves with their samples, and comments, each on its own CRLF-ended
 * line. ReadGrf must consume them in exactly that order through LineReader, which checks each
 * number's form and range and each count against the lines that remain. ChartContent and
 * TakeChartContent copy between a TGraf and the GrfContent the two functions use.
 */
#include "frontpanel/grf_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/language.h"

namespace telvarin {

namespace {

constexpr const char* kEol = "\r\n";

// One line of text: line breaks inside would split the item.
std::string OneLine(std::string s) {
  for (char& c : s)
    if (c == '\r' || c == '\n') c = ' ';
  return s;
}

// Holds views into the caller's text, so that text must outlive the reader; ReadGrf keeps both
// within one call.
class LineReader {
 public:
  explicit LineReader(std::string_view text) {
    size_t start = 0;
    // A final newline ends the loop with start == size, so it adds no empty last line;
    // "a\r\nb\r\n" gives two lines, "a" and "b".
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      lines_.push_back(line);
      start = end + 1;
    }
  }
  size_t Left() const { return lines_.size() - next_; }
  [[noreturn]] void Fail(const std::string& why) const {
    // Line() has already advanced next_, so next_ is the 1-based number of the line just read;
    // past the end it is one beyond the last line.
    throw GrfError(std::string(Tr("Fehlerhafte Datei, Zeile ", "Damaged file, line ")) + std::to_string(next_) +
                   ": " + why);
  }
  std::string_view Line() {
    if (next_ >= lines_.size()) {
      ++next_;
      Fail(Tr("Die Datei endet zu früh", "The file ends too early"));
    }
    return lines_[next_++];
  }
  std::string Text() { return std::string(Line()); }
  int64_t Integer(int64_t lo, int64_t hi) {
    std::string_view s = Trim(Line());
    int64_t v = 0;
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    // from_chars rejects a leading '+', hence the strip above; the ptr check rejects trailing text
    // such as "12x".
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size())
      Fail(Tr("keine ganze Zahl", "not a whole number"));
    if (v < lo || v > hi) Fail(Tr("Zahl außerhalb des erlaubten Bereichs", "number out of range"));
    return v;
  }
  // A count of items of `linesEach` lines that must fit in what is left.
  size_t Count(size_t max, size_t linesEach) {
    const auto n = static_cast<size_t>(Integer(0, static_cast<int64_t>(max)));
    // Keeps a forged count from reserving more than the file can fill: with 10 lines left and 4
    // lines per item, at most 2 items pass.
    if (n > Left() / linesEach)
      Fail(Tr("Anzahl größer als der Rest der Datei", "count larger than the rest of the file"));
    return n;
  }
  double Number() {
    std::string_view s = Trim(Line());
    // These three spellings are the ones AppendNumber writes, after Trim drops the padding space
    // of " NAN" and " INF".
    if (s == "NAN") return std::nan("");
    if (s == "INF") return INFINITY;
    if (s == "-INF") return -INFINITY;
    double v = 0;
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // A finite check is needed because from_chars can itself parse forms like "inf" or "nan",
    // which the file writes only as the fixed words above.
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v))
      Fail(Tr("keine Zahl", "not a number"));
    return v;
  }

 private:
  static std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
  }
  std::vector<std::string_view> lines_;
  size_t next_ = 0;
};

}  // namespace

namespace {

// Appends the file's number form; to_chars keeps a full chart's file quick
// to write.
void AppendNumber(std::string& out, double v) {
  if (std::isnan(v)) {
    out += " NAN";
    return;
  }
  if (std::isinf(v)) {
    out += v < 0 ? "-INF" : " INF";
    return;
  }
  // Fixed form: a space or minus, 14 digits after the point, 'E', the exponent's sign and four
  // digits; 1.5 gives " 1.50000000000000E+0000", so every number fills the same width.
  char buf[48];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
  const std::string_view s(buf, static_cast<size_t>(r.ptr - buf));
  const size_t e = s.find('e');
  if (s[0] != '-') out += ' ';
  out.append(s.substr(0, e));
  out += 'E';
  // to_chars always writes a sign after 'e', so s[e + 1] is '+' or '-' and the digits follow it.
  out += s[e + 1];
  const std::string_view digits = s.substr(e + 2);
  for (size_t i = digits.size(); i < 4; ++i) out += '0';
  out.append(digits);
}

}  // namespace

std::string GrfNumber(double v) {
  std::string s;
  AppendNumber(s, v);
  return s;
}

std::string WriteGrf(const GrfContent& c) {
  std::string out;
  auto line = [&](const std::string& s) {
    out += s;
    out += kEol;
  };
  auto number = [&](double v) {
    AppendNumber(out, v);
    out += kEol;
  };
  size_t samples = 0;
  for (const GrfCurve& k : c.Curves) samples += k.Samples.size();
  // Room for about two numbers of some 24 characters plus their line ends per sample, so a large
  // chart is written without regrowing.
  out.reserve(256 + samples * 50);
  // The order of lines below is the file format; ReadGrf reads them in the same order, so both
  // must change together.
  line(std::to_string(c.TimeBaseIndex));
  line(OneLine(c.XLabel));
  line(OneLine(c.YLabel));
  number(c.Window.XFrom);
  number(c.Window.XTo);
  number(c.Window.YFrom);
  number(c.Window.YTo);
  for (double e : c.Extents) number(e);
  line(OneLine(c.Title));
  // Each list is written as its count line followed by its items, which is what LineReader::Count
  // checks on reading.
  line(std::to_string(c.Captions.size()));
  for (const auto& s : c.Captions) line(OneLine(s));
  line(std::to_string(c.Curves.size()));
  for (const GrfCurve& k : c.Curves) {
    line(OneLine(k.Name));
    line(OneLine(k.Description));
    line(std::to_string(k.Colour));
    line(std::to_string(k.Samples.size()));
    for (const Sample& s : k.Samples) {
      number(s.first);
      number(s.second);
    }
  }
  line(std::to_string(c.Comments.size()));
  for (const GrfComment& k : c.Comments) {
    line(OneLine(k.Text));
    number(k.X);
    number(k.Y);
    number(k.LabelX);
    number(k.LabelY);
  }
  return out;
}

GrfContent ReadGrf(std::string_view text) {
  if (text.size() > kGrfMaxBytes) throw GrfError(Tr("Die Datei ist zu groß", "The file is too large"));
  // The reader keeps a view per line: a file of empty lines must not make
  // that list many times larger than the file.
  if (static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) >= kGrfMaxLines)
    throw GrfError(Tr("Die Datei hat zu viele Zeilen", "The file has too many lines"));
  LineReader r(text);
  GrfContent c;
  c.TimeBaseIndex = static_cast<int32_t>(r.Integer(0, kGrfTimeBases - 1));
  c.XLabel = r.Text();
  c.YLabel = r.Text();
  c.Window.XFrom = r.Number();
  c.Window.XTo = r.Number();
  c.Window.YFrom = r.Number();
  c.Window.YTo = r.Number();
  for (double& e : c.Extents) e = r.Number();
  c.Title = r.Text();
  // Captions have no fixed limit beyond one line each in what remains of the file.
  const size_t captions = r.Count(r.Left(), 1);
  c.Captions.reserve(captions);
  for (size_t i = 0; i < captions; ++i) c.Captions.push_back(r.Text());
  // Every curve has at least four lines: name, description, colour, count.
  const size_t curves = r.Count(kGrfMaxCurves, 4);
  c.Curves.resize(curves);
  for (GrfCurve& k : c.Curves) {
    k.Name = r.Text();
    k.Description = r.Text();
    // Accepts the colour written either as a signed or an unsigned 32-bit value.
    k.Colour = r.Integer(INT32_MIN, UINT32_MAX);
    const size_t n = r.Count(kGrfMaxSamples, 2);
    k.Samples.reserve(n);
    for (size_t i = 0; i < n; ++i) {
      const double t = r.Number();
      const double v = r.Number();
      k.Samples.emplace_back(t, v);
    }
  }
  // Five lines per comment: text and four numbers.
  const size_t comments = r.Count(r.Left(), 5);
  c.Comments.resize(comments);
  for (GrfComment& k : c.Comments) {
    k.Text = r.Text();
    k.X = r.Number();
    k.Y = r.Number();
    k.LabelX = r.Number();
    k.LabelY = r.Number();
  }
  return c;
}

// Also records the time base index passed in.
GrfContent ChartContent(const TGraf& chart, int32_t timeBaseIndex) {
  GrfContent c;
  c.TimeBaseIndex = timeBaseIndex;
  c.XLabel = chart.XLabel;
  c.YLabel = chart.YLabel;
  c.Window = chart.Window();
  for (int i = 0; i < 4; ++i) c.Extents[i] = chart.Extents[i];
  c.Title = chart.Title;
  c.Captions = chart.Captions;
  for (const TKurve& k : chart.Curves)
    c.Curves.push_back({k.Name, k.Description, static_cast<int64_t>(k.Farbe), k.Samples});
  for (const TKommentar& k : chart.Comments) c.Comments.push_back({k.Text, k.X, k.Y, k.LabelX, k.LabelY});
  return c;
}

// Does not take the time base index; the caller handles it.
void TakeChartContent(const GrfContent& c, TGraf& chart) {
  chart.XLabel = c.XLabel;
  chart.YLabel = c.YLabel;
  for (int i = 0; i < 4; ++i) chart.Extents[i] = c.Extents[i];
  chart.Title = c.Title;
  chart.Captions = c.Captions;
  // Never shrinks: curves beyond the file's count keep their names, colours and samples.
  chart.Curves.resize(std::max(chart.Curves.size(), c.Curves.size()));
  for (size_t i = 0; i < c.Curves.size(); ++i) {
    TKurve& k = chart.Curves[i];
    k.Name = c.Curves[i].Name;
    k.Description = c.Curves[i].Description;
    k.Farbe = static_cast<Colour>(c.Curves[i].Colour);
    // Appends to the curve's existing samples rather than replacing them.
    k.Samples.insert(k.Samples.end(), c.Curves[i].Samples.begin(), c.Curves[i].Samples.end());
  }
  // Comments, unlike curves, are replaced as a whole.
  chart.Comments.clear();
  for (const GrfComment& k : c.Comments) {
    TKommentar m;
    m.Text = k.Text;
    m.X = k.X;
    m.Y = k.Y;
    m.LabelX = k.LabelX;
    m.LabelY = k.LabelY;
    chart.Comments.push_back(std::move(m));
  }
  // Set after the curves and comments are in place.
  chart.SetWindow(c.Window);
}

}  // namespace telvarin
