/*
 * Implements the drawing interface on a QPainter, turning sheet colours, pens, fonts, shapes,
 * pictures and clipping into Qt calls. The canvas keeps its own pen, brush and font and pushes
 * them to the painter as they change, so it can reapply them after a clip's save and restore.
 * Several static caches keep work across paints: one per-family text ratio, parsed SVG renderers,
 * PNG images and decoded embedded pictures. Arcs and pies turn start and end points into Qt's
 * angles in sixteenths of a degree.
 */
#include "app/qt_canvas.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QPalette>
#include <QPolygon>
#include <QSvgRenderer>
#include <cmath>
#include <memory>

namespace telvarin {

namespace {

// System colours (0x80000000 + index) from the desktop's palette.
QColor SystemColour(uint32_t index) {
  // The desktop palette is read on every call, so a palette change shows on the next paint.
  const QPalette pal = QGuiApplication::palette();
  switch (index) {
    case 5: return pal.color(QPalette::Base);         // window background
    case 8: return pal.color(QPalette::Text);         // window text
    case 13: return pal.color(QPalette::Highlight);
    case 14: return pal.color(QPalette::HighlightedText);
    case 16: return pal.color(QPalette::Mid);         // button shadow
    case 18: return pal.color(QPalette::ButtonText);
    case 20: return pal.color(QPalette::Light);       // button highlight
    default: return pal.color(QPalette::Button);      // 15, button face, and the rest
  }
}

QRectF ToQRect(const Rect& r) { return QRectF(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top); }

// Text heights are the height of the character cell; Qt sizes fonts by the
// em. The ratio depends on the family, so it is measured once per family.
double CellToEm(const QString& family) {
  static QHash<QString, double> cache;
  auto it = cache.find(family);
  if (it != cache.end()) return *it;
  QFont f(family);
  f.setPixelSize(1000);
  // The font is measured at 1000 pixels to keep rounding small; if the cell is 1150 pixels high,
  // the ratio is about 0.87.
  const double ratio = 1000.0 / QFontMetricsF(f).height();
  cache.insert(family, ratio);
  return ratio;
}

double AngleOf(const QRectF& r, Point p) {
  const QPointF c = r.center();
  // The Y difference is negated because screen Y grows downward, while Qt's angles run
  // counter-clockwise.
  return std::atan2(-(p.Y - c.y()), p.X - c.x()) * 180.0 / M_PI;
}

// Counter-clockwise span from start to end in sixteenths of a degree.
std::pair<int, int> ArcAngles(const QRectF& r, Point start, Point end) {
  const double a = AngleOf(r, start);
  double span = AngleOf(r, end) - a;
  while (span <= 0) span += 360.0;
  return {static_cast<int>(std::lround(a * 16)), static_cast<int>(std::lround(span * 16))};
}

QString FromUtf8(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

QColor ToQColor(Colour c) {
  // With the high bit set, the low byte chooses a palette role; for example, 0x80000008 gives the
  // window text colour.
  if (c & 0x80000000u) return SystemColour(c & 0xFFu);
  return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

QtCanvas::QtCanvas(QPainter& painter) : p_(painter), textColour_(Qt::black) {
  p_.setRenderHint(QPainter::Antialiasing, true);
  p_.setRenderHint(QPainter::TextAntialiasing, true);
  pen_ = QPen(Qt::black, 1);
  brush_ = QBrush(Qt::white);
  SetFont("Arial", 10, 0, 0);
  Apply();
}

void QtCanvas::Apply() {
  p_.setPen(pen_);
  p_.setBrush(brush_);
  p_.setFont(font_);
}

void QtCanvas::SetPen(Colour colour, int width, PenStyle style) {
  pen_ = QPen(ToQColor(colour));
  // A line never gets thinner than one device pixel, however far out the
  // view is zoomed.
  const double scale = p_.worldTransform().m11();
  // m11 is the horizontal scale of the transform; width 2 at scale 0.3 gives 0.6, so the pen
  // becomes one device pixel. Width 0 always takes this branch.
  if (width * scale < 1.0) {
    pen_.setCosmetic(true);
    pen_.setWidthF(1.0);
  } else {
    pen_.setWidthF(width);
  }
  switch (style) {
    case PenStyle::Solid: pen_.setStyle(Qt::SolidLine); break;
    case PenStyle::Dash: pen_.setStyle(Qt::DashLine); break;
    case PenStyle::Dot: pen_.setStyle(Qt::DotLine); break;
    case PenStyle::DashDot: pen_.setStyle(Qt::DashDotLine); break;
    case PenStyle::Clear: pen_.setStyle(Qt::NoPen); break;
  }
  pen_.setCapStyle(Qt::FlatCap);
  pen_.setJoinStyle(Qt::MiterJoin);
  p_.setPen(pen_);
}

void QtCanvas::SetBrush(Colour colour, bool clear) {
  brush_ = clear ? QBrush(Qt::NoBrush) : QBrush(ToQColor(colour));
  p_.setBrush(brush_);
}

void QtCanvas::SetFont(std::string_view family, int height, uint8_t style, int angleTenths) {
  const QString fam = FromUtf8(family);
  font_ = QFont();
  // Metric-compatible stand-ins where the named face is missing.
  font_.setFamilies({fam, QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("DejaVu Sans")});
  // The height's sign is dropped; the cell height is converted to the em size Qt uses, with at
  // least one pixel.
  const double px = std::max(1.0, std::abs(height) * CellToEm(font_.family()));
  font_.setPixelSize(std::max(1, static_cast<int>(std::lround(px))));
  font_.setBold(style & kFontBold);
  font_.setItalic(style & kFontItalic);
  font_.setUnderline(style & kFontUnderline);
  font_.setStrikeOut(style & kFontStrikeOut);
  font_.setHintingPreference(QFont::PreferNoHinting);
  angle_ = angleTenths;
  p_.setFont(font_);
}

void QtCanvas::Line(Point a, Point b) { p_.drawLine(QPointF(a.X, a.Y), QPointF(b.X, b.Y)); }

void QtCanvas::Polyline(std::span<const Point> points) {
  QPolygonF poly;
  for (const Point& pt : points) poly << QPointF(pt.X, pt.Y);
  p_.drawPolyline(poly);
}

void QtCanvas::Polygon(std::span<const Point> points) {
  QPolygonF poly;
  for (const Point& pt : points) poly << QPointF(pt.X, pt.Y);
  p_.drawPolygon(poly);
}

void QtCanvas::Rectangle(const Rect& r) { p_.drawRect(ToQRect(r)); }
// rx and ry are halved into radii, so they are taken as the corner ellipse's full width and
// height.
void QtCanvas::RoundRect(const Rect& r, int rx, int ry) { p_.drawRoundedRect(ToQRect(r), rx / 2.0, ry / 2.0); }
void QtCanvas::Ellipse(const Rect& r) { p_.drawEllipse(ToQRect(r)); }

void QtCanvas::Arc(const Rect& r, Point start, Point end) {
  const QRectF q = ToQRect(r);
  const auto [a, span] = ArcAngles(q, start, end);
  p_.drawArc(q, a, span);
}

void QtCanvas::Pie(const Rect& r, Point start, Point end) {
  const QRectF q = ToQRect(r);
  const auto [a, span] = ArcAngles(q, start, end);
  p_.drawPie(q, a, span);
}

void QtCanvas::GradientRect(const Rect& r, Colour from, Colour to, bool across) {
  const QRectF q = ToQRect(r);
  QLinearGradient g(q.topLeft(), across ? q.topRight() : q.bottomLeft());
  g.setColorAt(0, ToQColor(from));
  g.setColorAt(1, ToQColor(to));
  p_.fillRect(q, g);
}

void QtCanvas::DrawPicture(const Rect& r, const Picture& picture) {
  const QRectF box = ToQRect(r);
  // The mask folds any count into 0..3; for example, -1 becomes 3.
  const int turns = picture.QuarterTurns & 3;
  if (turns == 0) {
    DrawPictureIn(p_, box, picture);
    return;
  }
  // Turned about the box's centre; a quarter or three quarters turn swaps
  // the sides, so that the turned picture fills the box again.
  p_.save();
  p_.translate(box.center());
  p_.rotate(90.0 * turns);
  // After one or three quarter turns the picture is drawn with width and height swapped, so once
  // rotated it covers the original box.
  const QSizeF size = turns % 2 ? box.size().transposed() : box.size();
  DrawPictureIn(p_, QRectF(QPointF(-size.width() / 2, -size.height() / 2), size), picture);
  p_.restore();
}

void QtCanvas::DrawPictureIn(QPainter& painter, const QRectF& q, const Picture& picture) {
  if (!picture.ResourceName.empty()) {
    const QString base = QStringLiteral(":/pictures/") + FromUtf8(picture.ResourceName);
    static QHash<QString, std::shared_ptr<QSvgRenderer>> svgs;
    auto it = svgs.find(base);
    if (it == svgs.end()) {
      auto renderer = std::make_shared<QSvgRenderer>(base + QStringLiteral(".svg"));
      // A failed SVG is cached as a null renderer, so it is not parsed again, and the PNG fallback
      // is used from then on.
      it = svgs.insert(base, renderer->isValid() ? renderer : nullptr);
    }
    if (*it) {
      (*it)->render(&painter, q);
      return;
    }
    static QHash<QString, QImage> images;
    auto img = images.find(base);
    // A missing PNG is cached as a null image and then silently draws nothing.
    if (img == images.end()) img = images.insert(base, QImage(base + QStringLiteral(".png")));
    if (!img->isNull()) painter.drawImage(q, *img);
    return;
  }
  if (picture.Data && !picture.Data->empty()) {
    auto decode = [&picture] {
      QImage img = QImage::fromData(reinterpret_cast<const uchar*>(picture.Data->data()),
                                    static_cast<int>(picture.Data->size()));
      if (picture.TopLeftTransparent && !img.isNull()) {
        img = img.convertToFormat(QImage::Format_ARGB32);
        // Every pixel equal to the top-left pixel becomes fully transparent.
        const QRgb key = img.pixel(0, 0);
        for (int y = 0; y < img.height(); ++y) {
          auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
          for (int x = 0; x < img.width(); ++x)
            if (line[x] == key) line[x] = 0;
        }
      }
      return img;
    };
    // A zero key means the picture has no cache entry; it is decoded again on every paint.
    if (picture.Key == 0) {
      painter.drawImage(q, decode());
      return;
    }
    static QHash<quint64, QImage> decoded;
    // The transparent and opaque versions of the same picture get different cache keys.
    const quint64 key = picture.Key ^ (picture.TopLeftTransparent ? 0x9e3779b97f4a7c15ull : 0);
    auto it = decoded.find(key);
    if (it == decoded.end()) {
      // Past 256 entries the whole cache is dropped rather than trimmed, which keeps its memory
      // bounded.
      if (decoded.size() > 256) decoded.clear();  // pictures replaced in a long session
      it = decoded.insert(key, decode());
    }
    if (!it->isNull()) painter.drawImage(q, *it);
  }
}

void QtCanvas::Text(Point at, std::string_view text) {
  const QFontMetricsF fm(font_);
  p_.save();
  p_.setPen(textColour_);
  p_.translate(at.X, at.Y);
  // The angle is counter-clockwise in tenths of a degree; Qt rotates clockwise with Y downward,
  // hence the minus. For example, 900 turns the text to read upward.
  if (angle_ != 0) p_.rotate(-angle_ / 10.0);
  // `at` is the text's top-left corner, so the baseline lies one ascent below it.
  p_.drawText(QPointF(0, fm.ascent()), FromUtf8(text));
  p_.restore();
}

int QtCanvas::TextWidth(std::string_view text) {
  return static_cast<int>(std::ceil(QFontMetricsF(font_).horizontalAdvance(FromUtf8(text))));
}

// The text is ignored; every string gets the font's full line height.
int QtCanvas::TextHeight(std::string_view) { return static_cast<int>(std::ceil(QFontMetricsF(font_).height())); }

void QtCanvas::PushClip(const Rect& r) {
  p_.save();
  ++clipDepth_;
  // Nested clips intersect with the clip already set, so an inner clip never widens the outer one.
  p_.setClipRect(ToQRect(r), p_.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void QtCanvas::PopClip() {
  // The depth counter keeps a pop without a matching push from restoring a painter state this
  // canvas never saved.
  if (clipDepth_ == 0) return;
  --clipDepth_;
  p_.restore();
  Apply();  // the restore brought back the pen, brush and font of the push
}

}  // namespace telvarin
