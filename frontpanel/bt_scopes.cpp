// The oscilloscope and the logic analyser: components with an instrument window.
#include <algorithm>

#include "core/language.h"
#include "core/registry.h"
#include "core/stream.h"
#include "frontpanel/bt_front.h"
#include "frontpanel/scopes.h"

namespace telvarin {
namespace {

class TBT_Scope : public TBTFront {
 public:
  TBT_Scope() {
    Setup(*this, "TFP_Scope", "SCP", Tr("2-Kanal-Scope", "2-Channel-Scope"), 18075);
    Pins({"A", "B", "Trg"}, {});
  }
  const char* ClassName() const override { return "TBT_Scope"; }
  void SaveData(TWriter& w) const override {
    TBTFront::SaveData(w);
    const_cast<TBT_Scope*>(this)->Fields(FieldIO(w));
  }
  void LoadData(TReader& r, int version) override {
    TBTFront::LoadData(r, version);
    Fields(FieldIO(r, version));
  }
  // The instrument window's settings.
  int32_t WinLeft = 40, WinTop = 40, WinWidth = 400, WinHeight = 310;
  int32_t TimeBaseIndex = 0, TriggerIndex = 0;
  bool TriggerPositiv = true;
  Extended10 TriggerLevel = EncodeExtended(0.0001L);
  int32_t RangeAIndex = 18, RangeBIndex = 18, FarbStil = 0;

 private:
  void Fields(FieldIO&& io) {
    io.Integer(WinLeft);
    io.Integer(WinTop);
    io.Integer(WinWidth);
    io.Integer(WinHeight);
    io.Integer(TimeBaseIndex);
    io.Integer(TriggerIndex);
    io.Boolean(TriggerPositiv);
    io.Float(TriggerLevel);
    io.Integer(RangeAIndex);
    io.Integer(RangeBIndex);
    io.Integer(FarbStil);
  }
};

class TBT_Analyser : public TBTFront {
 public:
  TBT_Analyser() {
    Setup(*this, "TFP_Analyser", "AN", Tr("8-Kanal-Analyser", "Logic analyser"), 18080);
    WantsTimer = true;
    Pins({"D0", "D1", "D2", "D3", "D4", "D5", "D6", "D7", "|Trg", "|Ext"}, {});
    // A component without a window stores the defaults.
    for (int i = 0; i < 8; ++i) {
      RawText<31> name("Data " + std::to_string(i));
      std::copy(name.Bytes.begin(), name.Bytes.end(), Block.begin() + 31 * i);
    }
    Block[248] = 1;  // Sys mode
    Block[255] = 40;  // window left
    Block[257] = 40;  // window top
    Colours.fill(colours::kGreen);
  }
  const char* ClassName() const override { return "TBT_Analyser"; }
  void SaveData(TWriter& w) const override {
    TBTFront::SaveData(w);
    const_cast<TBT_Analyser*>(this)->Fields(FieldIO(w));
  }
  void LoadData(TReader& r, int version) override {
    TBTFront::LoadData(r, version);
    Fields(FieldIO(r, version));
  }
  // Channel names, clock modes and indices, window position: kept as stored.
  std::array<uint8_t, 260> Block{};
  int32_t TriggerIndex = 0, WinWidth = 400, WinHeight = 310;
  bool Fill = false;
  std::array<Colour, 8> Colours{};

 private:
  void Fields(FieldIO&& io) {
    io.Raw(Block);
    if (io.Version() < 3) {
      if (io.Reading()) {
        TriggerIndex = 0;
        Fill = false;
        WinWidth = 300;
        WinHeight = 165;
        Colours.fill(colours::kGreen);
      }
      return;
    }
    io.Integer(TriggerIndex);
    io.Integer(WinWidth);
    io.Integer(WinHeight);
    io.Boolean(Fill);
    for (Colour& c : Colours) io.Raw(c);
  }
};

const RegisterClass<TBT_Scope> kRegScope("anzeigen.bib");
const RegisterClass<TBT_Analyser> kRegAnalyser("anzeigen.bib");

}  // namespace
}  // namespace telvarin
