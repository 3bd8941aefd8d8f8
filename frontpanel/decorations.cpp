#include "frontpanel/decorations.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/encoding.h"
#include "core/folders.h"
#include "core/language.h"
#include "frontpanel/decoration_dialogs.h"
#include "frontpanel/fp_designer.h"

namespace telvarin {

namespace {
// Registered before the component elements, in this order: the palette and
// the tool bar list the classes as they were registered.
const RegisterElement<TBeschriftung> kRegLabel(true);
const RegisterElement<TRahmen> kRegFrame(true);
const RegisterElement<TFlaeche> kRegArea(true);
const RegisterElement<TLogo> kRegLogo(true);
const RegisterElement<TSkale> kRegScale(true);

constexpr Colour kButtonHighlight = 0x80000014;

// The outline of the pixels left..right, top..bottom (both inclusive):
// the top and left edges in one colour, the bottom and right in the other.
void BevelLines(Canvas& c, int left, int top, int right, int bottom, Colour topLeft, Colour bottomRight) {
  c.SetPen(topLeft, 1);
  c.Polyline({{left, bottom}, {left, top}, {right, top}});
  c.SetPen(bottomRight, 1);
  c.Polyline({{right, top}, {right, bottom}, {left, bottom}});
}

// Whether something (a file, a folder, a device) is at a UTF-8 path.
bool SomethingAt(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::exists(path, ec);
}
}  // namespace

void TDecoration::PaintBackground(Canvas& canvas) {
  if (BisteTransparent) return;
  const Colour fill = PanelColor();
  canvas.SetPen(fill, 1, PenStyle::Clear);
  canvas.SetBrush(fill);
  canvas.Rectangle(Rect{0, 0, Width, Height});
}

// ---- label ------------------------------------------------------------------------------

TBeschriftung::TBeschriftung() {
  Width = 60;
  Height = 20;
}

void TBeschriftung::SetAlignment(int32_t a) {
  if (a < 0 || a > 2) return;
  Alignment = AlignmentStored = a;
}

void TBeschriftung::Paint(Canvas& canvas) {
  PaintBackground(canvas);
  canvas.SetFont(FontName.Get(), FontHeight, FontStyle);
  canvas.SetTextColour(FontColour);
  const std::string text = Cp1252ToUtf8(Text.Get());
  const int w = canvas.TextWidth(text), h = canvas.TextHeight(text);
  // The text ends at the bottom edge.
  const int32_t left = Alignment == 1 ? Width - w : Alignment == 2 ? (Width - w) / 2 : 0;
  canvas.Text(Point{left, Height - h}, text);
}

void TBeschriftung::StoredFields(FieldIO& io) {
  io.Raw(FontName);
  io.Raw(FontHeight);
  io.Raw(FontStyle);
  io.Raw(FontColour);
  io.Raw(AlignmentStored);
  // Files before version 3 hold no meaningful alignment there.
  if (io.Reading() && io.Version() >= 3 && AlignmentStored >= 0 && AlignmentStored <= 2) Alignment = AlignmentStored;
  io.Raw(Text);
  io.Raw16(Width);
  io.Raw16(Height);
}

// ---- frame ------------------------------------------------------------------------------

TRahmen::TRahmen() {
  Width = 185;
  Height = 41;
}

void TRahmen::Paint(Canvas& c) {
  PaintBackground(c);
  // Lowered: dark where the light falls (top, left), light on the far
  // edges; raised the other way round.
  const bool raised = Style == kRaised;
  const Colour first = raised ? kButtonHighlight : kButtonShadow;
  const Colour second = raised ? kButtonShadow : kButtonHighlight;
  const int r = Width - 1, b = Height - 1;
  switch (Shape) {
    case kFrame:
      // A groove (or ridge): two rectangles, the second one pixel lower right.
      BevelLines(c, 1, 1, r, b, second, second);
      BevelLines(c, 0, 0, r - 1, b - 1, first, first);
      break;
    case kTopLine:
      c.SetPen(first, 1);
      c.Line({0, 0}, {r, 0});
      c.SetPen(second, 1);
      c.Line({0, 1}, {r, 1});
      break;
    case kBottomLine:
      c.SetPen(first, 1);
      c.Line({0, b - 1}, {r, b - 1});
      c.SetPen(second, 1);
      c.Line({0, b}, {r, b});
      break;
    case kLeftLine:
      c.SetPen(first, 1);
      c.Line({0, 0}, {0, b});
      c.SetPen(second, 1);
      c.Line({1, 0}, {1, b});
      break;
    case kRightLine:
      c.SetPen(first, 1);
      c.Line({r - 1, 0}, {r - 1, b});
      c.SetPen(second, 1);
      c.Line({r, 0}, {r, b});
      break;
    default:  // a box; also for shapes this program does not know
      BevelLines(c, 0, 0, r, b, first, second);
      break;
  }
}

void TRahmen::StoredFields(FieldIO& io) {
  io.Raw16(Width);
  io.Raw16(Height);
  io.Raw(Shape);
  io.Raw(Style);
}

// ---- area -------------------------------------------------------------------------------

TFlaeche::TFlaeche() {
  Width = 185;
  Height = 41;
}

void TFlaeche::Paint(Canvas& c) {
  PaintBackground(c);
  const int pen = std::clamp<int>(PenWidth, 0, kMaxPenWidth);
  // The outline stays inside the element: its middle runs half a pen width in.
  int x = pen / 2, y = pen / 2;
  int w = std::max(Width - pen, 0), h = std::max(Height - pen, 0);
  const int side = std::min(w, h);
  const bool square = Shape == kSquare || Shape == kRoundSquare || Shape == kCircle;
  if (square) {
    x += (w - side) / 2;
    y += (h - side) / 2;
    w = h = side;
  }
  const Rect r{x, y, x + w, y + h};
  c.SetPen(PenColour, std::max(pen, 1), pen == 0 ? PenStyle::Clear : PenStyle::Solid);
  c.SetBrush(FillColour);
  switch (Shape) {
    case kRoundRect:
    case kRoundSquare: c.RoundRect(r, side / 4, side / 4); break;
    case kEllipse:
    case kCircle: c.Ellipse(r); break;
    default: c.Rectangle(r); break;
  }
}

void TFlaeche::StoredFields(FieldIO& io) {
  io.Raw(Shape);
  io.Raw(FillColour);
  io.Raw(PenColour);
  io.Raw(PenWidth);
  io.Raw16(Width);
  io.Raw16(Height);
}

// ---- picture ----------------------------------------------------------------------------

TLogo::TLogo() { Width = Height = kPlaceholderSize; }

void TLogo::ShowPlaceholder() {
  Shown = Picture{};
  Natural = PictureSize{};
  Invalidate();
}

void TLogo::TakePicture(const std::string& path, LoadedPicture picture) {
  Path.Set(path.substr(0, kMaxPath));
  Shown = std::move(picture.Pic);
  Natural = picture.Size;
  if (Natural.Width > 0 && Natural.Height > 0) {
    Width = Natural.Width;
    Height = Natural.Height;
  }
  Invalidate();
}

std::string TLogo::ResolvePath(const std::string& stored) {
  if (stored.empty() || SomethingAt(Cp1252ToUtf8(stored))) return stored;
  const std::string bare = BareFileName(Cp1252ToUtf8(stored));
  if (bare.empty() || !FileExists(bare)) return stored;
  std::error_code ec;
  const std::string here = std::filesystem::current_path(ec).string();
  if (ec) return stored;
  return Utf8ToCp1252(InFolder(here, bare));
}

void TLogo::Paint(Canvas& c) {
  PaintBackground(c);
  if (Shown.Data) {
    // At its own size; without a known size it fills the element.
    const int32_t w = Natural.Width > 0 ? Natural.Width : Width;
    const int32_t h = Natural.Height > 0 ? Natural.Height : Height;
    c.DrawPicture(Rect{0, 0, w, h}, Shown);
    return;
  }
  const int s = kPlaceholderSize;
  c.SetPen(colours::kBlack, 1);
  c.SetBrush(colours::kWhite);
  c.Rectangle(Rect{0, 0, s, s});
  c.Line({0, 0}, {s - 1, s - 1});
  c.Line({s - 1, 0}, {0, s - 1});
}

void TLogo::StoredFields(FieldIO& io) {
  io.Raw(Path);
  int32_t w = Width, h = Height;
  io.Raw16(w);
  io.Raw16(h);
  if (!io.Reading()) return;
  // A stored size of 0 keeps the placeholder and its size.
  if (w == 0 || h == 0) return;
  ShowPlaceholder();
  const std::string path = ResolvePath(Path.Get());
  const std::string file = Cp1252ToUtf8(path);
  if (SomethingAt(file)) {
    LoadedPicture loaded = LoadPictureFile(file);
    if (loaded.Pic.Data) {
      // A path the record cannot hold is not kept: the stored one finds the
      // same file again next time.
      if (path.size() <= kMaxPath) Path.Set(path);
      Shown = std::move(loaded.Pic);
      Natural = loaded.Size;
    } else {
      // A missing file is no news (the project came from elsewhere); a
      // folder, a device or a file that is no picture is.
      io.Reader().Warnings().Add(std::string(Tr("Bild ", "Picture ")) + file + ": " + loaded.Problem);
    }
  }
  Width = w;
  Height = h;
}

// ---- scale ------------------------------------------------------------------------------

TSkale::TSkale() {
  Width = 200;
  Height = 30;
}

void TSkale::SetSKTeile(int32_t n) { SKTeile = static_cast<int16_t>(std::clamp(n, 1, 100)); }
void TSkale::SetSKGrossSchritt(int32_t n) { SKGrossSchritt = static_cast<int16_t>(std::clamp(n, 1, 100)); }
void TSkale::SetSKGrossStart(int32_t n) { SKGrossStart = static_cast<int16_t>(std::clamp(n, 1, 100)); }

int32_t TSkale::TickPosition(int32_t k) const {
  const bool vertical = SKOrientierung == kRight || SKOrientierung == kLeft;
  const int32_t length = std::max<int32_t>((vertical ? Height : Width) - 1, 0);
  return k * length / std::max<int32_t>(SKTeile, 1);
}

bool TSkale::IsLongTick(int32_t k) const {
  const int32_t start = std::max<int32_t>(SKGrossStart, 1), step = std::max<int32_t>(SKGrossSchritt, 1);
  return k + 1 >= start && (k + 1 - start) % step == 0;
}

void TSkale::Paint(Canvas& c) {
  PaintBackground(c);
  c.SetPen(colours::kBlack, 1);
  const int32_t w = Width, h = Height;
  for (int32_t k = 0; k <= std::max<int32_t>(SKTeile, 1); ++k) {
    const int32_t p = TickPosition(k);
    const bool isLong = IsLongTick(k);
    switch (SKOrientierung) {
      case kRight:
        c.Line({0, p}, {isLong ? w : w / 2, p});
        break;
      case kLeft:
        c.Line({w, p}, {isLong ? 0 : w / 2, p});
        break;
      case kBottom:
        c.Line({p, 0}, {p, isLong ? h : h / 2});
        break;
      default:  // kTop
        c.Line({p, h}, {p, isLong ? 0 : h / 2});
        break;
    }
  }
}

void TSkale::StoredFields(FieldIO& io) {
  io.Raw(SKTeile);
  io.Raw(SKGrossStart);
  io.Raw(SKGrossSchritt);
  io.Raw(SKOrientierung);
  io.Raw16(Width);
  io.Raw16(Height);
  // Counts beyond what the dialog allows stay as stored (a resave gives the
  // same bytes); drawing takes at least one division and step.
}

// ---- properties -------------------------------------------------------------------------

void TBeschriftung::EditProperties() { RunDecorationDialog(*this); }
void TRahmen::EditProperties() { RunDecorationDialog(*this); }
void TFlaeche::EditProperties() { RunDecorationDialog(*this); }
void TSkale::EditProperties() { RunDecorationDialog(*this); }
void TLogo::EditProperties() {
  if (OwnerDesign && !OwnerDesign->isEditing) return;
  RunDecorationDialog(*this);
}

}  // namespace telvarin
