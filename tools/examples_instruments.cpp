// The instruments demo: a signal generator at 1 Hz, amplitude 5, feeds a
// Y-t recorder (sine and triangle, a sample every 10 ms), a two-channel
// oscilloscope (sine on A, square on B, triggered on A's rising edge,
// 100 ms per division) and an XY recorder (triangle against sine). A 50 Hz
// clock starts the recording with its first falling edge and adds the XY
// points.
#include "components/analog.h"
#include "components/clocks.h"
#include "frontpanel/recorders.h"
#include "frontpanel/scopes.h"
#include "tools/circuit_gen.h"
#include "tools/examples.h"

namespace telvarin::gen {

namespace {

TIOBauteil* PlaceShown(TPlatine& sheet, const std::string& cls, Point at, Rect bounds) {
  TIOBauteil* c = Place(sheet, cls, at.X, at.Y);
  if (c->FrontElement) c->FrontElement->SetBounds(bounds.Left, bounds.Top, bounds.Right, bounds.Bottom);
  return c;
}

void InstrumentsDemo(TPlatine& sheet) {
  auto* f = static_cast<TValueSetting*>(Place(sheet, "TBTFest", 100, 100));
  f->Setting = 1;
  auto* a = static_cast<TValueSetting*>(Place(sheet, "TBTFest", 100, 400));
  a->Setting = 5;
  TIOBauteil* sg = Place(sheet, "TBTFktGenerator", 600, 100);
  auto* clock = static_cast<TBTHiTakt*>(Place(sheet, "TBTHiTakt", 100, 1000));
  clock->Frequency = 50;

  TIOBauteil* yt = PlaceShown(sheet, "TBTGraf", {1400, 610}, {10, 10, 420, 260});
  auto* graf = static_cast<TFPGraf*>(yt->FrontElement);
  graf->TimeBaseIndex = 3;  // 10 ms
  graf->ApplyTimeBase();
  graf->YMin = DoubleToReal48(-6);
  graf->YMax = DoubleToReal48(6);
  graf->Unit.Set("V");
  graf->ClearData();

  TIOBauteil* scope = PlaceShown(sheet, "TBT_Scope", {1400, 1310}, {440, 10, 400, 310});
  TOscillograph& w = static_cast<TFP_Scope*>(scope->FrontElement)->Window();
  w.SetTimeBaseIndex(6);   // 100 ms/div: one period per sweep
  w.SetTriggerIndex(TOscillograph::kChannelA);
  w.SetTriggerPositiv(true);
  w.TriggerLevel = 0;
  w.SetRangeAIndex(19);    // 2 V/div
  w.SetRangeBIndex(19);

  TIOBauteil* xy = PlaceShown(sheet, "TBTXY", {1400, 2010}, {10, 280, 300, 200});

  auto route = [&sheet](TIOBauteil* from, int32_t output, std::vector<Target> to) {
    RouteNet(sheet, from, output, to, from->OutputPins[output].Tip.X + 20, 20);
  };
  route(f, 0, {{sg, 0}});
  route(a, 0, {{sg, 1}});
  route(sg, 2, {{yt, 3}, {xy, 0}});              // TRI
  route(sg, 3, {{scope, 1}});                    // REC
  route(sg, 4, {{yt, 2}, {scope, 0}, {xy, 1}});  // SIN
  route(clock, 0, {{yt, 0}, {xy, 2}});
}

const RegisterExample regInstruments{"instruments.prj", InstrumentsDemo};

}  // namespace

}  // namespace telvarin::gen
