// The device model, the hardware component, the device registry, storage
// and the hardware settings file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "core/clock_service.h"
#include "core/registry.h"
#include "core/runner.h"
#include "hardware/bt_hardware.h"
#include "hardware/dialogs.h"
#include "hardware/hardware_ini.h"
#include "hardware/io_com.h"
#include "hardware/serial_line_fake.h"
#include "tests/support/circuit_fixture.h"
#include "tests/support/damaged_copies.h"

namespace telvarin::hw {
namespace {

using test::CircuitFixture;

// The cases show the default mapping of 0 .. 5 onto 0 .. 255. For 2.5, 2.5 / 5 * 255 = 127.5,
// which rounds half to even to 128. Values of 5 and above give 255, values of 0 and below give 0.
TEST(RawMapping, ValueToRawClampsAndRoundsHalfToEven) {
  struct Case {
    Value value;
    uint16_t raw;
  } cases[] = {{2.5L, 128}, {6, 255}, {-1, 0}, {0, 0}, {5, 255}};
  for (const Case& c : cases) {
    TPin p;
    p.Value = c.value;
    EXPECT_EQ(ValueToRaw(p), c.raw) << static_cast<double>(c.value);
  }
  TPin p;
  // Going the other way, 51 / 255 * 5 = 1.0.
  RawToValue(p, 51);
  EXPECT_DOUBLE_EQ(static_cast<double>(p.Value), 1.0);
  // With a single raw code, ValueToRaw returns that code for any value.
  p.RawMax = p.RawMin = 7;  // one code: nothing to divide by
  EXPECT_EQ(ValueToRaw(p), 7);
}

TEST(RawMapping, HexToWord) {
  // Only the last four hex digits count ("12345" gives 0x2345). A non-hex digit reads as 0, so
  // "3G8" gives 0x308. WordToHex pads to four uppercase digits.
  EXPECT_EQ(HexToWord("378"), 0x0378);
  EXPECT_EQ(HexToWord("12345"), 0x2345);
  EXPECT_EQ(HexToWord("3G8"), 0x0308);
  EXPECT_EQ(HexToWord("abcd"), 0xABCD);
  EXPECT_EQ(WordToHex(0x378), "0378");
}

// Two output ports of 8 pins and an input port of 5.
class TTestDevice : public TIOInterface {
 public:
  // The ports are output, analog input, output. Only the input port gets pins added here.
  // RebuildPins must run after AddPin so the device's pin lists include the five new pins.
  TTestDevice() {
    Ports.push_back(std::make_unique<TDOutPort>());
    Ports.push_back(std::make_unique<TAInPort>());
    Ports.push_back(std::make_unique<TDOutPort>());
    for (int k = 0; k < 5; ++k) Ports[1]->AddPin("In " + std::to_string(k), "AI" + std::to_string(k), 0, 10, true);
    RebuildPins();
  }
  const char* ClassName() const override { return "TTestDevice"; }
  // For example, with out-pin 2 at 5, in-pin 2 reads 7.
  void MachEsJetzt() override {
    // Echo: in-pin k reads out-pin k of the first port.
    for (int k = 0; k < 5; ++k) Ports[1]->Pins[k].Value = Ports[0]->Pins[k].Value + k;
  }
};

// Sixteen inputs are the two output ports of eight pins each, and index 8 is the first pin of the
// second port. The five outputs are the analog inputs in reverse order. An in-pin index past the
// last pin gives the fixed text, and index -1 reads as 0.
TEST(HardwareComponent, PinsComeFromTheDeviceAndOutputsAreReversed) {
  TBTHardware hw;
  hw.SetInterface(std::make_unique<TTestDevice>());
  EXPECT_EQ(hw.InputCount, 16);
  EXPECT_EQ(hw.OutputCount, 5);
  EXPECT_EQ(hw.InputPins[8].Label, "DO0");  // the second output port
  EXPECT_EQ(hw.OutputPins[0].Label, "AI4");
  EXPECT_EQ(hw.OutputPins[4].Label, "AI0");
  EXPECT_EQ(hw.Interface()->InPinName(7), "Pin nicht vorhanden!");
  EXPECT_EQ(hw.Interface()->ReadPinValue(-1), 0);
}

// Output index 4 is in-pin 0 and index 0 is in-pin 4, because outputs are reversed. Open inputs
// send 5, so these read 5 + 0 = 5 and 5 + 4 = 9.
TEST(HardwareComponent, UnconnectedInputsSendFiveAndResultsArriveReversed) {
  CircuitFixture f;
  auto* hw = f.GetProject().Root.Add(std::make_unique<TBTHardware>());
  hw->SetInterface(std::make_unique<TTestDevice>());
  f.GetProject().Root.CreatePinStubs(*hw);
  f.Start();
  f.Step();
  EXPECT_EQ(CircuitFixture::Val(hw, 4), 5);  // in-pin 0: out-pin 0 (open, 5) + 0
  EXPECT_EQ(CircuitFixture::Val(hw, 0), 9);  // in-pin 4: 5 + 4
  f.Stop();
}

TEST(HardwareComponent, RegistryNamesAreMatchedWithoutRegardToCase) {
  // A bare hardware component has no device, no pins and its own help context.
  auto plain = ClassRegistry::Instance().Create("TBTHardware");
  auto* h = dynamic_cast<TBTHardware*>(plain.get());
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->Interface(), nullptr);
  EXPECT_EQ(h->HelpContext, 35500);
  EXPECT_EQ(h->InputCount + h->OutputCount, 0);

  // The lower-case name still finds the registered class and builds its device, prefix and pins.
  auto any = ClassRegistry::Instance().Create("tbtcom_sendvalue");
  auto* s = dynamic_cast<TBTHardware*>(any.get());
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->Interface()->ClassName(), "TComZahlSenden");
  EXPECT_EQ(s->Prefix, "CVS");
  EXPECT_EQ(s->HelpContext, 41000);
  EXPECT_EQ(s->InputPins[1].Label, "|SND");

  auto lpt = ClassRegistry::Instance().Create("tbtLPT");
  ASSERT_NE(dynamic_cast<TBTHardware*>(lpt.get()), nullptr);
  EXPECT_STREQ(static_cast<TBTHardware*>(lpt.get())->Interface()->ClassName(), "TLPTInterface");
  // An unknown class name throws StreamError rather than returning null.
  EXPECT_THROW(ClassRegistry::Instance().Create("TBTNoSuchDevice"), StreamError);
}

// Lets a test play the dialog. Answer edits the model and returns true for OK or false for Cancel.
struct CapturingHost : DialogHost {
  std::function<bool(DialogModel&)> Answer;
  bool Execute(DialogModel& m) override { return Answer(m); }
};

TEST(HardwareComponent, CancelledDialogRestoresPinTextsAndRanges) {
  TBTHardware hw;
  hw.SetInterface(std::make_unique<TSerRelais>());
  CapturingHost host;
  SetDialogHost(&host);
  // The card count and a pin text change, then Cancel. The device must keep one card (8 inputs)
  // and its original texts.
  host.Answer = [](DialogModel& m) {
    auto& d = dynamic_cast<TsRelDlg&>(m);
    d.SetCardCount(3);
    d.PinEdit1.SelectPort(0);
    d.PinEdit1.Descriptions[0] = "Pumpe";
    d.PinEdit1.SelectPort(1);
    return false;
  };
  hw.EditProperties();
  EXPECT_EQ(hw.InputCount, 8);
  EXPECT_EQ(hw.Interface()->OutPinName(0), "Relais 1");
  EXPECT_EQ(hw.Interface()->Ports[0]->Pins[0].Description, "Relais 1");

  // On OK with two cards there are 16 inputs. Pin 2 of port 1 is out-pin 8 + 2 = 10. ComIndex 4
  // becomes ComNumber 4.
  host.Answer = [](DialogModel& m) {
    auto& d = dynamic_cast<TsRelDlg&>(m);
    d.SetCardCount(2);
    d.ComIndex = 4;
    d.PinEdit1.SelectPort(1);
    d.PinEdit1.Descriptions[2] = "Pumpe";
    return true;
  };
  hw.EditProperties();
  // The host is a local variable, so it is unset before it goes out of scope.
  SetDialogHost(nullptr);
  EXPECT_EQ(hw.InputCount, 16);
  EXPECT_EQ(hw.Interface()->OutPinName(10), "Pumpe");
  EXPECT_EQ(static_cast<TSerRelais*>(hw.Interface())->ComNumber, 4);
}

// The dialog edits a copy: Cancel leaves the device as it was, also after
// the card count rebuilt its cards while the dialog was open; OK keeps the
// texts of the cards that stay.
TEST(HardwareComponent, DeviceDialogWorksOnACopyUntilOk) {
  const struct {
    bool ok;
    int cards;
  } cases[] = {{false, 1}, {true, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ok ? "OK" : "Cancel");
    TBTHardware hw;
    hw.SetInterface(std::make_unique<TSerRelais>());
    auto* relays = static_cast<TSerRelais*>(hw.Interface());
    // RebuildPins carries the new description into the device's pin names before the dialog opens.
    relays->Ports[0]->Pins[0].Description = "Pumpe";  // named before
    relays->RebuildPins();
    CapturingHost host;
    SetDialogHost(&host);
    host.Answer = [&](DialogModel& m) {
      auto& d = dynamic_cast<TsRelDlg&>(m);
      d.PinEdit1.SelectPort(0);
      d.PinEdit1.Descriptions[1] = "Luefter";
      d.SetCardCount(3);
      d.PinEdit1.SelectPort(2);
      d.PinEdit1.Descriptions[0] = "Licht";
      // Back on port 0, the earlier edits have survived both the port switch and the card rebuild.
      d.PinEdit1.SelectPort(0);
      EXPECT_EQ(d.PinEdit1.Descriptions[0], "Pumpe");
      EXPECT_EQ(d.PinEdit1.Descriptions[1], "Luefter");
      // The device itself is untouched while the dialog is open.
      EXPECT_EQ(relays->Ports[0]->Pins[1].Description, "Relais 2");  // not yet in the device
      return c.ok;
    };
    hw.EditProperties();
    SetDialogHost(nullptr);
    EXPECT_EQ(relays->KartenAnz(), c.cards);
    EXPECT_EQ(hw.InputCount, 8 * c.cards);
    EXPECT_EQ(relays->OutPinName(0), "Pumpe");
    EXPECT_EQ(relays->Ports[0]->Pins[0].Description, "Pumpe");
    EXPECT_EQ(relays->OutPinName(1), c.ok ? "Luefter" : "Relais 2");
    if (c.ok) {
      // Out-pin 16 is the first pin of the third card (2 * 8 + 0).
      EXPECT_EQ(relays->OutPinName(16), "Licht");
    }
  }
}

TEST(HardwareComponent, DeviceDialogRangesTakeEffectOnlyOnOk) {
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    auto o = ClassRegistry::Instance().Create("TBTADA8");
    auto* device = static_cast<TBTHardware&>(*o).Interface();
    int port = -1;
    // Uses the first port whose first pin has an editable range, so the test does not depend on
    // the order of this device's ports.
    for (std::size_t k = 0; k < device->Ports.size() && port < 0; ++k)
      if (!device->Ports[k]->Pins.empty() && device->Ports[k]->Pins[0].RangeEditable) port = static_cast<int>(k);
    ASSERT_GE(port, 0);
    const TPin before = device->Ports[port]->Pins[0];
    CapturingHost host;
    SetDialogHost(&host);
    host.Answer = [&](DialogModel& m) {
      auto& d = dynamic_cast<TCLabDlg&>(m);
      d.PinEdit1.SelectPort(port);
      d.PinEdit1.SelectPin(0);
      d.PinEdit1.RangeMinText = "-1";
      d.PinEdit1.RangeMaxText = "1e5000";  // no number: the pin editor's 0 .. 5
      d.PinEdit1.SelectPin(1);
      return ok;
    };
    o->EditProperties();
    SetDialogHost(nullptr);
    const TPin& after = device->Ports[port]->Pins[0];
    // On Cancel both ends equal the values copied before the dialog; on OK they become 0 .. 5.
    EXPECT_EQ(after.RangeMin, ok ? 0 : before.RangeMin);
    EXPECT_EQ(after.RangeMax, ok ? 5 : before.RangeMax);
  }
}

// A clock that moves one millisecond at every reading, so that a port's
// wait makes a known number of passes without real time.
struct SteppingClock : FakeClock {
  // At 1000 counts per second, each reading is one millisecond, so Wait(3) ends after a few
  // readings with no real time passing.
  SteppingClock() { frequency = 1000; }
  int64_t PerformanceCounter() override { return counter++; }
};

// Ports that pause in every exchange, as bus devices do; they note how
// many exchanges run inside each other.
struct PausingPort : TIOPort {
  explicit PausingPort(int& active, int& deepest) : active_(active), deepest_(deepest) {}
  void MachEsJetzt() override {
    // deepest keeps the highest number of exchanges running at the same moment.
    deepest_ = std::max(deepest_, ++active_);
    Wait(3);
    --active_;
  }
  int& active_;
  int& deepest_;
};

struct PausingDevice : TIOInterface {
  PausingDevice() {
    for (int k = 0; k < 3; ++k) Ports.push_back(std::make_unique<PausingPort>(active, deepest));
    RebuildPins();
  }
  void MachEsJetzt() override {
    // Counts every exchange, including those the background steps start while a port waits.
    ++exchanges;
    TIOInterface::MachEsJetzt();
  }
  int active = 0, deepest = 0, exchanges = 0;
};

// While a port waits, the circuit goes on stepping (the waiting port is
// skipped); a port that waits inside such a background step does not start
// another one, so exchanges nest two deep at most, however many ports wait.
TEST(HardwareComponent, PortWaitKeepsTheCircuitSteppingOneLevelDeep) {
  SteppingClock clock;
  // The clock is global. The inner block destroys the fixture before the clock is unset, so
  // nothing reads a clock that is gone.
  SetClock(&clock);
  {
    CircuitFixture f;
    auto* hw = f.AddAs<TBTHardware>("TBTRelaisSeriell");
    auto owned = std::make_unique<PausingDevice>();
    PausingDevice* device = owned.get();
    hw->SetInterface(std::move(owned));
    f.Start();
    const int before = device->exchanges;
    f.Step();
    // More than one exchange during a single Step shows that the circuit stepped while a port
    // waited.
    EXPECT_GT(device->exchanges - before, 1);  // background steps ran
    EXPECT_EQ(device->deepest, 2);
    EXPECT_EQ(device->active, 0);
    f.Stop();
  }
  SetClock(nullptr);
}

// On virtual time a pause lasts the steps its time takes: each pass of the
// wait moves the run's clock (a run with --step-time used to hang in the
// first pause). The pause nested in a background step ends as well.
TEST(HardwareComponent, PauseEndsOnVirtualTime) {
  VirtualClock clock(LocalTime{});
  SetClock(&clock);
  {
    CircuitFixture f;
    auto* hw = f.AddAs<TBTHardware>("TBTRelaisSeriell");
    auto owned = std::make_unique<PausingDevice>();
    PausingDevice* device = owned.get();
    hw->SetInterface(std::move(owned));
    SimulationRunner runner(f.Root());
    // The counter runs in nanoseconds, so 100'000 per step is 0.1 ms.
    runner.UseVirtualTime(&clock, 100'000);  // 0.1 ms per step
    ASSERT_TRUE(runner.Start());
    const int64_t before = clock.PerformanceCounter();
    EXPECT_EQ(runner.Loop(2), 2u);
    EXPECT_EQ(device->deepest, 2);
    EXPECT_EQ(device->active, 0);
    // Three ports pausing 3 ms each, twice: at least 18 ms went by.
    EXPECT_GE(clock.PerformanceCounter() - before, 18'000'000);
    runner.Stop();
    const int64_t stopped = clock.PerformanceCounter();
    // Once the run is stopped, letting pause time pass must not move the clock.
    LetPauseTimePass();  // no passage after the run
    EXPECT_EQ(clock.PerformanceCounter(), stopped);
  }
  SetClock(nullptr);
}

// Every device of this family, stored and read again, writes the same bytes.
TEST(HardwareStorage, DevicesComeBackByteIdentical) {
  CircuitFixture f;
  FakeSerialPorts fake;
  // Each device is set away from its defaults, so the byte comparison covers its stored fields.
  auto* send = f.AddAs<TBTHardware>("TBTCOM_SendText");
  auto* seq = static_cast<TComInterface*>(send->Interface());
  seq->SetComNumber(3);
  seq->SetLine(11, 0, 4, 0);
  seq->SetPrefixText("\"AB\" 13");
  static_cast<TComBytefolgeOutPort*>(seq->ComPort())->Sequences[6] = "$41 $42";
  auto* value = f.AddAs<TBTHardware>("TBTCOM_SendValue");
  static_cast<TComZahlOutPort*>(static_cast<TComInterface*>(value->Interface())->ComPort())->FormatFlags = 3;
  auto* recv = f.AddAs<TBTHardware>("TBTCOM_ReceiveValue");
  static_cast<TComZahlInPort*>(static_cast<TComInterface*>(recv->Interface())->ComPort())->SetSyncText("$0A");
  f.Add("TBTCOM_ReceiveByte");
  f.Add("TBTCOM_SendByte");
  auto* relais = f.AddAs<TBTHardware>("TBTRelaisSeriell");
  static_cast<TSerRelais*>(relais->Interface())->SetKartenAnz(3);
  relais->UpdatePins();
  auto* comd = f.AddAs<TBTHardware>("TBTCOMD");
  comd->Interface()->Address = 2;
  comd->Interface()->PropagateAddress();
  f.Add("TBTRelaiskarte");

  const std::vector<uint8_t> first = SaveProjectBytes(f.GetProject());
  auto again = test::RoundTrip(f.GetProject());
  const std::vector<uint8_t> second = SaveProjectBytes(*again);
  ASSERT_EQ(second.size(), first.size());
  // The sizes were asserted equal first, so std::mismatch can read second as far as first. Its
  // offset names the first differing byte.
  EXPECT_TRUE(second == first) << "first difference at byte "
                               << std::mismatch(first.begin(), first.end(), second.begin()).first - first.begin();
  std::vector<TBTHardware*> devices;
  for (const auto& o : again->Root.Objects)
    if (auto* h = dynamic_cast<TBTHardware*>(o.get())) devices.push_back(h);
  // Loaded in stored order: the text sender is first and the relay device with three cards is
  // sixth.
  ASSERT_EQ(devices.size(), 8u);
  auto* loaded = devices[0];
  ASSERT_NE(loaded, nullptr);
  auto* l = static_cast<TComInterface*>(loaded->Interface());
  EXPECT_EQ(l->Mode(), 1);
  EXPECT_EQ(l->ComNumber, 3);
  EXPECT_EQ(l->PrefixText(), "\"AB\" 13");
  EXPECT_EQ(static_cast<TComBytefolgeOutPort*>(l->ComPort())->Sequences[6], "$41 $42");
  auto* r = devices[5];
  // Three cards of eight give 24 inputs, and index 9 lies on the second card.
  EXPECT_EQ(r->InputCount, 24);
  EXPECT_EQ(r->InputPins[9].Label, "2K2");
}

TEST(HardwareStorage, ComPortOfOlderVersionsLoadsAsComNumber) {
  struct Case {
    uint16_t stored, loaded;
  } cases[] = {{1016, 1}, {760, 2}, {1000, 3}, {744, 4}, {5, 5}, {20, 0}, {999, 0}};
  // Each stored address comes back as the listed COM number. For example, 5 stays 5, while 20 and
  // 999 load as 0.
  for (const Case& c : cases) {
    TCOM_D d;
    d.Address = c.stored;
    // Removing the last pin makes a record with one pin fewer. Reading it back must still give
    // three pins.
    d.Ports[0]->Pins.pop_back();  // stored before the TXD pin existed
    d.RebuildPins();
    TWriter w;
    d.WriteData(w);
    TCOM_D back;
    TReader rd(w.Bytes());
    back.ReadData(rd);
    EXPECT_EQ(back.Address, c.loaded) << c.stored;
    EXPECT_EQ(back.Ports[0]->Pins.size(), 3u);
    EXPECT_EQ(back.OutPinCount, 3);
  }
}

TEST(HardwareStorage, TruncatedRecordEndsTheLoadWithoutCrashing) {
  CircuitFixture f;
  f.Add("TBTCOM_SendText");
  std::vector<uint8_t> bytes = SaveProjectBytes(f.GetProject());
  // The record is cut at half its length, 40 bytes short and 400 bytes short. Each cut must end
  // the load with an exception.
  for (std::size_t cut : {bytes.size() / 2, bytes.size() - 40, bytes.size() - 400}) {
    std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
    Project p;
    EXPECT_ANY_THROW(LoadProjectBytes(part, p));
  }
}

TEST(HardwareIni, SectionsNumberCircuitsDepthFirstAndReadBack) {
  CircuitFixture f;
  auto* a = f.AddAs<TBTHardware>("TBTCOM_SendByte");
  static_cast<TSerialInterface*>(a->Interface())->SetComNumber(2);
  auto* lpt = f.AddAs<TBTHardware>("TBTRelaiskarte");
  lpt->Interface()->Address = 1;
  IniFile ini;
  WriteHardwareIni(f.Root(), ini);
  // Sections are named by the circuit's number and the device's name. They are separated by a
  // blank line and use CR LF line ends.
  EXPECT_EQ(ini.Text(),
            "[1.CBS1]\r\nName=serielle Schnittstelle\r\nCOM=2\r\n\r\n"
            "[1.PREL2]\r\nName=LPT-Relaiskarte\r\nLPT=1\r\n");

  // The file is written under the test temp folder and removed once it has been read.
  const std::string path = ::testing::TempDir() + "/HARDWARE.INI";
  IniFile changed = IniFile::FromText(ini.Text());
  changed.WriteString("1.CBS1", "COM", "7");
  changed.WriteString("1.PREL2", "LPT", "9");  // clamped to the last LPT
  ASSERT_TRUE(changed.SaveAs(path));
  ASSERT_TRUE(LoadHardwareIni(f.Root(), path));
  std::remove(path.c_str());
  EXPECT_EQ(static_cast<TSerialInterface*>(a->Interface())->ComNumber, 7);
  EXPECT_EQ(lpt->Interface()->Address, 3);
}

// Damaged copies of a hardware settings file: the devices take what they
// can, and what they then write reads into fresh devices the same.
TEST(HardwareIni, DamagedFilesReadAndWriteStably) {
  // Every fixture gets the same three devices in the same order, so the sections of a damaged copy
  // meet matching devices.
  auto devices = [](CircuitFixture& f) {
    static_cast<TSerialInterface*>(f.AddAs<TBTHardware>("TBTCOM_SendByte")->Interface())->SetComNumber(2);
    f.AddAs<TBTHardware>("TBTRelaiskarte");
    f.AddAs<TBTHardware>("TBTCOM_ReceiveByte");
  };
  CircuitFixture original;
  devices(original);
  IniFile good;
  WriteHardwareIni(original.Root(), good);
  test::ForEachDamagedCopy(
      good.Text(),
      [&](const std::string& bytes) {
        CircuitFixture once, twice;
        devices(once);
        devices(twice);
        ReadHardwareIni(once.Root(), IniFile::FromText(bytes));
        IniFile a, b;
        WriteHardwareIni(once.Root(), a);
        ReadHardwareIni(twice.Root(), IniFile::FromText(a.Text()));
        WriteHardwareIni(twice.Root(), b);
        // The second write is compared with the first, not with the undamaged text, because damage
        // may change values.
        ASSERT_EQ(b.Text(), a.Text()) << bytes;
      },
      1000);
}

TEST(HardwareOverview, RowsEditAndWriteBack) {
  CircuitFixture empty;
  THardware_Dlg none;
  none.Fill(empty.Root());
  // An empty circuit still shows one placeholder row, and the change button is disabled.
  ASSERT_EQ(none.Rows.size(), 1u);
  EXPECT_EQ(none.Rows[0].Section, "-");
  EXPECT_FALSE(none.ChangeEnabled);

  CircuitFixture f;
  auto* a = f.AddAs<TBTHardware>("TBTCOM_ReceiveByte");
  static_cast<TSerialInterface*>(a->Interface())->SetComNumber(2);
  THardware_Dlg d;
  d.Fill(f.Root());
  ASSERT_EQ(d.Rows.size(), 1u);
  EXPECT_EQ(d.Rows[0].Kind, "COM");
  EXPECT_EQ(d.Rows[0].Value, "2");
  // The row editor opens on the device's COM number and offers twenty ports.
  TCLabDlg edit = d.EditRow(0);
  EXPECT_EQ(edit.ComIndex, 2);
  EXPECT_EQ(edit.ComListe.size(), 20u);
  edit.ComIndex = 5;
  // ApplyRowEdit only changes the dialog's rows; the device's COM number changes at Ok.
  d.ApplyRowEdit(0, edit);
  d.Ok(f.Root());
  EXPECT_EQ(static_cast<TSerialInterface*>(a->Interface())->ComNumber, 5);
}

}  // namespace
}  // namespace telvarin::hw
