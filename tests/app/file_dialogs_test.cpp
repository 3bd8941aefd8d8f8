// The dialogs of the file, program, sound and user library components as a
// user works them: file choosers beside path fields, the recorder's prefix
// check, the sound module's bare chooser, the library's import list, and
// the sound player on this machine.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <string>

#include "app/dialogs/dialog_host.h"
#include "app/dialogs/file_chooser.h"
#include "app/sound_player.h"
#include "components/bt_dll.h"
#include "components/files.h"
#include "core/folders.h"
#include "components/system.h"
#include "core/language.h"
#include "tests/support/dialog_view_fixture.h"
#include "tests/support/modal_dialogs.h"
#include "tests/support/temp_folder.h"

namespace telvarin {
namespace {

// Answers the next file chooser with the file (empty: Cancel).
void ChooseNext(const std::string& file, QWidget* outer = nullptr) {
  OnNextModal(
      [file](QDialog& d) {
        auto& chooser = dynamic_cast<QFileDialog&>(d);
        if (file.empty()) {
          chooser.reject();
          return;
        }
        chooser.selectFile(QString::fromStdString(file));
        static_cast<QDialog&>(chooser).accept();
      },
      outer);
}

class FileDialogs : public DialogViewTest {
 protected:
  TempFolder dir_;
};

TEST(FileChooser, WindowsFiltersInQtForm) {
  EXPECT_EQ(QtFileFilters(QStringLiteral("Alle Dateien|*.*")), QStringList{"Alle Dateien (*)"});
  EXPECT_EQ(QtFileFilters(QStringLiteral("Samples|*.SMP|Texte|*.TXT;*.LOG")),
            (QStringList{"Samples (*.SMP)", "Texte (*.TXT *.LOG)"}));
  EXPECT_EQ(QtFileFilters(QStringLiteral("Programmdateien (*.EXE)|*.EXE")), QStringList{"Programmdateien (*.EXE)"});
}

// The recorder shows the file name as it will be, and OK refuses a prefix
// with anything but letters, keeping the dialog open.
TEST_F(FileDialogs, RecorderPrefixIsCheckedOnOk) {
  TBTMesswertRecorder recorder;
  int shown = 0;
  OnNextModal([&](QDialog& dialog) {
    auto* prefix = dialog.findChild<QLineEdit*>("field0");
    auto* name = dialog.findChild<QLabel*>("fileName");
    EXPECT_EQ(name->text(), "Dateiname: DATEI.LOG");
    prefix->setText("abc1");
    EXPECT_EQ(name->text(), "Dateiname: ABC1.LOG");
    dialog.findChild<QCheckBox*>("field2")->click();  // overwrite off
    EXPECT_EQ(name->text(), "Dateiname: ABC1xxx.LOG");
    QString warning;
    OnNextModal(
        [&](QDialog& box) {
          warning = dynamic_cast<QMessageBox&>(box).text();
          ++shown;
          box.accept();
        },
        &dialog);
    dialog.findChild<QPushButton*>("ok")->click();
    EXPECT_EQ(warning, QString::fromUtf8("Für den Datei-Präfix bitte nur A..Z benutzen."));
    EXPECT_TRUE(dialog.isVisible());
    prefix->setText("abc");
    dialog.findChild<QPushButton*>("ok")->click();
  });
  recorder.EditProperties();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(recorder.FilePrefix, "ABC");
  EXPECT_FALSE(recorder.Overwrite);
}

// A chosen program with a blank in its path comes back in quotes, so that
// parameters can follow it.
TEST_F(FileDialogs, ProgramBrowseQuotesPathsWithBlanks) {
  std::filesystem::create_directories(dir_.File("my tools"));
  dir_.Write("my tools/run", "#!/bin/sh\n");
  TBTEXE exe;
  OnNextModal([&](QDialog& dialog) {
    auto* line = dialog.findChild<QLineEdit*>("field0");
    EXPECT_EQ(line->parentWidget(), dialog.findChild<QPushButton*>("browse")->parentWidget());
    ChooseNext(dir_.File("my tools/run"), &dialog);
    dialog.findChild<QPushButton*>("browse")->click();
    EXPECT_EQ(line->text().toStdString(), "\"" + dir_.File("my tools/run") + "\"");
    line->setText(line->text() + " -x");
    dialog.findChild<QPushButton*>("ok")->click();
  });
  exe.EditProperties();
  EXPECT_EQ(exe.CommandLineText, "\"" + dir_.File("my tools/run") + "\" -x");
}

// The byte reader's chooser replaces the path; Cancel in the chooser keeps it.
TEST_F(FileDialogs, ByteReaderBrowse) {
  dir_.Write("data.bin", "abc");
  TBTFileRead reader;
  reader.Path = "old.bin";
  OnNextModal([&](QDialog& dialog) {
    auto* line = dialog.findChild<QLineEdit*>("field0");
    ChooseNext("", &dialog);
    dialog.findChild<QPushButton*>("browse")->click();
    EXPECT_EQ(line->text(), "old.bin");
    ChooseNext(dir_.File("data.bin"), &dialog);
    dialog.findChild<QPushButton*>("browse")->click();
    dialog.findChild<QPushButton*>("ok")->click();
  });
  reader.EditProperties();
  EXPECT_EQ(reader.Path, dir_.File("data.bin"));
}

// The sampler's save file can be chosen only while saving is on.
TEST_F(FileDialogs, SamplerSaveFileFollowsTheBox) {
  TBTSampler sampler;
  sampler.SavePath = dir_.File("SAMPLE.SMP");
  OnNextModal([&](QDialog& dialog) {
    auto* save = dialog.findChild<QCheckBox*>("field2");
    auto* path = dialog.findChild<QLineEdit*>("field3");
    auto* browse = dialog.findChild<QPushButton*>("browse");
    EXPECT_FALSE(save->isChecked());
    EXPECT_FALSE(path->isEnabled());
    EXPECT_FALSE(browse->isEnabled());
    save->click();
    EXPECT_TRUE(path->isEnabled());
    EXPECT_TRUE(browse->isEnabled());
    ChooseNext(dir_.File("take2"), &dialog);
    browse->click();
    EXPECT_EQ(path->text().toStdString(), dir_.File("take2.SMP"));  // the default extension
    dialog.findChild<QPushButton*>("ok")->click();
  });
  // OK with saving on copies the work file to the save file, which like
  // every file a component writes lies in the program folder.
  TempFolder program;
  const std::string before = Folders().Program;
  Folders().Program = program.Path();
  sampler.EditProperties();
  Folders().Program = before;
  EXPECT_TRUE(sampler.Save);
  EXPECT_EQ(sampler.SavePath, program.File("take2.SMP"));
  EXPECT_TRUE(program.Exists("take2.SMP"));
  EXPECT_FALSE(dir_.Exists("take2.SMP"));
}

// The sound module opens the chooser alone: a chosen file becomes the sound,
// Cancel keeps the one before.
TEST_F(FileDialogs, SoundModuleChooser) {
  dir_.Write("ring.wav", "RIFF");
  TBTSound sound;
  sound.SoundFile = "before.wav";
  ChooseNext("");
  sound.EditProperties();
  EXPECT_EQ(sound.SoundFile, "before.wav");
  QString title;
  OnNextModal([&](QDialog& d) {
    title = d.windowTitle();
    auto& chooser = dynamic_cast<QFileDialog&>(d);
    EXPECT_EQ(chooser.nameFilters(), QStringList{"Audiodateien (*.WAV)"});
    chooser.selectFile(QString::fromStdString(dir_.File("ring.wav")));
    static_cast<QDialog&>(chooser).accept();
  });
  sound.EditProperties();
  EXPECT_EQ(title, "Soundmodul");
  EXPECT_EQ(sound.SoundFile, dir_.File("ring.wav"));
}

// The library dialog lists what an imported library exports; the component
// takes the library on OK only.
TEST_F(FileDialogs, UserLibraryImport) {
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    TBTDLL dll;
    QStringList before, after;
    QString path;
    OnNextModal([&](QDialog& dialog) {
      auto* list = dialog.findChild<QListWidget*>("imported");
      for (int i = 0; i < list->count(); ++i) before << list->item(i)->text();
      EXPECT_EQ(dialog.findChild<QLabel*>("path")->text(), "Keine DLL-Datei geladen.");
      ChooseNext(USER_LIBRARY_FULL, &dialog);
      dialog.findChild<QPushButton*>("import")->click();
      for (int i = 0; i < list->count(); ++i) after << list->item(i)->text();
      path = dialog.findChild<QLabel*>("path")->text();
      dialog.findChild<QPushButton*>(ok ? "ok" : "cancel")->click();
    });
    dll.EditProperties();
    EXPECT_EQ(before, QStringList{"Keine Funktionen importiert."});
    EXPECT_EQ(after, (QStringList{"SimStart", "SimStop", "NumInputs = 3", "NumOutputs = 3", "Calculate", "InputName",
                                  "OutputName"}));
    EXPECT_EQ(path, USER_LIBRARY_FULL);
    EXPECT_EQ(dll.LibraryLoaded(), ok);
    EXPECT_EQ(dll.InputCount, ok ? 3 : 0);
  }
}

// On this machine's outputs: with none, nothing plays and nothing is said;
// with one, the file plays. Only Qt's own audio backend may note once on
// standard error that it found no sound server.
QStringList g_messages;
void Collect(QtMsgType, const QMessageLogContext&, const QString& m) {
  if (!m.startsWith(QLatin1String("PulseAudioService:"))) g_messages << m;
}

TEST_F(FileDialogs, SoundPlayerIsSilentWithoutAnOutput) {
  // A short silent wave file: 8 kHz, 8 bit, mono, 80 samples.
  std::string wav = "RIFF";
  auto le32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  auto le16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  wav += le32(36 + 80) + "WAVEfmt " + le32(16) + le16(1) + le16(1) + le32(8000) + le32(8000) + le16(1) + le16(8);
  wav += "data" + le32(80) + std::string(80, char(0x80));
  dir_.Write("quiet.wav", wav);

  QtSoundPlayer player;
  g_messages.clear();
  QtMessageHandler previous = qInstallMessageHandler(Collect);
  SetSoundPlayer(&player);
  Sound().Play(dir_.File("quiet.wav"));
  const QString played = player.Playing();
  Sound().Play(dir_.File("missing.wav"));
  QTest::qWait(0);
  qInstallMessageHandler(previous);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  const bool output = !QMediaDevices::audioOutputs().isEmpty();
  EXPECT_EQ(played, output ? QString::fromStdString(dir_.File("quiet.wav")) : QString());
  EXPECT_EQ(player.Playing(), QString());
  EXPECT_TRUE(g_messages.isEmpty()) << g_messages.join('\n').toStdString();
  SetSoundPlayer(nullptr);
}

}  // namespace
}  // namespace telvarin
