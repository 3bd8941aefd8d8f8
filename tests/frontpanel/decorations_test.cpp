// The decorations: their records (also from old files), how each one is
// drawn, the picture element's file rules and the properties dialogs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/picture_file.h"
#include "core/recording_canvas.h"
#include "core/stream.h"
#include "frontpanel/decoration_dialogs.h"
#include "frontpanel/decorations.h"
#include "frontpanel/fp_designer.h"
#include "tests/support/temp_folder.h"

namespace telvarin {
namespace {

using Op = RecordingCanvas::Op;
// The two pens frames are drawn with, used in the order the frame cases expect.
constexpr Colour kShadow = kButtonShadow;
constexpr Colour kHighlight = 0x80000014;

// The base data of an element with all base fields at their defaults, as
// version 3 and version 2 write it.
const std::vector<uint8_t> kBaseV3 = {0x02, 0, 0x08, 0x02, 0, 0x06, 0, 0x08};
// Version 2's base data is shorter, and the element's own fields that follow it are the same as in
// version 3.
const std::vector<uint8_t> kBaseV2 = {0x02, 0, 0x08};

std::vector<uint8_t> Saved(const TFP_Element& e) {
  // Bytes written by SaveData, with the base data first.
  TWriter w;
  e.SaveData(w);
  return w.Bytes();
}

// The element's own fields: what follows the default base data.
std::vector<uint8_t> OwnBytes(const TFP_Element& e) {
  // A mismatch is reported with EXPECT rather than ASSERT, so the slice after the eight base bytes
  // is still returned.
  std::vector<uint8_t> all = Saved(e);
  EXPECT_TRUE(std::equal(kBaseV3.begin(), kBaseV3.end(), all.begin())) << "base fields not at their defaults";
  return {all.begin() + static_cast<std::ptrdiff_t>(kBaseV3.size()), all.end()};
}

// Takes the first vector by value and appends to that copy.
std::vector<uint8_t> Cat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Builds a fresh T and reads it at the given version. The reader must be at its end afterwards, so
// every record is read to its last byte. Warnings are copied out only when a pointer is given.
template <typename T>
std::unique_ptr<T> Loaded(const std::vector<uint8_t>& bytes, int version, LoadWarnings* warnings = nullptr) {
  auto e = std::make_unique<T>();
  TReader r(bytes);
  e->LoadData(r, version);
  EXPECT_TRUE(r.AtEnd());
  if (warnings) *warnings = r.Warnings();
  return e;
}

// A stand-in for the desktop's picture reader: "BM", then width and height
// as 32-bit numbers at the offsets a bitmap file has them.
std::optional<PictureSize> FakeBitmapSize(const std::vector<uint8_t>& b) {
  // The bytes must number at least 26 and start with 'B' 'M'. Width and height are copied from
  // offsets 18 and 22 in the machine's byte order, the same order WriteBitmap writes them in.
  if (b.size() < 26 || b[0] != 'B' || b[1] != 'M') return std::nullopt;
  PictureSize s;
  std::memcpy(&s.Width, b.data() + 18, 4);
  std::memcpy(&s.Height, b.data() + 22, 4);
  return s;
}

void WriteBitmap(const std::string& path, int32_t w, int32_t h) {
  // Twenty-six zero bytes plus the marker and the two sizes, just enough for FakeBitmapSize to
  // accept.
  std::vector<uint8_t> b(26, 0);
  b[0] = 'B';
  b[1] = 'M';
  std::memcpy(b.data() + 18, &w, 4);
  std::memcpy(b.data() + 22, &h, 4);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Installs FakeBitmapSize as the picture reader for the guard's lifetime and removes it
// afterwards.
struct PictureReaderGuard {
  PictureReaderGuard() { SetPictureSizeReader(&FakeBitmapSize); }
  ~PictureReaderGuard() { SetPictureSizeReader(nullptr); }
};

// Works in another folder while it lives.
struct CurrentFolderGuard {
  // The member is initialised before the constructor body runs, so it records the folder in use
  // before the change.
  std::filesystem::path before = std::filesystem::current_path();
  explicit CurrentFolderGuard(const std::string& folder) { std::filesystem::current_path(folder); }
  ~CurrentFolderGuard() { std::filesystem::current_path(before); }
};

// ---- records ------------------------------------------------------------------------------

TEST(DecorationStorage, OwnFieldsByteForByte) {
  TSkale scale;
  // Twenty divisions, long ticks from 1 every 5, the orientation byte, then width 200 and height
  // 30. Every number is 16 bits, low byte first.
  EXPECT_EQ(OwnBytes(scale), (std::vector<uint8_t>{20, 0, 1, 0, 5, 0, 2, 200, 0, 30, 0}));

  TFlaeche area;
  area.Shape = TFlaeche::kCircle;
  area.FillColour = Rgb(1, 2, 3);
  area.PenWidth = 7;
  // The shape byte, the fill colour as four bytes with red first, the pen colour at its default,
  // pen width 7, then the size 185 by 41.
  EXPECT_EQ(OwnBytes(area), (std::vector<uint8_t>{5, 1, 2, 3, 0, 0, 0, 0, 0, 7, 0, 185, 0, 41, 0}));

  TRahmen frame;
  frame.Shape = TRahmen::kRightLine;
  frame.Style = TRahmen::kRaised;
  // A frame writes its size first and then the shape and style bytes.
  EXPECT_EQ(OwnBytes(frame), (std::vector<uint8_t>{185, 0, 41, 0, 5, 1}));

  TLogo logo;
  logo.Path.Set("a.bmp");
  // The path field is 256 bytes: a length byte, the characters and zero padding.
  std::vector<uint8_t> path(256, 0);
  path[0] = 5;
  std::memcpy(path.data() + 1, "a.bmp", 5);
  EXPECT_EQ(OwnBytes(logo), Cat(path, {40, 0, 40, 0}));

  TBeschriftung label;
  const std::vector<uint8_t> own = OwnBytes(label);
  // The 32-byte font name field, font height, style byte, font colour, a further four-byte field,
  // the 61-byte text field, then width and height, 108 bytes in all.
  ASSERT_EQ(own.size(), 32u + 2 + 1 + 4 + 4 + 61 + 2 + 2);
  EXPECT_EQ(own[0], 5);                     // "Arial"
  EXPECT_EQ(own[32], 12);                   // 9 pt
  EXPECT_EQ(own[43], 4);                    // "Text"
  EXPECT_EQ(own[32 + 2 + 1 + 4 + 4 + 61], 60);  // width
}

// Every kind read back from its own record, from a version-3 and from a
// version-2 file (older base data, the same own fields), writes the same
// fields again.
TEST(DecorationStorage, EachKindReadsBackFromNewAndOldFiles) {
  struct Kind {
    const char* Name;
    std::function<std::unique_ptr<TFP_Element>()> Make;  // with values other than the defaults
    std::function<std::unique_ptr<TFP_Element>(const std::vector<uint8_t>&, int)> Load;
  };
  // Each kind is made with values other than its defaults, so a field the reader dropped or
  // swapped would show in the bytes written back.
  const Kind kinds[] = {
      {"label",
       [] {
         auto e = std::make_unique<TBeschriftung>();
         e->SetText("Drehzahl");
         e->FontName.Set("Courier New");
         e->FontHeight = 20;
         e->FontStyle = kFontBold | kFontItalic;
         e->FontColour = Rgb(10, 20, 30);
         e->Width = 90;
         return e;
       },
       [](const std::vector<uint8_t>& b, int v) { return Loaded<TBeschriftung>(b, v); }},
      {"frame",
       [] {
         auto e = std::make_unique<TRahmen>();
         e->Shape = TRahmen::kFrame;
         e->Style = TRahmen::kRaised;
         e->Height = 77;
         return e;
       },
       [](const std::vector<uint8_t>& b, int v) { return Loaded<TRahmen>(b, v); }},
      {"area",
       [] {
         auto e = std::make_unique<TFlaeche>();
         e->Shape = TFlaeche::kRoundSquare;
         e->PenColour = Rgb(200, 0, 0);
         e->PenWidth = 0;
         e->Width = 33;
         return e;
       },
       [](const std::vector<uint8_t>& b, int v) { return Loaded<TFlaeche>(b, v); }},
      {"picture",
       [] {
         auto e = std::make_unique<TLogo>();
         e->Path.Set("C:\\Bilder\\nirgends.bmp");
         e->Width = 64;
         e->Height = 48;
         return e;
       },
       [](const std::vector<uint8_t>& b, int v) { return Loaded<TLogo>(b, v); }},
      {"scale",
       [] {
         auto e = std::make_unique<TSkale>();
         e->SetSKTeile(7);
         e->SetSKGrossStart(2);
         e->SetSKGrossSchritt(3);
         e->SKOrientierung = TSkale::kLeft;
         e->Height = 120;
         return e;
       },
       [](const std::vector<uint8_t>& b, int v) { return Loaded<TSkale>(b, v); }},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.Name);
    const std::unique_ptr<TFP_Element> original = k.Make();
    const std::vector<uint8_t> own = OwnBytes(*original);
    for (int version : {2, 3}) {
      SCOPED_TRACE(version);
      // The same own fields follow either base data. For these kinds the size is part of the own
      // fields, so width and height must come back too.
      const auto back = k.Load(Cat(version == 2 ? kBaseV2 : kBaseV3, own), version);
      EXPECT_EQ(OwnBytes(*back), own);
      EXPECT_EQ(back->Width, original->Width);
      EXPECT_EQ(back->Height, original->Height);
    }
  }
}

TEST(DecorationStorage, LabelAlignmentAppliedFromVersionThreeAndOnlyWhenKnown) {
  struct Case {
    int Version;
    int32_t Stored, Shown;
  } cases[] = {{2, 1, 0}, {2, 2, 0}, {3, 0, 0}, {3, 1, 1}, {3, 2, 2}, {3, 7, 0}, {3, -1, 0}};
  // Version 2 shows alignment 0 whatever is stored. Version 3 applies 1 and 2 and shows 0 for any
  // other value.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "version " << c.Version << " alignment " << c.Stored);
    TBeschriftung label;
    label.AlignmentStored = c.Stored;
    const std::vector<uint8_t> own = OwnBytes(label);
    const auto back = Loaded<TBeschriftung>(Cat(c.Version == 2 ? kBaseV2 : kBaseV3, own), c.Version);
    EXPECT_EQ(back->Alignment, c.Shown);
    EXPECT_EQ(OwnBytes(*back), own) << "the stored value is written back as it came";
  }
}

TEST(DecorationStorage, LabelTextHeldToSixtyCharacters) {
  TBeschriftung label;
  // SetText keeps the first 60 characters.
  label.SetText(std::string(70, 'x'));
  EXPECT_EQ(label.Text.Get(), std::string(60, 'x'));
  label.SetAlignment(2);
  label.SetAlignment(5);  // ignored
  EXPECT_EQ(label.Alignment, 2);
  // An alignment that is ignored leaves both the shown and the stored value as they were.
  EXPECT_EQ(label.AlignmentStored, 2);
}

// A scale count the scale divides by comes back within 1..100, with a
// warning, and the rest of the record is read on.
// Counts beyond the dialog's limits load as stored, so that a resave gives
// the same bytes, and the scale still draws.
TEST(DecorationStorage, ScaleCountsOutOfRangeLoadAsStoredAndStillDraw) {
  TSkale s;
  // Starts from the default record and overwrites the counts in place. Bytes 0-1 hold the
  // divisions, 2-3 the long-tick start and 4-5 the long-tick step.
  std::vector<uint8_t> own = OwnBytes(s);
  own[0] = 0;  // divisions 0
  own[1] = 0;
  own[4] = 0xFF;  // long ticks every -1
  own[5] = 0xFF;
  own[2] = 200;  // long ticks from 200
  LoadWarnings w;
  const auto back = Loaded<TSkale>(Cat(kBaseV3, own), 3, &w);
  EXPECT_EQ(back->SKTeile, 0);
  EXPECT_EQ(back->SKGrossSchritt, -1);
  EXPECT_EQ(back->SKGrossStart, 200);
  EXPECT_EQ(back->Width, 200);
  // No warning is given, and the width is still read correctly after the altered bytes.
  EXPECT_TRUE(w.Empty());
  EXPECT_EQ(OwnBytes(*back), own);
  RecordingCanvas c;
  back->Paint(c);  // no division by zero
  // Two lines, the number a single division draws.
  EXPECT_EQ(c.OfKind(Op::Line).size(), 2u);
}

TEST(DecorationStorage, ScaleSettersHoldCountsToOneHundred) {
  TSkale s;
  // All three setters hold their value to 1..100.
  for (auto [in, out] : {std::pair{0, 1}, {-5, 1}, {1, 1}, {100, 100}, {101, 100}, {40000, 100}}) {
    s.SetSKTeile(in);
    s.SetSKGrossSchritt(in);
    s.SetSKGrossStart(in);
    EXPECT_EQ(s.SKTeile, out) << in;
    EXPECT_EQ(s.SKGrossSchritt, out) << in;
    EXPECT_EQ(s.SKGrossStart, out) << in;
  }
}

// ---- drawing ------------------------------------------------------------------------------

std::vector<const RecordingCanvas::Item*> LinesOf(const RecordingCanvas& c) { return c.OfKind(Op::Line); }

TEST(DecorationPaint, DefaultScaleTicksAndLongTicks) {
  TSkale s;  // 200 x 30, ticks from the bottom edge
  const Colour panel = PanelColor();
  // The panel colour is changed only for the paint and restored before the checks.
  SetPanelColor(Rgb(1, 2, 3));
  RecordingCanvas c;
  s.Paint(c);
  SetPanelColor(panel);
  ASSERT_EQ(c.OfKind(Op::Rectangle).size(), 1u);
  EXPECT_EQ(c.OfKind(Op::Rectangle)[0]->With.Brush, Rgb(1, 2, 3)) << "the panel colour beneath";
  std::vector<int> ticks, longTicks;
  for (const auto* l : LinesOf(c)) {
    EXPECT_EQ(l->With.Pen, colours::kBlack);
    ASSERT_EQ(l->Points[0].X, l->Points[1].X);
    EXPECT_EQ(l->Points[0].Y, 30) << "from the bottom edge";
    ticks.push_back(l->Points[0].X);
    // Long ticks run the full height, up to 0. Short ticks end at 15, half the height.
    if (l->Points[1].Y == 0) longTicks.push_back(l->Points[0].X);
    else EXPECT_EQ(l->Points[1].Y, 15);
  }
  ASSERT_EQ(ticks.size(), 21u);
  // Tick k lies at k × 199 / 20, rounded down, across the 200 pixels, giving 9 for k = 1 and 19
  // for k = 2.
  for (int k = 0; k <= 20; ++k) EXPECT_EQ(ticks[k], k * 199 / 20);
  EXPECT_EQ(ticks[1], 9);
  EXPECT_EQ(ticks[2], 19);
  EXPECT_EQ(ticks[20], 199);
  // Long ticks fall at k = 0, 5, 10, 15 and 20, from the default start 1 and step 5.
  EXPECT_EQ(longTicks, (std::vector<int>{0, 49, 99, 149, 199}));

  // A transparent scale draws no rectangle beneath its ticks.
  s.SetBisteTransparent(true);
  RecordingCanvas clear;
  s.Paint(clear);
  EXPECT_TRUE(clear.OfKind(Op::Rectangle).empty()) << "transparent: nothing beneath";
}

TEST(DecorationPaint, ScaleOrientations) {
  struct Case {
    uint8_t Orientation;
    int32_t W, H;
    Point ShortFrom, ShortTo, LongFrom, LongTo;  // tick 1 (short) and tick 0 (long)
  } cases[] = {
      {TSkale::kRight, 30, 200, {0, 9}, {15, 9}, {0, 0}, {30, 0}},
      {TSkale::kLeft, 30, 200, {30, 9}, {15, 9}, {30, 0}, {0, 0}},
      {TSkale::kTop, 200, 30, {9, 30}, {9, 15}, {0, 30}, {0, 0}},
      {TSkale::kBottom, 200, 30, {9, 0}, {9, 15}, {0, 0}, {0, 30}},
  };
  // In each orientation, tick 1 sits 9 pixels along the long side and its short line reaches half
  // the thickness, 15.
  for (const Case& k : cases) {
    SCOPED_TRACE(int(k.Orientation));
    TSkale s;
    s.SKOrientierung = k.Orientation;
    s.Width = k.W;
    s.Height = k.H;
    RecordingCanvas c;
    s.Paint(c);
    const auto lines = LinesOf(c);
    ASSERT_EQ(lines.size(), 21u);
    // Tick 0 is drawn first and is long, crossing the full thickness.
    EXPECT_EQ(lines[0]->Points, (std::vector<Point>{k.LongFrom, k.LongTo}));
    EXPECT_EQ(lines[1]->Points, (std::vector<Point>{k.ShortFrom, k.ShortTo}));
  }
}

TEST(DecorationPaint, LongTicksFromTheirStartEveryStep) {
  TSkale s;
  s.SetSKTeile(12);
  s.SetSKGrossStart(3);
  s.SetSKGrossSchritt(4);
  std::vector<int> longs;
  for (int k = 0; k <= 12; ++k)
    if (s.IsLongTick(k)) longs.push_back(k);
  // The first long tick is at index start − 1 and then one every step, so start 3 and step 4 give
  // 2, 6 and 10.
  EXPECT_EQ(longs, (std::vector<int>{2, 6, 10}));
}

TEST(DecorationPaint, FrameShapesAndStyles) {
  // 185 x 41: the far pixels are 184 and 40.
  struct Case {
    uint8_t Shape, Style;
    std::vector<std::vector<Point>> Lines;  // polylines and lines, in drawing order
    std::vector<Colour> Pens;
  } cases[] = {
      {TRahmen::kBox, TRahmen::kLowered,
       {{{0, 40}, {0, 0}, {184, 0}}, {{184, 0}, {184, 40}, {0, 40}}}, {kShadow, kHighlight}},
      {TRahmen::kBox, TRahmen::kRaised,
       {{{0, 40}, {0, 0}, {184, 0}}, {{184, 0}, {184, 40}, {0, 40}}}, {kHighlight, kShadow}},
      {TRahmen::kFrame, TRahmen::kLowered,
       {{{1, 40}, {1, 1}, {184, 1}}, {{184, 1}, {184, 40}, {1, 40}}, {{0, 39}, {0, 0}, {183, 0}},
        {{183, 0}, {183, 39}, {0, 39}}},
       {kHighlight, kHighlight, kShadow, kShadow}},
      {TRahmen::kTopLine, TRahmen::kLowered, {{{0, 0}, {184, 0}}, {{0, 1}, {184, 1}}}, {kShadow, kHighlight}},
      {TRahmen::kBottomLine, TRahmen::kRaised, {{{0, 39}, {184, 39}}, {{0, 40}, {184, 40}}}, {kHighlight, kShadow}},
      {TRahmen::kLeftLine, TRahmen::kLowered, {{{0, 0}, {0, 40}}, {{1, 0}, {1, 40}}}, {kShadow, kHighlight}},
      {TRahmen::kRightLine, TRahmen::kLowered, {{{183, 0}, {183, 40}}, {{184, 0}, {184, 40}}}, {kShadow, kHighlight}},
  };
  // A box draws one pen on the top and left and the other on the right and bottom, and the style
  // swaps them. A frame draws two boxes offset by one pixel. Each single line is two parallel
  // lines one pixel apart.
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "shape " << int(k.Shape) << " style " << int(k.Style));
    TRahmen f;
    f.Shape = k.Shape;
    f.Style = k.Style;
    RecordingCanvas c;
    f.Paint(c);
    std::vector<std::vector<Point>> lines;
    std::vector<Colour> pens;
    // Lines and polylines are collected in drawing order with their pens, and any other items are
    // left out.
    for (const auto& item : c.Items())
      if (item.Kind == Op::Line || item.Kind == Op::Polyline) {
        lines.push_back(item.Points);
        pens.push_back(item.With.Pen);
      }
    EXPECT_EQ(lines, k.Lines);
    EXPECT_EQ(pens, k.Pens);
  }
}

TEST(DecorationPaint, AreaShapesPenAndFill) {
  // 185 x 41 with a pen 1 wide: the outline runs on the pixels 0..184, 0..40.
  struct Case {
    uint8_t Shape;
    int16_t Pen;
    Op Kind;
    Rect Box;
    PenStyle Style;
    int PenWidth;
  } cases[] = {
      {TFlaeche::kRectangle, 1, Op::Rectangle, {0, 0, 184, 40}, PenStyle::Solid, 1},
      {TFlaeche::kSquare, 1, Op::Rectangle, {72, 0, 112, 40}, PenStyle::Solid, 1},
      {TFlaeche::kRoundRect, 1, Op::RoundRect, {0, 0, 184, 40}, PenStyle::Solid, 1},
      {TFlaeche::kRoundSquare, 1, Op::RoundRect, {72, 0, 112, 40}, PenStyle::Solid, 1},
      {TFlaeche::kEllipse, 1, Op::Ellipse, {0, 0, 184, 40}, PenStyle::Solid, 1},
      {TFlaeche::kCircle, 1, Op::Ellipse, {72, 0, 112, 40}, PenStyle::Solid, 1},
      {TFlaeche::kRectangle, 0, Op::Rectangle, {0, 0, 185, 41}, PenStyle::Clear, 1},  // no outline
      {TFlaeche::kRectangle, 4, Op::Rectangle, {2, 2, 183, 39}, PenStyle::Solid, 4},
      {TFlaeche::kRectangle, 500, Op::Rectangle, {10, 10, 175, 31}, PenStyle::Solid, 20},  // held to 20
  };
  // The outline's box is inset by half the pen: by w/2 at the left and top and by (w+1)/2 at the
  // right and bottom. Pen 4 on 185 runs 2..183. Square shapes take the height as their side and
  // are centred, so (184 − 40) / 2 = 72.
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "shape " << int(k.Shape) << " pen " << k.Pen);
    TFlaeche a;
    a.Shape = k.Shape;
    a.PenWidth = k.Pen;
    a.FillColour = Rgb(0, 128, 255);
    a.PenColour = Rgb(9, 9, 9);
    a.SetBisteTransparent(true);  // only the shape
    RecordingCanvas c;
    a.Paint(c);
    // The area is transparent, so the shape is the only item drawn.
    ASSERT_EQ(c.Items().size(), 1u);
    const auto& item = c.Items()[0];
    EXPECT_EQ(item.Kind, k.Kind);
    EXPECT_EQ(item.Box, k.Box);
    EXPECT_EQ(item.With.Style, k.Style);
    EXPECT_EQ(item.With.PenWidth, k.PenWidth);
    EXPECT_EQ(item.With.Brush, Rgb(0, 128, 255));
    EXPECT_EQ(item.With.Pen, Rgb(9, 9, 9));
  }
}

TEST(DecorationPaint, LabelEndsAtTheBottomEdge) {
  // The recording canvas measures a character as half the font height.
  struct Case {
    int32_t Alignment, Left;
  } cases[] = {{0, 0}, {1, 60 - 24}, {2, (60 - 24) / 2}};
  // Left, right and centre alignment place the text at 0, at 60 − 24 = 36, and at half of that,
  // 18.
  for (const Case& k : cases) {
    TBeschriftung label;  // 60 x 20, "Text" in 12: 24 wide, 12 high
    label.SetAlignment(k.Alignment);
    RecordingCanvas c;
    label.Paint(c);
    ASSERT_EQ(c.TextsEqual("Text").size(), 1u);
    // The text's top is at 20 − 12 = 8, so the text ends at the bottom edge.
    EXPECT_EQ(c.TextsEqual("Text")[0]->Points[0], (Point{k.Left, 8})) << k.Alignment;
    EXPECT_EQ(c.OfKind(Op::Rectangle)[0]->With.Brush, PanelColor());
    EXPECT_EQ(c.OfKind(Op::Rectangle)[0]->With.Style, PenStyle::Clear) << "no outline";
  }
}

// ---- the picture element ------------------------------------------------------------------

TEST(DecorationPicture, PlaceholderIsAWhiteSquareWithBothDiagonals) {
  TLogo logo;
  logo.Width = 90;  // the placeholder keeps its own size
  RecordingCanvas c;
  logo.Paint(c);
  const auto rects = c.OfKind(Op::Rectangle);
  ASSERT_EQ(rects.size(), 2u);  // the panel colour, then the placeholder
  EXPECT_EQ(rects[1]->Box, (Rect{0, 0, 40, 40}));
  EXPECT_EQ(rects[1]->With.Brush, colours::kWhite);
  EXPECT_EQ(rects[1]->With.Pen, colours::kBlack);
  // The diagonals run corner to corner inside the 40-pixel square, from 0 to 39.
  EXPECT_EQ(c.LinesBetween({0, 0}, {39, 39}).size(), 1u);
  EXPECT_EQ(c.LinesBetween({39, 0}, {0, 39}).size(), 1u);
  EXPECT_TRUE(c.OfKind(Op::Picture).empty());
}

// Reading a picture element: the file at the stored path, else the file of
// that name in the current folder, else the placeholder; the stored size
// always, unless it is 0. Anything at the path that is no readable picture
// leaves the placeholder and a warning; a missing file leaves no warning.
TEST(DecorationPicture, ReadingFindsThePictureOrKeepsThePlaceholder) {
  PictureReaderGuard reader;
  TempFolder dir, here;
  WriteBitmap(dir.File("logo.bmp"), 16, 8);
  WriteBitmap(here.File("moved.bmp"), 12, 6);
  std::ofstream(dir.File("text.bmp")) << "no picture at all, only some text";
  {
    std::ofstream(dir.File("huge.bmp"), std::ios::binary).put('x');
  }
  std::filesystem::resize_file(dir.File("huge.bmp"), kMaxPictureFileBytes + 1);  // sparse
  // A folder and a device are given picture-like names, so the name alone cannot make them load.
  std::filesystem::create_directories(dir.File("folder.bmp"));
  CurrentFolderGuard cwd(here.Path());
  // The path a moved picture receives: the current folder, after the guard's change, joined with
  // its file name.
  const std::string movedHere = std::filesystem::current_path().string() + "/moved.bmp";

  struct Case {
    const char* Name;
    std::string Stored;
    int16_t W, H;
    bool Shows, Warns;
    std::string PathAfter;
    int32_t WidthAfter, HeightAfter;
  } cases[] = {
      {"picture", dir.File("logo.bmp"), 33, 22, true, false, dir.File("logo.bmp"), 33, 22},
      {"moved to the current folder", "C:\\Bilder\\moved.bmp", 12, 6, true, false, movedHere, 12, 6},
      {"missing", dir.File("missing.bmp"), 30, 30, false, false, dir.File("missing.bmp"), 30, 30},
      {"no path", "", 40, 40, false, false, "", 40, 40},
      {"folder", dir.File("folder.bmp"), 30, 30, false, true, dir.File("folder.bmp"), 30, 30},
      {"device", "/dev/zero", 30, 30, false, true, "/dev/zero", 30, 30},
      {"huge file", dir.File("huge.bmp"), 30, 30, false, true, dir.File("huge.bmp"), 30, 30},
      {"no picture", dir.File("text.bmp"), 30, 30, false, true, dir.File("text.bmp"), 30, 30},
      {"size 0", dir.File("logo.bmp"), 0, 22, false, false, dir.File("logo.bmp"), 40, 40},
  };
  // A path found in the current folder replaces the stored one. Size 0 falls back to 40 by 40 and
  // shows no picture even though the file is readable.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    TLogo stored;
    stored.Path.Set(k.Stored);
    stored.Width = k.W;
    stored.Height = k.H;
    LoadWarnings warnings;
    // The element is saved and read back at version 3, with the fake reader in place.
    const auto back = Loaded<TLogo>(Saved(stored), 3, &warnings);
    EXPECT_EQ(back->ShowsPicture(), k.Shows);
    EXPECT_EQ(!warnings.Empty(), k.Warns);
    EXPECT_EQ(back->Path.Get(), k.PathAfter);
    EXPECT_EQ(back->Width, k.WidthAfter);
    EXPECT_EQ(back->Height, k.HeightAfter);
    RecordingCanvas c;
    back->Paint(c);
    // A picture item is painted exactly when a picture is shown.
    EXPECT_EQ(c.OfKind(Op::Picture).size(), k.Shows ? 1u : 0u);
  }
}

TEST(DecorationPicture, PictureIsDrawnAtItsOwnSize) {
  PictureReaderGuard reader;
  TempFolder dir;
  WriteBitmap(dir.File("logo.bmp"), 16, 8);
  TLogo stored;
  stored.Path.Set(dir.File("logo.bmp"));
  stored.Width = 50;
  stored.Height = 50;
  const auto back = Loaded<TLogo>(Saved(stored), 3);
  RecordingCanvas c;
  back->Paint(c);
  ASSERT_EQ(c.OfKind(Op::Picture).size(), 1u);
  // The element is 50 by 50, but the picture is drawn at its own 16 by 8 from the top left.
  EXPECT_EQ(c.OfKind(Op::Picture)[0]->Box, (Rect{0, 0, 16, 8}));
}

// ---- dialogs ------------------------------------------------------------------------------

class DecorationHost : public DialogHost {
 public:
  // Stands in for the user: Execute runs Act on the dialog model and returns Answer, true for OK
  // and false for Cancel.
  std::function<void(DialogModel&)> Act;
  bool Answer = true;
  bool Execute(DialogModel& m) override {
    if (Act) Act(m);
    return Answer;
  }
};

class DecorationDialogs : public ::testing::Test {
 protected:
  // Every dialog opened during a test goes to this host, which is removed afterwards.
  void SetUp() override { SetDialogHost(&host); }
  void TearDown() override { SetDialogHost(nullptr); }
  DecorationHost host;
};

TEST_F(DecorationDialogs, LabelTakesTextFontAlignmentColoursAndTransparency) {
  const Colour panel = PanelColor();
  SetPanelColor(Rgb(50, 50, 50));
  TBeschriftung label;
  host.Act = [](DialogModel& m) {
    auto& d = dynamic_cast<LabelDecorationDialog&>(m);
    DialogForm form;
    d.Describe(form);
    EXPECT_EQ(std::string(form.Caption.German), "Beschriftung");
    // 65 characters go in, and the label keeps 60 of them.
    d.Text = std::string(65, 'y');
    d.Font.Name = "Courier New";
    d.Font.Height = 18;
    d.Font.Style = kFontBold;
    d.FontColour = Rgb(1, 1, 1);
    d.Alignment = 1;
    d.Transparent = true;
    d.RuntimeEditable = true;
  };
  EXPECT_TRUE(RunDecorationDialog(label));
  EXPECT_EQ(label.Text.Get(), std::string(60, 'y'));
  EXPECT_EQ(label.FontName.Get(), "Courier New");
  EXPECT_EQ(label.FontHeight, 18);
  EXPECT_EQ(label.FontStyle, kFontBold);
  EXPECT_EQ(label.FontColour, Rgb(1, 1, 1));
  EXPECT_EQ(label.Alignment, 1);
  EXPECT_EQ(label.AlignmentStored, 1);
  EXPECT_TRUE(label.GetBisteTransparent());
  EXPECT_TRUE(label.RuntimeEditable);
  // The panel colour changed at the start is put back.
  SetPanelColor(panel);
}

TEST_F(DecorationDialogs, FrameAreaAndScaleTakeTheirValuesWithinLimits) {
  TRahmen frame;
  TFlaeche area;
  TSkale scale;
  // One Act serves all three dialogs and tells them apart by their type.
  host.Act = [](DialogModel& m) {
    if (auto* f = dynamic_cast<FrameDialog*>(&m)) {
      f->Shape = 4;
      f->Style = 1;
    } else if (auto* a = dynamic_cast<AreaDialog*>(&m)) {
      a->Shape = 5;
      a->FillColour = Rgb(0, 255, 0);
      a->PenColour = Rgb(255, 0, 0);
      a->PenWidth = 25;
    } else if (auto* s = dynamic_cast<ScaleDecorationDialog*>(&m)) {
      s->Divisions = 0;
      s->LongEvery = 150;
      s->LongStart = 3;
      s->Orientation = 3;
    }
  };
  frame.EditProperties();
  area.EditProperties();
  scale.EditProperties();
  // Frame shape 4 is the left line and style 1 is raised. Area shape 5 is the circle, and pen 25
  // is held to 20. For the scale, 0 divisions become 1, long ticks every 150 are held to 100, and
  // orientation 3 is the bottom.
  EXPECT_EQ(frame.Shape, TRahmen::kLeftLine);
  EXPECT_EQ(frame.Style, TRahmen::kRaised);
  EXPECT_EQ(area.Shape, TFlaeche::kCircle);
  EXPECT_EQ(area.FillColour, Rgb(0, 255, 0));
  EXPECT_EQ(area.PenColour, Rgb(255, 0, 0));
  EXPECT_EQ(area.PenWidth, 20);
  EXPECT_EQ(scale.SKTeile, 1);
  EXPECT_EQ(scale.SKGrossSchritt, 100);
  EXPECT_EQ(scale.SKGrossStart, 3);
  EXPECT_EQ(scale.SKOrientierung, TSkale::kBottom);
}

TEST_F(DecorationDialogs, CancelChangesNothingAndRunModeHidesRuntimeEditing) {
  TDesign page;
  auto& area = static_cast<TFlaeche&>(*page.AddElement("TFlaeche"));
  // The host answers Cancel, so the changes made in the dialog must not reach the element.
  host.Answer = false;
  bool offered = false;
  host.Act = [&](DialogModel& m) {
    auto& a = dynamic_cast<AreaDialog&>(m);
    // The run-time editing choice is offered while the page is in edit mode, which is where a new
    // page starts.
    offered = a.ShowRuntimeEditable;
    a.Shape = 4;
    a.RuntimeEditable = true;
  };
  area.EditProperties();
  EXPECT_TRUE(offered);
  EXPECT_EQ(area.Shape, TFlaeche::kRectangle);
  EXPECT_FALSE(area.RuntimeEditable);

  page.isEditing = false;
  area.EditProperties();
  EXPECT_FALSE(offered) << "run-time editing is switched in edit mode only";
}

TEST_F(DecorationDialogs, PictureChooserLoadsTheFileOrRefusesIt) {
  PictureReaderGuard reader;
  TempFolder dir;
  WriteBitmap(dir.File("logo.bmp"), 64, 32);
  std::ofstream(dir.File("text.bmp")) << "no picture";
  TDesign page;
  auto& logo = static_cast<TLogo&>(*page.AddElement("TLogo"));

  std::string problem;
  host.Act = [&](DialogModel& m) {
    auto& d = dynamic_cast<PictureFileDialog&>(m);
    // The file filter starts with the bitmap entry.
    EXPECT_EQ(std::string(PictureFileDialog::Filter().German).rfind("Bitmaps|*.BMP|", 0), 0u);
    // A file that is no readable picture is refused, and Problem gives the reason.
    EXPECT_FALSE(d.Choose(dir.File("text.bmp")));
    problem = d.Problem;
  };
  logo.EditProperties();
  EXPECT_FALSE(problem.empty());
  EXPECT_FALSE(logo.ShowsPicture()) << "a refused file leaves the element as it was";
  EXPECT_EQ(logo.Path.Get(), "");
  EXPECT_EQ(logo.Width, 40);

  host.Act = [&](DialogModel& m) { EXPECT_TRUE(dynamic_cast<PictureFileDialog&>(m).Choose(dir.File("logo.bmp"))); };
  logo.EditProperties();
  EXPECT_TRUE(logo.ShowsPicture());
  EXPECT_EQ(logo.Path.Get(), dir.File("logo.bmp"));
  // Choosing a picture gives the element the picture's own size, 64 by 32.
  EXPECT_EQ(logo.Width, 64);
  EXPECT_EQ(logo.Height, 32);

  // A path the record cannot hold is refused rather than cut.
  host.Act = [&](DialogModel& m) {
    auto& d = dynamic_cast<PictureFileDialog&>(m);
    // 305 characters cannot fit in the 256-byte path field with its length byte.
    EXPECT_FALSE(d.Choose("/" + std::string(300, 'a') + ".bmp"));
    EXPECT_FALSE(d.Problem.empty());
  };
  logo.EditProperties();
  EXPECT_EQ(logo.Path.Get(), dir.File("logo.bmp"));

  // In run mode the properties action does nothing.
  int opened = 0;
  host.Act = [&](DialogModel&) { ++opened; };
  page.isEditing = false;
  logo.EditProperties();
  // In run mode no dialog reaches the host.
  EXPECT_EQ(opened, 0);
}

// ---- creation from the page's menu --------------------------------------------------------

TEST(DecorationCreation, EachKindWithItsSize) {
  struct Case {
    const char* Class;
    int32_t W, H;
  } cases[] = {{"TBeschriftung", 60, 20}, {"TRahmen", 185, 41}, {"TFlaeche", 185, 41}, {"TLogo", 40, 40},
               {"TSkale", 200, 30}};
  TDesign page;
  // One page creates each kind through AddElement and gives it the size listed.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Class);
    TFP_Element* e = page.AddElement(k.Class);
    EXPECT_EQ(e->Width, k.W);
    EXPECT_EQ(e->Height, k.H);
    EXPECT_TRUE(e->IsDecoration());
    EXPECT_TRUE(ElementRegistry::Instance().IsDecoration(k.Class));
    // Decorations show no hint.
    EXPECT_FALSE(e->ShowHint);
  }
}

}  // namespace
}  // namespace telvarin
