// The table of panel-linked component classes: pins, element class,
// designator prefix, names and help topic, and what crosses between the
// component and its element in every cycle and at run start.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/clock_service.h"
#include "core/dialog_seam.h"
#include "core/language.h"
#include "core/registry.h"
#include "core/stream.h"
#include "frontpanel/bt_front.h"
#include "frontpanel/elements_display.h"
#include "frontpanel/elements_misc.h"
#include "frontpanel/elements_operating.h"

namespace telvarin {

// The body colours are shared by every panel-linked class, and the help topic set here is only a
// default: each subclass constructor calls Setup, which replaces HelpContext with that class's own
// topic.
TBTFront::TBTFront() {
  BodyColor1 = Rgb(234, 234, 234);
  BodyColor2 = Rgb(160, 160, 202);
  HelpContext = 17900;
}

// The labels are kept in inLabels_ and outLabels_, so NameInputs and NameOutputs can relabel the
// pins whenever they are called again. The counts must be set before naming, because naming walks
// the pin lists that SetInputCount and SetOutputCount size.
void TBTFront::Pins(std::vector<std::string> in, std::vector<std::string> out) {
  inLabels_ = std::move(in);
  outLabels_ = std::move(out);
  SetInputCount(static_cast<int32_t>(inLabels_.size()));
  SetOutputCount(static_cast<int32_t>(outLabels_.size()));
  NameInputs();
  NameOutputs();
}

void TBTFront::NameInputs() {
  // Labelling stops at the shorter of the pin list and the label list. If there are more pins than
  // labels, the extra pins stay unlabelled and nothing is indexed out of range.
  for (size_t i = 0; i < InputPins.size() && i < inLabels_.size(); ++i) InputPins[i].Label = inLabels_[i];
}

// The same rule holds for outputs: the shorter of OutputPins and outLabels_ sets how many get a
// label.
void TBTFront::NameOutputs() {
  for (size_t i = 0; i < OutputPins.size() && i < outLabels_.size(); ++i) OutputPins[i].Label = outLabels_[i];
}

// Each subclass constructor calls this, and a derived class calls it again after its base
// constructor has run. For example, TBTTaster's call overwrites TBTSchalter's prefix, name and
// help topic while keeping the element class.
void TBTFront::Setup(TBTFront& c, const char* element, const char* prefix, std::string name, int help) {
  c.FrontClassName = element;
  c.Prefix = prefix;
  c.DisplayName = std::move(name);
  c.HelpContext = help;
}

namespace {

// Analog operating classes set their cache to this value at reset. That way the element's first
// real value differs from it, and the first Calculate of a run sends the output.
constexpr double kOperatingPrime = 1e-8;  // a value an element practically never holds
// Bar and meter displays put both their cache and their element to this value at reset, so the
// first input that differs from it is passed on.
constexpr double kDisplayPrime = -1e8;

// %.10g gives up to ten significant digits and drops trailing zeros. For example, 0.5 gives "0.5"
// and 1e-8 gives "1e-08".
std::string NumberText(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

// Names run from the most significant bit down: DataOutputs(4) gives D3, D2, D1, D0. So output 0
// carries the top bit, matching SetBits.
std::vector<std::string> DataOutputs(int bits) {
  std::vector<std::string> v;
  for (int i = bits - 1; i >= 0; --i) v.push_back("D" + std::to_string(i));
  return v;
}

// Value v as a number the element can take whole, or the reason it cannot.
std::string WholeIn(double v, double lo, double hi, int32_t& out) {
  // The negated range test also rejects NaN, because every comparison with NaN is false, and it
  // rejects infinities as well. The floor comparison rejects fractions. For example, 0.5 for a
  // switch fails, while 1.0 gives out = 1.
  if (!(v >= lo && v <= hi) || v != std::floor(v)) return "needs a whole number from " + NumberText(lo) + " to " + NumberText(hi);
  out = static_cast<int32_t>(v);
  return {};
}

// A switch or push button set from a script: 0 or 1.
std::string OperateSwitch(TSchalter& element, double v) {
  int32_t n;
  if (std::string e = WholeIn(v, 0, 1, n); !e.empty()) return e;
  // Any whole value that passes the 0 to 1 check and is nonzero turns the switch on.
  element.SetEingeschaltet(n != 0);
  return {};
}

// ---- switches and push buttons ------------------------------------------------

class TBTSchalter : public TBTFront {
 public:
  // This class has one unlabelled digital output and no inputs.
  TBTSchalter() {
    Setup(*this, "TSchalter", Tr("S", "SW"), Tr("Schalter\rlogisch ein/aus", "Switch"), 18100);
    Pins({}, {""});
  }
  const char* ClassName() const override { return "TBTSchalter"; }
  // The output is written only when the switch state differs from cache_, so an unchanged switch
  // sends nothing in a cycle.
  void Calculate() override {
    if (!FrontElement) return;
    const bool on = El<TSchalter>()->Eingeschaltet;
    if (on != cache_) {
      SetOutput(0, on);
      cache_ = on;
    }
  }
  // At run start the state is sent whether or not it changed, so the output is right before the
  // first cycle. With no element, the output goes low.
  void ResetState() override {
    cache_ = FrontElement && El<TSchalter>()->Eingeschaltet;
    SetOutput(0, cache_);
  }
  // OperateSwitch accepts only a whole 0 or 1 and sets the element's state from it.
  std::string OperateElement(double v) override { return OperateSwitch(*El<TSchalter>(), v); }

 protected:
  // Holds the last state sent; it is protected so TBTTaster uses it through the inherited
  // Calculate.
  bool cache_ = false;
};

class TBTTaster : public TBTSchalter {
 public:
  // Behaviour is TBTSchalter's; only the prefix, name and help topic differ, plus the SetTaster
  // call in LinkElement.
  TBTTaster() {
    Setup(*this, "TSchalter", Tr("T", "PB"), Tr("Taster\rlogisch ein/aus", "Push button"), 18105);
  }
  const char* ClassName() const override { return "TBTTaster"; }
  // Calling SetTaster(true) on the element is the only wiring that sets this class apart from
  // TBTSchalter.
  void LinkElement() override { El<TSchalter>()->SetTaster(true); }
};

// Analog switches pass a value every cycle, without a cache.
class TBTAnalogSchalter : public TBTFront {
 public:
  // Two analog inputs feed one analog output. The switch chooses which input is passed on, and it
  // does so in every cycle.
  TBTAnalogSchalter() {
    Setup(*this, "TSchalter", Tr("SB", "SWB"), Tr("Schalter", "Switch"), 18165);
    Pins({"E0", "E1"}, {""});
  }
  const char* ClassName() const override { return "TBTAnalogSchalter"; }
  bool OutputIsAnalog(int32_t) const override { return true; }
  void Calculate() override {
    const bool on = FrontElement && El<TSchalter>()->Eingeschaltet;
    // When on, E1 (input 1) goes to the output; when off or without an element, E0 (input 0) does.
    SetAnalogOutput(0, GetAnalogInput(on ? 1 : 0));
  }
  std::string OperateElement(double v) override { return OperateSwitch(*El<TSchalter>(), v); }
};

class TBTAnalogTaster : public TBTAnalogSchalter {
 public:
  TBTAnalogTaster() { Setup(*this, "TSchalter", Tr("TB", "PBB"), Tr("Taster", "Push button"), 18165); }
  const char* ClassName() const override { return "TBTAnalogTaster"; }
  void LinkElement() override { El<TSchalter>()->SetTaster(true); }
};

class TBTAnalogSchalter2 : public TBTFront {
 public:
  // One analog input is routed to one of two outputs. Output 0 is labelled A1 and output 1 is
  // labelled A0.
  TBTAnalogSchalter2() {
    Setup(*this, "TSchalter", Tr("SA", "SWA"), Tr("Schalter", "Switch"), 18170);
    Pins({""}, {"A1", "A0"});
  }
  const char* ClassName() const override { return "TBTAnalogSchalter2"; }
  bool OutputIsAnalog(int32_t) const override { return true; }
  void Calculate() override {
    const bool on = FrontElement && El<TSchalter>()->Eingeschaltet;
    const Value v = GetAnalogInput(0);
    // When on, the input value goes to output 0 (A1) and output 1 (A0) is held at 0. When off, the
    // roles swap.
    SetAnalogOutput(0, on ? v : 0);
    SetAnalogOutput(1, on ? 0 : v);
  }
  std::string OperateElement(double v) override { return OperateSwitch(*El<TSchalter>(), v); }
};

class TBTAnalogTaster2 : public TBTAnalogSchalter2 {
 public:
  // Same routing as TBTAnalogSchalter2; LinkElement only calls SetTaster(true) on the element.
  TBTAnalogTaster2() { Setup(*this, "TSchalter", Tr("TA", "PBA"), Tr("Taster", "Push button"), 18170); }
  const char* ClassName() const override { return "TBTAnalogTaster2"; }
  void LinkElement() override { El<TSchalter>()->SetTaster(true); }
};

// ---- keyboard -------------------------------------------------------------------

class TBTTastatur : public TBTFront {
 public:
  // The outputs are CLK at index 0, then D7 down to D0 at indices 1 to 8. The single input is
  // /CLR.
  TBTTastatur() {
    Setup(*this, "TTastatur", "KB", Tr("ASCII\rEingabe", "ASCII\rInput"), 18130);
    std::vector<std::string> out{"CLK"};
    for (auto& d : DataOutputs(8)) out.push_back(d);
    Pins({"/CLR"}, out);
  }
  const char* ClassName() const override { return "TBTTastatur"; }
  void Calculate() override {
    if (!FrontElement) return;
    TTastatur& e = *El<TTastatur>();
    // Bit b of LastKey goes to output 8 - b. For example, 0x41 (bits 6 and 0) raises output 2 (D6)
    // and output 8 (D0).
    for (int b = 0; b < 8; ++b) SetOutput(8 - b, (e.LastKey >> b) & 1);
    // CLK follows KeyHeld in every cycle.
    SetOutput(0, e.KeyHeld);
    // A falling edge on /CLR clears the element's text.
    if (clr_.Step(GetInput(0))) e.ClearText();
  }
  // Setting Last to high makes a /CLR input that is already low in the first cycle count as a
  // falling edge, so the text is cleared once at run start.
  void ResetState() override { clr_.Last = true; }

 private:
  FallingEdge clr_;
};

// ---- potentiometers and sliders --------------------------------------------------

class TBTPoti : public TBTFront {
 public:
  TBTPoti() {
    Setup(*this, "TPoti", "PT", Tr("Einsteller analog\r(Potentiometer)", "Adjustor analogue\r(Potentiometer)"), 18150);
    Pins({}, {""});
  }
  const char* ClassName() const override { return "TBTPoti"; }
  bool OutputIsAnalog(int32_t) const override { return true; }
  // The potentiometer's value goes out as an analog value, but only when it differs from the value
  // last sent.
  void Calculate() override {
    if (!FrontElement) return;
    const double v = El<TPoti>()->Value;
    if (v != cache_) {
      SetAnalogOutput(0, v);
      cache_ = v;
    }
  }
  // Resetting to the prime value makes the first Calculate of a run send the value again.
  void ResetState() override { cache_ = kOperatingPrime; }
  std::string OperateElement(double v) override {
    // isfinite rejects NaN and infinities; any other range handling is left to the element's
    // SetValue.
    if (!std::isfinite(v)) return "needs a number";
    El<TPoti>()->SetValue(v);
    return {};
  }

 private:
  double cache_ = kOperatingPrime;
};

// Bit b of n goes to output bits - 1 - b, so the most significant bit lands on output 0. For
// example, n = 5 with 4 bits raises outputs 3 (D0) and 1 (D2). Bits above the given width are
// ignored.
void SetBits(TIOBauteil& c, int32_t n, int bits) {
  for (int b = 0; b < bits; ++b) c.SetOutput(bits - 1 - b, (n >> b) & 1);
}

class TBTDPoti : public TBTFront {
 public:
  TBTDPoti() {
    Setup(*this, "TPoti", "DPT", Tr("Einsteller digital\r(Potentiometer)", "Adjustor digital\r(Potentiometer)"), 18110);
    Pins({}, DataOutputs(8));
  }
  const char* ClassName() const override { return "TBTDPoti"; }
  // SetDigital(true) is called on the element before its stored data is read.
  void LinkElement() override { El<TPoti>()->SetDigital(true); }
  void Calculate() override {
    if (!FrontElement) return;
    // The value is rounded to a whole number with RoundHalfEven before the comparison. Moves that
    // keep the same whole number send nothing.
    const int32_t n = RoundHalfEven(El<TPoti>()->Value);
    if (n != cache_) {
      SetBits(*this, n, 8);
      cache_ = n;
    }
  }
  std::string OperateElement(double v) override {
    if (!std::isfinite(v)) return "needs a number";
    El<TPoti>()->SetValue(v);
    return {};
  }

 private:
  // No ResetState override sets this back. A new run therefore sends the bits only once the
  // rounded value differs from what the previous run last sent.
  int32_t cache_ = -1;  // persists between runs
};

class TBTSlider : public TBTFront {
 public:
  TBTSlider() {
    Setup(*this, "TSlider", "SR", Tr("Einsteller analog\r(Schieber)", "Adjustor analogue\r(Slider)"), 18155);
    Pins({}, {""});
  }
  const char* ClassName() const override { return "TBTSlider"; }
  bool OutputIsAnalog(int32_t) const override { return true; }
  void Calculate() override {
    if (!FrontElement) return;
    const Value v = static_cast<double>(El<TSlider>()->Wert);
    if (v != cache_) {
      SetAnalogOutput(0, v);
      cache_ = v;
    }
  }
  void ResetState() override { cache_ = kOperatingPrime; }
  std::string OperateElement(double v) override {
    if (!std::isfinite(v)) return "needs a number";
    El<TSlider>()->SetWert(v);
    return {};
  }

 private:
  Value cache_ = kOperatingPrime;
};

class TBTDSlider : public TBTFront {
 public:
  TBTDSlider() {
    Setup(*this, "TSlider", "DSR", Tr("Einsteller digital\r(Schieber)", "Slider (digital)"), 18115);
    Pins({}, DataOutputs(8));
  }
  const char* ClassName() const override { return "TBTDSlider"; }
  // SetBisteDigital(true) is the slider's counterpart of TBTDPoti's SetDigital call.
  void LinkElement() override { El<TSlider>()->SetBisteDigital(true); }
  void Calculate() override {
    if (!FrontElement) return;
    // The slider's Wert is rounded with RoundHalfEven, and the 8 bits are sent only when the whole
    // number changes.
    const int32_t n = RoundHalfEven(El<TSlider>()->Wert);
    if (n != cache_) {
      SetBits(*this, n, 8);
      cache_ = n;
    }
  }
  // Unlike TBTDPoti, the cache goes back to -1 at each run start. The bits are then sent in the
  // first cycle unless the rounded value is itself -1.
  void ResetState() override { cache_ = -1; }
  std::string OperateElement(double v) override {
    if (!std::isfinite(v)) return "needs a number";
    El<TSlider>()->SetWert(v);
    return {};
  }

 private:
  int32_t cache_ = -1;
};

// ---- hex input and selection list -----------------------------------------------------

class TBTHexInput : public TBTFront {
 public:
  TBTHexInput() {
    Setup(*this, "THexInput", "HI", Tr("Einsteller\rhexadezimal", "HEX selector"), 18120);
    Pins({}, DataOutputs(4));
  }
  const char* ClassName() const override { return "TBTHexInput"; }
  void Calculate() override {
    if (!FrontElement) return;
    // Stand drives D3 to D0 through SetBits, and it is sent only on change.
    const int32_t n = El<THexInput>()->Stand;
    if (n != cache_) {
      SetBits(*this, n, 4);
      cache_ = n;
    }
  }
  std::string OperateElement(double v) override {
    if (!std::isfinite(v)) return "needs a number";
    const THexInput& e = *El<THexInput>();
    // Scripted values are rounded and clamped into 0 to MaxDigit instead of rejected. For example,
    // 20.4 with MaxDigit 15 gives 15 and -3 gives 0.
    El<THexInput>()->SetStand(static_cast<int32_t>(std::clamp(std::nearbyint(v), 0.0, double(e.MaxDigit()))));
    return {};
  }

 private:
  int32_t cache_ = -1;  // persists between runs
};

class TBTAuswahlliste : public TBTFront {
 public:
  TBTAuswahlliste() {
    Setup(*this, "TAuswahlliste", "LI", Tr("Auswahlliste\rhexadezimal", "HEX selection"), 18125);
    Pins({}, DataOutputs(4));
  }
  const char* ClassName() const override { return "TBTAuswahlliste"; }
  void Calculate() override {
    if (!FrontElement) return;
    const int32_t n = El<TAuswahlliste>()->Selected;
    if (n != cache_) {
      SetBits(*this, n, 4);
      cache_ = n;
    }
  }
  void ResetState() override {
    // The current selection is passed to Select again. cache_ is left as it was, so outputs go out
    // only when the selection differs from the last one sent.
    if (FrontElement) El<TAuswahlliste>()->Select(El<TAuswahlliste>()->Selected);
  }
  std::string OperateElement(double v) override {
    TAuswahlliste& e = *El<TAuswahlliste>();
    int32_t n;
    // This check must come before WholeIn. Entries.size() is unsigned, so with no entries, size()
    // - 1 would wrap to a huge upper bound.
    if (e.Entries.empty()) return "the selection list has no entries";
    if (std::string err = WholeIn(v, 0, double(e.Entries.size() - 1), n); !err.empty()) return err;
    e.Select(n);
    return {};
  }

 private:
  int32_t cache_ = -1;
};

class TBTNumEingabe : public TBTFront {
 public:
  TBTNumEingabe() {
    Setup(*this, "TNumEingabe", Tr("NE", "NI"), Tr("Numerisches\rEingabefeld", "Numeric\rinput"), 18160);
    Pins({}, {"A"});
  }
  const char* ClassName() const override { return "TBTNumEingabe"; }
  bool OutputIsAnalog(int32_t) const override { return true; }
  // This class has no Calculate. The output is driven from the element's OnSetWert callback, which
  // is installed at each run start, and the current value is sent at once.
  void ResetState() override {
    if (!FrontElement) return;
    TNumEingabe& e = *El<TNumEingabe>();
    e.OnSetWert = [this](double v) { SetAnalogOutput(0, v); };
    SetAnalogOutput(0, e.Value);
  }
  std::string OperateElement(double v) override {
    if (!std::isfinite(v)) return "needs a number";
    El<TNumEingabe>()->SetValue(v);
    return {};
  }
};

// ---- displays -------------------------------------------------------------------------------

class TBTLed : public TBTFront {
 public:
  TBTLed() {
    Setup(*this, "TPLED", "LED", "LED", 18005);
    Pins({""}, {});
  }
  const char* ClassName() const override { return "TBTLed"; }
  // The LED is updated only when the input differs from cache_. Without an element, the cache is
  // not updated either.
  void Calculate() override {
    const bool on = GetInput(0);
    if (on != cache_ && FrontElement) {
      El<TPLED>()->SetEingeschaltet(on);
      cache_ = on;
    }
  }
  // The element is switched off at run start and the cache matches it, so a high input in the
  // first cycle is sent.
  void ResetState() override {
    if (FrontElement) El<TPLED>()->SetEingeschaltet(false);
    cache_ = false;
  }
  // Probing gives "1" or "0"; with no element it gives "0".
  std::string ShownValue() const override { return FrontElement && El<TPLED>()->Eingeschaltet ? "1" : "0"; }

 private:
  bool cache_ = false;
};

class TBTDuoLED : public TBTFront {
 public:
  TBTDuoLED() {
    Setup(*this, "TDuoLED", "DLED", "Duo-LED", 18010);
    Pins({"L1", "L2"}, {});
  }
  const char* ClassName() const override { return "TBTDuoLED"; }
  void Calculate() override {
    // L1 adds 1 and L2 adds 2, giving a status from 0 to 3; for example, both high gives 3.
    const int32_t s = (GetInput(0) ? 1 : 0) + (GetInput(1) ? 2 : 0);
    if (s != cache_ && FrontElement) {
      El<TPLED>()->SetDuoLEDStatus(s);
      cache_ = s;
    }
  }
  void ResetState() override {
    if (FrontElement) El<TPLED>()->SetDuoLEDStatus(0);
    cache_ = 0;
  }
  std::string ShownValue() const override {
    return FrontElement ? std::to_string(El<TPLED>()->DuoLEDStatus) : std::string();
  }

 private:
  int32_t cache_ = 0;
};

template <typename Bar>
class TBTBarBase : public TBTFront {
 public:
  // The analog input is passed to the bar through SetWert only when it differs from cache_.
  void Calculate() override {
    const double v = static_cast<double>(GetAnalogInput(0));
    if (v != cache_ && FrontElement) {
      this->template El<Bar>()->SetWert(v);
      cache_ = v;
    }
  }
  // The cache and the element both go to kDisplayPrime. SetWertAtOnce is used here, while
  // Calculate uses SetWert for the values that follow.
  void ResetState() override {
    cache_ = kDisplayPrime;
    if (FrontElement) this->template El<Bar>()->SetWertAtOnce(kDisplayPrime);
  }
  std::string ShownValue() const override {
    return FrontElement ? NumberText(this->template El<Bar>()->Wert) : std::string();
  }

 private:
  double cache_ = kDisplayPrime;
};

class TBTLedBar : public TBTBarBase<TLEDBAR> {
 public:
  TBTLedBar() {
    Setup(*this, "TLEDBAR", "LB", Tr("LED-Bar", "LED bar"), 18020);
    Pins({""}, {});
  }
  const char* ClassName() const override { return "TBTLedBar"; }
};

class TBTLeuchtbalken : public TBTBarBase<TLeuchtbalken> {
 public:
  TBTLeuchtbalken() {
    Setup(*this, "TLeuchtbalken", "LE", Tr("Leuchtbalken", "Luminous row"), 18025);
    Pins({""}, {});
  }
  const char* ClassName() const override { return "TBTLeuchtbalken"; }
};

class TBTZeiger : public TBTFront {
 public:
  TBTZeiger() {
    Setup(*this, "TMeter", "M", Tr("Zeigerinstrument", "Meter"), 18055);
    Pins({""}, {});
  }
  const char* ClassName() const override { return "TBTZeiger"; }
  // The meter follows the same change-cache pattern as the bars, through SetMWert.
  void Calculate() override {
    const double v = static_cast<double>(GetAnalogInput(0));
    if (v != cache_ && FrontElement) {
      El<TMeter>()->SetMWert(v);
      cache_ = v;
    }
  }
  void ResetState() override {
    cache_ = kDisplayPrime;
    if (FrontElement) El<TMeter>()->SetMWert(kDisplayPrime);
  }
  std::string ShownValue() const override { return FrontElement ? NumberText(El<TMeter>()->MWert) : std::string(); }

 private:
  double cache_ = kDisplayPrime;
};

class TBTNumDisplay : public TBTFront {
 public:
  TBTNumDisplay() {
    Setup(*this, "TNumDisplay", "ND", Tr("Numerisches\rDisplay", "Numeric display"), 18030);
    Pins({""}, {});
  }
  const char* ClassName() const override { return "TBTNumDisplay"; }
  void Calculate() override {
    if (!FrontElement) return;
    const double v = static_cast<double>(GetAnalogInput(0));
    // The comparison is made against the element's own NDValue rather than a cache. A value
    // changed on the element by other means is therefore written again in the next cycle.
    if (v != El<TNumDisplay>()->NDValue) El<TNumDisplay>()->SetNDValue(v);
  }
  void ResetState() override {
    if (FrontElement) El<TNumDisplay>()->SetNDValue(0);
  }
  std::string ShownValue() const override { return FrontElement ? NumberText(El<TNumDisplay>()->NDValue) : std::string(); }
};

// Input 0 is bit 0 up to input 3 as bit 3. For example, E1 and E3 high give 2 + 8 = 10.
int32_t Nibble(const TIOBauteil& c) {
  return (c.GetInput(0) ? 1 : 0) + (c.GetInput(1) ? 2 : 0) + (c.GetInput(2) ? 4 : 0) + (c.GetInput(3) ? 8 : 0);
}

class TBTHexDisplay : public TBTFront {
 public:
  TBTHexDisplay() {
    Setup(*this, "THexDisplay", "HD", Tr("HEX-Display", "HEX display"), 18040);
    Pins({"E0", "E1", "E2", "E3"}, {});
  }
  const char* ClassName() const override { return "TBTHexDisplay"; }
  void Calculate() override {
    if (!FrontElement) return;
    const int32_t n = Nibble(*this);
    // The 4-bit value is written to the display only when it differs from Stand.
    if (n != El<THexDisplay>()->Stand) El<THexDisplay>()->SetStand(n);
  }
  void ResetState() override {
    if (FrontElement) El<THexDisplay>()->SetStand(0);
  }
  std::string ShownValue() const override {
    return FrontElement ? std::to_string(El<THexDisplay>()->Stand) : std::string();
  }
};

// The text display's sixteen texts, one per address; OK takes them over.
struct TextDisplayDialog : DialogModel {
  // Sixteen edit fields, each labelled with its address 0 to 15 and limited to 50 characters, edit
  // Texts in place.
  std::string_view DialogClass() const override { return "TTextDisplayDlg"; }
  void Describe(DialogForm& form) override {
    static const char* const kAddress[16] = {"0", "1", "2",  "3",  "4",  "5",  "6",  "7",
                                             "8", "9", "10", "11", "12", "13", "14", "15"};
    form.Caption = {"Textdisplay", "Text display"};
    for (int i = 0; i < 16; ++i) form.Edit({"Adr. / Text", "Adr. / Text"}, kAddress[i], Texts[i], 50);
  }
  std::array<std::string, 16> Texts;
};

// The table's channel count.
struct TableDialog : DialogModel {
  // The channel range 1 to 10 is used for the spin box and again for the clamp in
  // TBTTabelle::EditProperties.
  static constexpr int32_t kMin = 1, kMax = 10;
  std::string_view DialogClass() const override { return "TTabelleDlg"; }
  void Describe(DialogForm& form) override {
    form.Caption = {"Tabelle", "Table"};
    form.Spin({"Kanäle", "Channels"}, {}, Channels, kMin, kMax).Focus = true;
  }
  int32_t Channels = 1;
};

class TBTTextDisplay : public TBTFront {
 public:
  TBTTextDisplay() {
    Setup(*this, "TNumDisplay", "TD", Tr("Text-Display", "Text display"), 18035);
    HasPropertiesDialog = true;
    Pins({"E0", "E1", "E2", "E3"}, {});
  }
  const char* ClassName() const override { return "TBTTextDisplay"; }
  // This class uses the numeric display's element class. Setting TextMode makes it show user text.
  void LinkElement() override { El<TNumDisplay>()->TextMode = true; }
  void Calculate() override {
    if (!FrontElement) return;
    // The 4-bit address from Nibble selects one of the sixteen stored texts, which is written only
    // when it differs from what the element shows.
    const std::string t = Texts[Nibble(*this)].Get();
    if (t != El<TNumDisplay>()->NDUserText) El<TNumDisplay>()->SetNDUserText(t);
  }
  void ResetState() override {
    if (FrontElement) El<TNumDisplay>()->SetNDUserText("Text");
  }
  // Each text is written as its full fixed block of bytes after the base data. LoadData reads the
  // sixteen blocks in the same order, so the two must keep the same layout.
  void SaveData(TWriter& w) const override {
    TBTFront::SaveData(w);
    for (const auto& t : Texts) w.Write(t.Bytes.data(), t.Bytes.size());
  }
  void LoadData(TReader& r, int version) override {
    TBTFront::LoadData(r, version);
    for (auto& t : Texts) r.Read(t.Bytes.data(), t.Bytes.size());
  }
  std::string ShownValue() const override { return FrontElement ? El<TNumDisplay>()->NDUserText : std::string(); }
  void EditProperties() override {
    DialogHost* host = GetDialogHost();
    if (!host) return;
    TextDisplayDialog dlg;
    dlg.ComponentHelp = HelpContext;
    for (size_t i = 0; i < Texts.size(); ++i) dlg.Texts[i] = Texts[i].Get();
    // If the dialog is cancelled, the stored texts stay as they were.
    if (!host->Execute(dlg)) return;
    for (size_t i = 0; i < Texts.size(); ++i) Texts[i].Set(dlg.Texts[i]);  // at most 50 characters
  }
  // Sixteen texts, one per address 0 to 15, each stored as a fixed RawText<51> block.
  std::array<RawText<51>, 16> Texts;
};

class TBT7Segment : public TBTFront {
 public:
  TBT7Segment() {
    Setup(*this, "T7Segment", "7Seg", Tr("7-Segment-\rAnzeige", "7-Segment \rDisplay"), 18045);
    Pins({"a", "b", "c", "d", "e", "f", "g"}, {});
  }
  const char* ClassName() const override { return "TBT7Segment"; }
  void Calculate() override {
    int32_t p = 0;
    // Input i sets bit i, so segment a is bit 0 and segment g is bit 6. For example, a, b and c
    // high give 7.
    for (int i = 0; i < 7; ++i) p |= GetInput(i) ? (1 << i) : 0;
    if (p != cache_ && FrontElement) {
      El<T7Segment>()->SetSegments(p);
      cache_ = p;
    }
  }
  void ResetState() override {
    if (FrontElement) El<T7Segment>()->SetSegments(0);
    cache_ = 0;
  }
  std::string ShownValue() const override {
    return FrontElement ? std::to_string(El<T7Segment>()->Segments) : std::string();
  }

 private:
  int32_t cache_ = 0;
};

class TBTLampe : public TBTFront {
 public:
  TBTLampe() {
    Setup(*this, "TPLampe", "LA", Tr("Plastikleuchte", "Plastic lamp"), 18015);
    Pins({""}, {});
  }
  const char* ClassName() const override { return "TBTLampe"; }
  void Calculate() override {
    // There is no cache here: the lamp gets the input voltage in every cycle.
    if (FrontElement) El<TPLampe>()->SetIstSpannung(static_cast<double>(GetAnalogInput(0)));
  }
  std::string ShownValue() const override { return FrontElement ? NumberText(El<TPLampe>()->IstSpannung) : std::string(); }
};

class TBTProjektor : public TBTFront {
 public:
  TBTProjektor() {
    Setup(*this, "TProjektor", "PJ", Tr("Diaprojektor", "Slide projector"), 18085);
    Pins({""}, {});
  }
  const char* ClassName() const override { return "TBTProjektor"; }
  void Calculate() override {
    double v = static_cast<double>(GetInputLevel(0));
    // The check !(v >= 0) turns both negative values and NaN into 0. The value is then capped at
    // 1000, and the cast truncates, so 3.7 shows picture 3.
    if (!(v >= 0)) v = 0;
    v = std::min(v, 1000.0);
    if (v != cache_ && FrontElement) {
      El<TProjektor>()->SetPictureIndex(static_cast<int32_t>(v));
      cache_ = v;
    }
  }
  void ResetState() override {
    // After the clamp, v always lies in 0 to 1000, so -1 makes the first Calculate of a run send
    // the picture index.
    cache_ = -1;
    if (FrontElement) El<TProjektor>()->SetPictureIndex(0);
  }
  std::string ShownValue() const override {
    return FrontElement ? std::to_string(El<TProjektor>()->PictureIndex) : std::string();
  }

 private:
  double cache_ = -1;
};

class TBTCounter : public TBTFront {
 public:
  TBTCounter() {
    Setup(*this, "TCounter", "CO", Tr("Zähler", "Counter"), 18050);
    Pins({"|UP", "|DN", "/RST"}, {"Z"});
  }
  const char* ClassName() const override { return "TBTCounter"; }
  bool OutputIsAnalog(int32_t) const override { return true; }
  void Calculate() override {
    if (!FrontElement) return;
    fp::TCounter& e = *El<fp::TCounter>();
    // Both edges are worked out before the reset check. Their Last values keep tracking the inputs
    // even while /RST holds the counter.
    const bool up = up_.Step(GetInput(0)), dn = dn_.Step(GetInput(1));
    // While /RST is low, the count is loaded from Preset in every cycle and count edges are
    // ignored.
    if (!GetInput(2)) {
      e.SetCZaehlerstand(e.Preset);
    } else {
      if (up) e.CountUp();
      if (dn) e.CountDown();
    }
    // The count is output in every cycle, whether or not it changed.
    SetAnalogOutput(0, e.CZaehlerstand);
  }
  void ResetState() override {
    // Setting Last to low means inputs that are low at run start do not count as a falling edge.
    up_.Last = dn_.Last = false;
    if (FrontElement) SetAnalogOutput(0, El<fp::TCounter>()->CZaehlerstand);
  }
  std::string ShownValue() const override {
    return FrontElement ? std::to_string(El<fp::TCounter>()->CZaehlerstand) : std::string();
  }

 private:
  FallingEdge up_, dn_;
};

class TBTASCII_Display : public TBTFront {
 public:
  TBTASCII_Display() {
    Setup(*this, "TASCII_Display", "ASCII", "ASCII-Display", 18090);
    Pins({"D0", "D1", "D2", "D3", "D4", "D5", "D6", "D7", "CLK", "/CLR"}, {});
  }
  const char* ClassName() const override { return "TBTASCII_Display"; }
  void Calculate() override {
    if (!FrontElement) return;
    TASCII_Display& e = *El<TASCII_Display>();
    // A low /CLR takes priority over the clock: it clears the text and the latch and skips the
    // rest of the cycle.
    if (!GetInput(9)) {
      e.ClearText();
      latch_ = 0;
      return;
    }
    const bool clk = GetInput(8);
    // Nothing happens unless the clock level differs from the previous cycle.
    if (clk == clk_) return;
    clk_ = clk;
    if (clk) {
      latch_ = 0;
      // On a rising clock, D0 to D7 are latched with input i as bit i.
      for (int i = 0; i < 8; ++i) latch_ |= GetInput(i) ? (1 << i) : 0;
    } else if (latch_ != 0) {
      // On a falling clock, the latched byte is appended, unless it is zero.
      e.Append(static_cast<uint8_t>(latch_));
    }
  }
  void ResetState() override {
    if (FrontElement) El<TASCII_Display>()->ClearText();
    latch_ = 0;
    clk_ = false;
  }
  std::string ShownValue() const override { return FrontElement ? El<TASCII_Display>()->Text : std::string(); }

 private:
  int32_t latch_ = 0;
  bool clk_ = false;
};

class TBTTabelle : public TBTFront {
 public:
  // The table starts with 3 inputs, meaning one value channel plus Add and /RST. It has no
  // outputs.
  TBTTabelle() {
    Setup(*this, "TTabelle", "TAB", Tr("Tabelle", "Table"), 18060);
    HasPropertiesDialog = true;
    SetInputCount(3);
  }
  const char* ClassName() const override { return "TBTTabelle"; }
  void NameInputs() override {
    // The last two inputs are Add and /RST, and the ones before them are named E1 to En. For
    // example, 5 inputs give E1, E2, E3, |Add and /RST.
    const int32_t n = InputCount - 2;
    for (int32_t i = 0; i < n; ++i) InputPins[i].Label = "E" + std::to_string(i + 1);
    if (InputCount >= 2) {
      InputPins[n].Label = "|Add";
      InputPins[n + 1].Label = "/RST";
    }
  }
  // One to ten value inputs, then Add and Reset.
  PinCounts RunnablePinCounts(PinCounts stored) const override { return {std::clamp(stored.Inputs, 3, 12), 0}; }
  // The element's channel count is the number of inputs minus the two control pins.
  void LinkElement() override { El<TTabelle>()->SetKanal(InputCount - 2); }
  void EditProperties() override {
    DialogHost* host = GetDialogHost();
    if (!host) return;
    TableDialog dlg;
    dlg.ComponentHelp = HelpContext;
    dlg.Channels = InputCount - 2;
    if (!host->Execute(dlg)) return;
    // The dialog's result is clamped to 1 to 10 channels and then two inputs are added. The
    // element is linked again so its channel count follows.
    const int32_t channels = std::clamp(dlg.Channels, TableDialog::kMin, TableDialog::kMax);
    SetInputCount(channels + 2);
    if (FrontElement) LinkElement();
  }
  void Calculate() override {
    if (!FrontElement) return;
    const int32_t n = InputCount - 2;
    // The Add edge is taken before the reset check, so its state keeps tracking the input during a
    // reset.
    const bool add = add_.Step(GetInput(n));
    // While /RST is low, the rows are cleared in every cycle and nothing is added.
    if (!GetInput(n + 1)) {
      El<TTabelle>()->ClearRows();
      return;
    }
    if (!add) return;
    // On a falling Add edge, one row of the n analog inputs is appended.
    std::vector<double> row(n);
    for (int32_t i = 0; i < n; ++i) row[i] = static_cast<double>(GetAnalogInput(i));
    El<TTabelle>()->AppendRow(row);
  }
  void ResetState() override {
    if (FrontElement) El<TTabelle>()->ClearRows();
    add_.Last = false;
  }
  std::string ShownValue() const override {
    return FrontElement ? std::to_string(El<TTabelle>()->Rows.size()) : std::string();
  }
  // The table records like an instrument: its grid as CSV rows, and its
  // export file as the data file.
  bool IsInstrument() const override { return true; }
  // With no element, the grid is empty.
  std::vector<std::vector<std::string>> RecordingTable() const override {
    return FrontElement ? El<TTabelle>()->GridRows() : std::vector<std::vector<std::string>>{};
  }
  std::string RecordingDataFile() const override {
    return FrontElement ? El<TTabelle>()->ExportText() : std::string();
  }
  bool DataFileByDefault() const override { return true; }

 private:
  FallingEdge add_;
};

// ---- clocks ------------------------------------------------------------------------------

int32_t SecondsOfDay(int32_t* weekday) {
  // The result is seconds since midnight; for example, 13:05:30 gives 46800 + 300 + 30 = 47130.
  // The weekday is stored only when a pointer is given.
  const LocalTime t = Clock().Now();
  if (weekday) *weekday = t.DayOfWeek;
  return t.Hour * 3600 + t.Minute * 60 + t.Second;
}

class TBTStopUhr : public TBTFront {
 public:
  TBTStopUhr() {
    Setup(*this, "TStopUhr", "Stp", Tr("Stoppuhr", "Stop watch"), 18200);
    WantsTimer = true;
    Pins({"|RUN", "|STP", "|RST"}, {""});
  }
  const char* ClassName() const override { return "TBTStopUhr"; }
  bool OutputIsAnalog(int32_t) const override { return true; }
  // The element's start, stop and reset buttons call the same actions as the RUN, STP and RST
  // inputs.
  void LinkElement() override {
    TStopUhr& e = *El<TStopUhr>();
    e.OnStart = [this] { running_ = true; };
    e.OnStop = [this] { Stop(); };
    e.OnReset = [this] { ResetState(); };
  }
  void Calculate() override {
    // Each input acts on a falling edge. RST resets the watch last, so it wins when it falls in
    // the same cycle as RUN.
    if (run_.Step(GetInput(0))) running_ = true;
    if (stp_.Step(GetInput(1))) Stop();
    if (rst_.Step(GetInput(2))) ResetState();
  }
  void TimerTick() override {
    if (!running_ || !FrontElement) return;
    // While running, a tenth is added only on every second timer tick.
    if (++phase_ < 2) return;
    phase_ = 0;
    TStopUhr& e = *El<TStopUhr>();
    ++e.Tenths;
    e.Invalidate();
    // The output is in seconds, so 37 tenths give 3.7.
    SetAnalogOutput(0, e.Tenths / 10.0L);
  }
  void ResetState() override {
    if (FrontElement) {
      El<TStopUhr>()->Tenths = 0;
      El<TStopUhr>()->Invalidate();
    }
    running_ = false;
    // A reset stops the watch and also puts its output back to 0.
    SetAnalogOutput(0, 0);
  }
  std::string ShownValue() const override {
    return FrontElement ? std::to_string(El<TStopUhr>()->Tenths) : std::string();
  }
  // The element counts tenths, which is finer than the output shows, so a probe reports the
  // element.
  bool ProbesElement() const override { return true; }

 private:
  void Stop() {
    running_ = false;
    // Clearing phase_ means the next start waits two full ticks before the first tenth.
    phase_ = 0;
  }
  bool running_ = false;
  int phase_ = 0;
  FallingEdge run_, stp_, rst_;
};

class TBTSchaltUhr : public TBTFront {
 public:
  TBTSchaltUhr() {
    Setup(*this, "TSchaltUhr", "Ti", Tr("Wecker", "Alarm clock"), 18205);
    WantsTimer = true;
    Pins({"|RST"}, {"Q"});
  }
  const char* ClassName() const override { return "TBTSchaltUhr"; }
  void LinkElement() override { El<TSchaltUhr>()->OnReset = [this] { ResetState(); }; }
  void Calculate() override {
    if (rst_.Step(GetInput(0))) ResetState();
  }
  void TimerTick() override {
    // The clock is checked only once every 20 timer ticks.
    if (++ticks_ < 20 || !FrontElement) return;
    ticks_ = 0;
    TSchaltUhr& e = *El<TSchaltUhr>();
    e.Invalidate();
    int32_t weekday = 0;
    const int32_t now = SecondsOfDay(&weekday);
    // A Weekday of 0 means any day. Otherwise, ticks on other days return here without updating
    // last_.
    if (e.Weekday > 0 && e.Weekday != weekday) return;
    const int32_t alarm = e.AlarmSeconds();
    // The alarm fires when its time was passed since the previous check. The first case handles
    // time running forward past it. The second handles a wrap past midnight; for example, last_ =
    // 86390, now = 5 and alarm = 0 fires. The output is only ever set high here and stays high
    // until a reset.
    if ((last_ < alarm && now >= last_ && now >= alarm) || (now < last_ && (now >= alarm || last_ < alarm)))
      SetOutput(0, true);
    last_ = now;
  }
  void ResetState() override {
    SetOutput(0, false);
    ticks_ = 0;
    // Setting last_ to the present time at reset keeps an alarm time that has already passed from
    // firing at once.
    last_ = SecondsOfDay(nullptr);
  }

 private:
  int ticks_ = 0;
  int32_t last_ = 0;
  FallingEdge rst_;
};

class TBTWochenSchaltuhr : public TBTFront {
 public:
  TBTWochenSchaltuhr() {
    Setup(*this, "TWochenSchaltuhr", "WTi", Tr("Wochenschaltuhr", "Week timer"), 18215);
    WantsTimer = true;
    Pins({}, {"Q"});
  }
  const char* ClassName() const override { return "TBTWochenSchaltuhr"; }
  void TimerTick() override {
    // Every 20 ticks, the element evaluates the present time and weekday, and the output follows
    // its OutputState.
    if (++ticks_ < 20 || !FrontElement) return;
    ticks_ = 0;
    int32_t weekday = 0;
    const int32_t now = SecondsOfDay(&weekday);
    auto& e = *El<TWochenSchaltuhr>();
    e.Evaluate(now, weekday);
    e.Invalidate();
    SetOutput(0, e.OutputState);
  }
  void ResetState() override {
    ticks_ = 0;
    if (!FrontElement) return;
    int32_t weekday = 0;
    const int32_t now = SecondsOfDay(&weekday);
    auto& e = *El<TWochenSchaltuhr>();
    // At run start, Reevaluate sets the output from the present time without waiting for the first
    // 20 ticks.
    e.Reevaluate(now, weekday);
    SetOutput(0, e.OutputState);
  }

 private:
  int ticks_ = 0;
};

class TBTTagesSchaltuhr : public TBTWochenSchaltuhr {
 public:
  // All behaviour is inherited; only the element class, prefix, name and help topic differ.
  TBTTagesSchaltuhr() { Setup(*this, "TTagesSchaltuhr", "DTi", Tr("Tagesschaltuhr", "Day timer"), 18210); }
  const char* ClassName() const override { return "TBTTagesSchaltuhr"; }
};

// Each class is registered together with the library file name given.
const RegisterClass<TBTSchalter> kRegSchalter("bedien_d.bib");
const RegisterClass<TBTTaster> kRegTaster("bedien_d.bib");
const RegisterClass<TBTHexInput> kRegHexInput("bedien_d.bib");
const RegisterClass<TBTAuswahlliste> kRegAuswahlliste("bedien_d.bib");
const RegisterClass<TBTTastatur> kRegTastatur("bedien_d.bib");
const RegisterClass<TBTDPoti> kRegDPoti("bedien_d.bib");
const RegisterClass<TBTDSlider> kRegDSlider("bedien_d.bib");
const RegisterClass<TBTPoti> kRegPoti("bedien_a.bib");
const RegisterClass<TBTSlider> kRegSlider("bedien_a.bib");
const RegisterClass<TBTNumEingabe> kRegNumEingabe("bedien_a.bib");
const RegisterClass<TBTAnalogSchalter> kRegASchalter("bedien_a.bib");
const RegisterClass<TBTAnalogTaster> kRegATaster("bedien_a.bib");
const RegisterClass<TBTAnalogSchalter2> kRegASchalter2("bedien_a.bib");
const RegisterClass<TBTAnalogTaster2> kRegATaster2("bedien_a.bib");
const RegisterClass<TBTLed> kRegLed("anzeigen.bib");
const RegisterClass<TBTDuoLED> kRegDuoLed("anzeigen.bib");
const RegisterClass<TBTLampe> kRegLampe("anzeigen.bib");
const RegisterClass<TBTLedBar> kRegLedBar("anzeigen.bib");
const RegisterClass<TBTLeuchtbalken> kRegLeuchtbalken("anzeigen.bib");
const RegisterClass<TBTZeiger> kRegZeiger("anzeigen.bib");
const RegisterClass<TBTNumDisplay> kRegNumDisplay("anzeigen.bib");
const RegisterClass<TBTHexDisplay> kRegHexDisplay("anzeigen.bib");
const RegisterClass<TBTTextDisplay> kRegTextDisplay("anzeigen.bib");
const RegisterClass<TBT7Segment> kReg7Segment("anzeigen.bib");
const RegisterClass<TBTASCII_Display> kRegAscii("anzeigen.bib");
const RegisterClass<TBTProjektor> kRegProjektor("anzeigen.bib");
const RegisterClass<TBTCounter> kRegCounter("anzeigen.bib");
const RegisterClass<TBTTabelle> kRegTabelle("anzeigen.bib");
const RegisterClass<TBTStopUhr> kRegStopUhr("uhren.bib");
const RegisterClass<TBTSchaltUhr> kRegSchaltUhr("uhren.bib");
const RegisterClass<TBTWochenSchaltuhr> kRegWoche("uhren.bib");
const RegisterClass<TBTTagesSchaltuhr> kRegTag("uhren.bib");

}  // namespace
}  // namespace telvarin
