/*
 * Front-panel elements for the two-channel scope and the logic analyser, each showing a window
 * object (TOscillograph or TMyAnalyser) that it reaches through a weak_ptr. Each element first
 * creates and owns a window of its own. AttachWindow swaps in a window shared by a component and
 * drops the element's own one, and Window() makes a fresh idle window if the shared one has
 * expired. Hook installs callbacks that capture the element, which the destructor clears because
 * the window can outlive it. Paint and mouse presses are forwarded to the window with the
 * element's size, and the window's settings are saved and loaded as ini keys.
 */
#include "frontpanel/scopes.h"

#include <algorithm>
#include <cmath>

#include "core/language.h"
#include "frontpanel/element_dialogs.h"
#include "frontpanel/fp_designer.h"
#include "frontpanel/settings_ini.h"

namespace telvarin {

namespace {
const RegisterElement<TFP_Scope> kRegScope;
const RegisterElement<TFP_Analyser> kRegAnalyser;

bool AllKeysExist(const SettingsIni& ini, const std::string& section, const std::vector<std::string>& keys) {
  // An empty key list counts as all present.
  return std::all_of(keys.begin(), keys.end(), [&](const std::string& k) { return ini.KeyExists(section, k); });
}

const std::vector<std::string>& ScopeKeys() {
  // Built once, on the first call.
  static const std::vector<std::string> keys{"TimebaseIndex", "TriggerSignal", "TriggerPositiv", "RangeAIndex",
                                             "RangeBIndex",   "ToolsVisible",  "Triggervoltage"};
  return keys;
}

const std::vector<std::string>& AnalyserKeys() {
  // Eight fixed keys plus two per channel: ChName0, ChColour0, ChName1, and so on.
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> k{"TriggerSignal", "TriggerPositiv", "ToolsVisible",  "SysClock",
                               "TimeClock",     "ExtClock",       "SysClockIndex", "TimeClockIndex"};
    for (int i = 0; i < TMyAnalyser::kChannels; ++i) {
      k.push_back("ChName" + std::to_string(i));
      k.push_back("ChColour" + std::to_string(i));
    }
    return k;
  }();
  return keys;
}

}  // namespace

// ---- oscilloscope ----------------------------------------------------------------------

TFP_Scope::TFP_Scope() : own_(std::make_shared<TOscillograph>()) {
  Width = 400;
  Height = 310;
  Hint = Tr("2-Kanal-Scope", "2-Channel-Scope");
  window_ = own_;
  Hook(*own_);
}

TFP_Scope::~TFP_Scope() {
  // A shared window can live on after the element; its callbacks capture this, so they are cleared
  // here.
  if (auto w = window_.lock()) w->OnInvalidate = nullptr, w->OnSize = nullptr;
}

void TFP_Scope::Hook(TOscillograph& w) {
  w.OnInvalidate = [this](const Rect&) { Invalidate(); };
  // The window asks the element for its size through this callback.
  w.OnSize = [this] { return Point{Width, Height}; };
}

void TFP_Scope::AttachWindow(const std::shared_ptr<TOscillograph>& window) {
  // A null window is ignored, and the current one stays.
  if (!window) return;
  window_ = window;
  // From here the window lives only as long as its other owners keep it.
  own_.reset();
  Hook(*window);
  Invalidate();
}

TOscillograph& TFP_Scope::Window() const {
  if (auto w = window_.lock()) return *w;
  // The component is gone: the element shows an idle window of its own.
  auto* self = const_cast<TFP_Scope*>(this);
  self->own_ = std::make_shared<TOscillograph>();
  self->window_ = self->own_;
  self->Hook(*self->own_);
  return *self->own_;
}

void TFP_Scope::Paint(Canvas& canvas) { Window().Paint(canvas, Width, Height); }

bool TFP_Scope::PressMouse(Point local, bool left) {
  if (!left) return false;
  TOscillograph& w = Window();
  // Hits outside any control still go to PressButton with whatever ControlAt returns; the press
  // always returns false.
  w.PressButton(w.ControlAt(local, Width, Height));
  return false;
}

void TFP_Scope::StoredFields(FieldIO& io) {
  // Only the size is stored with the element; the window's settings go through the ini.
  io.Raw16(Width);
  io.Raw16(Height);
}

void TFP_Scope::EditProperties() { RunDialogFor<ScopeDialog>(*this); }

void TFP_Scope::SaveSettings(SettingsIni& ini, const std::string& prefix) const {
  const std::string s = SettingsSection(prefix);
  // In the const save, this too may create an idle window.
  const TOscillograph& w = Window();
  ini.WriteInteger(s, "TimebaseIndex", w.TimeBaseIndex());
  ini.WriteInteger(s, "TriggerSignal", w.TriggerIndex);
  ini.WriteBool(s, "TriggerPositiv", w.TriggerPositiv);
  ini.WriteInteger(s, "RangeAIndex", w.RangeAIndex());
  ini.WriteInteger(s, "RangeBIndex", w.RangeBIndex());
  ini.WriteBool(s, "ToolsVisible", w.ToolsVisible);
  ini.WriteFloat(s, "Triggervoltage", w.TriggerLevel);
}

bool TFP_Scope::LoadSettings(const SettingsIni& ini, const std::string& prefix, bool checkOnly) {
  const std::string s = SettingsSection(prefix);
  if (checkOnly) return AllKeysExist(ini, s, ScopeKeys());
  TOscillograph& w = Window();
  // The setters keep every index inside its list.
  w.SetTimeBaseIndex(ini.ReadInteger(s, "TimebaseIndex", w.TimeBaseIndex()));
  w.SetTriggerIndex(ini.ReadInteger(s, "TriggerSignal", w.TriggerIndex));
  w.SetTriggerPositiv(ini.ReadBool(s, "TriggerPositiv", w.TriggerPositiv));
  w.SetRangeAIndex(ini.ReadInteger(s, "RangeAIndex", w.RangeAIndex()));
  w.SetRangeBIndex(ini.ReadInteger(s, "RangeBIndex", w.RangeBIndex()));
  w.SetToolsVisible(ini.ReadBool(s, "ToolsVisible", w.ToolsVisible));
  const double level = ini.ReadFloat(s, "Triggervoltage", w.TriggerLevel);
  // A non-finite level read from the ini is ignored, and the current level stays.
  if (std::isfinite(level)) w.TriggerLevel = level;
  return true;
}

ScopeDialog::ScopeDialog(TFP_Scope& e)
    : Farbe(e.Window().FarbStil), RuntimeEditable(e.RuntimeEditable),
      ShowRuntimeEditable(!e.OwnerDesign || e.OwnerDesign->isEditing), e_(e) {}

// Topic 0 is used when element help is not shown.
int ScopeDialog::HelpTopic() const { return ElementHelpShown() ? e_.HelpContext : 0; }

void ScopeDialog::Describe(DialogForm& form) {
  form.Caption = {"Eigenschaften", "Properties"};
  form.Radio({"Farbe", "Colour"}, Farbe, {{"Blau", "Blue"}, {"Grün", "Green"}, {"Gelb", "Yellow"}});
  if (ShowRuntimeEditable)
    form.Check({}, {"Eigenschaften zur Laufzeit einstellbar", "Properties adjustable during run-time"},
               RuntimeEditable);
}

void ScopeDialog::Apply() {
  e_.Window().SetFarbStil(Farbe);
  // The checkbox value is taken only when it was shown.
  if (ShowRuntimeEditable) e_.RuntimeEditable = RuntimeEditable;
}

// ---- logic analyser ----------------------------------------------------------------------

TFP_Analyser::TFP_Analyser() : own_(std::make_shared<TMyAnalyser>()) {
  Width = 400;
  Height = 310;
  Hint = Tr("8-Kanal-Analyser", "Logic analyser");
  window_ = own_;
  Hook(*own_);
}

TFP_Analyser::~TFP_Analyser() {
  if (auto w = window_.lock()) w->OnInvalidate = nullptr, w->OnSize = nullptr;
}

void TFP_Analyser::Hook(TMyAnalyser& w) {
  w.OnInvalidate = [this](const Rect&) { Invalidate(); };
  w.OnSize = [this] { return Point{Width, Height}; };
}

void TFP_Analyser::AttachWindow(const std::shared_ptr<TMyAnalyser>& window) {
  if (!window) return;
  window_ = window;
  own_.reset();
  Hook(*window);
  Invalidate();
}

TMyAnalyser& TFP_Analyser::Window() const {
  if (auto w = window_.lock()) return *w;
  auto* self = const_cast<TFP_Analyser*>(this);
  self->own_ = std::make_shared<TMyAnalyser>();
  self->window_ = self->own_;
  self->Hook(*self->own_);
  return *self->own_;
}

void TFP_Analyser::Paint(Canvas& canvas) { Window().Paint(canvas, Width, Height); }

bool TFP_Analyser::PressMouse(Point local, bool left) {
  TMyAnalyser& w = Window();
  if (w.PressDisplay(local, left, Width, Height)) return true;  // the measuring line follows the mouse
  // Only a left press outside the measuring display reaches the buttons.
  if (left) w.PressButton(w.ControlAt(local, Width, Height));
  return false;
}

void TFP_Analyser::MoveMouse(Point local) { Window().MoveMeasure(local, Width, Height); }

void TFP_Analyser::ReleaseMouse(Point, bool) { Window().ReleaseMeasure(); }

void TFP_Analyser::SaveSettings(SettingsIni& ini, const std::string& prefix) const {
  const std::string s = SettingsSection(prefix);
  const TMyAnalyser& w = Window();
  ini.WriteInteger(s, "TriggerSignal", w.TriggerIndex);
  ini.WriteBool(s, "TriggerPositiv", w.TriggerPositiv);
  ini.WriteBool(s, "ToolsVisible", w.ToolsVisible);
  // Three flags are written, and just the one for the current mode is true.
  ini.WriteBool(s, "SysClock", w.Mode() == TMyAnalyser::ClockMode::Sys);
  ini.WriteBool(s, "TimeClock", w.Mode() == TMyAnalyser::ClockMode::Time);
  ini.WriteBool(s, "ExtClock", w.Mode() == TMyAnalyser::ClockMode::Ext);
  ini.WriteInteger(s, "SysClockIndex", w.SysClockIndex());
  ini.WriteInteger(s, "TimeClockIndex", w.TimeClockIndex());
  for (int i = 0; i < TMyAnalyser::kChannels; ++i) {
    ini.WriteString(s, "ChName" + std::to_string(i), w.ChannelName(i));
    ini.WriteInteger(s, "ChColour" + std::to_string(i), static_cast<int32_t>(w.ChannelColours[i]));
  }
}

bool TFP_Analyser::LoadSettings(const SettingsIni& ini, const std::string& prefix, bool checkOnly) {
  const std::string s = SettingsSection(prefix);
  if (checkOnly) return AllKeysExist(ini, s, AnalyserKeys());
  TMyAnalyser& w = Window();
  for (int i = 0; i < TMyAnalyser::kChannels; ++i) {
    w.SetChannelName(i, ini.ReadString(s, "ChName" + std::to_string(i), w.ChannelName(i)));
    // Colours are stored as their int32 value.
    w.ChannelColours[i] = static_cast<Colour>(
        ini.ReadInteger(s, "ChColour" + std::to_string(i), static_cast<int32_t>(w.ChannelColours[i])));
  }
  // After the names: the trigger list holds them.
  w.SetTriggerIndex(ini.ReadInteger(s, "TriggerSignal", w.TriggerIndex));
  w.SetTriggerPositiv(ini.ReadBool(s, "TriggerPositiv", w.TriggerPositiv));
  w.SetToolsVisible(ini.ReadBool(s, "ToolsVisible", w.ToolsVisible));
  using Mode = TMyAnalyser::ClockMode;
  // The first true flag wins, in the order Sys, Time, Ext; if all three are false, the mode is
  // unchanged. Each default is the current mode, so a missing key keeps it.
  if (ini.ReadBool(s, "SysClock", w.Mode() == Mode::Sys))
    w.SetClockMode(Mode::Sys);
  else if (ini.ReadBool(s, "TimeClock", w.Mode() == Mode::Time))
    w.SetClockMode(Mode::Time);
  else if (ini.ReadBool(s, "ExtClock", w.Mode() == Mode::Ext))
    w.SetClockMode(Mode::Ext);
  // The clock indexes are set after the mode.
  w.SetSysClockIndex(ini.ReadInteger(s, "SysClockIndex", w.SysClockIndex()));
  w.SetTimeClockIndex(ini.ReadInteger(s, "TimeClockIndex", w.TimeClockIndex()));
  return true;
}

}  // namespace telvarin
