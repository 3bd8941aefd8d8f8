// The hardware devices' dialogs through the desktop's host: the settings
// form with its pin editor, OK and Cancel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <functional>

#include "app/dialogs/dialog_host.h"
#include "core/language.h"
#include "core/registry.h"
#include "core/stream.h"
#include "hardware/bt_hardware.h"
#include "hardware/io_com.h"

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

class HardwareDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    LanguageIndex = 0;
    SetDialogHost(&host_);
  }
  void TearDown() override { SetDialogHost(nullptr); }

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
      auto* pins = Child<QTableWidget>(d, "pins");
      ASSERT_GT(pins->rowCount(), 0);
      pins->item(0, 1)->setText(QStringLiteral("Messwert"));
      pins->setCurrentCell(1, 1);  // moving on stores the edit
      Child<QPushButton>(d, button)->click();
    });
    h.EditProperties();
  }

  QtDialogHost host_;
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

}  // namespace
}  // namespace telvarin
