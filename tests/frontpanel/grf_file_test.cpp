// The recorders' data file: the exact text, the round trip, and hostile
// input that must fail cleanly and leave the recorder cleared.
#include <gtest/gtest.h>

#include <string>

#include "core/recording_canvas.h"
#include "frontpanel/grf_file.h"
#include "frontpanel/recorders.h"
#include "tests/support/damaged_copies.h"

namespace telvarin {
namespace {

// Every number has a sign or a blank, one digit, a point, 14 decimals, E, and a signed exponent of
// four digits, so all numbers are 23 characters wide.
TEST(GrfFile, NumberForm) {
  const std::pair<double, const char*> cases[] = {
      {1, " 1.00000000000000E+0000"},      {-0.2, "-2.00000000000000E-0001"},
      {0, " 0.00000000000000E+0000"},      {12345.678, " 1.23456780000000E+0004"},
      {1e300, " 1.00000000000000E+0300"},  {-2.5e-5, "-2.50000000000000E-0005"},
  };
  for (const auto& [v, text] : cases) EXPECT_EQ(GrfNumber(v), text) << v;
}

// One curve with two samples, colour 255 and two texts, one caption and one comment, whose label
// position 0.5 and 5 follows its point.
GrfContent SmallContent() {
  GrfContent c;
  c.TimeBaseIndex = 6;
  c.XLabel = "t";
  c.YLabel = "mV";
  c.Window = {-1, 0, -10, 10};
  c.Title = "Titel";
  c.Captions = {"Zeile 1"};
  c.Curves = {{"K1", "Kanal 1", 255, {{0, 1.5}, {0.1, -2}}}};
  c.Comments = {{"x=0 ; 1.5", 0, 1.5, 0.5, 5}};
  return c;
}

// The items come in a fixed order, each on its own line ending in CR LF: the time base index, the
// two labels, the four window ends and four zeros, the title, the caption count and captions, the
// curve count, then for each curve its two texts, its colour, its sample count and the time and
// value pairs, and last the comment count, the comment text and four numbers.
TEST(GrfFile, WritesTheItemsLineByLine) {
  const std::string expected =
      "6\r\nt\r\nmV\r\n"
      "-1.00000000000000E+0000\r\n 0.00000000000000E+0000\r\n-1.00000000000000E+0001\r\n 1.00000000000000E+0001\r\n"
      " 0.00000000000000E+0000\r\n 0.00000000000000E+0000\r\n 0.00000000000000E+0000\r\n 0.00000000000000E+0000\r\n"
      "Titel\r\n1\r\nZeile 1\r\n"
      "1\r\nK1\r\nKanal 1\r\n255\r\n2\r\n"
      " 0.00000000000000E+0000\r\n 1.50000000000000E+0000\r\n 1.00000000000000E-0001\r\n-2.00000000000000E+0000\r\n"
      "1\r\nx=0 ; 1.5\r\n"
      " 0.00000000000000E+0000\r\n 1.50000000000000E+0000\r\n 5.00000000000000E-0001\r\n 5.00000000000000E+0000\r\n";
  EXPECT_EQ(WriteGrf(SmallContent()), expected);
  // Reading the expected text and writing it again must give the same bytes, and samples and label
  // positions must come back as they were.
  const GrfContent back = ReadGrf(expected);
  EXPECT_EQ(WriteGrf(back), expected);
  ASSERT_EQ(back.Curves.size(), 1u);
  EXPECT_EQ(back.Curves[0].Samples[1], Sample(0.1, -2));
  EXPECT_EQ(back.Comments[0].LabelY, 5);
}

// Channel 0 gets 500 samples and channel 2 every second one, 250, while channel 1 stays empty;
// loading and saving again must give the same bytes.
TEST(GrfFile, RecorderSaveLoadSaveIsByteIdentical) {
  TFPGraf a;
  a.TimeBaseIndex = 3;
  a.ApplyTimeBase();
  for (int k = 0; k < 500; ++k) {
    a.AppendSample(0, k * 0.01, std::sin(k * 0.1) * 3.3);
    if (k % 2 == 0) a.AppendSample(2, k * 0.01, -k / 7.0);
  }
  a.Graf.ZoomAll();
  a.Graf.Comments.push_back({"Spitze", 1.5, 3.3, 2, 4});
  a.Graf.Captions = {"Messung", "zweite Zeile"};
  const std::string first = a.DataFile();

  TFPGraf b;
  b.LoadDataFile(first);
  EXPECT_EQ(b.TimeBaseIndex, 3);
  EXPECT_EQ(b.Channel(0).size(), 500u);
  EXPECT_EQ(b.Channel(1).size(), 0u);
  EXPECT_EQ(b.Channel(2).size(), 250u);
  EXPECT_EQ(b.DataFile(), first);
}

// Each damaged text must throw a GrfError with a message, and must clear the recorder's four
// channels and its comments, which held a sample and a comment beforehand.
TEST(GrfFile, DamagedFilesFailAndLeaveTheRecorderCleared) {
  auto file = [](const std::string& tbIndex, const std::string& captions, const std::string& curves,
                 const std::string& comments) {
    // A skeleton with LF endings: the index, two labels, eight numbers and the title; the caption,
    // curve and comment parts of each case are filled in.
    std::string s = tbIndex + "\nt\nmV\n";
    for (int i = 0; i < 8; ++i) s += " 1.0E+0000\n";
    s += "Titel\n" + captions + curves + comments;
    return s;
  };
  const std::string oneCurve = "1\nK\nD\n255\n1\n 0.0E+0000\n 1.0E+0000\n";
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"empty", ""},
      {"time base index too large", file("20", "0\n", oneCurve, "0\n")},
      {"negative time base index", file("-1", "0\n", oneCurve, "0\n")},
      {"time base index not a number", file("sechs", "0\n", oneCurve, "0\n")},
      {"truncated after the labels", "6\nt\nmV\n"},
      {"caption count larger than the file", file("6", "1000000000\n", oneCurve, "0\n")},
      {"caption count beyond any integer", file("6", "99999999999999999999999\n", oneCurve, "0\n")},
      {"five curves", file("6", "0\n", "5\n", "0\n")},
      {"more samples than allowed", file("6", "0\n", "1\nK\nD\n255\n72001\n", "0\n")},
      {"more samples than lines", file("6", "0\n", "1\nK\nD\n255\n3\n 0.0E+0000\n 1.0E+0000\n", "0\n")},
      {"bad number", file("6", "0\n", "1\nK\nD\n255\n1\n 0.0E+0000\n 1.0X+0000\n", "0\n")},
      {"number beyond doubles", file("6", "0\n", "1\nK\nD\n255\n1\n 0.0E+0000\n 1.0E+9999\n", "0\n")},
      {"colour out of range", file("6", "0\n", "1\nK\nD\n99999999999\n0\n", "0\n")},
      {"comment count larger than the file", file("6", "0\n", oneCurve, "400000000\n")},
      {"comment cut short", file("6", "0\n", oneCurve, "1\nText\n 1.0E+0000\n")},
      {"no comment count", file("6", "0\n", oneCurve, "")},
  };
  // A new recorder is set up for each case, so a cleared result cannot come from the case before.
  for (const Case& c : cases) {
    TFPGraf e;
    e.AppendSample(0, 0, 1);
    e.Graf.Comments.push_back({"alt", 0, 0, 0, 0});
    try {
      e.LoadDataFile(c.text);
      ADD_FAILURE() << c.what << ": read without complaint";
    } catch (const GrfError& err) {
      EXPECT_FALSE(std::string(err.what()).empty()) << c.what;
    }
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(e.Channel(i).empty()) << c.what;
    EXPECT_TRUE(e.Graf.Comments.empty()) << c.what;
  }
  // The same file with good counts reads.
  EXPECT_NO_THROW(ReadGrf(file("6", "0\n", oneCurve, "0\n")));
}

// Every damaged copy either fails with a message, or reads at most kGrfMaxCurves curves, writes a
// form that reads back to the same text, and paints on a chart.
TEST(GrfFile, RandomDamageFailsCleanly) {
  const std::string good = WriteGrf(SmallContent());
  test::ForEachDamagedCopy(good, [](const std::string& bad) {
    GrfContent c;
    try {
      c = ReadGrf(bad);
    } catch (const GrfError& e) {
      EXPECT_NE(e.what()[0], '\0');
      return;
    }
    EXPECT_LE(c.Curves.size(), kGrfMaxCurves);
    // What reads is written in the one form, which reads back the same.
    const std::string written = WriteGrf(c);
    EXPECT_EQ(WriteGrf(ReadGrf(written)), written);
    // And a chart shows whatever it holds.
    TGraf chart;
    TakeChartContent(c, chart);
    RecordingCanvas canvas;
    chart.Paint(canvas);
  });
}

// A leading plus, blanks, lower-case exponents, short numbers and LF endings are read, and writing
// them again gives the same bytes as the fixed form.
TEST(GrfFile, LenientInputIsWrittenInTheOneForm) {
  std::string text = WriteGrf(SmallContent());
  // Blanks around numbers, a plus sign, a lower-case exponent, LF endings.
  const std::string lenient = "+6\nt\nmV\n  -1e0 \n0\n-10\n10\n0\n0\n0\n0\nTitel\n1\nZeile 1\n1\nK1\nKanal 1\n255\n2\n"
                              "0\n1.5\n0.1\n-2\n1\nx=0 ; 1.5\n0\n1.5\n0.5\n5";
  EXPECT_EQ(WriteGrf(ReadGrf(lenient)), text);
}

// One byte over kGrfMaxBytes is refused; kGrfMaxLines empty lines fit the byte limit but are
// refused by a line count that names the lines in its message.
TEST(GrfFile, OversizedInputIsRefusedUnread) {
  const std::string huge(kGrfMaxBytes + 1, '\n');
  EXPECT_THROW(ReadGrf(huge), GrfError);
  // Within the byte limit, but empty lines by the million: refused before
  // a list of lines is made.
  try {
    ReadGrf(std::string(kGrfMaxLines, '\n'));
    ADD_FAILURE() << "no error";
  } catch (const GrfError& e) {
    EXPECT_NE(std::string(e.what()).find("Zeilen"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace telvarin
