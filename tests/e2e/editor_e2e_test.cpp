// One edit as a person makes it, on a real X server with real input events:
// two components placed from the palette, wired, saved, loaded again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QWindow>

#include "app/main_window.h"
#include "app/model/app_paths.h"
#include "app/palette_view.h"
#include "app/sheet_view.h"
#include "project/project_file.h"
#include "core/segment.h"
#include "tests/e2e/xinput.h"

namespace telvarin {
namespace {

using e2e::WaitFor;
using e2e::XInput;

std::vector<TIOBauteil*> Pinned(TPlatine& sheet) {
  std::vector<TIOBauteil*> v;
  for (const auto& o : sheet.Objects)
    if (o->HasPins) v.push_back(static_cast<TIOBauteil*>(o.get()));
  return v;
}

int WireCount(const TPlatine& sheet) {
  int n = 0;
  for (const auto& o : sheet.Objects)
    if (o->Kind == kKindSegment && !static_cast<const TSegment&>(*o).IsStub()) ++n;
  return n;
}

TEST(EditorEndToEnd, PlaceTwoComponentsWireThemSaveAndReload) {
  XInput x;
  ASSERT_TRUE(x.Ok()) << "needs an X server (run under xvfb-run)";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ProgramFolder() = TELVARIN_APP_DIR "/";  // where the palette libraries are
  MainWindow window(SettingsLocation(dir.path().toStdString() + "/", dir.path().toStdString() + "/", true));
  window.setWindowState(Qt::WindowNoState);
  window.setGeometry(0, 0, 1200, 900);
  window.show();
  ASSERT_TRUE(WaitFor([&] { return window.isVisible() && window.windowHandle() && window.windowHandle()->isExposed(); }));

  auto* palette = window.findChild<PaletteView*>();
  ASSERT_NE(palette, nullptr);
  palette->SetShowMessageBoxes(false);
  palette->ShowLibrary(2);  // "Gatter"
  ASSERT_GE(palette->Model().Items.size(), 2u);
  SheetView& sheet = window.Sheet();
  TPlatine& root = window.CurrentProject().Root;
  const SheetMapping& m = sheet.Editor().Mapping();

  // Place: click an item, move to the sheet, click again to drop it.
  auto place = [&](int item, Point at) {
    x.Click(palette->ItemGlobalCentre(item));
    ASSERT_TRUE(WaitFor([&] { return sheet.Editor().Placing(); }));
    const Point px = m.ToPixel(at);
    const QPoint g = sheet.viewport()->mapToGlobal(QPoint(px.X, px.Y));
    x.MoveTo(g + QPoint(3, 3));
    x.MoveTo(g);
    x.Click(g);
    ASSERT_TRUE(WaitFor([&] { return !sheet.Editor().Placing(); }));
  };
  const Point view0 = m.ToSheet(Point{0, 0});
  place(0, Point{view0.X + 600, view0.Y + 600});
  place(1, Point{view0.X + 1400, view0.Y + 600});
  std::vector<TIOBauteil*> parts = Pinned(root);
  ASSERT_EQ(parts.size(), 2u);
  TIOBauteil* first = parts[0];
  TIOBauteil* second = parts[1];

  // Wire: press on the first one's output tip, then a corner straight
  // across, then down or up onto the second one's first input, then end.
  auto global = [&](Point unit) {
    const Point px = m.ToPixel(unit);
    return sheet.viewport()->mapToGlobal(QPoint(px.X, px.Y));
  };
  const Point from = first->OutputPins[0].Tip;
  const Point to = second->InputPins[0].Tip;
  const Point corner{SnapToGrid((from.X + to.X) / 2), from.Y};
  x.Click(global(from));
  // The server delivers in its own time; a busy machine may need a moment.
  ASSERT_TRUE(WaitFor([&] { return sheet.Editor().Mode() == EditorMode::Wire; }));
  x.MoveTo(global(corner));
  x.Click(global(corner));
  const Point down{corner.X, to.Y};
  if (down.Y != corner.Y) {
    x.MoveTo(global(down));
    x.Click(global(down));
  }
  x.MoveTo(global(to));
  x.Click(global(to));
  x.Click(global(to), 3);  // right: the wire ends
  ASSERT_TRUE(WaitFor([&] { return second->InputPins[0].Connected; }));
  EXPECT_TRUE(first->OutputPins[0].Connected);

  // Save, reload into a fresh project, compare.
  const QString path = dir.filePath(QStringLiteral("edit.prj"));
  ASSERT_TRUE(window.SaveProjectAs(path));
  Project again;
  LoadProject(path.toStdString(), again);
  std::vector<TIOBauteil*> loaded = Pinned(again.Root);
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_STREQ(loaded[0]->ClassName(), first->ClassName());
  EXPECT_STREQ(loaded[1]->ClassName(), second->ClassName());
  EXPECT_EQ(WireCount(again.Root), WireCount(root));
  EXPECT_TRUE(loaded[1]->InputPins[0].Connected);
  EXPECT_EQ(SaveProjectBytes(again), SaveProjectBytes(window.CurrentProject()));
}

}  // namespace
}  // namespace telvarin
