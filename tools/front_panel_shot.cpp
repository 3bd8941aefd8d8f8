// Shows the front panel window with a small instrument panel in edit mode
// (one element selected) and saves what the screen shows:
//   front_panel_shot OUT.png
// Run it on an X server (tools/front_panel_shot.sh starts a virtual one).
#include <QApplication>
#include <QScreen>
#include <QTimer>

#include "app/frontpanel/fp_window.h"
#include "core/encoding.h"
#include "frontpanel/elements_misc.h"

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

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("front_panel.png");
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
