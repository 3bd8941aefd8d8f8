/*
 * Implements four file-backed components and their property dialogs. A byte reader and a byte
 * writer are driven by a clock and /RST. A data recorder appends one line of input values to a
 * .LOG file in the program folder on each falling |Add edge. A sampler records its analog inputs
 * as float frames into a temporary work file and plays them back to its outputs. Edges are found
 * by comparing inputs with stored previous levels between successive Calculate calls. The reader
 * and recorder reopen their file for each access, the writer closes its file after each byte, and
 * the sampler keeps its work file open for a whole run.
 */
#include "components/files.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "components/body_mark.h"
#include "core/clock_service.h"
#include "core/folders.h"
#include "core/language.h"
#include "core/number_text.h"
#include "core/registry.h"
#include "core/system_formats.h"

namespace telvarin {

namespace {

// Only ASCII a..z are raised; other bytes, including those of multi-byte characters, pass
// unchanged, so Refusal still rejects them.
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperCase(std::string s) {
  for (char& c : s) c = UpperAscii(c);
  return s;
}

// Opens for reading and writing without truncating, creating the file when
// it does not exist.
std::FILE* OpenForAppend(const std::string& path) {
  // r+b fails when the file is missing, and only then does w+b create it, so an existing file is
  // never emptied here.
  std::FILE* f = std::fopen(path.c_str(), "r+b");
  return f ? f : std::fopen(path.c_str(), "w+b");
}

// Copies in 16 KiB blocks and stops at the first short write, reporting no error. When the source
// cannot be opened but the target can, the target is still created or emptied.
void CopyFileSilently(const std::string& from, const std::string& to) {
  std::FILE* in = std::fopen(from.c_str(), "rb");
  std::FILE* out = std::fopen(to.c_str(), "wb");
  if (in && out) {
    char buf[1 << 14];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, in)) > 0)
      if (std::fwrite(buf, 1, n, out) != n) break;
  }
  if (in) std::fclose(in);
  if (out) std::fclose(out);
}

}  // namespace

// ---- dialogs ---------------------------------------------------------------------------

std::string RecorderDialog::FileNameLabel() const {
  // Example: prefix "data" shows DATA.LOG when overwriting and DATAxxx.LOG otherwise, where xxx
  // stands for the number that ResetState appends.
  return Tr("Dateiname: ", "Filename: ") + UpperCase(Prefix) + (Overwrite ? ".LOG" : "xxx.LOG");
}

std::string RecorderDialog::Refusal() const {
  // An empty text means acceptance, so an empty prefix passes; any character outside A..Z after
  // upper-casing, such as a digit or a space, gives the refusal.
  for (char c : UpperCase(Prefix))
    if (c < 'A' || c > 'Z') return Tr("Für den Datei-Präfix bitte nur A..Z benutzen.", "Use only A..Z for prefix.");
  return {};
}

void OpenFileDialog::Describe(DialogForm& form) {
  form.Caption = {"Datei öffnen", "Open file"};
  form.Edit({}, {"Datei:", "File:"}, Path).Focus = true;
}

void OutputFileDialog::Describe(DialogForm& form) {
  form.Caption = {"Ausgabedatei", "Output file"};
  form.Edit({}, {"Dateiname (im Installationsordner):", "Filename (home directory):"}, Name).Focus = true;
}

void RecorderDialog::Describe(DialogForm& form) {
  form.Caption = {"Messwertrecorder", "Data recorder"};
  form.Edit({}, {"Datei-Präfix:", "File prefix"}, Prefix, kMaxPrefix).Focus = true;
  form.Spin({}, {"Kanäle:", "Channels"}, Channels, 1, TBTMesswertRecorder::kMaxChannels);
  form.Check({}, {"&Datei überschreiben", "&Owerwite file"}, Overwrite);
  form.Check({}, {"Zeit mit aufnehmen", "Record system &time"}, RecordTime);
  form.Check({}, {"Datum mit aufnehmen", "Record system &date"}, RecordDate);
}

void SamplerDialog::Describe(DialogForm& form) {
  form.Caption = "Sampler";
  form.Spin({}, {"Kanäle:", "Channels"}, Channels, 1, TBTSampler::kMaxChannels);
  form.Spin({}, "Samplerate:", Interval, 1, 1000, "[ms]");
  form.Check({}, {"Aufzeichnung speichern in Datei:", "Save recording to file:"}, Save);
  form.Edit({}, {}, SavePath);
  form.Check({}, {"Wiedergabeschleife", "Loop playback"}, Loop);
}

// ---- byte reader ----------------------------------------------------------------------

TBTFileRead::TBTFileRead() {
  // Inputs are |CLK and /RST; output 0 is /EOF and outputs 1..8 carry D7..D0, the order ShowByte
  // writes.
  SetInputCount(2);
  SetOutputCount(9);
  Prefix = "FileRead";
  DisplayName = Tr("Datei\rBytes lesen", "File\rRead bytes");
  HelpContext = 18585;
  HasPropertiesDialog = true;
}

void TBTFileRead::NameInputs() { SetPinLabels(InputPins, {"|CLK", "/RST"}); }

void TBTFileRead::NameOutputs() {
  SetPinLabels(OutputPins, {"/EOF"});
  // j = 1 gets D7 and j = 8 gets D0.
  for (int32_t j = 1; j < OutputCount; ++j) OutputPins[j].Label = "D" + std::to_string(8 - j);
}

void TBTFileRead::Paint(Canvas& canvas) {
  TGrundBT::Paint(canvas);
  DrawBodyMark(canvas, *this, "RD", 40, 20, 34);
}

void TBTFileRead::SaveData(TWriter& w) const {
  TGrundBT::SaveData(w);
  w.WriteString(Path);
}

void TBTFileRead::LoadData(TReader& r, int version) {
  TGrundBT::LoadData(r, version);
  Path = r.ReadString();
}

void TBTFileRead::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

void TBTFileRead::ShowByte(uint8_t byte) {
  // Bit i goes to output 8 - i: byte 5 (bits 0 and 2) sets outputs 8 and 6, labelled D0 and D2.
  for (int32_t i = 0; i < 8; ++i) SetOutput(8 - i, (byte >> i) & 1);
}

void TBTFileRead::ResetState() {
  ShowByte(0);
  previousClock_ = false;
  // true is the inactive level of /RST, so a run starts outside reset with reading from byte 0.
  reset_ = previousReset_ = true;
  position_ = 0;
  Close();
}

// Acts only when the clock changes. A rising edge samples /RST, and a falling edge reads one byte
// at position_ while /RST is high. /RST therefore takes effect only at rising clock edges, and its
// falling edge zeroes the data outputs and rewinds to the start.
void TBTFileRead::Calculate() {
  const bool clock = GetInput(0);
  if (clock == previousClock_) return;
  previousClock_ = clock;
  if (clock) {
    reset_ = GetInput(1);
    if (reset_ != previousReset_ && !reset_) {
      ShowByte(0);
      Close();
      position_ = 0;
    }
    previousReset_ = reset_;
    return;
  }
  // Opened and closed around every read, so that another program may
  // write the file meanwhile.
  Close();
  Path = ResolveInProgramFolders(Path);
  file_ = Path.empty() ? nullptr : std::fopen(Path.c_str(), "rb");
  int64_t length = 0;
  // The length comes from seeking to the end; if that seek fails the length stays 0 and /EOF goes
  // low.
  if (file_ && std::fseek(file_, 0, SEEK_END) == 0) length = std::ftell(file_);
  // A failed seek to position_ closes the file, so /EOF goes low and no byte is read.
  if (file_ && std::fseek(file_, static_cast<long>(position_), SEEK_SET) != 0) Close();
  // /EOF is high while a byte remains before this read. With a 3-byte file at position 2 it is
  // high and the third byte is shown; at the next falling edge it is low and 0 is shown.
  SetOutput(0, file_ && position_ < length);
  // While /RST is low no byte is read, but /EOF still follows the file.
  if (reset_) {
    uint8_t byte = 0;
    // A failed read leaves the byte at 0 and the position unchanged.
    if (file_ && position_ < length && std::fread(&byte, 1, 1, file_) == 1) ++position_;
    ShowByte(byte);
  }
  Close();
}

void TBTFileRead::EditProperties() {
  DialogHost* host = GetDialogHost();
  if (!host) return;
  OpenFileDialog dlg;
  dlg.Path = Path;
  if (!host->Execute(dlg)) return;
  Path = dlg.Path;
  Close();
}

// ---- byte writer ----------------------------------------------------------------------

TBTFileWrite::TBTFileWrite() {
  // Inputs are D0..D7 at 0..7, |CLK at 8 and /RST at 9; the writer has no outputs.
  SetInputCount(10);
  Prefix = "FileWrite";
  DisplayName = Tr("Datei\rBytes schreiben", "File\rWrite bytes");
  HelpContext = 18590;
  HasPropertiesDialog = true;
}

void TBTFileWrite::NameInputs() {
  SetPinLabels(InputPins, {"D0", "D1", "D2", "D3", "D4", "D5", "D6", "D7", "|CLK", "/RST"});
}

void TBTFileWrite::Paint(Canvas& canvas) {
  TGrundBT::Paint(canvas);
  DrawBodyMark(canvas, *this, "WR", 40, 20, 34);
}

void TBTFileWrite::SaveData(TWriter& w) const {
  TGrundBT::SaveData(w);
  w.WriteString(Name);
}

void TBTFileWrite::LoadData(TReader& r, int version) {
  TGrundBT::LoadData(r, version);
  // Only the bare name, as the dialog keeps it: a folder part from a file
  // would let a project write anywhere.
  Name = BareFileName(r.ReadString());
}

std::string TBTFileWrite::FilePath() const { return InFolder(Folders().Program, Name); }

void TBTFileWrite::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

void TBTFileWrite::ResetState() {
  previousClock_ = false;
  reset_ = previousReset_ = true;
  Close();
}

// Samples /RST on falling clock edges and writes on rising ones, the reverse of the reader. A
// falling edge of /RST empties the file, and each rising clock edge outside reset appends the byte
// on D0..D7.
void TBTFileWrite::Calculate() {
  const bool clock = GetInput(8);
  if (clock == previousClock_) return;
  previousClock_ = clock;
  if (!clock) {
    reset_ = GetInput(9);
    if (reset_ != previousReset_ && !reset_ && !Name.empty()) {
      Close();
      file_ = std::fopen(FilePath().c_str(), "w+b");  // emptied, left open for the next byte
    }
    previousReset_ = reset_;
    return;
  }
  // No byte is written under reset or without a name, but the clock edge has already been consumed
  // above.
  if (!reset_ || Name.empty()) return;
  uint8_t byte = 0;
  // Input i sets bit i, so D0 and D2 high give byte 5.
  for (int32_t i = 0; i < 8; ++i)
    if (GetInput(i)) byte |= static_cast<uint8_t>(1u << i);
  // A handle left open by a reset is used for this one byte and closed below; otherwise the file
  // is opened without truncation.
  if (!file_) file_ = OpenForAppend(FilePath());
  if (!file_) return;
  // Seeking to the end before each write appends, even though r+b opens at the start.
  if (std::fseek(file_, 0, SEEK_END) == 0) std::fwrite(&byte, 1, 1, file_);
  Close();
}

void TBTFileWrite::EditProperties() {
  DialogHost* host = GetDialogHost();
  if (!host) return;
  OutputFileDialog dlg;
  dlg.Name = Name;
  if (!host->Execute(dlg)) return;
  Name = BareFileName(dlg.Name);
  Close();
}

// ---- data recorder ------------------------------------------------------------------------

TBTMesswertRecorder::TBTMesswertRecorder() {
  // Three inputs mean one channel plus |Add and /RST, with the channel inputs first.
  SetInputCount(3);
  Prefix = "REC";
  DisplayName = Tr("Messwert-\rRecorder", "Data recorder");
  HelpContext = 18560;
  HasPropertiesDialog = true;
  FilePrefix = Tr("Datei", "File");
}

void TBTMesswertRecorder::NameInputs() {
  // The last two pins are |Add and /RST, whatever the channel count.
  const int32_t n = InputCount - 2;
  for (int32_t i = 0; i < n; ++i) InputPins[i].Label = "E" + std::to_string(i + 1);
  if (n >= 0) {
    InputPins[n].Label = "|Add";
    InputPins[n + 1].Label = "/RST";
  }
}

void TBTMesswertRecorder::Paint(Canvas& canvas) {
  TGrundBT::Paint(canvas);
  DrawBodyMark(canvas, *this, Tr("MWR", "REC"), 36, 38, 32);
}

PinCounts TBTMesswertRecorder::RunnablePinCounts(PinCounts stored) const {
  // The recorder runs with 1 to kMaxChannels channels and no outputs, which keeps Calculate's
  // fixed-size array of values large enough.
  return {std::clamp(stored.Inputs, 3, kMaxChannels + 2), 0};
}

void TBTMesswertRecorder::SaveData(TWriter& w) const {
  TGrundBT::SaveData(w);
  w.WriteInteger(Channels);
  w.WriteString(FilePrefix);
  w.WriteBoolean(RecordDate);
  w.WriteBoolean(RecordTime);
  w.WriteBoolean(Overwrite);
}

void TBTMesswertRecorder::LoadData(TReader& r, int version) {
  TGrundBT::LoadData(r, version);
  // The pins decide how many values a line holds; a stored count that
  // disagrees with them would read past the inputs.
  (void)r.ReadInteger();
  Channels = InputCount - 2;
  // The prefix becomes part of a path: only letters are kept (the dialog
  // allows no more), at most 40 of them.
  std::string prefix;
  for (char c : r.ReadString())
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) prefix += c;
  FilePrefix = prefix.substr(0, RecorderDialog::kMaxPrefix);
  RecordDate = r.ReadBoolean();
  RecordTime = r.ReadBoolean();
  Overwrite = r.ReadBoolean();
}

// Picks the log path for the run and creates it empty. When overwriting it is PREFIX.LOG;
// otherwise it is the first numbered name not yet present, so File1.LOG and File2.LOG existing
// give File3.LOG.
void TBTMesswertRecorder::ResetState() {
  previousAdd_ = false;
  const std::string& folder = Folders().Program;
  if (Overwrite) {
    logPath_ = InFolder(folder, FilePrefix + ".LOG");
  } else {
    // Bounded, so that a folder full of logs cannot hold the start for ever.
    for (int32_t k = 1; k <= 1'000'000; ++k) {
      logPath_ = InFolder(folder, FilePrefix + std::to_string(k) + ".LOG");
      // A failing access is taken as the name being free; if every number up to the bound is
      // taken, the last one is reused and emptied.
      if (::access(logPath_.c_str(), F_OK) != 0) break;
    }
  }
  // wb creates or empties the file, so each run starts with no lines.
  if (std::FILE* f = std::fopen(logPath_.c_str(), "wb")) std::fclose(f);
}

std::string TBTMesswertRecorder::FormatLine(const Value* values, int32_t count) const {
  std::string line;
  for (int32_t i = 0; i < count; ++i) {
    if (i) line += ';';
    line += ValueToText(values[i]);
  }
  // The values are joined with ';' before the decimal point is swapped, so only the numbers
  // change: values whose texts are 1.5 and 2 give 1,5;2 when the system uses a comma. Time and
  // date are appended after the swap and are left untouched.
  const char separator = Formats().DecimalSeparator;
  if (separator != '.') std::replace(line.begin(), line.end(), '.', separator);
  if (RecordTime || RecordDate) {
    // A single Now() call gives time and date of the same instant; the time comes before the date
    // in the line.
    const LocalTime now = Clock().Now();
    if (RecordTime) line += ";" + FormatLocalTime(now, Formats().LongTime);
    if (RecordDate) line += ";" + FormatLocalTime(now, Formats().ShortDate);
  }
  return line;
}

// While /RST is low the log is emptied in every cycle; otherwise a falling edge of |Add appends
// one line of all channel values, ended with CRLF.
void TBTMesswertRecorder::Calculate() {
  const int32_t n = InputCount - 2;
  const bool add = GetInput(n);
  if (!GetInput(n + 1)) {
    if (std::FILE* f = std::fopen(logPath_.c_str(), "wb")) std::fclose(f);
  } else if (previousAdd_ && !add) {
    Value values[kMaxChannels];
    // n is at most kMaxChannels through the pin counts that RunnablePinCounts and EditProperties
    // allow, which this array depends on.
    for (int32_t i = 0; i < n; ++i) values[i] = GetAnalogInput(i);
    const std::string line = FormatLine(values, n) + "\r\n";
    if (std::FILE* f = std::fopen(logPath_.c_str(), "ab")) {
      std::fwrite(line.data(), 1, line.size(), f);
      std::fclose(f);
    }
  }
  // previousAdd_ is updated under reset too, so an |Add edge during reset is not recorded later.
  previousAdd_ = add;
}

void TBTMesswertRecorder::EditProperties() {
  DialogHost* host = GetDialogHost();
  if (!host) return;
  RecorderDialog dlg;
  dlg.Prefix = FilePrefix;
  dlg.Channels = Channels;
  dlg.Overwrite = Overwrite;
  dlg.RecordTime = RecordTime;
  dlg.RecordDate = RecordDate;
  // The host keeps the dialog open while Refusal() has a text.
  if (!host->Execute(dlg) || !dlg.Refusal().empty()) return;
  Channels = std::clamp(dlg.Channels, 1, kMaxChannels);
  // Stored upper-case, while a prefix read by LoadData keeps the case it had.
  FilePrefix = UpperCase(dlg.Prefix).substr(0, RecorderDialog::kMaxPrefix);
  Overwrite = dlg.Overwrite;
  RecordTime = dlg.RecordTime;
  RecordDate = dlg.RecordDate;
  // The inputs follow the channel count plus |Add and /RST, keeping Channels and the pins in step,
  // as LoadData assumes.
  SetInputCount(Channels + 2);
}

// ---- sampler ----------------------------------------------------------------------------

TBTSampler::TBTSampler() {
  Prefix = "SMP";
  DisplayName = "Sampler";
  HelpContext = 18575;
  HasPropertiesDialog = true;
  SavePath = InFolder(Folders().Program, "SAMPLE.SMP");
  // Four channels give six inputs and six outputs.
  SetChannels(4);
}

TBTSampler::~TBTSampler() {
  CloseWork();
  // The work file is the temporary created by WorkFile and is removed together with the component.
  if (!workPath_.empty()) ::unlink(workPath_.c_str());
}

void TBTSampler::SetChannels(int32_t c) {
  // Out-of-range counts are clamped, so 0 becomes 1, and the labels are redone for the new pins.
  Channels = std::clamp(c, 1, kMaxChannels);
  SetInputCount(Channels + 2);
  SetOutputCount(Channels + 2);
  NameInputs();
  NameOutputs();
}

void TBTSampler::NameInputs() {
  SetPinLabels(InputPins, {"RUN", "P/R"});
  for (int32_t i = 2; i < InputCount; ++i) InputPins[i].Label = "E" + std::to_string(i - 1);
}

void TBTSampler::NameOutputs() {
  const int32_t c = OutputCount - 2;
  // Outputs run Ac..A1: with 4 channels, output 0 is A4 and output 3 is A1, matching where
  // PassThrough and playback write channel k (output Channels - k).
  for (int32_t j = 0; j < c; ++j) OutputPins[j].Label = "A" + std::to_string(c - j);
  if (c >= 0) {
    OutputPins[c].Label = "PLY";
    OutputPins[c + 1].Label = "REC";
  }
}

void TBTSampler::Paint(Canvas& canvas) {
  TGrundBT::Paint(canvas);
  DrawBodyMark(canvas, *this, "SMP", 36, 38, 32);
}

PinCounts TBTSampler::RunnablePinCounts(PinCounts stored) const {
  // Inputs and outputs share the count, two more than the channels.
  const int32_t n = std::clamp(stored.Inputs, 3, kMaxChannels + 2);
  return {n, n};
}

void TBTSampler::SaveData(TWriter& w) const {
  TGrundBT::SaveData(w);
  w.WriteInteger(Channels);
  w.WriteInteger(Interval);
  w.WriteBoolean(Save);
  w.WriteBoolean(Loop);
  w.WriteString(SavePath);
}

void TBTSampler::LoadData(TReader& r, int version) {
  TGrundBT::LoadData(r, version);
  // The stored channel count sets the pins; one beyond 1 .. 16 becomes the
  // nearest that the sampler has.
  SetChannels(r.ReadInteger());
  Interval = r.ReadInteger();
  Save = r.ReadBoolean();
  Loop = r.ReadBoolean();
  SavePath = r.ReadString();
}

const std::string& TBTSampler::WorkFile() {
  // The file is created on first use and then reused. mkstemp replaces the trailing XXXXXX to get
  // a unique name. If creation fails the path stays empty, and the next call tries again.
  if (workPath_.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = InFolder(tmp && *tmp ? tmp : "/tmp", "SMPXXXXXX");
    const int fd = ::mkstemp(pattern.data());
    if (fd >= 0) {
      ::close(fd);
      workPath_ = pattern;
    }
  }
  return workPath_;
}

void TBTSampler::CloseWork() {
  if (work_) std::fclose(work_);
  work_ = nullptr;
}

void TBTSampler::LoadSaveFileIntoWork() {
  SavePath = ResolveInProgramFolders(SavePath);
  const std::string& work = WorkFile();
  if (work.empty()) return;
  if (std::FILE* f = std::fopen(work.c_str(), "wb")) std::fclose(f);
  // If the save file cannot be read, the work file ends up empty and playback has nothing to read.
  CopyFileSilently(SavePath, work);
}

std::string TBTSampler::SaveFileTarget() const {
  // Only the bare name is used, placed in the program folder; a path without a file name gives no
  // target, and then nothing is copied.
  const std::string name = BareFileName(SavePath);
  return name.empty() ? std::string() : InFolder(Folders().Program, name);
}

void TBTSampler::CopyWorkToSaveFile() {
  const std::string& work = WorkFile();
  const std::string target = SaveFileTarget();
  if (work.empty() || target.empty()) return;
  CopyFileSilently(work, target);
  SavePath = target;  // the next save and the dialog name where it went
}

void TBTSampler::WriteModeOutputs(bool playRecord) {
  // PLY follows the run in playback mode and REC in record mode; both are low while inactive.
  SetOutput(Channels, active_ && !playRecord);
  SetOutput(Channels + 1, active_ && playRecord);
}

void TBTSampler::PassThrough() {
  // Channel k comes from input k + 1 (Ek) and goes to output Channels - k (Ak).
  for (int32_t k = 1; k <= Channels; ++k) SetAnalogOutput(Channels - k, GetAnalogInput(1 + k));
}

// A change of RUN starts or stops a run, and P/R at that moment chooses recording or playback.
// While idle or recording, the inputs pass straight through. Every Interval ms, timed on the
// performance counter, a recording writes one frame and a playback reads one.
void TBTSampler::Calculate() {
  const bool run = GetInput(0);
  const bool playRecord = GetInput(1);
  if (run != previousRun_) {
    previousRun_ = active_ = run;
    sampleDue_ = true;  // the first sample of a run is due at once
    if (!run) {
      CloseWork();
      // Stopping a recording with Save set copies the work file to the save target.
      if (recording_ && Save) CopyWorkToSaveFile();
      recording_ = false;
    } else if (playRecord) {
      CloseWork();
      const std::string& work = WorkFile();
      // w+b empties the work file, so each recording replaces the last one.
      work_ = work.empty() ? nullptr : std::fopen(work.c_str(), "w+b");
      recording_ = true;
    } else {
      CloseWork();
      // Without Save, playback uses whatever the work file holds, which is the last recording of
      // this component if there was one.
      if (Save) LoadSaveFileIntoWork();
      const std::string& work = WorkFile();
      work_ = work.empty() ? nullptr : std::fopen(work.c_str(), "rb");
    }
    WriteModeOutputs(playRecord);
  }
  if (!active_ || recording_) PassThrough();
  if (!active_) return;
  const int64_t now = Clock().PerformanceCounter();
  if (!sampleDue_) {
    // Example: at a frequency of 10,000,000 counts per second, 2,500,000 counts since the last
    // sample are 250 ms, enough for an Interval of 100.
    const double ms = static_cast<double>(now - lastSample_) / static_cast<double>(Clock().PerformanceFrequency()) * 1000;
    if (ms < Interval) return;
  }
  sampleDue_ = false;
  // The next interval counts from this cycle, not from when the sample was due, so samples come at
  // the first cycle at or after each Interval.
  lastSample_ = now;
  if (recording_) {
    if (!work_) return;
    unsigned char frame[4 * kMaxChannels];
    for (int32_t k = 1; k <= Channels; ++k) {
      const float v = static_cast<float>(GetAnalogInput(1 + k));
      std::memcpy(frame + 4 * (k - 1), &v, 4);  // little-endian host
    }
    // One frame is Channels floats of 4 bytes each, and playback reads them back in the same
    // order, so frames line up only when the channel count is the same for recording and playback.
    std::fwrite(frame, 4, static_cast<size_t>(Channels), work_);
    return;
  }
  for (int32_t k = 1; k <= Channels; ++k) {
    float v;
    // A short read marks the end of the data; channels already read in this frame keep their new
    // values, and the rest keep their old ones.
    if (!work_ || std::fread(&v, 1, 4, work_) != 4) {
      // End of the data: rewind, or end the playback.
      if (Loop && work_) {
        // clearerr drops the end-of-file flag so that reads work again after the rewind; the first
        // frame is read at the next interval.
        std::clearerr(work_);
        std::rewind(work_);
      } else {
        // Ending playback makes the component inactive, so its inputs pass through from the next
        // cycle until RUN falls and rises again.
        active_ = false;
      }
      break;
    }
    SetAnalogOutput(Channels - k, v);
  }
  // Called with the current P/R; both mode outputs go low once playback has ended.
  WriteModeOutputs(playRecord);
}

void TBTSampler::SimulationStop() {
  ResetState();
  // The work file itself stays on disk, so a later playback without Save still finds the last
  // recording.
  active_ = recording_ = false;
  SetOutput(Channels, false);
  SetOutput(Channels + 1, false);
  CloseWork();
}

void TBTSampler::EditProperties() {
  DialogHost* host = GetDialogHost();
  if (!host) return;
  SamplerDialog dlg;
  dlg.Channels = Channels;
  dlg.Interval = Interval;
  dlg.Save = Save;
  dlg.Loop = Loop;
  dlg.SavePath = SavePath;
  // With Save set, the saved recording is loaded into the work file before the dialog, so the copy
  // after OK writes that data to the possibly new target.
  if (Save) LoadSaveFileIntoWork();
  if (!host->Execute(dlg)) return;
  SetChannels(dlg.Channels);
  // Clamped to the dialog's range of 1 to 1000 ms.
  Interval = std::clamp(dlg.Interval, 1, 1000);
  Save = dlg.Save;
  Loop = dlg.Loop;
  SavePath = dlg.SavePath;
  // CopyWorkToSaveFile then rewrites SavePath to its target in the program folder.
  if (Save) CopyWorkToSaveFile();
}

namespace {
// All four file components are registered under the same library name.
const RegisterClass<TBTFileRead> regFileRead("diverses.bib");
const RegisterClass<TBTFileWrite> regFileWrite("diverses.bib");
const RegisterClass<TBTMesswertRecorder> regRecorder("diverses.bib");
const RegisterClass<TBTSampler> regSampler("diverses.bib");
}  // namespace

}  // namespace telvarin
