// The oscilloscope's and the logic analyser's front-panel elements. Each
// hosts its component's instrument window, which fills it: the element
// paints the window, hands run-mode clicks on its buttons to it and keeps
// the window's settings in the settings files. The component owns the
// window; an element that stands alone (or outlives its component) shows
// a window of its own.
#pragma once

#include <memory>
#include <string>

#include "core/dialog_seam.h"
#include "frontpanel/analyser.h"
#include "frontpanel/fp_element.h"
#include "frontpanel/oscillograph.h"

namespace telvarin {

class TFP_Scope : public TFP_Element {
 public:
  TFP_Scope();
  ~TFP_Scope() override;
  const char* ClassName() const override { return "TFP_Scope"; }
  // Docks the component's window into this element.
  void AttachWindow(const std::shared_ptr<TOscillograph>& window);
  // The window shown: the component's while it exists, else the element's own.
  TOscillograph& Window() const;
  void Paint(Canvas& canvas) override;
  void EditProperties() override;
  bool PressMouse(Point local, bool left) override;
  void SaveSettings(SettingsIni& ini, const std::string& prefix) const override;
  bool LoadSettings(const SettingsIni& ini, const std::string& prefix, bool checkOnly) override;

 protected:
  void StoredFields(FieldIO& io) override;

 private:
  void Hook(TOscillograph& w);
  std::weak_ptr<TOscillograph> window_;
  std::shared_ptr<TOscillograph> own_;
};

class TFP_Analyser : public TFP_Element {
 public:
  TFP_Analyser();
  ~TFP_Analyser() override;
  const char* ClassName() const override { return "TFP_Analyser"; }
  void AttachWindow(const std::shared_ptr<TMyAnalyser>& window);
  TMyAnalyser& Window() const;
  void Paint(Canvas& canvas) override;
  bool PressMouse(Point local, bool left) override;
  void MoveMouse(Point local) override;
  void ReleaseMouse(Point local, bool left) override;
  void SaveSettings(SettingsIni& ini, const std::string& prefix) const override;
  bool LoadSettings(const SettingsIni& ini, const std::string& prefix, bool checkOnly) override;

 private:
  void Hook(TMyAnalyser& w);
  std::weak_ptr<TMyAnalyser> window_;
  std::shared_ptr<TMyAnalyser> own_;
};

// The properties dialog of the oscilloscope element: trace colours and
// run-time editing.
class ScopeDialog : public DialogModel {
 public:
  explicit ScopeDialog(TFP_Scope& e);
  std::string_view DialogClass() const override { return "TScopeDlg"; }
  int HelpTopic() const override;
  void Describe(DialogForm& form) override;
  void Apply();
  int32_t Farbe;
  bool RuntimeEditable;
  bool ShowRuntimeEditable;

 private:
  TFP_Scope& e_;
};

}  // namespace telvarin
