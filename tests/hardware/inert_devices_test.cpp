// The devices that load, run and are saved again without talking to their
// hardware: every device name of the palette, their stored settings and
// their HARDWARE.INI keys.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/bibo.h"
#include "core/registry.h"
#include "hardware/bt_hardware.h"
#include "hardware/dialogs.h"
#include "hardware/inert_devices.h"
#include "hardware/serial_line_fake.h"
#include "tests/support/circuit_fixture.h"

namespace telvarin::hw {
namespace {

using test::CircuitFixture;

// Changes what a device stores, so that a reader that drops or mixes up a
// setting shows in the bytes.
void Personalise(TIOInterface& d, int k) {
  if (auto* s = dynamic_cast<TSerialInterface*>(&d)) s->SetComNumber(k % 19 + 1);
  else d.Address = static_cast<uint16_t>(k % 9 + 1);
  d.PropagateAddress();
  for (const auto& p : d.Ports)
    if (!p->Pins.empty()) p->Pins[0].Description += " #" + std::to_string(k);
  auto bump = [k](std::vector<StoredField>& fields) {
    for (StoredField& f : fields)
      if (f.Type == StoredField::Integer || f.Type == StoredField::RawWord) f.Value = 0x100 + k;
      else if (f.Type == StoredField::Boolean) f.Value = !f.Value;
  };
  if (auto* i = dynamic_cast<TInertInterface*>(&d)) bump(i->Before), bump(i->After);
  if (auto* i = dynamic_cast<TInertSerialInterface*>(&d)) bump(i->Before), bump(i->After);
  for (const auto& p : d.Ports)
    if (auto* ip = dynamic_cast<TInertPort*>(p.get())) bump(ip->Fields);
  d.RebuildPins();
}

// One of every device name, and the two classes reached only by class name.
TEST(EveryDevice, LoadsRunsWithNeutralOutputsAndResavesByteIdentical) {
  FakeSerialPorts fake;
  CircuitFixture f;
  int k = 0;
  std::vector<std::string> classes;
  for (const DeviceEntry& e : DeviceTable()) {
    if (!*e.InterfaceClass) continue;
    auto* h = f.AddAs<TBTHardware>(e.RegistryName);
    ASSERT_NE(h, nullptr) << e.RegistryName;
    ASSERT_NE(h->Interface(), nullptr) << e.RegistryName;
    EXPECT_GT(h->InputCount + h->OutputCount, 0) << e.RegistryName;
    Personalise(*h->Interface(), ++k);
    h->UpdatePins();
    classes.push_back(e.InterfaceClass);
  }
  for (const char* cls : {"TRavar_USB_IO24", "TBMCMEMADFO"}) {
    auto* h = f.AddAs<TBTHardware>("TBTHardware");
    h->SetInterface(InterfaceRegistry::Instance().Create(cls));
    ASSERT_NE(h->Interface(), nullptr) << cls;
    Personalise(*h->Interface(), ++k);
    h->UpdatePins();
    classes.push_back(cls);
  }

  const std::vector<uint8_t> first = SaveProjectBytes(f.GetProject());
  auto again = test::RoundTrip(f.GetProject());
  const std::vector<uint8_t> second = SaveProjectBytes(*again);
  ASSERT_EQ(second.size(), first.size());
  EXPECT_TRUE(second == first) << "first difference at byte "
                               << std::mismatch(first.begin(), first.end(), second.begin()).first - first.begin();

  std::vector<TBTHardware*> loaded;
  for (const auto& o : again->Root.Objects)
    if (auto* h = dynamic_cast<TBTHardware*>(o.get())) loaded.push_back(h);
  ASSERT_EQ(loaded.size(), classes.size());
  for (std::size_t i = 0; i < loaded.size(); ++i) EXPECT_STREQ(loaded[i]->Interface()->ClassName(), classes[i].c_str());

  // The devices that talk to nothing deliver 0 and keep the run going.
  CircuitFixture run;
  for (const char* cls : InertDeviceClasses()) {
    auto* h = run.AddAs<TBTHardware>("TBTHardware");
    h->SetInterface(InterfaceRegistry::Instance().Create(cls));
    Personalise(*h->Interface(), 3);
  }
  run.Start();
  run.Step(3);
  for (const auto& o : run.Root().Objects) {
    auto* h = dynamic_cast<TBTHardware*>(o.get());
    if (!h) continue;
    for (int32_t j = 0; j < h->OutputCount; ++j) {
      EXPECT_EQ(CircuitFixture::Val(h, j), 0) << h->Interface()->ClassName() << " output " << j;
    }
  }
  run.Stop();
}

// A device that does not reach its hardware yet says so first in its
// description, which its dialog shows; one that does says nothing of it.
TEST(EveryDevice, ThoseWithoutHardwareAccessSaySo) {
  FakeSerialPorts fake;
  for (const char* cls : InertDeviceClasses()) {
    auto d = InterfaceRegistry::Instance().Create(cls);
    d->Describe();
    ASSERT_FALSE(d->Info.empty()) << cls;
    EXPECT_EQ(d->Info.front(), NoHardwareYetText()) << cls;
  }
  auto relays = InterfaceRegistry::Instance().Create("TSerRelais");
  relays->Describe();
  EXPECT_EQ(std::count(relays->Info.begin(), relays->Info.end(), NoHardwareYetText()), 0);
}

// The palette says it too, before the device is placed.
TEST(EveryDevice, PaletteNotesTheDevicesWithoutHardwareAccess) {
  FakeSerialPorts fake;
  TBibo palette;
  ASSERT_TRUE(palette.LoadLibraryBytes(LibraryFileBytes({"TBTLPT", "TBTCOM_SendByte", "TBTAnd"})));
  ASSERT_EQ(palette.ItemBottoms.size(), 3u);
  EXPECT_EQ(palette.NoteAt(palette.ItemBottoms[0] - 1), NoHardwareYetText());
  EXPECT_EQ(palette.NoteAt(palette.ItemBottoms[1] - 1), "");
  EXPECT_EQ(palette.NoteAt(palette.ItemBottoms[2] - 1), "");
  EXPECT_EQ(palette.NoteAt(palette.ItemBottoms[2] + 1000), "");
}

// What a device stores after the interface record, byte for byte.
TEST(EveryDevice, SettingsFollowTheRecordInTheirStoredForm) {
  FakeSerialPorts fake;
  auto tail = [](const char* cls, auto setup, std::size_t n) {
    auto d = InterfaceRegistry::Instance().Create(cls);
    setup(*d);
    TWriter w;
    d->WriteData(w);
    const auto& b = w.Bytes();
    return std::vector<uint8_t>(b.end() - static_cast<long>(n), b.end());
  };
  // A serial device: its COM number as one untagged byte.
  EXPECT_EQ(tail("TCompuLab", [](TIOInterface& d) { static_cast<TSerialInterface&>(d).SetComNumber(7); }, 1),
            std::vector<uint8_t>{7});
  // A serial meter's model type and COM number as tagged integers, the
  // same bytes a written integer gives.
  TWriter expect;
  expect.WriteInteger(0);
  expect.WriteInteger(4);
  EXPECT_EQ(tail("TDMMInterface", [](TIOInterface& d) { static_cast<TSerialInterface&>(d).SetComNumber(4); },
                 expect.Bytes().size()),
            expect.Bytes());
}

TEST(EveryDevice, RegistersHaveTheClockInputFirst) {
  auto h = ClassRegistry::Instance().Create("TBTPort16_W");
  auto* hw = dynamic_cast<TBTHardware*>(h.get());
  ASSERT_NE(hw, nullptr);
  EXPECT_EQ(hw->InputCount, 17);
  EXPECT_EQ(hw->InputPins[0].Label, "|CK");
  EXPECT_EQ(hw->InputPins[1].Label, "D0");
  EXPECT_EQ(hw->OutputCount, 0);
  auto r = ClassRegistry::Instance().Create("TBTPort_R");
  EXPECT_EQ(static_cast<TBTHardware*>(r.get())->InputCount, 1);
  EXPECT_EQ(static_cast<TBTHardware*>(r.get())->OutputCount, 8);
}

// The overview tells each kind of connection by its key.
TEST(EveryDevice, HardwareIniKeysTellTheConnection) {
  struct Case {
    const char* name;
    const char* kind;
    const char* value;
  } cases[] = {
      {"TBTLPT", "PORT", "0000"},      {"TBTDAC4", "PORT", "0300"},     {"TBTSERAI18", "PORT", "03F8"},
      {"TBTJoystick", "JOYST", "0"},   {"TBTVModul", "COM", "0"},       {"TBTCompuLab", "COM", "0"},
      {"TBTCompuLabUSB", "ID", "0000"}, {"TBTUSBDMM", "ID", "0000"},     {"TBTDMM", "COM", "0"},
  };
  for (const Case& c : cases) {
    CircuitFixture f;
    f.Add(c.name);
    THardware_Dlg d;
    d.Fill(f.Root());
    ASSERT_EQ(d.Rows.size(), 1u) << c.name;
    EXPECT_EQ(d.Rows[0].Kind, c.kind) << c.name;
    EXPECT_EQ(d.Rows[0].Value, c.value) << c.name;
    d.Rows[0].Value = c.kind == std::string("PORT") || c.kind == std::string("ID") ? "0278" : "3";
    d.Ok(f.Root());
    auto* h = dynamic_cast<TBTHardware*>(f.Root().Objects.back().get());
    const auto* s = dynamic_cast<TSerialInterface*>(h->Interface());
    EXPECT_EQ(s ? s->ComNumber : h->Interface()->Address, d.Rows[0].Value == "3" ? 3 : 0x278) << c.name;
  }
}

}  // namespace
}  // namespace telvarin::hw
