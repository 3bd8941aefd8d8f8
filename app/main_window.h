// The main window: the palette on the left, the window tabs and the circuit
// sheet on the right, the menus, tool bar and run bar that drive them, the
// run of the circuit, and the runtime start of a compiled program.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "app/model/project_trust.h"
#include "app/model/settings.h"
#include "project/project_file.h"
#include "core/runner.h"
#include "core/schaltung.h"

class QAction;
class QActionGroup;
class QMenu;
class QTabBar;
class QProgressDialog;

namespace telvarin {

class SheetView;
class PaletteView;
class HelpViewer;
class FrontPanelWindow;
class GatedLauncher;
class ProgramLauncher;
class TMakro;
class TPrintDlg;
class TSList;

// What the circuits ask of the window: repaints of objects, and news of
// removed objects (a removed macro takes its tabs along).
class AppCircuitHost : public CircuitHost {
 public:
  ~AppCircuitHost() override;
  SheetView* View = nullptr;
  std::function<void(TIOBauteil*)> Removed;
  // The progress window of loading and preparing (none while null).
  QWidget* ProgressParent = nullptr;
  void ShowProgress(const std::string& caption, bool withBar) override;
  void SetProgress(int percent) override;
  void CloseProgress() override;
  void InvalidateObject(TBauteil* object) override;
  void ProcessMessages() override;
  void ObjectRemoved(TIOBauteil* object) override {
    if (Removed) Removed(object);
  }

 private:
  QProgressDialog* progress_ = nullptr;
};

// How the program was started (main.cpp reads the command line).
struct StartOptions {
  QStringList PathParts;       // a project path, in pieces when it has blanks
  double RunForSeconds = 0;    // > 0: start the run, stop after so long, quit
  bool ReportRate = false;     // print "steps_per_second N" when quitting so
  uint64_t StopAfterSteps = 0; // > 0: stop after so many steps and quit (tests)
  bool Splash = true;
};

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  // In runtime mode the window stays out of sight and runs "comp.mod".
  explicit MainWindow(SettingsLocation where, bool runtimeMode = false);
  ~MainWindow() override;

  // First show: a project named on the command line, or in runtime mode the
  // compiled project. False when the program should end at once (runtime
  // without a readable "comp.mod").
  bool Start(const StartOptions& options);
  void Start(const QStringList& arguments);

  // Opens a project; on failure the message box shows the loader's text
  // and the previous project stays. True when it opened.
  bool OpenProject(const QString& path);
  bool SaveProjectAs(const QString& path);
  // New: the close query, then an empty project. False when cancelled.
  bool NewProjectCommand();

  Project& CurrentProject() { return *project_; }
  SheetView& Sheet() { return *sheet_; }
  const QString& FileName() const { return fileName_; }
  const Settings& CurrentSettings() const { return settings_; }
  bool RuntimeMode() const { return runtime_; }

  bool IsRunning() const { return runner_ && runner_->IsRunning(); }
  void StartRun();
  void ShowPortProblem(const QString& text);
  void StopRun();
  // SIGINT or SIGTERM: stop a run, close as a normal exit does without the
  // query, and leave the event loop with 128 + the signal's number.
  void EndBySignal(int signal);
  // How the program leaves the event loop: EndBySignal, and the end of the
  // compiled program (tests record the status).
  std::function<void(int)> ExitApplication = [](int status) { QCoreApplication::exit(status); };
  uint64_t StepsSinceStart() const { return lastSteps_; }
  // The label showing the status text and the step rate.
  QString StatusText() const;

  // Window tabs: 0 is the root.
  int TabCount() const;
  int CurrentTab() const;
  QString TabCaption(int index) const;
  TPlatine* TabCircuit(int index) const { return windows_.at(index); }
  void SelectTab(int index);
  // "Makro bearbeiten" for a macro of the displayed circuit.
  void EditMacro(TMakro* macro);
  void CloseMacroTab();
  void NextTab();

  // Menu and tool-bar commands by their object names ("save", "cut",
  // "closeMacro", ...), for tests and scripts.
  QAction* Command(const QString& name) const;
  // The states of a menu as when it opens.
  void RefreshStates();

  HelpViewer* Help();
  // The front panel window of the current project.
  FrontPanelWindow* Panel() const { return panel_.get(); }
  // Answers for the close query instead of asking (tests); none: ask.
  std::function<int()> CloseQueryAnswer;
  // Messages shown instead of being put in a box (tests): title, text.
  std::function<void(const QString&, const QString&)> MessageSink;
  // Whether the current project's libraries may load and its programs
  // start; its Ask shows the question (tests answer instead).
  ProjectTrust& Trust() { return trust_; }

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildActions();
  void BuildMenus();
  void BuildToolBars();
  void BuildRuntimeView();
  void RefreshTitle();
  void RefreshModeButtons();
  bool CloseQuery();
  bool SaveCommand();
  bool SaveAsCommand();
  void OpenCommand(const QString& startFolder);
  void ExamplesCommand();
  void ImportMacroCommand();
  void SaveAsMacroCommand();
  void CompileCommand();
  void PrintCommand();
  void ComponentsListCommand();
  void ShowInfo();
  void NewProject();
  void InstallProject(std::unique_ptr<Project> project, bool keepPanelPlace = false);
  void ShowLoadWarnings(const QString& path);
  void PlaceFromPalette(const std::vector<uint8_t>& stream);
  void ImportMacroAt(const QString& path);
  void ShowContextMenu(QPoint global);
  void CopyPictureToClipboard();
  void RunSlice();
  void RunTick();
  void SetRunMode(bool running);
  void ShowError(const QString& title, const QString& text);
  bool UserCodeAllowed();
  TrustChoice AskTrust(const std::string& question);
  void RememberInHistory(const QString& path);
  void RefreshHistoryMenu();
  void MacroRemoved(TIOBauteil* object);
  void RemoveTab(int index);
  void RuntimeWriteBack();
  void CreatePanelWindow();
  void ShowPanel();
  void FinishAutomatedRun();
  TBauteil* SingleSelected(bool pinnedOnly) const;

  SettingsLocation where_;
  bool runtime_ = false;
  Settings settings_;
  ProjectTrust trust_;
  // Program starts pass through this while the window lives; the launcher
  // before it comes back after.
  std::unique_ptr<GatedLauncher> launcher_;
  ProgramLauncher* previousLauncher_ = nullptr;
  std::function<bool(const std::string&)> previousConsent_;
  AppCircuitHost host_;
  std::unique_ptr<Project> project_;
  std::unique_ptr<SimulationRunner> runner_;
  SheetView* sheet_ = nullptr;
  PaletteView* palette_ = nullptr;
  QTabBar* tabs_ = nullptr;
  QLabel* status_ = nullptr;
  QLabel* runtimeNote_ = nullptr;
  QLabel* portProblem_ = nullptr;
  QStringList portProblems_;
  QPointer<HelpViewer> help_;
  std::unique_ptr<FrontPanelWindow> panel_;
  // Created once and kept, children of this window.
  TPrintDlg* printDialog_ = nullptr;
  TSList* componentsList_ = nullptr;
  std::vector<TPlatine*> windows_;
  std::vector<uint8_t> clipboard_;
  QString fileName_;
  bool modified_ = false;
  bool closePending_ = false;
  bool stoppedOnce_ = false;  // a run was started: components to close at exit
  StartOptions options_;

  // The run: slices of steps from a zero-interval timer, sized to take a
  // few milliseconds in whole 17-step turns, so that input, the 50 ms timer
  // and painting go on between them; all on this thread.
  QTimer slice_;
  QTimer tick_;
  uint64_t sliceSteps_ = 17;
  uint64_t lastSteps_ = 0;
  QElapsedTimer runClock_;

  std::vector<QAction*> historyActs_;
  QAction* historySeparator_ = nullptr;
  QActionGroup* modes_ = nullptr;
  QMenu* contextMenu_ = nullptr;
  QAction* helpForAct_ = nullptr;
  QAction* editMacroAct_ = nullptr;
};

}  // namespace telvarin
