// Counter examples.
#include <memory>

#include "components/flipflops.h"
#include "core/segment.h"
#include "tools/circuit_gen.h"
#include "tools/examples.h"

namespace telvarin::gen {

namespace {

void Path(TPlatine& sheet, std::initializer_list<Point> points) {
  const Point* prev = nullptr;
  for (const Point& p : points) {
    if (prev) {
      auto s = std::make_unique<TSegment>();
      s->X1 = prev->X;
      s->Y1 = prev->Y;
      s->X2 = p.X;
      s->Y2 = p.Y;
      s->Normalise();
      sheet.Add(std::move(s))->SetSelected(false);
    }
    prev = &p;
  }
}

// A two-digit decade counter: a self-looped inverter gives a falling edge
// every other step, the units' carry clocks the tens, and the tens' carry
// triggers a monoflop of five 50 ms ticks.
void Counter(TPlatine& sheet) {
  TIOBauteil* clock = Place(sheet, "TBTInverter", 200, 400);
  const Point out = clock->OutputPins[0].Tip;
  const Point in = clock->InputPins[0].Tip;
  Path(sheet, {out, {out.X, out.Y + 120}, {in.X - 40, out.Y + 120}, {in.X - 40, in.Y}, in});

  TIOBauteil* units = Place(sheet, "TBTCNT4D", 600, 360);
  TIOBauteil* tens = Place(sheet, "TBTCNT4D", 1100, 360);
  auto* pulse = static_cast<TBTMonoFlop*>(Place(sheet, "TBTMonoFlop", 1600, 400));
  pulse->Time = 5;
  Route(sheet, clock, 0, units, 0, 470);
  Route(sheet, units, 0, tens, 0, 920);
  Route(sheet, tens, 0, pulse, 0, 1420);
}

const RegisterExample regCounter{"counter.prj", Counter};

}  // namespace

}  // namespace telvarin::gen
