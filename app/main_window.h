// The main window: the palette on the left, the circuit sheet on the right,
// the menus and tool bars that drive them, and the run of the circuit.
#pragma once

#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <vector>

#include "project/project_file.h"
#include "core/runner.h"
#include "app/model/settings.h"
#include "core/schaltung.h"

class QAction;
class QActionGroup;
class QMenu;

namespace telvarin {

class SheetView;
class PaletteView;

// What the circuits ask of the window: repaints of objects.
class AppCircuitHost : public CircuitHost {
 public:
  SheetView* View = nullptr;
  void InvalidateObject(TBauteil* object) override;
  void ProcessMessages() override;
};

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(SettingsLocation where);
  ~MainWindow() override;

  // First show: a project named on the command line (its parts joined by
  // blanks), or the given default.
  void Start(const QStringList& arguments);

  // Opens a project; on failure the message box shows the loader's text
  // and the previous project stays. True when it opened.
  bool OpenProject(const QString& path);
  bool SaveProjectAs(const QString& path);

  Project& CurrentProject() { return *project_; }
  SheetView& Sheet() { return *sheet_; }
  bool IsRunning() const { return runner_ && runner_->IsRunning(); }
  void StartRun();
  void StopRun();
  // The label showing the status text and the step rate.
  QString StatusText() const;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void BuildActions();
  void BuildMenus();
  void BuildToolBars();
  void RefreshStates();
  void RefreshTitle();
  bool CloseQuery();
  void NewProject();
  void PlaceFromPalette(const std::vector<uint8_t>& stream);
  void ImportMacroAt(const QString& path);
  void ShowContextMenu(QPoint global);
  void CopyPictureToClipboard();
  void RunSlice();
  void ShowError(const QString& title, const QString& text);
  void RememberInHistory(const QString& path);
  void RefreshHistoryMenu();

  SettingsLocation where_;
  Settings settings_;
  AppCircuitHost host_;
  std::unique_ptr<Project> project_;
  std::unique_ptr<SimulationRunner> runner_;
  SheetView* sheet_ = nullptr;
  PaletteView* palette_ = nullptr;
  QLabel* status_ = nullptr;
  std::vector<uint8_t> clipboard_;
  QString fileName_;
  bool modified_ = false;

  // The run: slices of steps from a zero-interval timer, sized to take a
  // few milliseconds so that input and painting go on between them.
  QTimer slice_;
  uint64_t sliceSteps_ = 17;

  QAction* newAct_ = nullptr;
  QAction* openAct_ = nullptr;
  QAction* saveAct_ = nullptr;
  QAction* saveAsAct_ = nullptr;
  QAction* quitAct_ = nullptr;
  QAction* cutAct_ = nullptr;
  QAction* copyAct_ = nullptr;
  QAction* pasteAct_ = nullptr;
  QAction* duplicateAct_ = nullptr;
  QAction* selectAllAct_ = nullptr;
  QAction* deleteAct_ = nullptr;
  QAction* frontAct_ = nullptr;
  QAction* backAct_ = nullptr;
  QAction* rotateAct_ = nullptr;
  QAction* propertiesAct_ = nullptr;
  QAction* textAct_ = nullptr;
  QAction* gridAct_ = nullptr;
  QAction* zoomInAct_ = nullptr;
  QAction* zoomOutAct_ = nullptr;
  QAction* zoomPageAct_ = nullptr;
  QAction* zoomObjectsAct_ = nullptr;
  QAction* zoomMarkedAct_ = nullptr;
  QAction* startAct_ = nullptr;
  QAction* stopAct_ = nullptr;
  QAction* lineStateAct_ = nullptr;
  QAction* pinStatusAct_ = nullptr;
  QAction* standardModeAct_ = nullptr;
  QAction* wireModeAct_ = nullptr;
  QAction* zoomModeAct_ = nullptr;
  QActionGroup* modes_ = nullptr;
  QMenu* contextMenu_ = nullptr;
  QMenu* fileMenu_ = nullptr;
  QAction* historySeparator_ = nullptr;
  std::vector<QAction*> historyActs_;
};

}  // namespace telvarin
