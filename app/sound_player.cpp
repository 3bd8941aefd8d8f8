#include "app/sound_player.h"

#include <QApplication>
#include <QAudioDevice>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

#include "app/dialogs/dialog_host.h"

namespace telvarin {

QtSoundPlayer::~QtSoundPlayer() {
  if (&Sound() == this) SetSoundPlayer(nullptr);
}

void QtSoundPlayer::Play(const std::string& path) {
  playing_.clear();
  // No output: no sound, and no complaint from the audio layer either.
  if (QMediaDevices::audioOutputs().isEmpty()) return;
  const QFileInfo file(FromModel(path));
  if (path.empty() || !file.isFile() || !file.isReadable()) {
    if (effect_) effect_->stop();
    QApplication::beep();
    return;
  }
  if (!effect_) effect_ = new QSoundEffect(this);
  effect_->stop();
  effect_->setSource(QUrl::fromLocalFile(file.absoluteFilePath()));
  effect_->play();  // starts once loaded, from the start
  playing_ = file.absoluteFilePath();
}

void InstallSoundPlayer(QObject* owner) { SetSoundPlayer(new QtSoundPlayer(owner)); }

}  // namespace telvarin
