// Components that act outside the circuit: start a program or open a
// document (TBTEXE), play a sound (TBTSound), send a value to a companion
// program (TBtSendMessage), stop the run (TBTStop) and bring a front panel
// page to the front (TBTFPActivate). Each outside facility sits behind a
// small interface; tests install fakes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/dialog_seam.h"
#include "core/grundbt.h"

namespace telvarin {

// ---- outside facilities -------------------------------------------------------------

// Starts a program with its arguments, or opens a document (or anything
// else) with the desktop's default application. Never through a shell.
class ProgramLauncher {
 public:
  virtual ~ProgramLauncher() = default;
  virtual void Open(const std::string& file, const std::string& parameters) = 0;
};

// Plays a sound file asynchronously, replacing one still playing. Without
// a sound device (or headless) nothing plays and nothing is reported.
class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  virtual void Play(const std::string& path) = 0;
};

// Delivers (function, value) to the companion sound program, waiting until
// it has handled it; nothing when the companion is not there.
class CompanionLink {
 public:
  virtual ~CompanionLink() = default;
  virtual void Send(uint32_t function, int32_t value) = 0;
};

// Brings front panel page `index` (from 0) to the front.
class PanelPages {
 public:
  virtual ~PanelPages() = default;
  virtual void ActivatePage(int32_t index) = 0;
};

// The facilities in use; each setter takes an object it does not own
// (nullptr restores the default: the Linux launcher, silence, the local
// socket link, no front panel; after UseQuietDefaults, facilities that do
// nothing).
ProgramLauncher& Launcher();
void SetLauncher(ProgramLauncher* launcher);
SoundPlayer& Sound();
void SetSoundPlayer(SoundPlayer* player);
CompanionLink& Companion();
void SetCompanionLink(CompanionLink* link);
PanelPages& FrontPanelPages();
void SetFrontPanelPages(PanelPages* pages);
// From now on the defaults start nothing, play nothing and send nothing:
// tests and fuzz targets run circuits that must not reach outside.
void UseQuietDefaults();

// The companion's message number (a user message), kept with the function
// number and the value.
inline constexpr uint32_t kCompanionMessage = 1024;

// The Linux launcher: an executable file is started with the parameters as
// its arguments, a bare program name is looked up in PATH, anything else is
// handed to xdg-open as its one argument. Children are reaped as they end.
class SpawnLauncher : public ProgramLauncher {
 public:
  ~SpawnLauncher() override;
  void Open(const std::string& file, const std::string& parameters) override;
  // The argument vector Open starts (argv[0] is the program).
  static std::vector<std::string> Command(const std::string& file, const std::string& parameters);
  // Waits for every child started so far.
  void WaitForChildren();

 protected:
  // Starts argv (argv[0] is the program, looked up in PATH when it is the
  // desktop's opener); the child's process id, or -1.
  virtual int Start(const std::vector<std::string>& argv);

 private:
  void Reap();
  std::vector<int> children_;
};

// The local-socket link: a stream connection to the companion's socket, one
// message of 12 bytes (message number, function, value; 32 bits each,
// little-endian) answered by one byte once handled. A companion that does
// not answer within a second is given up, so it cannot hold the run.
class SocketCompanionLink : public CompanionLink {
 public:
  explicit SocketCompanionLink(std::string path) : path_(std::move(path)) {}
  void Send(uint32_t function, int32_t value) override;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};
// $XDG_RUNTIME_DIR/TKlangora.sock, or /tmp/TKlangora-UID.sock.
std::string CompanionSocketPath();

// ---- command lines ----------------------------------------------------------------------

struct CommandLine {
  std::string File;
  std::string Parameters;
};
// Without a double quote the whole line is the file. Otherwise the file is
// what stands between the first character and the last double quote, and
// the parameters begin two characters after that quote (at most 255).
CommandLine SplitCommandLine(const std::string& line);
// Parameters as program arguments: split at blanks, double quotes group
// (and are removed). No other character has a meaning.
std::vector<std::string> SplitArguments(const std::string& parameters);

// ---- dialogs ---------------------------------------------------------------------------

struct ExeDialog : DialogModel {
  std::string_view DialogClass() const override { return "TEXEDlg"; }
  int HelpTopic() const override { return 18555; }
  void Describe(DialogForm& form) override;
  static Text2 BrowseButton() { return {"&Durchsuchen...", "&Browse..."}; }
  // Programs here carry no extension: the chooser offers every file.
  static Text2 Filter() { return {"Alle Dateien|*.*", "All files|*.*"}; }
  // The browse button: the chosen path, quoted when it holds a blank.
  void Browse(const std::string& path);
  std::string CommandLine;
};

// The sound module has no form of its own: a file chooser, and the chosen
// path cut to 255 characters.
struct SoundFileDialog : DialogModel {
  std::string_view DialogClass() const override { return "TOpenDialog"; }
  int HelpTopic() const override { return 18550; }
  // The chooser's title and the path it starts from; the desktop shows a
  // file chooser, not this form.
  void Describe(DialogForm& form) override;
  std::string Filter() const;
  static const char* DefaultSuffix() { return "WAV"; }
  std::string Path;
};

struct SendMessageDialog : DialogModel {
  std::string_view DialogClass() const override { return "TSendMessageDlg"; }
  int HelpTopic() const override { return 18565; }
  void Describe(DialogForm& form) override;
  int32_t Function = 33;  // spin field 0 .. 100
};

struct PageNumberDialog : DialogModel {
  std::string_view DialogClass() const override { return "TNummer_Dlg"; }
  int HelpTopic() const override { return 18580; }
  void Describe(DialogForm& form) override;
  int32_t Page = 1;  // spin field 1 .. 50
};

// ---- components -------------------------------------------------------------------------

// One trigger input acting on its falling edge. An open input reads 1 and
// so never triggers.
class TFallingEdgeBT : public TGrundBT {
 public:
  TFallingEdgeBT();
  void ResetState() override { previous_ = false; }
  void Calculate() override {
    const bool level = GetInput(0);
    if (previous_ && !level) Trigger();
    previous_ = level;
  }
  virtual void Trigger() = 0;

 private:
  bool previous_ = false;
};

class TBTEXE : public TFallingEdgeBT {
 public:
  TBTEXE();
  const char* ClassName() const override { return "TBTEXE"; }
  void NameInputs() override;
  void Paint(Canvas& canvas) override;
  void SaveData(TWriter& w) const override;
  void LoadData(TReader& r, int version) override;
  void EditProperties() override;
  void Trigger() override;

  std::string CommandLineText;
};

class TBTSound : public TFallingEdgeBT {
 public:
  static constexpr size_t kMaxPath = 255;
  TBTSound();
  const char* ClassName() const override { return "TBTSound"; }
  void NameInputs() override;
  void Paint(Canvas& canvas) override;
  void SaveData(TWriter& w) const override;
  void LoadData(TReader& r, int version) override;
  void EditProperties() override;
  void ResetState() override;
  void Trigger() override;

  std::string SoundFile;

 private:
  std::string playing_;  // the path as it was when the run started
};

class TBtSendMessage : public TGrundBT {
 public:
  TBtSendMessage();
  const char* ClassName() const override { return "TBtSendMessage"; }
  void NameInputs() override;
  void Paint(Canvas& canvas) override;
  void SaveData(TWriter& w) const override;
  void LoadData(TReader& r, int version) override;
  void EditProperties() override;
  void ResetState() override { last_ = -30000; }
  void Calculate() override;

  uint16_t Function = 33;

 private:
  Value last_ = -30000;
};

class TBTStop : public TFallingEdgeBT {
 public:
  TBTStop();
  const char* ClassName() const override { return "TBTStop"; }
  void NameInputs() override;
  void Paint(Canvas& canvas) override;
  void Trigger() override;
};

class TBTFPActivate : public TFallingEdgeBT {
 public:
  static constexpr int32_t kMaxPage = 50;
  TBTFPActivate();
  const char* ClassName() const override { return "TBTFPActivate"; }
  void NameInputs() override;
  void Paint(Canvas& canvas) override;
  void SaveData(TWriter& w) const override;
  void LoadData(TReader& r, int version) override;
  void EditProperties() override;
  void Trigger() override { FrontPanelPages().ActivatePage(Page - 1); }

  int32_t Page = 1;
};

}  // namespace telvarin
