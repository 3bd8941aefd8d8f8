// Shows the front panel window with a small instrument panel in edit mode
// (one element selected) and saves what the screen shows:
//   front_panel_shot OUT.png
// With a project, shows that project's panel while it runs: S1 switched on,
// PT1 turned to 65, a few steps run:
//   front_panel_shot OUT.png PROJECT
// With STEPS, that many steps of 1 ms on virtual time (instruments need
// time to record) from Thursday, 1 January 2026, 12:00, the window sized to
// the page's elements; with PAGE, that page (from 0) is shown:
//   front_panel_shot OUT.png PROJECT STEPS [PAGE]
// Run it on an X server (tools/front_panel_shot.sh starts a virtual one).
#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cstdlib>

#include "app/frontpanel/fp_window.h"
#include "app/numeric_locale.h"
#include "app/picture_reader.h"
#include "core/clock_service.h"
#include "core/encoding.h"
#include "core/runner.h"
#include "frontpanel/elements_misc.h"
#include "frontpanel/elements_operating.h"
#include "project/project_file.h"

using namespace telvarin;

namespace {
TFP_Element* Put(TFrontplatte& panel, const char* cls, const char* name, int x, int y, int w, int h) {
  TFP_Element* e = panel.AddElement(cls);
  e->SetBounds(x, y, w, h);
  e->ElementName = name;
  return e;
}

void Label(TFrontplatte& panel, const char* text, int x, int y) {
  auto* l = static_cast<TBeschriftung*>(panel.AddElement("TBeschriftung"));
  l->Text.Set(Utf8ToCp1252(text));  // the model keeps Windows-1252
  l->FontHeight = 14;
  l->FontStyle = kFontBold;
  l->SetBounds(x, y, 160, 20);
  l->SetBisteTransparent(true);
}
}  // namespace

int Shoot(QApplication& app, FrontPanelWindow& window, const QString& out) {
  window.show();
  QTimer::singleShot(800, [&] {
    QScreen* screen = window.screen();
    const QPixmap shot = screen->grabWindow(0, window.frameGeometry().x(), window.frameGeometry().y(),
                                            window.frameGeometry().width(), window.frameGeometry().height());
    const bool ok = shot.save(out);
    app.exit(ok ? 0 : 1);
  });
  return app.exec();
}

// The project's panel while running.
int RunningProject(QApplication& app, const QString& out, const std::string& path, long steps, int page) {
  Project project;
  LoadProject(path, project);
  SimulationRunner runner(project.Root);
  VirtualClock clock(LocalTime{2026, 1, 1, 12, 0, 0, 0, 5});
  if (steps > 0) {
    SetClock(&clock);
    runner.SetTickSource(SimulationRunner::TickSource::VirtualTime);
    runner.UseVirtualTime(&clock, 1'000'000);
  } else {
    runner.SetTickSource(SimulationRunner::TickSource::EveryKSteps, 1);
  }
  runner.Start();
  PanelRunStarted(project);
  for (auto& e : project.Panel.MainPage.Elements) {
    if (e->ElementName == "S1") static_cast<TSchalter&>(*e).SetEingeschaltet(true);
    if (e->ElementName == "PT1") static_cast<TPoti&>(*e).SetValue(65);
  }
  runner.Loop(steps > 0 ? static_cast<uint64_t>(steps) : 13);
  for (auto& e : project.Panel.MainPage.Elements)
    for (int i = 0; i < 40; ++i) e->Tick(50);  // bars and needles settle
  project.Panel.WindowLeft = 40;
  project.Panel.WindowTop = 40;
  project.Panel.WindowWidth = 600;
  project.Panel.WindowHeight = 340;
  if (steps > 0) {
    int32_t right = 0, bottom = 0;
    for (auto& e : project.Panel.MainPage.Elements) {
      right = std::max(right, e->Left + e->Width);
      bottom = std::max(bottom, e->Top + e->Height);
    }
    project.Panel.WindowWidth = right + 30;
    project.Panel.WindowHeight = bottom + 80;  // the run bar above the page
  }
  project.Panel.SetActiveTab(page);
  FrontPanelWindow window(project.Panel);
  window.SetRunMode(true);
  return Shoot(app, window, out);
}

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  InstallPictureSizeReader();
  KeepCNumberNotation();
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("front_panel.png");
  if (argc > 2)
    return RunningProject(app, out, argv[2], argc > 3 ? std::atol(argv[3]) : 0, argc > 4 ? std::atoi(argv[4]) : 0);
  TFrontplatte panel;
  panel.SetTitle("Heizungsregler");
  panel.Tabs = {"Bedienung", "Service"};
  panel.WindowLeft = 40;
  panel.WindowTop = 40;
  panel.WindowWidth = 560;
  panel.WindowHeight = 360;

  Put(panel, "TRahmen", "", 16, 16, 248, 264)->SetBisteTransparent(true);
  Put(panel, "TRahmen", "", 280, 16, 248, 264)->SetBisteTransparent(true);
  Label(panel, "Eingänge", 32, 24);
  Label(panel, "Anzeigen", 296, 24);
  Put(panel, "TSchalter", "S1 Pumpe", 32, 56, 96, 48);
  Put(panel, "TSchalter", "S2 Brenner", 152, 56, 96, 48);
  Put(panel, "TPoti", "P1 Sollwert", 32, 120, 216, 64);
  Put(panel, "TNumEingabe", "N1 Hysterese", 32, 200, 216, 32);
  Put(panel, "TPLED", "LED1", 296, 56, 64, 48);
  Put(panel, "TPLED", "LED2", 376, 56, 64, 48);
  Put(panel, "TPLED", "LED3", 456, 56, 56, 48);
  Put(panel, "TNumDisplay", "A1 Vorlauf", 296, 120, 216, 48);
  TFP_Element* meter = Put(panel, "TMeter", "M1 Druck", 296, 184, 216, 80);
  panel.SetActiveTab(0);
  panel.MainPage.Select(meter);

  FrontPanelWindow window(panel);
  return Shoot(app, window, out);
}
