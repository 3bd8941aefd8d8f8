// The sound module's player on the desktop: Qt Multimedia plays a wave file
// asynchronously, a new sound replacing one still playing. A machine
// without an audio output plays nothing and says nothing.
#pragma once

#include <QObject>

#include <string>

#include "components/system.h"

class QSoundEffect;

namespace telvarin {

class QtSoundPlayer : public QObject, public SoundPlayer {
 public:
  explicit QtSoundPlayer(QObject* parent = nullptr) : QObject(parent) {}
  ~QtSoundPlayer() override;
  // The path as the component keeps it (Windows-1252); relative to the
  // current folder unless absolute. A missing file gives the desktop's
  // alert sound instead.
  void Play(const std::string& path) override;
  // What was asked to play last (empty: nothing, or the alert sound).
  QString Playing() const { return playing_; }

 private:
  QSoundEffect* effect_ = nullptr;  // made at the first sound
  QString playing_;
};

// Makes a player owned by owner (the application) the one the components
// use, until owner ends.
void InstallSoundPlayer(QObject* owner);

}  // namespace telvarin
