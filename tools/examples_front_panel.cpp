// The front panel demo: switches, a potentiometer, LEDs, a bar, numeric and
// 7-segment displays, a meter and a small counter circuit.
#include "frontpanel/elements_display.h"
#include "frontpanel/elements_operating.h"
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

const RegisterExample regFrontPanel{"front_panel.prj", FrontPanelDemo};

}  // namespace

}  // namespace telvarin::gen
