// The COM components and relay cards: text helpers, framing, the shared
// port table, through the fake serial line.
#include <gtest/gtest.h>

#include "core/dialog_form.h"
#include "core/dialog_seam.h"
#include "core/recording_canvas.h"
#include "core/ini_file.h"
#include "hardware/bt_hardware.h"
#include "hardware/hardware_ini.h"
#include "hardware/io_com.h"
#include "hardware/port_events.h"
#include "hardware/port_map.h"
#include "hardware/serial_line_fake.h"
#include "tests/support/circuit_fixture.h"

namespace telvarin::hw {
namespace {

using test::CircuitFixture;
using Bytes = std::vector<uint8_t>;

// A quoted text gives its characters and may lack its closing quote, a decimal number gives one
// byte, and $ starts a hex byte. In "-5 300 $ x" the four tokens give 5, 0, 0, 0: the minus is
// dropped, and 300, a lone $ and a letter each give 0.
TEST(ByteText, Tokens) {
  struct Case {
    const char* text;
    Bytes bytes;
  } cases[] = {
      {"\"AB\" 13 $0d $1G5", {0x41, 0x42, 0x0D, 0x0D, 0x15}},
      {"\"a b\"", {'a', ' ', 'b'}},
      {"\"open", {'o', 'p', 'e', 'n'}},
      {"-5 300 $ x", {5, 0, 0, 0}},
      {"  13   10 ", {13, 10}},
      {"99999999999999999999", {0}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseByteText(c.text), c.bytes) << c.text;
  // 400 tokens into a 256-byte buffer: at most 255 bytes are written and the count says so,
  // leaving the last slot 0.
  std::string many;
  for (int i = 0; i < 400; ++i) many += "1 ";
  std::array<uint8_t, 256> buf{};
  EXPECT_EQ(ParseByteText(many, buf), 255);
  EXPECT_EQ(buf[255], 0);
}

TEST(NumberText, FormatNumber) {
  struct Case {
    uint8_t flags;
    int width, decimals;
    Value v;
    const char* text;
  } cases[] = {
      {1, 3, 2, 3.14159L, " 003,14"},   {1, 3, 2, -3.14159L, "-003,14"}, {3, 3, 2, -3.14159L, "  -3,14"},
      {1, 3, 2, 1234, " >>>>>>"},       {1, 3, 2, -1234, "->>>>>>"},     {1, 2, 0, 7, " 07"},
      {4, 5, 0, 3.14159L, " 3,1415"},   {4, 5, 0, 12345.6L, " 12345 "},  {4, 5, 0, -3.14159L, "-3,1415"},
      {4, 5, 0, 123456.7L, " >>>>>>"},  {4, 3, 0, 2e13L, " >>>>"},       {8, 0, 0, 0.5L, "0.5"},
  };
  // Traced: flags 1, width 3, decimals 2 turn 3.14159 into a sign place, three zero-padded digits,
  // a comma and two decimals, " 003,14"; 1234 needs four digits, so all six places after the sign
  // become ">". With flags 4 the width counts digits: 3.14159 in width 5 gives 3,1415.
  for (const Case& c : cases)
    EXPECT_EQ(FormatNumber(c.flags, c.width, c.decimals, c.v), c.text) << static_cast<double>(c.v);
}

TEST(NumberText, ParseNumber) {
  struct Case {
    const char* text;
    Value v;
  } cases[] = {{"T=-12,5", -12.5L}, {"abc", 0}, {"U: 3.5E2V", 350}, {"+7", 7}, {"1.2.3", 1.2L}, {"--4", -4},
               {"1e5000", 0}, {"T=-1E5000", 0}, {"1e-5000", 0}};
  // ParseNumber takes the first number in the text, with comma or point as decimal sign: "T=-12,5"
  // is -12.5 and "1.2.3" stops at the second point as 1.2; an exponent out of range, large or
  // small, gives 0.
  for (const Case& c : cases) EXPECT_EQ(static_cast<double>(ParseNumber(c.text)), static_cast<double>(c.v)) << c.text;
}

TEST(Relays, FrameAndCardCount) {
  EXPECT_EQ(RelayFrame(3, 2, 5), (std::array<uint8_t, 4>{3, 2, 5, 4}));
  TSerRelais r;
  // KartenAnz is kept within 1 to 60; with 8 relays a card, 60 cards make 480 pins, and the last,
  // 8 × 59 + 7 = 479, is relay 8 of card 60.
  r.SetKartenAnz(0);
  EXPECT_EQ(r.KartenAnz(), 1);
  r.SetKartenAnz(61);
  EXPECT_EQ(r.KartenAnz(), 60);
  EXPECT_EQ(r.OutPinCount, 480);
  EXPECT_EQ(r.OutPinLabel(8 * 59 + 7), "60K8");
}

TEST(SerialInterface, MovingComNumberCarriesSettingsAndKeepsSharersAlive) {
  // The port table is shared by all serial interfaces, so it is cleared first and again at the end
  // to keep tests apart.
  ClearPortTable();
  TComByteSenden a, b;
  a.SetComNumber(1);
  b.SetComNumber(1);
  a.PropagateAddress();
  b.PropagateAddress();
  a.CommObject().SetBaudRate(2);
  a.CommObject().SetParity(Mark);
  // a and b both use the COM1 entry; moving a takes the entry's settings along and leaves table
  // slot 1 empty.
  std::shared_ptr<TCate> old = PortTableEntry(1);
  a.SetComNumber(2);
  EXPECT_EQ(PortTableEntry(1), nullptr);
  EXPECT_EQ(a.CommObject().BaudRate(), 2);
  EXPECT_EQ(a.CommObject().Parity(), Mark);
  // b's port still points at the old object, which is alive.
  EXPECT_EQ(static_cast<TSerialPort*>(b.Ports[0].get())->Comm, old);
  EXPECT_EQ(old->BaudRate(), 2);
  // b finds no entry for COM1 and gets a fresh object at 9600 baud, while the old one lives on
  // through b's port.
  EXPECT_EQ(b.CommObject().BaudRate(), kBaud9600);  // a fresh one at next use
  // 20 and -1 are out of range and leave the number at 2.
  a.SetComNumber(20);
  a.SetComNumber(-1);
  EXPECT_EQ(a.ComNumber, 2);
  a.SetComNumber(3);
  a.Describe();
  EXPECT_EQ(a.Info, std::vector<std::string>{"serielle Schnittstelle: Com 3"});
  ClearPortTable();
}

TEST(SerialPort, ErrorsAndClosedBehaviour) {
  FakeSerialPorts fake;
  auto comm = std::make_shared<TCate>();
  uint8_t b = 0;
  // A port never opened reads and writes nothing, reports -1 queued bytes and no modem line.
  EXPECT_EQ(comm->Read(&b, 1), 0);
  EXPECT_EQ(comm->Write(&b, 1), 0);
  EXPECT_EQ(comm->InQueCount(), -1);
  EXPECT_FALSE(comm->ModemLine(1));
  // COM4 opens /dev/ttyS3: by default COM n is /dev/ttyS(n-1).
  comm->SetPort(4);
  ASSERT_TRUE(comm->IsOpen());
  EXPECT_EQ(fake.World->Opened.back(), "/dev/ttyS3");
  // The buffer size cannot change while the port is open; the thrown ECommError carries the text
  // checked below.
  try {
    comm->SetReadBufferSize(100);
    FAIL();
  } catch (const ECommError& e) {
    EXPECT_STREQ(e.what(), "Port already assigned (open) (Error: -1) ");
  }
  EXPECT_EQ(comm->Read(&b, 0), 0);
  comm->BisteGDM = true;
  // Baud index 12 reaches the line as 256000, and with BisteGDM set the line control becomes RTS
  // on, DTR off.
  comm->SetBaudRate(12);
  EXPECT_EQ(fake.World->Settings.LineControl, LineSettings::Lines::RtsOnDtrOff);
  EXPECT_EQ(fake.World->Settings.BaudRate, 256000u);
  fake.World->ModemLinesWork = false;  // as a pseudo-terminal answers
  // A line whose modem lines cannot be set does not make SetDTR throw; the line just reads false.
  EXPECT_NO_THROW(comm->SetDTR(true));
  EXPECT_FALSE(comm->ModemLine(2));
  // COM5 maps to the busy /dev/ttyS4: SetPort throws and the port ends closed, though it was open
  // on COM4 before.
  fake.World->Busy.insert("/dev/ttyS4");
  EXPECT_THROW(comm->SetPort(5), ECommError);
  EXPECT_FALSE(comm->IsOpen());
}

TEST(ComComponents, FallingEdgeSendsOneFrameWithPrefixAndSuffix) {
  FakeSerialPorts fake;
  CircuitFixture f;
  // Source output 0 feeds the value to input 0, output 1 the trigger to input 1.
  auto* src = f.Source(2);
  auto* hw = f.AddAs<TBTHardware>("TBTCOM_SendValue");
  auto* com = static_cast<TComInterface*>(hw->Interface());
  com->SetComNumber(1);
  com->SetPrefixText("$02");
  auto* port = static_cast<TComZahlOutPort*>(com->ComPort());
  port->IntDigits = 3;
  port->Decimals = 2;
  f.Wire(src, 0, hw, 0);
  f.Wire(src, 1, hw, 1);
  f.Start();
  src->SetAnalog(0, 3.14159L);
  src->SetLogic(1, true);
  // A rising trigger alone sends nothing; the frame goes out on the falling edge.
  f.Step();
  EXPECT_TRUE(fake.World->Written.empty());
  src->SetLogic(1, false);
  f.Step(5);
  // Prefix $02 gives byte 0x02, three integer digits and two decimals give " 003,14", and the
  // suffix is "\r\n".
  const std::string frame = "\x02 003,14\r\n";
  EXPECT_EQ(fake.World->Written, Bytes(frame.begin(), frame.end()));
  fake.World->HungUp = true;  // the device went away: the run goes on
  src->SetLogic(1, true);
  f.Step();
  src->SetLogic(1, false);
  f.Step();
  f.Stop();
  // Nothing more was written after the hang-up, and the run still reached Stop.
  EXPECT_EQ(fake.World->Written.size(), frame.size());
}

TEST(ComComponents, ReceiveValueArmsOnAcknowledgeAndKeepsALimitedBuffer) {
  FakeSerialPorts fake;
  CircuitFixture f;
  auto* src = f.Source(1);
  auto* hw = f.AddAs<TBTHardware>("TBTCOM_ReceiveValue");
  static_cast<TComInterface*>(hw->Interface())->SetComNumber(1);
  f.Wire(src, 0, hw, 0);
  f.Start();
  // Incoming is appended under the fake's lock, which guards it against the port's reads.
  auto feed = [&](const std::string& s) {
    std::lock_guard<std::mutex> g(fake.World->Lock);
    fake.World->Incoming.insert(fake.World->Incoming.end(), s.begin(), s.end());
  };
  feed("T=-12,5\r");
  f.Step();
  EXPECT_EQ(CircuitFixture::Val(hw, 0), 0);  // BSY: not armed, nothing taken
  src->SetLogic(0, true);
  f.Step();
  src->SetLogic(0, false);
  f.Step();
  // The pulse on input 0 arms the receiver; the waiting text is then parsed as -12.5 on output 1,
  // and output 0 stays 0.
  EXPECT_EQ(CircuitFixture::Val(hw, 1), -12.5L);
  EXPECT_EQ(CircuitFixture::Val(hw, 0), 0);
  // Armed again; a device that never sends the sync byte.
  src->SetLogic(0, true);
  f.Step();
  src->SetLogic(0, false);
  // 1000 bytes and no sync byte: the buffer stops at 254 bytes and output 0 becomes 5.
  feed(std::string(1000, '7'));
  f.Step(3);
  EXPECT_EQ(CircuitFixture::Val(hw, 0), 5);
  auto* port = static_cast<TComZahlInPort*>(static_cast<TComInterface*>(hw->Interface())->ComPort());
  EXPECT_EQ(port->Buffer.size(), 254u);
  f.Stop();
}

TEST(ComComponents, MissingPortIsReportedAndTheRunGoesOn) {
  FakeSerialPorts fake;
  // COM6 is /dev/ttyS5 by default, which the fake reports as absent.
  fake.World->Missing.insert("/dev/ttyS5");
  std::vector<std::string> problems;
  SetPortProblemReceiver([&](const std::string& t) { problems.push_back(t); });
  CircuitFixture f;
  auto* hw = f.AddAs<TBTHardware>("TBTCOM_SendByte");
  static_cast<TComInterface*>(hw->Interface())->SetComNumber(6);
  f.Start();
  f.Step(3);
  f.Stop();
  // Cleared before problems goes out of scope, as the receiver holds it by reference.
  SetPortProblemReceiver({});
  // Three steps give one report, not one a step; it names the COM number and the device path.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("COM6: Invalid device handle, access denied"), std::string::npos) << problems[0];
  EXPECT_NE(problems[0].find("/dev/ttyS5"), std::string::npos);
}

TEST(PortOverride, Assignments) {
  // Names are case-insensitive; an empty result means the assignment was taken.
  EXPECT_EQ(ApplyPortOverride("com3=/dev/pts/5"), "");
  EXPECT_EQ(ComDevicePath(3), "/dev/pts/5");
  // Each of these gets a message: COM0 and COM20 lie outside 1 to 19, and the others lack a path
  // or a valid COM number.
  for (const char* bad : {"COM0=/x", "COM20=/x", "COM3", "COM3=", "LPT1=/x", "COMx=/y"})
    EXPECT_NE(ApplyPortOverride(bad), "") << bad;
  ResetComDevicePaths();
  EXPECT_EQ(ComDevicePath(3), "/dev/ttyS2");
}

// The user's choice lasts (settings and HARDWARE.INI carry it); a run's
// override wins for the run and is never saved.
TEST(PortChoice, OverrideWinsAndOnlyTheChoiceIsSaved) {
  SetComDevicePath(2, "/dev/ttyUSB0");
  // COM4's path equals its default, so it is kept as no setting at all.
  SetComDevicePath(4, "/dev/ttyS3");  // the default: nothing to remember
  // The override changes the path in use but not the setting: ComDeviceSetting still gives the
  // user's choice.
  EXPECT_EQ(ApplyPortOverride("COM2=/dev/pts/9"), "");
  EXPECT_EQ(ComDevicePath(2), "/dev/pts/9");
  EXPECT_EQ(ComDeviceSetting(2), "/dev/ttyUSB0");
  EXPECT_EQ(ComDeviceSetting(4), "");
  IniFile settings;
  WriteComDevicePaths(settings);
  // Only COM2 is written, with the chosen device, not the override.
  EXPECT_EQ(settings.ReadSectionValues(kPortSection),
            (std::vector<std::pair<std::string, std::string>>{{"COM2", "/dev/ttyUSB0"}}));
  ResetComDevicePaths();
  ReadComDevicePaths(settings);
  EXPECT_EQ(ComDevicePath(2), "/dev/ttyUSB0");
  ResetComDevicePaths();
}

struct AnsweringHost : DialogHost {
  std::function<bool(DialogModel&)> Answer;
  bool Execute(DialogModel& m) override { return Answer(m); }
};

// In the dialog, choosing another COM number changes the number only; a
// device the user names becomes that number's.
TEST(PortChoice, DialogRemapsOnlyWhatTheUserNamed) {
  // com is the number chosen, path the device typed, com1 and com2 the paths expected afterwards.
  const struct {
    const char* name;
    int com;
    std::string path;  // empty: as the dialog showed it
    std::string com1, com2;
  } cases[] = {
      {"number only", 2, "", "/dev/ttyUSB0", "/dev/ttyS1"},
      {"number, line followed", 2, "/dev/ttyS1", "/dev/ttyUSB0", "/dev/ttyS1"},
      {"device for the new number", 2, "/dev/ttyACM0", "/dev/ttyUSB0", "/dev/ttyACM0"},
      {"device for the same number", 1, "/dev/ttyACM0", "/dev/ttyACM0", "/dev/ttyS1"},
  };
  // Traced: choosing 2 with /dev/ttyACM0 maps COM2 to it and leaves COM1 at /dev/ttyUSB0; typing
  // /dev/ttyS1 for 2 changes nothing, as that is already COM2's path; choosing 1 with /dev/ttyACM0
  // remaps COM1 itself.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetComDevicePath(1, "/dev/ttyUSB0");
    TBTHardware hw;
    hw.SetInterface(InterfaceRegistry::Instance().Create("TComByteSenden"));
    auto* com = static_cast<TComInterface*>(hw.Interface());
    com->SetComNumber(1);
    AnsweringHost host;
    SetDialogHost(&host);
    host.Answer = [&](DialogModel& m) {
      auto& d = dynamic_cast<TCLabDlg&>(m);
      EXPECT_EQ(d.DevicePath, "/dev/ttyUSB0");
      EXPECT_EQ(d.ComPaths.at(2), "/dev/ttyS1");
      d.ComIndex = c.com;
      if (!c.path.empty()) d.DevicePath = c.path;
      return true;
    };
    hw.EditProperties();
    SetDialogHost(nullptr);
    EXPECT_EQ(com->ComNumber, c.com);
    EXPECT_EQ(ComDevicePath(1), c.com1);
    EXPECT_EQ(ComDevicePath(2), c.com2);
    // Paths are global, so each case resets them.
    ResetComDevicePaths();
  }
}

TEST(PortChoice, HardwareIniCarriesTheDeviceOfAChosenPort) {
  CircuitFixture f;
  auto* hw = f.AddAs<TBTHardware>("TBTCOM_SendByte");
  static_cast<TComInterface*>(hw->Interface())->SetComNumber(3);
  IniFile ini;
  WriteHardwareIni(f.Root(), ini);
  const std::string section = ini.ReadSections().at(0);
  // With the default path no device key is written.
  EXPECT_FALSE(ini.ValueExists(section, kDevicePathKey));  // the default stays unnamed
  SetComDevicePath(3, "/dev/serial/by-id/usb-Meter-if00");
  WriteHardwareIni(f.Root(), ini);
  EXPECT_EQ(ini.ReadString(section, kDevicePathKey, ""), "/dev/serial/by-id/usb-Meter-if00");
  ResetComDevicePaths();
  // ReadHardwareIni sets the path back from the key, and ReadDevicePathKeys alone does the same.
  ReadHardwareIni(f.Root(), ini);
  EXPECT_EQ(ComDevicePath(3), "/dev/serial/by-id/usb-Meter-if00");
  ResetComDevicePaths();
  ReadDevicePathKeys(ini);
  EXPECT_EQ(ComDevicePath(3), "/dev/serial/by-id/usb-Meter-if00");
  ResetComDevicePaths();
}

TEST(ComDialogs, FormatOkAndPreviews) {
  TFormat_Dlg d;
  d.FormatFlags = 0x0E;  // suppress, floating and scientific: floating wins
  d.IntDigits = 40;
  d.Digits = 1;
  d.Ok();
  // Ok keeps only the floating bit, 4, lowers IntDigits 40 to 12 and raises Digits 1 to 2.
  EXPECT_EQ(d.FormatFlags, 4);
  EXPECT_EQ(d.IntDigits, 12);
  EXPECT_EQ(d.Digits, 2);
  TFrame_Dlg frame;
  frame.PrefixText = "$02";
  frame.SuffixText = "13 10";
  // Prefix and suffix are shown as hex bytes around the value.
  EXPECT_EQ(frame.Preview(), " 02 <Wert> 0D 0A");
  // 171 is 0xAB.
  EXPECT_EQ(TByte_Dlg::RowTitle(171), " $AB");
}

// The frame, sync and format dialogs preview what is typed or chosen, as
// it stands while the dialog is open.
TEST(ComDialogs, FormsPreviewTheLiveEntries) {
  // Describes the form anew each call and paints its first preview field, returning the last text
  // drawn.
  const auto previewText = [](DialogModel& d) {
    DialogForm form;
    d.Describe(form);
    for (const DialogField& f : form.Fields)
      if (f.Type == DialogField::Kind::Preview) {
        RecordingCanvas c;
        f.PaintPreview(c, 0);
        return c.Items().empty() ? std::string("(nothing)") : c.Items().back().Text;
      }
    return std::string("(no preview)");
  };
  TFrame_Dlg frame;
  frame.PrefixText = "$02";
  EXPECT_EQ(previewText(frame), " 02 <Wert>");
  frame.SuffixText = "13 10";  // typed while open
  EXPECT_EQ(previewText(frame), " 02 <Wert> 0D 0A");

  TSync_Dlg sync;
  sync.SyncText = "$AA 85";
  // 85 is 0x55, so the two tokens preview as AA 55.
  EXPECT_EQ(previewText(sync), " AA 55");

  TFormat_Dlg format;
  format.FormatFlags = 1;
  format.IntDigits = 2;
  format.Decimals = 1;
  DialogForm form;
  format.Describe(form);  // the choice as the dialog opens
  format.IntDigits = 3;   // changed while open
  // The range preview is the form's last field, which the ASSERT below checks.
  const auto* range = &form.Fields.back();
  ASSERT_EQ(range->Type, DialogField::Kind::Preview);
  RecordingCanvas c;
  // Painted after the change, it shows three integer digits, a range reaching 999: the preview
  // reads the dialog's fields when painted, not as they were at Describe.
  range->PaintPreview(c, 0);
  ASSERT_FALSE(c.Items().empty());
  EXPECT_EQ(c.Items().back().Text, format.ChosenRangeText());
  EXPECT_NE(c.Items().back().Text.find("999"), std::string::npos) << c.Items().back().Text;
}

}  // namespace
}  // namespace telvarin::hw
