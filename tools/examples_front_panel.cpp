// The front panel demo: switches, a potentiometer, LEDs, a bar, numeric and
// 7-segment displays, a meter and a small counter circuit on the first page;
// on the second a counter, a stopwatch, a table and the clocks, with a
// label, frames and a scale.
#include "components/clocks.h"
#include "frontpanel/elements_display.h"
#include "frontpanel/elements_misc.h"
#include "frontpanel/elements_operating.h"
#include "project/project_file.h"
#include "tools/circuit_gen.h"
#include "tools/examples.h"

namespace telvarin::gen {

namespace {

TIOBauteil* PlaceShown(TPlatine& sheet, const std::string& cls, Point at, Rect bounds) {
  TIOBauteil* c = Place(sheet, cls, at.X, at.Y);
  if (c->FrontElement) c->FrontElement->SetBounds(bounds.Left, bounds.Top, bounds.Right, bounds.Bottom);
  return c;
}

// S1 lets a clock (a self-looped inverter) count a decade counter whose
// state shows on four LEDs and, through the 7-segment decoder, on a
// 7-segment digit. The potentiometer PT1 drives a meter, a numeric display
// and an LED bar; S2 lights an LED of its own.
void FrontPanelDemo(TPlatine& sheet) {
  TIOBauteil* enable = PlaceShown(sheet, "TBTSchalter", {100, 200}, {20, 20, 30, 50});
  TIOBauteil* clock = Place(sheet, "TBTInverter", 100, 400);
  TIOBauteil* gate = Place(sheet, "TBTAnd", 400, 300);
  TIOBauteil* counter = Place(sheet, "TBTCNT4D", 700, 300);
  TIOBauteil* decoder = Place(sheet, "TBTSeg7Decoder", 1100, 300);
  TIOBauteil* digit = PlaceShown(sheet, "TBT7Segment", {1500, 300}, {80, 20, 40, 70});
  TIOBauteil* leds[4];
  for (int k = 0; k < 4; ++k)
    leds[k] = PlaceShown(sheet, "TBTLed", {1100, 800 + 150 * k}, {140 + 22 * (3 - k), 40, 15, 15});

  TIOBauteil* pot = PlaceShown(sheet, "TBTPoti", {100, 1400}, {20, 120, 70, 70});
  if (auto* p = dynamic_cast<TPoti*>(pot->FrontElement)) {
    p->StartValue = 40;
    p->SetValue(40);
  }
  TIOBauteil* meter = PlaceShown(sheet, "TBTZeiger", {700, 1400}, {240, 20, 243, 133});
  if (auto* m = dynamic_cast<TMeter*>(meter->FrontElement)) {
    m->MEinheit.Set("%");
    m->Caption.Set("Poti");
  }
  TIOBauteil* nd = PlaceShown(sheet, "TBTNumDisplay", {700, 1700}, {100, 200, 154, 32});
  if (auto* d = dynamic_cast<TNumDisplay*>(nd->FrontElement)) {
    d->NDFormat = kNumFixed | kNumSuppressZeros;
    d->NDVorKomma = 3;
    d->NDNachKomma = 1;
    d->NDEinheit.Set("%");
  }
  TIOBauteil* bar = PlaceShown(sheet, "TBTLedBar", {700, 2000}, {500, 20, 17, 152});
  TIOBauteil* other = PlaceShown(sheet, "TBTSchalter", {100, 2300}, {20, 250, 30, 50});
  if (auto* s = dynamic_cast<TSchalter*>(other->FrontElement)) {
    s->Typ = 2;
    s->Farbe = 3;
  }
  TIOBauteil* led = PlaceShown(sheet, "TBTLed", {700, 2300}, {70, 265, 20, 20});

  // Wires as a user draws them: each net turns at a column of its own.
  auto route = [&sheet](TIOBauteil* from, int32_t output, std::vector<Target> to) {
    RouteNet(sheet, from, output, to, from->OutputPins[output].Tip.X + 20, 20);
  };
  route(clock, 0, {{gate, 1}});
  RouteLoop(sheet, clock, 0, 0);
  route(enable, 0, {{gate, 0}});
  route(gate, 0, {{counter, 0}});
  for (int k = 0; k < 4; ++k) route(counter, 4 - k, {{decoder, k}, {leds[k], 0}});
  for (int i = 0; i < 7; ++i) route(decoder, 6 - i, {{digit, i}});
  route(pot, 0, {{meter, 0}, {nd, 0}, {bar, 0}});
  route(other, 0, {{led, 0}});
}

TFP_Element* AddDecoration(TFrontplatte& panel, const char* cls, Rect bounds) {
  TFP_Element* e = panel.AddElement(cls);
  e->SetBounds(bounds.Left, bounds.Top, bounds.Right, bounds.Bottom);
  return e;
}

// A 1 s clock counts CO1 and starts the stopwatch; every second the table
// takes the count and the stopwatch's seconds. The week timer is on from
// 08:00 to 17:00 on working days and lights an LED; the alarm clock rings
// at 12:00:10.
void ClocksPage(Project& project) {
  TPlatine& sheet = project.Root;
  TFrontplatte& panel = project.Panel;
  panel.AddTab();  // the components' elements go onto the page shown
  panel.RenameTab(1, "Zeit");

  // Decorations first: they lie beneath the elements added later.
  auto* title = static_cast<TBeschriftung*>(AddDecoration(panel, "TBeschriftung", {20, 8, 360, 22}));
  title->Text.Set("Zeit und Z\xe4hlung");  // Windows-1252, as stored
  title->FontHeight = 14;
  title->FontStyle = kFontBold;
  AddDecoration(panel, "TRahmen", {240, 32, 210, 102});
  auto* work = static_cast<TBeschriftung*>(AddDecoration(panel, "TBeschriftung", {392, 48, 52, 18}));
  work->Text.Set("Arbeit");
  work->SetBisteTransparent(true);
  auto* ring = static_cast<TBeschriftung*>(AddDecoration(panel, "TBeschriftung", {392, 98, 52, 18}));
  ring->Text.Set("Mittag");
  ring->SetBisteTransparent(true);
  auto* scale = static_cast<TSkale*>(AddDecoration(panel, "TSkale", {20, 78, 68, 20}));
  scale->SKTeile = 4;
  scale->SKGrossSchritt = 1;

  auto* clock = static_cast<TBTTaktgeber*>(Place(sheet, "TBTTaktgeber", 100, 2800));
  clock->HalfPeriod = 10;  // 2 x 10 ticks of 50 ms
  TIOBauteil* counter = PlaceShown(sheet, "TBTCounter", {700, 2800}, {20, 40, 68, 34});
  TIOBauteil* watch = PlaceShown(sheet, "TBTStopUhr", {700, 3300}, {110, 44, 110, 26});
  TIOBauteil* table = Place(sheet, "TBTTabelle", 1400, 2800);
  table->SetInputCount(4);
  auto& grid = static_cast<TTabelle&>(*table->FrontElement);
  grid.SetKanal(2);
  grid.Headings[0].Set("Zahl");
  grid.Headings[1].Set("s");
  grid.SetBounds(20, 110, 0, 200);
  grid.SetKanal(2);  // the width follows the channels
  TIOBauteil* week = PlaceShown(sheet, "TBTWochenSchaltuhr", {100, 3700}, {250, 40, 110, 34});
  auto& weekly = static_cast<TWochenSchaltuhr&>(*week->FrontElement);
  for (int16_t day = 2; day <= 6; ++day) {  // Monday .. Friday
    TSchaltZeit on, off;
    on.Weekday = off.Weekday = day;
    on.Hour = 8;
    on.Action = 1;
    off.Hour = 17;
    weekly.Entries.push_back(on);
    weekly.Entries.push_back(off);
  }
  weekly.SortEntries();
  TIOBauteil* workLed = PlaceShown(sheet, "TBTLed", {700, 3700}, {370, 50, 15, 15});
  TIOBauteil* alarm = PlaceShown(sheet, "TBTSchaltUhr", {100, 4100}, {250, 90, 110, 34});
  static_cast<TSchaltUhr&>(*alarm->FrontElement).AlarmTime = (12 * 3600 + 10) / 86400.0;
  TIOBauteil* alarmLed = PlaceShown(sheet, "TBTLed", {700, 4100}, {370, 100, 15, 15});

  auto route = [&sheet](TIOBauteil* from, int32_t output, std::vector<Target> to) {
    RouteNet(sheet, from, output, to, from->OutputPins[output].Tip.X + 20, 20);
  };
  route(clock, 0, {{counter, 0}, {watch, 0}, {table, 2}});
  route(counter, 0, {{table, 0}});
  route(watch, 0, {{table, 1}});
  route(week, 0, {{workLed, 0}});
  route(alarm, 0, {{alarmLed, 0}});

  panel.SetActiveTab(0);
}

void FrontPanelProject(Project& project) {
  FrontPanelDemo(project.Root);
  ClocksPage(project);
}

const RegisterExample regFrontPanel{"front_panel.prj", FrontPanelProject};

}  // namespace

}  // namespace telvarin::gen
