/*
 * Provides the outside facilities behind replaceable global pointers, splits stored command lines,
 * and implements components that act outside the circuit. Each accessor returns the installed
 * object, otherwise a default: the launcher and companion fall back to do-nothing objects after
 * UseQuietDefaults and to the platform ones before it, while sound and panel pages fall back to
 * do-nothing objects in any case. The falling-edge components reach the facilities from Trigger,
 * the message component from Calculate. EditProperties copies values into a dialog model, runs the
 * host, and copies them back only on OK.
 */
#include "components/system.h"

#include <algorithm>
#include <cmath>

#include "components/body_mark.h"
#include "core/folders.h"
#include "core/language.h"
#include "core/registry.h"
#include "core/runner.h"

namespace telvarin {

// The Linux implementations live in system_platform.cpp.
ProgramLauncher& DefaultLauncher();
CompanionLink& DefaultCompanionLink();

namespace {

// Do-nothing facilities returned when nothing is installed; each ignores its arguments.
class Silence : public SoundPlayer {
 public:
  void Play(const std::string&) override {}
};

class NoFrontPanel : public PanelPages {
 public:
  void ActivatePage(int32_t) override {}
};

class NoLauncher : public ProgramLauncher {
 public:
  void Open(const std::string&, const std::string&) override {}
};

class NoCompanion : public CompanionLink {
 public:
  void Send(uint32_t, int32_t) override {}
};

// Set by UseQuietDefaults and never cleared here; it only changes the launcher and companion
// defaults.
bool g_quiet = false;

// Installed facilities, not owned; nullptr selects the default.
ProgramLauncher* g_launcher = nullptr;
SoundPlayer* g_sound = nullptr;
CompanionLink* g_companion = nullptr;
PanelPages* g_pages = nullptr;

}  // namespace

ProgramLauncher& Launcher() {
  static NoLauncher none;
  // An installed launcher wins even in quiet mode; quiet only replaces the platform default.
  return g_launcher ? *g_launcher : g_quiet ? none : DefaultLauncher();
}
void SetLauncher(ProgramLauncher* launcher) { g_launcher = launcher; }
SoundPlayer& Sound() {
  static Silence silence;
  // Without an installed player, sound is silent whether quiet mode is on or not.
  return g_sound ? *g_sound : silence;
}
void SetSoundPlayer(SoundPlayer* player) { g_sound = player; }
CompanionLink& Companion() {
  static NoCompanion none;
  return g_companion ? *g_companion : g_quiet ? none : DefaultCompanionLink();
}
void SetCompanionLink(CompanionLink* link) { g_companion = link; }
PanelPages& FrontPanelPages() {
  static NoFrontPanel none;
  return g_pages ? *g_pages : none;
}
void SetFrontPanelPages(PanelPages* pages) { g_pages = pages; }
void UseQuietDefaults() { g_quiet = true; }

// ---- command lines ----------------------------------------------------------------------

CommandLine SplitCommandLine(const std::string& line) {
  // Only the last double quote matters, and the first character is dropped whatever it is. For "a
  // b" -x, q is 4, File is substr(1, 3) = a b, and the parameters start at index 6: -x.
  const size_t q = line.rfind('"');
  // No quote: the whole line is the file and the parameters stay empty.
  if (q == std::string::npos) return {line, {}};
  CommandLine c;
  // Positions counted from 1 in the description: the file is 2 .. q-1, the
  // parameters start at q+2; here q is counted from 0.
  if (q >= 1) c.File = line.substr(1, q - 1);
  // Parameters exist only if something follows the character after the quote; substr keeps at most
  // 255.
  if (q + 2 < line.size()) c.Parameters = line.substr(q + 2, 255);
  return c;
}

std::vector<std::string> SplitArguments(const std::string& parameters) {
  // The any flag marks a started token, so an empty quote pair gives an empty argument while runs
  // of blanks give none. For a "b c" "" the result is a, b c and an empty string.
  std::vector<std::string> args;
  std::string current;
  bool inQuotes = false, any = false;
  for (char ch : parameters) {
    if (ch == '"') {
      inQuotes = !inQuotes;
      any = true;
    } else if ((ch == ' ' || ch == '\t') && !inQuotes) {
      if (any) args.push_back(current);
      current.clear();
      any = false;
    } else {
      current += ch;
      any = true;
    }
  }
  if (any) args.push_back(current);
  return args;
}

// ---- dialogs ---------------------------------------------------------------------------

void ExeDialog::Browse(const std::string& path) {
  // Quoting a path with a blank lets SplitCommandLine read it back whole: /x y/p becomes "/x y/p",
  // whose File is /x y/p again.
  CommandLine = path.find(' ') == std::string::npos ? path : "\"" + path + "\"";
}

void ExeDialog::Describe(DialogForm& form) {
  form.Caption = {"Ausführen", "Execute file"};
  form.Edit({}, {"Befehlszeile:", "Enter the file to be opened or executed..."}, CommandLine).Focus = true;
}

void SoundFileDialog::Describe(DialogForm& form) {
  form.Caption = {"Soundmodul", "Sound module"};
  form.Edit({}, {"Datei:", "File:"}, Path, TBTSound::kMaxPath);
}

void SendMessageDialog::Describe(DialogForm& form) {
  form.Caption = "Klangora 2.0 - message";
  form.Spin({"Funktion (wParam)", "Function (wParam)"}, {}, Function, 0, 100);
}

void PageNumberDialog::Describe(DialogForm& form) {
  form.Caption = "FPA";
  // The spin limits match the clamp that EditProperties and LoadData apply.
  form.Spin({"Frontplatte aktivieren", "Activate front panel"}, "#", Page, 1, TBTFPActivate::kMaxPage);
}

std::string SoundFileDialog::Filter() const {
  return Tr("Audiodateien (*.WAV)|*.WAV", "Wave files (*.WAV)|*.WAV");
}

// ---- falling-edge components ---------------------------------------------------------------

TFallingEdgeBT::TFallingEdgeBT() { SetInputCount(1); }

TBTEXE::TBTEXE() {
  Prefix = "EXE";
  DisplayName = Tr("Programm starten", "Execute");
  HelpContext = 18555;
  HasPropertiesDialog = true;
  // The base constructor has already created the single input, so it can be labelled here.
  NameInputs();
}

void TBTEXE::NameInputs() { SetPinLabels(InputPins, {"|E"}); }

void TBTEXE::Paint(Canvas& canvas) {
  TGrundBT::Paint(canvas);
  DrawBodyMark(canvas, *this, "X", 40, 10, 34);
}

void TBTEXE::SaveData(TWriter& w) const {
  TGrundBT::SaveData(w);
  // The command line follows the base data as one string; LoadData reads it from the same place.
  w.WriteString(CommandLineText);
}

void TBTEXE::LoadData(TReader& r, int version) {
  TGrundBT::LoadData(r, version);
  CommandLineText = r.ReadString();
}

void TBTEXE::EditProperties() {
  DialogHost* host = GetDialogHost();
  if (!host) return;
  ExeDialog dlg;
  dlg.CommandLine = CommandLineText;
  if (host->Execute(dlg)) CommandLineText = dlg.CommandLine;
}

void TBTEXE::Trigger() {
  // Splitting happens at trigger time, so edits apply at the next falling edge; an empty file part
  // launches nothing.
  const CommandLine c = SplitCommandLine(CommandLineText);
  if (!c.File.empty()) Launcher().Open(c.File, c.Parameters);
}

TBTSound::TBTSound() {
  Prefix = "SND";
  DisplayName = Tr("Soundmodul", "Sound module");
  HelpContext = 18550;
  HasPropertiesDialog = true;
  NameInputs();
}

void TBTSound::NameInputs() { SetPinLabels(InputPins, {"|E"}); }

void TBTSound::Paint(Canvas& canvas) {
  TGrundBT::Paint(canvas);
  DrawLoudspeaker(canvas, *this);
}

void TBTSound::SaveData(TWriter& w) const {
  TGrundBT::SaveData(w);
  // Writes a fixed 256-byte record: a length byte, then up to 255 path bytes, zero padded; a
  // longer path is cut so its length fits in the byte.
  uint8_t buffer[1 + kMaxPath] = {};
  const size_t n = std::min(SoundFile.size(), kMaxPath);
  buffer[0] = static_cast<uint8_t>(n);
  std::copy_n(SoundFile.data(), n, buffer + 1);
  w.Write(buffer, sizeof buffer);
}

void TBTSound::LoadData(TReader& r, int version) {
  TGrundBT::LoadData(r, version);
  uint8_t buffer[1 + kMaxPath];
  // Reads the same fixed record, takes buffer[0] bytes as the path, resolves it near the project,
  // then caps the result at kMaxPath.
  r.Read(buffer, sizeof buffer);
  SoundFile = ResolveNearProject(std::string(reinterpret_cast<const char*>(buffer + 1), buffer[0]), true);
  if (SoundFile.size() > kMaxPath) SoundFile.resize(kMaxPath);
}

void TBTSound::EditProperties() {
  DialogHost* host = GetDialogHost();
  if (!host) return;
  SoundFileDialog dlg;
  dlg.Path = SoundFile;
  // The chosen path is cut to kMaxPath so SaveData's length byte stays exact.
  if (host->Execute(dlg)) SoundFile = dlg.Path.substr(0, kMaxPath);
}

void TBTSound::ResetState() {
  // The base reset clears the edge detector; the copy taken next is what Trigger plays.
  TFallingEdgeBT::ResetState();
  playing_ = SoundFile;
}

void TBTSound::Trigger() { Sound().Play(playing_); }

TBTStop::TBTStop() {
  Prefix = "Stp";
  DisplayName = "Simulation\rStop";
  HelpContext = 18570;
  NameInputs();
}

void TBTStop::NameInputs() { SetPinLabels(InputPins, {"|Stp"}); }

void TBTStop::Paint(Canvas& canvas) {
  TGrundBT::Paint(canvas);
  DrawBodyMark(canvas, *this, "STOP", 35, 40, 34);
}

// The run ends after this step, and every component gets its stop then.
void TBTStop::Trigger() { RequestStop(); }

TBTFPActivate::TBTFPActivate() {
  Prefix = "FPA";
  DisplayName = Tr("Frontplatte\raktivieren", "Front Panel\rActivate");
  HelpContext = 18580;
  HasPropertiesDialog = true;
  NameInputs();
}

void TBTFPActivate::NameInputs() { SetPinLabels(InputPins, {"|CLK"}); }

void TBTFPActivate::Paint(Canvas& canvas) {
  TGrundBT::Paint(canvas);
  DrawBodyMark(canvas, *this, "FPA", 35, 30, 34);
}

void TBTFPActivate::SaveData(TWriter& w) const {
  TGrundBT::SaveData(w);
  w.WriteInteger(Page);
}

void TBTFPActivate::LoadData(TReader& r, int version) {
  TGrundBT::LoadData(r, version);
  // A page beyond the panel's 50 becomes the nearest one that exists.
  Page = std::clamp(r.ReadInteger(), 1, kMaxPage);
}

void TBTFPActivate::EditProperties() {
  DialogHost* host = GetDialogHost();
  if (!host) return;
  PageNumberDialog dlg;
  dlg.Page = Page;
  // Clamping again keeps Page within 1..kMaxPage whatever value the host returns.
  if (host->Execute(dlg)) Page = std::clamp(dlg.Page, 1, kMaxPage);
}

// ---- the message component --------------------------------------------------------------

TBtSendMessage::TBtSendMessage() {
  // Input 0 is read as an analog value, not as an edge, so this part derives from TGrundBT and
  // creates its own input.
  SetInputCount(1);
  Prefix = "KL";
  DisplayName = "Klangora 2.0\rmessage";
  HelpContext = 18565;
  HasPropertiesDialog = true;
  NameInputs();
}

void TBtSendMessage::NameInputs() { SetPinLabels(InputPins, {"E"}); }

void TBtSendMessage::Paint(Canvas& canvas) {
  TGrundBT::Paint(canvas);
  DrawLoudspeaker(canvas, *this);
}

void TBtSendMessage::SaveData(TWriter& w) const {
  TGrundBT::SaveData(w);
  // Function is stored as two bytes, low first: 33 writes 0x21, then 0x00.
  w.WriteByte(static_cast<uint8_t>(Function & 0xFF));
  w.WriteByte(static_cast<uint8_t>(Function >> 8));
}

void TBtSendMessage::LoadData(TReader& r, int version) {
  TGrundBT::LoadData(r, version);
  const uint8_t lo = r.ReadByte();
  const uint8_t hi = r.ReadByte();
  // Low and high byte rebuild the 16-bit value; nothing clamps it here.
  Function = static_cast<uint16_t>(lo | hi << 8);
}

void TBtSendMessage::EditProperties() {
  DialogHost* host = GetDialogHost();
  if (!host) return;
  SendMessageDialog dlg;
  dlg.Function = Function;
  // The dialog's 0..100 limits are enforced again before narrowing to 16 bits.
  if (host->Execute(dlg)) Function = static_cast<uint16_t>(std::clamp(dlg.Function, 0, 100));
}

void TBtSendMessage::Calculate() {
  const Value v = GetAnalogInput(0);
  // Only a changed input is acted on. After reset last_ is -30000, so the first reading sends
  // unless it is exactly -30000.
  if (v == last_) return;
  // The lower bound really is ten times the upper one's size.
  if (v > -210000 && v < 21000) Companion().Send(Function, static_cast<int32_t>(std::nearbyint(v)));
  // last_ is updated even for an out-of-range value, so a steady input is handled once.
  last_ = v;
}

namespace {
// Each registrar adds one component to the same library during static initialization.
const RegisterClass<TBTEXE> regExe("diverses.bib");
const RegisterClass<TBTSound> regSound("diverses.bib");
const RegisterClass<TBtSendMessage> regSendMessage("diverses.bib");
const RegisterClass<TBTStop> regStop("diverses.bib");
const RegisterClass<TBTFPActivate> regFpActivate("diverses.bib");
}  // namespace

}  // namespace telvarin
