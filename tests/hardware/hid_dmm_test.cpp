// The USB multimeter through the in-process HID fake: the device list and
// which device is meant, the frames and their units, the exchange on the
// poll timer, failures, the stored form and the dialog.
#include <gtest/gtest.h>

#include <functional>

#include "core/clock_service.h"
#include "core/ini_file.h"
#include "core/timer_service.h"
#include "hardware/bt_hardware.h"
#include "hardware/hid_dmm.h"
#include "hardware/hid_fake.h"
#include "tests/support/circuit_fixture.h"

namespace telvarin::hw {
namespace {

// The ids every meter added through AddMeter carries; the list marks a device as the meter only
// when both match, as the hidraw2 entry below with product 0x1235 shows.
constexpr uint16_t kVendor = 0x0925;
constexpr uint16_t kProduct = 0x1234;

// One display of a frame: sign and point bits, four digits as nibbles.
struct Display {
  uint8_t Flags = 0;
  // Frame writes the upper byte of Digits first, so the first two digits come before the last two.
  uint16_t Digits = 0;
};

// The 18 bytes of two reports (each with report id 0 first), the second
// ending with the frame mark.
std::vector<uint8_t> Frame(uint8_t function, Display d1, Display d2 = {}, Display d3 = {}) {
  // Bytes 0 and 9 stay 0 as the report ids of the two 9-byte halves Deliver cuts; bytes 2, 11 and
  // 14 to 16 are never set. Example: Frame(0x01, {0x06, 0x1234}) gives f[1]=0x06, f[3]=0x12,
  // f[4]=0x34, f[6]=0x01 and f[17]=0xFA.
  std::vector<uint8_t> f(18, 0);
  auto put = [&f](int flags, int digits, Display d) {
    f[flags] = d.Flags;
    f[digits] = static_cast<uint8_t>(d.Digits >> 8);
    f[digits + 1] = static_cast<uint8_t>(d.Digits & 0xFF);
  };
  put(1, 3, d1);
  put(5, 7, d2);
  put(10, 12, d3);
  // The function byte sits between the second display's flags and digits; put never writes index
  // 6, so the order of these lines does not matter.
  f[6] = function;
  f[17] = 0xFA;
  return f;
}

void Deliver(FakeHidDevice& device, const std::vector<uint8_t>& frame) {
  // Each 9 bytes become one pending report, so an 18-byte frame arrives as two reads; std::min
  // keeps a last part shorter than 9 bytes from reaching past the end.
  for (std::size_t at = 0; at < frame.size(); at += 9)
    device.Pending.emplace_back(frame.begin() + static_cast<std::ptrdiff_t>(at),
                                frame.begin() + static_cast<std::ptrdiff_t>(std::min(at + 9, frame.size())));
}

// A lone 9-byte report with id 0; 0xFA as last makes it end a frame, any other value leaves the
// frame open.
std::vector<uint8_t> Report(uint8_t last) { return {0, 0x11, 0, 0x22, 0x33, 0, 0x01, 0x44, last}; }

// The bytes the meter must write at the start of a run and on each period that sends a request.
const std::vector<uint8_t> kRequest = {0x00, 0x41, 0x41};

// The meter chosen as the dialog chooses it: entry `entry` of the list.
void Choose(THID_DMM& meter, int entry) {
  // getKonfigData fills the dialog's list, so ComIndex indexes the same list ApplyDialog reads;
  // Dialog is set back to nullptr because dlg is local and ends with this function.
  THIDDlg dlg;
  meter.Dialog = &dlg;
  meter.getKonfigData();
  dlg.ComIndex = entry;
  meter.ApplyDialog();
  meter.Dialog = nullptr;
}

struct HidMeter : ::testing::Test {
  // Installs the fake clock for the test's whole life, so timers see only the time Period
  // advances; the destructor removes it before clock is destroyed.
  HidMeter() { SetClock(&clock); }
  ~HidMeter() override { SetClock(nullptr); }

  FakeHidDevice& AddMeter(const std::string& path) { return hid.Add(kVendor, kProduct, path, "USB DMM"); }
  // One poll period of the timer service.
  void Period(int count = 1) {
    // Poll runs only after each 0.2 s advance, so timers see the time already moved.
    for (int i = 0; i < count; ++i) {
      clock.AdvanceSeconds(0.2);
      Timers().Poll();
    }
  }
  static void Start(THID_DMM& m) {
    // BeforeRun comes first: it finds the chosen device again (FindDevice is checked right after
    // it below), and SimStart then opens it and writes the first request.
    m.BeforeRun();
    m.SimStart();
  }
  // Reads the pin right after the channel pins; the tests expect 5 there while no reading has come
  // or the device failed, and 0 once a frame was read.
  static Value ErrorPin(const THID_DMM& m) { return m.DmmPort().ReadPinValue(m.Meter().KanalAnz()); }

  FakeClock clock;
  FakeHid hid;
};

// ---- the device list --------------------------------------------------------------------

TEST_F(HidMeter, DeviceListBeginsWithKeinAndMarksMetersByTheirPosition) {
  THID_DMM m;
  m.EnumerateDevices();
  ASSERT_EQ(m.DeviceList.size(), 1u);  // no devices: "Kein" only
  EXPECT_EQ(m.DeviceList[0].DeviceText, "Kein");

  // Only a device with a Description shows it in parentheses; the others show the plain "USB input
  // device" text.
  hid.Add(0x046D, 0xC31C, "/dev/hidraw0", "Keyboard").Description = "USB input device (Maker)";
  AddMeter("/dev/hidraw1");
  hid.Add(kVendor, 0x1235, "/dev/hidraw2", "Other");  // same vendor, other product: not marked
  // The literal is split so the hex escape ends before the letter e, which would otherwise be read
  // as one more hex digit; the same holds for "\xB0" "C" below.
  AddMeter("/dev/hidraw3").Product = "Gr\xC3\xBC\xC3\x9F" "e";  // UTF-8 from the system, Windows-1252 in the list
  m.EnumerateDevices();
  // The number in brackets is the entry's own index in this list, counting "Kein" as 0: hidraw1 is
  // entry 2 and hidraw3 entry 4.
  const std::vector<std::string> texts = {"Kein", "USB input device (Maker): Keyboard",
                                          "USB input device: USB DMM[2] = M-3890D USB", "USB input device: Other",
                                          "USB input device: Gr\xFC\xDF" "e[4] = M-3890D USB"};
  ASSERT_EQ(m.DeviceList.size(), texts.size());
  for (std::size_t k = 0; k < texts.size(); ++k) EXPECT_EQ(m.DeviceList[k].DeviceText, texts[k]) << k;
  // The "Kein" entry carries zero ids and an empty path, so choosing it names no device.
  EXPECT_EQ(m.DeviceList[0].VendorID, 0);
  EXPECT_EQ(m.DeviceList[0].DevicePath, "");
  EXPECT_EQ(m.DeviceList[3].DevicePath, "/dev/hidraw2");
}

// Two meters with the same ids: the second one chosen is index 2, and it is
// found again only while two such devices are present.
TEST_F(HidMeter, SecondOfTwoEqualMetersIsStoredAsIndexTwo) {
  hid.Add(0x046D, 0xC31C, "/dev/hidraw0", "Keyboard");
  FakeHidDevice& first = AddMeter("/dev/hidraw1");
  FakeHidDevice& second = AddMeter("/dev/hidraw2");
  THID_DMM m;
  // The list is Kein, keyboard, hidraw1, hidraw2, so entry 3 is the second meter and is stored as
  // index 2 among devices with these ids.
  Choose(m, 3);
  EXPECT_EQ(m.Address, 2);
  EXPECT_EQ(m.Device.DeviceIndex, 2);
  EXPECT_EQ(m.Device.VendorID, kVendor);
  EXPECT_EQ(m.Device.ProductID, kProduct);

  // Opening goes by the stored index: the second meter is opened and the first is never touched.
  Start(m);
  EXPECT_EQ(second.Opens, 1);
  EXPECT_EQ(first.Opens, 0);
  m.SimStop();

  // With one meter left there is no second of its kind: FindDevice gives 0, nothing is opened and
  // the error pin is 5.
  first.Present = false;
  m.BeforeRun();
  EXPECT_EQ(m.FindDevice(), 0);
  m.SimStart();
  EXPECT_EQ(ErrorPin(m), 5);
  EXPECT_EQ(second.Opens, 1);  // the one left is the first of its kind, not the chosen
  m.SimStop();

  // Two meters again, hidraw2 and hidraw5: index 2 now names hidraw5, at list entry 3, not the
  // device first chosen.
  AddMeter("/dev/hidraw5");
  m.BeforeRun();
  EXPECT_EQ(m.FindDevice(), 3);  // entry 3 is now the second meter present
  EXPECT_EQ(m.DeviceList[3].DevicePath, "/dev/hidraw5");
}

// ---- frames -------------------------------------------------------------------------------

struct FrameCase {
  const char* Name;
  std::vector<uint8_t> Bytes;
  // Channel[0] to Channel[2] are the three displays; Channel[3] is the overrange pin, 5 only in
  // the overrange case.
  double Channel[4];
  const char* Shown;
};

TEST_F(HidMeter, FramesDecodeDisplaysPointsUnitsAndOverrange) {
  // Traced: in the first case display 1 with flags 0x06 and digits 1,2,3,4 shows as "1.234 V" and
  // channel 1 reads 1.234; in "negative millivolts" the shown -01.23 mV reads as -0.00123 on
  // channel 1.
  const FrameCase cases[] = {
      {"volts, points of the three kinds", Frame(0x01, {0x06, 0x1234}, {0x04, 0x5678}, {0x02, 0x0500}),
       {1.234, 56.78, 50.0, 0}, "1.234 V"},
      {"negative millivolts", Frame(0x00, {0x05, 0x0123}, {0x01, 0x0009}, {0x03, 0x4321}),
       {-0.00123, -9, -0.4321, 0}, "-01.23 mV"},
      {"kilo-ohms", Frame(0x21, {0x04, 0x1000}), {10000, 0, 0, 0}, "10.00 kOhm"},
      {"mega-ohms", Frame(0x22, {0x06, 0x1500}), {1.5e6, 0, 0, 0}, "1.500 MOhm"},
      {"current with its second and third display", Frame(0x60, {0x00, 0x0012}, {0x02, 0x0125}, {0x06, 0x0500}),
       {12e-6, 12.5e-6, 500, 0}, "0012 uA"},
      {"megahertz", Frame(0x91, {0x02, 0x0123}, {0x06, 0x1000}, {0x00, 0x0230}), {12.3e6, 1e6, 230, 0}, "012.3 MHz"},
      {"degrees", Frame(0xE3, {0x00, 0x0023}, {0x00, 0x0073}, {0x00, 0x0073}), {23, 73, 73, 0}, "0023 \xB0" "C"},
      {"decibels on the second display", Frame(0xF6, {0x00, 0x0001}, {0x01, 0x0020}, {0x06, 0x1000}),
       {1, -20, 1000, 0}, "0001 V"},
      {"blank unit", Frame(0xE4, {0x02, 0x0120}, {}, {0x00, 0x0007}), {12.0, 0, 7, 0}, "012.0  "},
      {"unknown function: no unit", Frame(0x77, {0x00, 0x1234}), {1234, 0, 0, 0}, "1234 "},
      {"overrange digit", Frame(0x01, {0x04, 0x0F00}, {0x00, 0x0001}), {0, 1, 0, 5}, "0?.00 V"},
      {"digits beyond 9 are no number", Frame(0x01, {0x00, 0x12A4}), {0, 0, 0, 0}, "12:4 V"},
  };
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case gets its own fake device, so reports left by one case are never read by the next.
    FakeHidDevice& dev = AddMeter(std::string("/dev/") + c.Name);
    THID_DMM m;
    const std::unique_ptr<HidDevice> handle = hid.Open(dev.Path);
    m.Meter().Handle = handle.get();
    // Every channel starts at 9, so a channel the frame fails to rewrite shows 9 instead of the
    // expected value, zeros included.
    m.Meter().Values = {9, 9, 9, 9};
    Deliver(dev, c.Bytes);
    // The first ReadReport takes only the first 9-byte half; the frame decodes on the second,
    // whose last byte is 0xFA.
    EXPECT_TRUE(m.Meter().ReadReport());
    EXPECT_FALSE(m.Meter().Answered);  // half a frame
    EXPECT_TRUE(m.Meter().ReadReport());
    EXPECT_TRUE(m.Meter().Answered);
    for (int ch = 0; ch < 4; ++ch) EXPECT_DOUBLE_EQ(m.Meter().GetChannelValue(ch + 1), c.Channel[ch]) << "channel " << ch + 1;
    EXPECT_EQ(m.Meter().DisplayText, c.Shown);
    // Channel 5 lies past the four values and reads 0.
    EXPECT_EQ(m.Meter().GetChannelValue(5), 0);
    // Cleared before handle is destroyed at the end of the iteration, so m never keeps a pointer
    // to a closed device.
    m.Meter().Handle = nullptr;
  }
}

// Two reports, the second ending FA, are a frame; three without FA are 27
// bytes, which is no frame: they are dropped, and the next FA report alone
// is too short to decode.
TEST_F(HidMeter, ReportsGatherIntoFramesAndOverlongTextsAreDropped) {
  FakeHidDevice& dev = AddMeter("/dev/hidraw0");
  THID_DMM m;
  std::unique_ptr<HidDevice> handle = hid.Open(dev.Path);
  THIDMultimeter& meter = m.Meter();
  meter.Handle = handle.get();

  // ReadReport returns false when no report is pending.
  EXPECT_FALSE(meter.ReadReport());  // none pending: nothing waits
  for (int i = 0; i < 2; ++i) dev.Pending.push_back(Report(0x00));
  meter.ReadReport();
  meter.ReadReport();
  // Two reports without 0xFA stay gathered: 2 × 9 = 18 bytes.
  EXPECT_EQ(meter.RxText.size(), 18u);
  EXPECT_FALSE(meter.Answered);
  dev.Pending.push_back(Report(0x00));
  // A third report makes 27 bytes, longer than a frame, so all gathered text is dropped.
  meter.ReadReport();
  EXPECT_EQ(meter.RxText.size(), 0u);
  // This 0xFA report alone is 9 bytes, too short to decode: nothing is answered and the text is
  // cleared.
  dev.Pending.push_back(Report(0xFA));
  meter.ReadReport();
  EXPECT_FALSE(meter.Answered);
  EXPECT_EQ(meter.RxText.size(), 0u);

  // A whole frame after the drop decodes normally: flags 0 and digits 0,0,4,2 read as 42.
  Deliver(dev, Frame(0x01, {0x00, 0x0042}));
  meter.ReadReport();
  meter.ReadReport();
  EXPECT_TRUE(meter.Answered);
  EXPECT_DOUBLE_EQ(meter.GetChannelValue(1), 42);
  meter.Handle = nullptr;
}

// ---- the exchange -------------------------------------------------------------------------

TEST_F(HidMeter, StartRequestsThenDropsStaleReportsThenPollsEveryPeriod) {
  FakeHidDevice& dev = AddMeter("/dev/hidraw0");
  THID_DMM m;
  Choose(m, 1);
  // The first period must throw this stale answer away, not decode it.
  Deliver(dev, Frame(0x01, {0x00, 0x0666}));  // queued before the run
  Start(m);
  // Start writes one request at once; the error pin stays 5, as no answer came yet.
  ASSERT_EQ(dev.Written.size(), 1u);
  EXPECT_EQ(dev.Written[0], kRequest);
  EXPECT_EQ(ErrorPin(m), 5);

  // The first period flushes the queued reports, the stale 0666 frame among them, and sends
  // nothing.
  Period();
  EXPECT_EQ(dev.Flushes, 1);
  EXPECT_TRUE(dev.Pending.empty());
  EXPECT_EQ(dev.Written.size(), 1u);

  Period();  // no answer yet: the tick ends without data
  // From the second period on, each period writes one request.
  EXPECT_EQ(dev.Written.size(), 2u);
  EXPECT_EQ(ErrorPin(m), 5);

  // Two answers pending at one tick: both are taken, the later one stands.
  Deliver(dev, Frame(0x01, {0x06, 0x1000}));
  Deliver(dev, Frame(0x01, {0x06, 0x2000}));
  Period();
  EXPECT_EQ(dev.Written.size(), 3u);
  EXPECT_EQ(dev.Written.back(), kRequest);
  EXPECT_TRUE(dev.Pending.empty());
  // Channel 1 shows 2.0 from the later frame (flags 0x06, digits 2000), and the error pin drops to
  // 0 now that an answer came.
  EXPECT_DOUBLE_EQ(m.DmmPort().ReadPinValue(0), 2.0);
  EXPECT_EQ(ErrorPin(m), 0);

  // SimStop closes the device, leaving no handles, and stops the polling: three more periods write
  // nothing.
  m.SimStop();
  EXPECT_EQ(dev.Handles, 0);
  Period(3);
  EXPECT_EQ(dev.Written.size(), 3u);
}

TEST_F(HidMeter, RefusedRequestZeroesChannelsAndSetsTheErrorPin) {
  const struct {
    const char* Name;
    // Break turns the working device into a failing one during the run.
    std::function<void(FakeHidDevice&)> Break;
  } cases[] = {
      {"write refused", [](FakeHidDevice& d) { d.WritesFail = true; }},
      {"device unplugged", [](FakeHidDevice& d) { d.Present = false; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    FakeHidDevice& dev = AddMeter(std::string("/dev/") + c.Name);
    THID_DMM m;
    // List entry 0 is "Kein", so the device count is the list index of the device added last: 1 in
    // the first case, 2 in the second.
    Choose(m, static_cast<int>(hid.Enumerate().size()));  // the meter just added
    Start(m);
    // The first period flushes; the frame then answers the request of the second.
    Period();
    Deliver(dev, Frame(0x01, {0x00, 0x0005}, {0x00, 0x0006}, {0x00, 0x0007}));
    Period();
    // ASSERT ends the case if the meter never read, so the zeros below come from the failure and
    // not from a meter that never worked.
    ASSERT_DOUBLE_EQ(m.DmmPort().ReadPinValue(2), 7);
    ASSERT_EQ(ErrorPin(m), 0);
    c.Break(dev);
    // One failed exchange is enough: all four channel pins fall to 0 and the error pin rises to 5.
    Period();
    for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(m.DmmPort().ReadPinValue(ch), 0);
    EXPECT_EQ(ErrorPin(m), 5);
    m.SimStop();
  }
}

TEST_F(HidMeter, DeviceThatDoesNotOpenLeavesNothingPolledAndErrorFive) {
  const struct {
    const char* Name;
    std::function<void(FakeHidDevice&)> Spoil;
  } cases[] = {
      {"refuses to open", [](FakeHidDevice& d) { d.Openable = false; }},
      {"gone before the run", [](FakeHidDevice& d) { d.Present = false; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    FakeHidDevice& dev = AddMeter(std::string("/dev/") + c.Name);
    THID_DMM m;
    Choose(m, static_cast<int>(hid.Enumerate().size()));  // the meter just added
    // Spoiled after choosing, so the stored choice still names the device; only opening fails.
    c.Spoil(dev);
    Start(m);
    // No handle after Start: the periods below write nothing and the delivered frame is never
    // read.
    EXPECT_EQ(m.Handle(), nullptr);
    Deliver(dev, Frame(0x01, {0x00, 0x0005}));
    Period(3);
    EXPECT_TRUE(dev.Written.empty());
    EXPECT_EQ(m.DmmPort().ReadPinValue(0), 0);
    EXPECT_EQ(ErrorPin(m), 5);
    m.SimStop();
  }
}

// ---- stored form --------------------------------------------------------------------------

TEST_F(HidMeter, StoredFormIsTheRecordThenBothIdsAsRawBytesLowFirst) {
  AddMeter("/dev/hidraw0");
  AddMeter("/dev/hidraw1");
  THID_DMM m;
  // The list is Kein, hidraw0, hidraw1: entry 2 is the second meter, so the address stored is 2.
  Choose(m, 2);
  m.DmmPort().Pins[1].Description = "Strom";
  m.DmmPort().Pins[1].RangeMax = 10;
  m.RebuildPins();

  TWriter w;
  m.WriteData(w);
  const std::size_t end = w.Size();
  // An integer after the device: reading 77 back below shows ReadData stops exactly at the
  // device's end.
  w.WriteInteger(77);  // what follows in the file
  const std::vector<uint8_t> bytes = w.Bytes();

  TReader r(bytes);
  EXPECT_EQ(r.ReadString(), "Multimeter M-3890D USB");
  EXPECT_EQ(r.ReadInteger(), 2);  // the device index as the address
  EXPECT_FALSE(r.ReadBoolean());
  EXPECT_EQ(r.ReadInteger(), 5);  // pins of the record
  // The device's last four bytes are the ids, low byte first: vendor 0x0925 as 25 09, product
  // 0x1234 as 34 12.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(end) - 4,
                                 bytes.begin() + static_cast<std::ptrdiff_t>(end)),
            (std::vector<uint8_t>{0x25, 0x09, 0x34, 0x12}));

  THID_DMM back;
  TReader again(bytes);
  back.ReadData(again);
  EXPECT_EQ(again.ReadInteger(), 77);
  EXPECT_EQ(back.Device.VendorID, kVendor);
  EXPECT_EQ(back.Device.ProductID, kProduct);
  EXPECT_EQ(back.Device.DeviceIndex, 2);
  EXPECT_EQ(back.DmmPort().Pins[1].Description, "Strom");
  EXPECT_EQ(back.DmmPort().Pins[1].RangeMax, 10);
  // Writing the read-back device again must give the same bytes, 77 included, so nothing stored is
  // lost or changed.
  TWriter second;
  back.WriteData(second);
  second.WriteInteger(77);
  EXPECT_EQ(second.Bytes(), bytes);
}

TEST_F(HidMeter, FreshMeterHasThePinsAndNameOfItsRegistryRow) {
  EXPECT_FALSE(InterfaceRegistry::Instance().IsPlaceholder("THID_DMM"));
  // A fresh meter made by class name must already have its five pins and name, before any dialog
  // or file sets them.
  auto made = InterfaceRegistry::Instance().Create("THID_DMM");
  ASSERT_NE(dynamic_cast<THID_DMM*>(made.get()), nullptr);
  const std::vector<std::pair<std::string, std::string>> pins = {
      {"Kanal 1", "K1"}, {"Kanal 2", "K2"}, {"Kanal 3", "K3"}, {"Overrange", "OL"}, {"Error", "ERR"}};
  ASSERT_EQ(made->InPinCount(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(made->InPinName(i), pins[i].first);
    EXPECT_EQ(made->InPinLabel(i), pins[i].second);
  }
  EXPECT_EQ(made->Name, "Multimeter M-3890D USB");
  EXPECT_EQ(made->HelpContext, 36000);
}

TEST_F(HidMeter, IniKeepsTheDeviceIndexAsFourHexDigits) {
  const struct {
    const char* Stored;  // nullptr: no key
    uint16_t Index;
  } cases[] = {{nullptr, 1}, {"0002", 2}, {"000A", 10}, {"0000", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Stored ? c.Stored : "missing");
    IniFile file;
    if (c.Stored) file.WriteString("DMM1", "DeviceIndex", c.Stored);
    THID_DMM m;
    m.ReadIni(file, "DMM1");
    EXPECT_EQ(m.Address, c.Index);
    EXPECT_EQ(m.Device.DeviceIndex, c.Index);
    IniFile out;
    m.WriteIni(out, "DMM1");
    // Written back as the four hex digits of the index, together with the name.
    EXPECT_EQ(out.ReadString("DMM1", "DeviceIndex", ""), WordToHex(c.Index));
    EXPECT_EQ(out.ReadString("DMM1", "Name", ""), "Multimeter M-3890D USB");
  }
}

// ---- dialog and circuit -------------------------------------------------------------------

struct AnsweringHost : DialogHost {
  std::function<bool(DialogModel&)> Answer;
  // Stands in for the modal dialog and returns whatever Answer decides; Answer must be set before
  // a dialog opens, as calling an empty std::function throws.
  bool Execute(DialogModel& m) override { return Answer(m); }
};

TEST_F(HidMeter, DialogListsDevicesAndModelAndAppliesTheChoice) {
  AddMeter("/dev/hidraw0");
  THID_DMM m;
  Choose(m, 1);
  THIDDlg dlg;
  m.Dialog = &dlg;
  // getKonfigData shows the list with the stored choice at entry 1 and the single model at index
  // 0.
  m.getKonfigData();
  EXPECT_EQ(dlg.Caption, "HID-Interface");
  EXPECT_EQ(dlg.ComListe, (std::vector<std::string>{"Kein", "USB input device: USB DMM[1] = M-3890D USB"}));
  EXPECT_EQ(dlg.ComIndex, 1);
  EXPECT_EQ(dlg.ModelList, (std::vector<std::string>{"Multimeter M-3890D USB"}));
  EXPECT_EQ(dlg.ModelIndex, 0);
  DialogForm form;
  dlg.Describe(form);
  EXPECT_STREQ(form.Caption.Get(), "HID-Interface");

  // "Kein" with a renamed pin: no device, and the pin text stays.
  dlg.ComIndex = 0;
  // The pin text is changed through the dialog's pin editor, so ApplyDialog must carry it into the
  // port.
  dlg.PinEdit1.SelectPort(0);
  dlg.PinEdit1.Descriptions[0] = "Spannung";
  dlg.PinEdit1.SelectPin(0);
  m.ApplyDialog();
  m.Dialog = nullptr;
  // "Kein" clears address and ids, so FindDevice finds nothing.
  EXPECT_EQ(m.Address, 0);
  EXPECT_EQ(m.Device.VendorID, 0);
  EXPECT_EQ(m.FindDevice(), 0);
  EXPECT_EQ(m.DmmPort().Pins[0].Description, "Spannung");
  EXPECT_EQ(m.DmmPort().Address, 0);
}

// In a circuit: chosen in the component's dialog, readings reach its
// outputs (the error pin first, channel 1 last), and the run's end closes
// the device.
TEST_F(HidMeter, ReadingsReachTheComponentsOutputs) {
  FakeHidDevice& dev = AddMeter("/dev/hidraw0");
  test::CircuitFixture f;
  auto* hw = f.AddAs<TBTHardware>("TBTUSBDMM");
  ASSERT_NE(hw, nullptr);
  AnsweringHost host;
  // Answers the component's dialog as a user choosing list entry 1, the only meter.
  host.Answer = [](DialogModel& d) {
    dynamic_cast<THIDDlg&>(d).ComIndex = 1;
    return true;
  };
  SetDialogHost(&host);
  hw->EditProperties();
  SetDialogHost(nullptr);
  ASSERT_EQ(hw->OutputCount, 5);

  f.Start();
  f.Step();
  // Output 0 is the error pin: 5 before any answer.
  EXPECT_EQ(f.Val(hw, 0), 5);
  // This period flushes; the frame delivered next answers the following period's request, and
  // f.Step carries the values to the outputs.
  Period();
  // Function 0x00 as in the millivolt case: display 1 shows 1.500 mV, which reaches output 4 as
  // 1.5e-3; display 3, 0003, reaches output 2 as 3e-3.
  Deliver(dev, Frame(0x00, {0x06, 0x1500}, {0x00, 0x0002}, {0x00, 0x0003}));
  Period();
  f.Step();
  EXPECT_EQ(f.Val(hw, 0), 0);
  EXPECT_DOUBLE_EQ(static_cast<double>(f.Val(hw, 4)), 1.5e-3);
  EXPECT_DOUBLE_EQ(static_cast<double>(f.Val(hw, 2)), 3e-3);
  f.Stop();
  // Stopping the circuit ends the run and closes the device.
  EXPECT_EQ(dev.Handles, 0);
}

}  // namespace
}  // namespace telvarin::hw
