// The hardware devices' dialogs through the desktop's host: the settings
// form with its pin editor, the byte sequence grid, the serial relay card
// count, the hardware overview; OK and Cancel of each.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <functional>

#include "app/dialogs/dialog_host.h"
#include "core/language.h"
#include "core/registry.h"
#include "core/stream.h"
#include "hardware/bt_hardware.h"
#include "hardware/dialogs.h"
#include "hardware/io_com.h"
#include "hardware/port_map.h"
#include "tests/support/circuit_fixture.h"
#include "tests/support/dialog_view_fixture.h"

namespace telvarin {
namespace {

void WhenShown(std::function<void(QDialog&)> act, int tries = 200) {
  QTimer::singleShot(0, [act, tries] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
      if (tries > 0) WhenShown(act, tries - 1);
      else ADD_FAILURE() << "no dialog opened";
      return;
    }
    act(*dialog);
    if (dialog->isVisible()) {
      ADD_FAILURE() << "the dialog was left open";
      dialog->reject();
    }
  });
}

template <typename W>
W* Child(QDialog& d, const char* name) {
  auto* w = d.findChild<W*>(QString::fromLatin1(name));
  EXPECT_NE(w, nullptr) << name;
  return w;
}

std::vector<uint8_t> Saved(const TBauteil& o) {
  TWriter w;
  o.SaveData(w);
  return w.Take();
}

class HardwareDialogs : public DialogViewTest {
 protected:

  // Opens the device's dialog: COM 3, 19200 baud, the first pin renamed
  // in the pin editor, then the button.
  void EditSendValue(hw::TBTHardware& h, const char* button) {
    WhenShown([button](QDialog& d) {
      EXPECT_EQ(d.windowTitle(), QString::fromUtf8("serielle Schnittstelle - Zahlenwert senden"));
      Child<QComboBox>(d, "field0")->setCurrentIndex(3);
      Child<QComboBox>(d, "field2")->setCurrentIndex(8);
      auto* panel = Child<QWidget>(d, "pinEditor");
      EXPECT_FALSE(panel->isVisibleTo(&d));
      Child<QPushButton>(d, "pinInfo")->click();
      EXPECT_TRUE(panel->isVisibleTo(&d));
      EXPECT_EQ(d.findChild<QPushButton*>(QStringLiteral("sequences")), nullptr);  // only the sequence sender
      auto* pins = Child<QTableWidget>(d, "pins");
      ASSERT_GT(pins->rowCount(), 0);
      pins->item(0, 1)->setText(QStringLiteral("Messwert"));
      pins->setCurrentCell(1, 1);  // moving on stores the edit
      Child<QPushButton>(d, button)->click();
    });
    h.EditProperties();
  }
};

TEST_F(HardwareDialogs, OkTakesPortLineAndPinTexts) {
  auto o = ClassRegistry::Instance().Create("TBTCOM_SendValue");
  auto& h = static_cast<hw::TBTHardware&>(*o);
  EditSendValue(h, "ok");
  auto* com = static_cast<hw::TComInterface*>(h.Interface());
  EXPECT_EQ(com->ComNumber, 3);
  EXPECT_EQ(com->Ports[0]->Pins[0].Description, "Messwert");
}

TEST_F(HardwareDialogs, CancelLeavesTheDeviceAsItWas) {
  auto o = ClassRegistry::Instance().Create("TBTCOM_SendValue");
  const auto before = Saved(*o);
  EditSendValue(static_cast<hw::TBTHardware&>(*o), "cancel");
  EXPECT_EQ(Saved(*o), before);
}

// The device line shows what the chosen number opens; a device the user
// typed stays when the number changes, and only it is remembered.
TEST_F(HardwareDialogs, DeviceLineFollowsTheComNumber) {
  hw::SetComDevicePath(1, "/dev/ttyUSB0");
  auto o = ClassRegistry::Instance().Create("TBTCOM_SendValue");
  auto& h = static_cast<hw::TBTHardware&>(*o);
  static_cast<hw::TComInterface*>(h.Interface())->SetComNumber(1);
  WhenShown([](QDialog& d) {
    auto* com = Child<QComboBox>(d, "field0");
    auto* device = Child<QComboBox>(d, "devicePath");
    EXPECT_EQ(device->currentText(), QStringLiteral("/dev/ttyUSB0"));
    com->setCurrentIndex(2);
    EXPECT_EQ(device->currentText(), QStringLiteral("/dev/ttyS1"));
    device->setEditText(QStringLiteral("/dev/ttyACM0"));
    com->setCurrentIndex(4);
    EXPECT_EQ(device->currentText(), QStringLiteral("/dev/ttyACM0"));
    Child<QPushButton>(d, "ok")->click();
  });
  h.EditProperties();
  EXPECT_EQ(static_cast<hw::TComInterface*>(h.Interface())->ComNumber, 4);
  EXPECT_EQ(hw::ComDevicePath(1), "/dev/ttyUSB0");
  EXPECT_EQ(hw::ComDevicePath(2), "/dev/ttyS1");
  EXPECT_EQ(hw::ComDevicePath(4), "/dev/ttyACM0");
  hw::ResetComDevicePaths();
}

// The weather receiver's sensor type rebuilds its pins while the dialog is
// open: the pin editor shows the new ones at once, the address box and the
// number follow, and Cancel brings the old sensor back.
TEST_F(HardwareDialogs, WeatherSensorChoiceShowsItsPinsAtOnce) {
  auto o = ClassRegistry::Instance().Create("TBTWetter");
  auto& h = static_cast<hw::TBTHardware&>(*o);
  const auto before = Saved(h);
  WhenShown([](QDialog& d) {
    QComboBox* types = nullptr;
    for (auto* box : d.findChildren<QComboBox*>())
      if (box->findText(QStringLiteral("Regensensor V1.1")) >= 0) types = box;
    ASSERT_NE(types, nullptr);
    Child<QPushButton>(d, "pinInfo")->click();
    auto* pins = Child<QTableWidget>(d, "pins");
    types->setCurrentIndex(types->findText(QStringLiteral("Regensensor V1.1")));
    ASSERT_GE(pins->rowCount(), 1);
    EXPECT_EQ(pins->item(0, 1)->text(), QString::fromUtf8("Zählerstand"));
    bool idShown = false;
    for (auto* edit : d.findChildren<QLineEdit*>()) idShown |= edit->text() == QStringLiteral("Sensor-ID: $20 hex");
    EXPECT_TRUE(idShown);
    types->setCurrentIndex(0);  // the remote control has no address
    QComboBox* address = nullptr;
    for (auto* box : d.findChildren<QComboBox*>())
      if (box->count() == 8 && box->itemText(7) == QStringLiteral("8")) address = box;
    ASSERT_NE(address, nullptr);
    EXPECT_FALSE(address->isEnabled());
    Child<QPushButton>(d, "cancel")->click();
  });
  h.EditProperties();
  EXPECT_EQ(Saved(h), before);
}

// A line turned into an output moves its pin at once: the pin editor shows
// it among the outputs while the dialog is open.
TEST_F(HardwareDialogs, M232LineDirectionMovesThePinAtOnce) {
  auto o = ClassRegistry::Instance().Create("TBTM232");
  auto& h = static_cast<hw::TBTHardware&>(*o);
  WhenShown([](QDialog& d) {
    Child<QPushButton>(d, "pinInfo")->click();
    auto* pins = Child<QTableWidget>(d, "pins");
    auto* ports = Child<QListWidget>(d, "ports");
    EXPECT_EQ(ports->currentRow(), 0);  // the outputs: none yet
    EXPECT_EQ(pins->rowCount(), 0);
    QRadioButton* output = nullptr;
    for (auto* r : d.findChildren<QRadioButton*>())
      if (!output && r->text() == QStringLiteral("Ausgang")) output = r;
    ASSERT_NE(output, nullptr);
    output->click();
    EXPECT_EQ(ports->currentRow(), 0);
    ASSERT_EQ(pins->rowCount(), 1);
    EXPECT_EQ(pins->item(0, 1)->text(), QStringLiteral("Digital I/O 0"));
    Child<QPushButton>(d, "ok")->click();
  });
  h.EditProperties();
  EXPECT_EQ(h.InputCount, 1);
}

// A device at a port address takes the hexadecimal field.
TEST_F(HardwareDialogs, AddressFieldOfAPortDevice) {
  auto o = ClassRegistry::Instance().Create("TBTLPT");
  auto& h = static_cast<hw::TBTHardware&>(*o);
  WhenShown([](QDialog& d) {
    auto* edit = Child<QLineEdit>(d, "field0");
    edit->setText(QStringLiteral("278"));
    Child<QPushButton>(d, "ok")->click();
  });
  h.EditProperties();
  EXPECT_EQ(h.Interface()->Address, 0x278);
}

// The format dialog through the generic form: the choice becomes flags.
TEST_F(HardwareDialogs, FormatDialogChoiceBecomesFlags) {
  hw::TFormat_Dlg f;
  f.FormatFlags = 3;
  WhenShown([](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Zahlenwert formatieren"));
    Child<QAbstractButton>(d, "field0.2")->click();
    Child<QPushButton>(d, "ok")->click();
  });
  ASSERT_TRUE(host_.Execute(f));
  f.Ok();
  EXPECT_EQ(f.FormatFlags, 8);
}

// ---- byte sequences --------------------------------------------------------------------

QString HeaderText(QTableWidget& t, int column) { return t.horizontalHeaderItem(column)->text(); }

// Shows the grid's texts and preview of code $41, types a new definition
// there and closes with the button.
void EditCode41(QDialog& d, const char* button) {
  auto* grid = Child<QTableWidget>(d, "grid");
  auto* preview = Child<QLabel>(d, "preview");
  ASSERT_EQ(grid->rowCount(), 256);
  EXPECT_EQ(HeaderText(*grid, 0), QStringLiteral(" Nr."));
  EXPECT_EQ(HeaderText(*grid, 1), QStringLiteral(" Definition"));
  EXPECT_EQ(grid->item(255, 0)->text(), QStringLiteral(" $FF"));
  EXPECT_EQ(grid->item(0x41, 0)->text(), QStringLiteral(" $41"));
  EXPECT_FALSE(grid->item(0x41, 0)->flags() & Qt::ItemIsEditable);
  grid->setCurrentCell(0x41, 1);
  EXPECT_EQ(preview->text(), QStringLiteral(" 01 02"));
  grid->item(0x41, 1)->setText(QStringLiteral("\"AB\" 13 $0d $1G5"));
  EXPECT_EQ(preview->text(), QStringLiteral(" 41 42 0D 0D 15"));
  grid->setCurrentCell(0x42, 1);
  EXPECT_EQ(preview->text(), QString());
  Child<QPushButton>(d, button)->click();
}

std::vector<std::string> StartSequences() {
  std::vector<std::string> s(257);
  s[0] = " Definition";
  s[0x42] = "1 2";
  return s;
}

TEST_F(HardwareDialogs, ByteSequenceGridEditsACopyUntilOk) {
  const struct {
    int language;
    const char* caption;
    const char* button;
    const char* expected;
  } cases[] = {{0, "Bytefolgen definieren", "ok", "\"AB\" 13 $0d $1G5"},
               {1, "Byte sequences", "cancel", "1 2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    LanguageIndex = c.language;
    hw::TByte_Dlg b;
    b.Sequences = StartSequences();
    WhenShown([&c](QDialog& d) {
      EXPECT_EQ(d.windowTitle(), QString::fromUtf8(c.caption));
      EXPECT_NE(d.findChild<QPushButton*>(QStringLiteral("help")), nullptr);
      EditCode41(d, c.button);
    });
    EXPECT_EQ(host_.Execute(b), std::string_view(c.button) == "ok");
    EXPECT_EQ(b.Sequences[0x42], c.expected);
    EXPECT_EQ(b.Sequences[0], " Definition");
  }
}

// The sequence sender's dialog opens the grid with its button; the device
// takes the sequences only when both dialogs close with OK.
TEST_F(HardwareDialogs, SequenceSenderOpensTheGrid) {
  const struct {
    const char* grid;
    const char* device;
    bool changed;
  } cases[] = {{"ok", "ok", true}, {"ok", "cancel", false}, {"cancel", "ok", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.grid) + "/" + c.device);
    auto o = ClassRegistry::Instance().Create("TBTCOM_SendText");
    auto& h = static_cast<hw::TBTHardware&>(*o);
    auto* port = dynamic_cast<hw::TComBytefolgeOutPort*>(h.Interface()->Ports[0].get());
    ASSERT_NE(port, nullptr);
    port->Sequences[0x42] = "1 2";
    const auto before = Saved(*o);
    WhenShown([&c](QDialog& d) {
      EXPECT_EQ(d.windowTitle(), QString::fromUtf8("serielle Schnittstelle - Bytefolge senden"));
      auto* button = Child<QPushButton>(d, "sequences");
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(button->text(), QString::fromUtf8("Bytefolgen definieren..."));
      WhenShown([&c](QDialog& grid) { EditCode41(grid, c.grid); });
      button->click();
      Child<QPushButton>(d, c.device)->click();
    });
    h.EditProperties();
    EXPECT_EQ(port->Sequences[0x42], c.changed ? "\"AB\" 13 $0d $1G5" : "1 2");
    if (!c.changed) {
      EXPECT_EQ(Saved(*o), before);
    }
  }
}

// ---- serial relay cards ----------------------------------------------------------------

TEST_F(HardwareDialogs, RelayCardCountRebuildsTheCardsAtOnce) {
  const struct {
    const char* button;
    int cards;
  } cases[] = {{"ok", 3}, {"cancel", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    auto o = ClassRegistry::Instance().Create("TBTRelaisSeriell");
    auto& h = static_cast<hw::TBTHardware&>(*o);
    auto* relays = static_cast<hw::TSerRelais*>(h.Interface());
    const auto before = Saved(*o);
    WhenShown([&c, relays](QDialog& d) {
      Child<QPushButton>(d, "pinInfo")->click();
      auto* ports = Child<QListWidget>(d, "ports");
      auto* pins = Child<QTableWidget>(d, "pins");
      EXPECT_EQ(ports->count(), 1);
      auto* spin = d.findChild<QSpinBox*>();
      ASSERT_NE(spin, nullptr);
      spin->setValue(3);
      EXPECT_EQ(relays->KartenAnz(), 3);
      EXPECT_EQ(ports->count(), 3);
      EXPECT_EQ(ports->currentRow(), 0);
      EXPECT_EQ(pins->rowCount(), static_cast<int>(relays->Ports[0]->Pins.size()));
      ports->setCurrentRow(2);
      EXPECT_EQ(pins->rowCount(), static_cast<int>(relays->Ports[2]->Pins.size()));
      Child<QPushButton>(d, c.button)->click();
    });
    h.EditProperties();
    EXPECT_EQ(relays->KartenAnz(), c.cards);
    if (c.cards == 1) {
      EXPECT_EQ(Saved(*o), before);
    }
  }
}

// ---- hardware overview -----------------------------------------------------------------

void DoubleClickRow(QTableWidget& t, int row) {
  const QRect r = t.visualItemRect(t.item(row, 0));
  // A double click follows a click, as with a real mouse: the view only
  // takes a double click on the cell that was pressed.
  QTest::mouseClick(t.viewport(), Qt::LeftButton, {}, r.center());
  QTest::mouseDClick(t.viewport(), Qt::LeftButton, {}, r.center());
}

// A COM receiver on COM 2 and a parallel relay card: the overview opens
// the receiver's row, chooses COM 5, and the device takes it on OK only.
TEST_F(HardwareDialogs, OverviewOpensTheRowsDeviceDialog) {
  const struct {
    bool doubleClick;
    const char* device;
    const char* overview;
    const char* shown;
    int com;
  } cases[] = {{true, "ok", "ok", "5", 5}, {false, "ok", "cancel", "5", 2}, {false, "cancel", "ok", "2", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.device) + "/" + c.overview);
    test::CircuitFixture f;
    auto* a = f.AddAs<hw::TBTHardware>("TBTCOM_ReceiveByte");
    auto* com = static_cast<hw::TSerialInterface*>(a->Interface());
    com->SetComNumber(2);
    f.AddAs<hw::TBTHardware>("TBTRelaiskarte");
    WhenShown([&c](QDialog& d) {
      EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Hardware - Übersicht"));
      EXPECT_NE(d.findChild<QPushButton*>(QStringLiteral("help")), nullptr);
      auto* table = Child<QTableWidget>(d, "devices");
      ASSERT_EQ(table->rowCount(), 2);
      ASSERT_EQ(table->columnCount(), 4);
      EXPECT_EQ(HeaderText(*table, 0), QStringLiteral("Bezeichnung"));
      EXPECT_EQ(HeaderText(*table, 2), QStringLiteral("Verbindung"));
      EXPECT_EQ(table->item(0, 2)->text(), QStringLiteral("COM"));
      EXPECT_EQ(table->item(0, 3)->text(), QStringLiteral("2"));
      EXPECT_EQ(table->item(1, 2)->text(), QStringLiteral("LPT"));
      const QString name = table->item(0, 1)->text();
      auto* change = Child<QPushButton>(d, "change");
      EXPECT_TRUE(change->isEnabled());
      EXPECT_EQ(change->text(), QString::fromUtf8("&Ändern..."));
      WhenShown([&c, name](QDialog& device) {
        EXPECT_EQ(device.windowTitle(), name);
        EXPECT_EQ(device.findChild<QPushButton*>(QStringLiteral("pinInfo")), nullptr);
        auto* list = Child<QComboBox>(device, "field0");
        EXPECT_EQ(list->count(), 20);
        EXPECT_EQ(list->currentIndex(), 2);
        list->setCurrentIndex(5);
        Child<QPushButton>(device, c.device)->click();
      });
      if (c.doubleClick) {
        DoubleClickRow(*table, 0);
      } else {
        table->setCurrentCell(0, 0);
        change->click();
      }
      EXPECT_EQ(table->item(0, 3)->text(), QString::fromLatin1(c.shown));
      Child<QPushButton>(d, c.overview)->click();
    });
    EXPECT_EQ(hw::ShowHardwareOverview(f.Root(), false), std::string_view(c.overview) == "ok");
    EXPECT_EQ(com->ComNumber, c.com);
  }
}

// Without devices: the single "-" row, nothing to change, in English too;
// the run-time mode has no help button.
TEST_F(HardwareDialogs, OverviewOfAProjectWithoutHardware) {
  LanguageIndex = 1;
  test::CircuitFixture f;
  // Shows the overview; counts, without showing, any dialog opened from it.
  struct : DialogHost {
    bool Execute(DialogModel& m) override {
      if (m.DialogClass() == "THardware_Dlg") return Host->Execute(m);
      ++Nested;
      return false;
    }
    QtDialogHost* Host = nullptr;
    int Nested = 0;
  } counting;
  counting.Host = &host_;
  SetDialogHost(&counting);
  WhenShown([](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Hardware - Overview"));
    EXPECT_EQ(d.findChild<QPushButton*>(QStringLiteral("help")), nullptr);
    auto* table = Child<QTableWidget>(d, "devices");
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(HeaderText(*table, 0), QStringLiteral("Designation"));
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("-"));
    EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("No hardware devices in project"));
    auto* change = Child<QPushButton>(d, "change");
    EXPECT_FALSE(change->isEnabled());
    EXPECT_EQ(change->text(), QStringLiteral("&Modify..."));
    DoubleClickRow(*table, 0);
    change->click();  // disabled: no effect
    Child<QPushButton>(d, "ok")->click();
  });
  EXPECT_TRUE(hw::ShowHardwareOverview(f.Root(), true));
  EXPECT_EQ(counting.Nested, 0);
}

}  // namespace
}  // namespace telvarin
