// Components that connect a running circuit with files: the byte reader
// and byte writer (one byte per clock), the data recorder (one text line of
// values per trigger) and the sampler (records analog inputs at a fixed
// interval into a binary work file and plays them back). Files that cannot
// be opened yield or take no data and never stop the run; every file is
// closed when the run stops.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/dialog_seam.h"
#include "core/grundbt.h"

namespace telvarin {

// ---- dialogs ---------------------------------------------------------------------------

struct OpenFileDialog : DialogModel {  // byte reader
  std::string_view DialogClass() const override { return "TOpenfileDlg"; }
  int HelpTopic() const override { return 18585; }
  void Describe(DialogForm& form) override;
  // The browse button's chooser: existing files, starting in the path's folder.
  static Text2 Filter() { return {"Alle Dateien|*.*", "All files|*.*"}; }
  std::string Path;
};

struct OutputFileDialog : DialogModel {  // byte writer
  std::string_view DialogClass() const override { return "TDateiDlg"; }
  int HelpTopic() const override { return 18590; }
  void Describe(DialogForm& form) override;
  std::string Name;  // OK keeps only the bare file name
};

struct RecorderDialog : DialogModel {
  std::string_view DialogClass() const override { return "TMesswertRecorderDlg"; }
  int HelpTopic() const override { return 18560; }
  void Describe(DialogForm& form) override;
  static constexpr size_t kMaxPrefix = 40;
  // "Dateiname: DATEI.LOG", or "Dateiname: DATEIxxx.LOG" without overwrite.
  std::string FileNameLabel() const;
  // The OK check: empty when the upper-cased prefix is only A..Z (or
  // empty), else the warning text (title "Telvarin"); the dialog stays open.
  std::string Refusal() const;
  std::string Prefix;
  int32_t Channels = 1;  // 1 .. 16
  bool Overwrite = true;
  bool RecordTime = true;
  bool RecordDate = false;
};

struct SamplerDialog : DialogModel {
  std::string_view DialogClass() const override { return "TSamplerDlg"; }
  int HelpTopic() const override { return 18575; }
  void Describe(DialogForm& form) override;
  // The save file's chooser (asks before overwriting).
  static Text2 Filter() { return "Samples|*.SMP"; }
  static const char* DefaultSuffix() { return "SMP"; }
  int32_t Channels = 4;    // 1 .. 16
  int32_t Interval = 1000;  // ms, 1 .. 1000
  bool Save = false;
  bool Loop = true;
  std::string SavePath;
};

// ---- byte reader ----------------------------------------------------------------------

class TBTFileRead : public TGrundBT {
 public:
  TBTFileRead();
  ~TBTFileRead() override { Close(); }
  const char* ClassName() const override { return "TBTFileRead"; }
  void NameInputs() override;
  void NameOutputs() override;
  void Paint(Canvas& canvas) override;
  void SaveData(TWriter& w) const override;
  void LoadData(TReader& r, int version) override;
  void ResetState() override;
  void Calculate() override;
  void SimulationStop() override { Close(); }
  void EditProperties() override;
  bool FileOpen() const { return file_ != nullptr; }

  std::string Path;

 private:
  void Close();
  void ShowByte(uint8_t byte);
  std::FILE* file_ = nullptr;
  int64_t position_ = 0;
  bool previousClock_ = false;
  bool reset_ = true;
  bool previousReset_ = true;
};

// ---- byte writer ----------------------------------------------------------------------

class TBTFileWrite : public TGrundBT {
 public:
  TBTFileWrite();
  ~TBTFileWrite() override { Close(); }
  const char* ClassName() const override { return "TBTFileWrite"; }
  void NameInputs() override;
  void Paint(Canvas& canvas) override;
  void SaveData(TWriter& w) const override;
  void LoadData(TReader& r, int version) override;
  void ResetState() override;
  void Calculate() override;
  void SimulationStop() override { Close(); }
  void EditProperties() override;
  bool FileOpen() const { return file_ != nullptr; }
  // The program folder and the name.
  std::string FilePath() const;

  std::string Name;  // a bare file name: the file always lies in the program folder

 private:
  void Close();
  std::FILE* file_ = nullptr;
  bool previousClock_ = false;
  bool reset_ = true;
  bool previousReset_ = true;
};

// ---- data recorder ------------------------------------------------------------------------

class TBTMesswertRecorder : public TGrundBT {
 public:
  static constexpr int32_t kMaxChannels = 16;
  TBTMesswertRecorder();
  const char* ClassName() const override { return "TBTMesswertRecorder"; }
  void NameInputs() override;
  void Paint(Canvas& canvas) override;
  void SaveData(TWriter& w) const override;
  void LoadData(TReader& r, int version) override;
  PinCounts RunnablePinCounts(PinCounts stored) const override;
  void ResetState() override;
  void Calculate() override;
  // Nothing to do: every line is written and closed as it comes, and the
  // log must not be emptied again.
  void SimulationStop() override {}
  void EditProperties() override;

  // One log line (without the line break) for the given values.
  std::string FormatLine(const Value* values, int32_t count) const;
  const std::string& LogPath() const { return logPath_; }

  int32_t Channels = 1;
  std::string FilePrefix;  // the log file's name begins with it
  bool RecordTime = true;
  bool RecordDate = false;
  bool Overwrite = true;

 private:
  std::string logPath_;
  bool previousAdd_ = false;
};

// ---- sampler ----------------------------------------------------------------------------

class TBTSampler : public TGrundBT {
 public:
  static constexpr int32_t kMaxChannels = 16;
  TBTSampler();
  ~TBTSampler() override;
  const char* ClassName() const override { return "TBTSampler"; }
  void NameInputs() override;
  void NameOutputs() override;
  void Paint(Canvas& canvas) override;
  void SaveData(TWriter& w) const override;
  void LoadData(TReader& r, int version) override;
  PinCounts RunnablePinCounts(PinCounts stored) const override;
  bool OutputIsAnalog(int32_t i) const override { return i < Channels; }
  void ResetState() override { previousRun_ = false; }
  void Calculate() override;
  void SimulationStop() override;
  void EditProperties() override;

  void SetChannels(int32_t c);
  // The temporary work file (made on first use, deleted with the component).
  const std::string& WorkFile();
  bool FileOpen() const { return work_ != nullptr; }
  // Copies between the save file and the work file; failures are silent.
  void LoadSaveFileIntoWork();
  void CopyWorkToSaveFile();
  // Where the save file is written: like every file a component writes, in
  // the program folder under the bare name of the stored path, so that a
  // project cannot have a file written anywhere else. Empty without a name.
  std::string SaveFileTarget() const;

  int32_t Channels = 4;
  int32_t Interval = 1000;
  bool Save = false;
  bool Loop = true;
  std::string SavePath;

 private:
  void CloseWork();
  void WriteModeOutputs(bool playRecord);
  void PassThrough();
  std::string workPath_;
  std::FILE* work_ = nullptr;
  bool previousRun_ = false;
  bool active_ = false;
  bool recording_ = false;
  bool sampleDue_ = false;
  int64_t lastSample_ = 0;
};

}  // namespace telvarin
