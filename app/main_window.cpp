/*
 * Builds the workbench window: the palette, the circuit tabs over one sheet view, and the menus
 * and tool bars, whose actions are created once and then looked up by object name. Opening or
 * creating a project goes through CloseQuery and InstallProject, which replaces the project and
 * builds a new front panel window for it. A run is driven by two timers: a zero-interval slice
 * that steps the SimulationRunner in batches it resizes itself, and a 50 ms tick. In runtime mode
 * this window stays hidden, the compiled project is loaded and started at once, and closing writes
 * the project and the hardware settings back before the program exits. Code that comes with a
 * project is held back by a trust check, installed both as the library consent and as the program
 * launcher.
 */
#include "app/main_window.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QInputDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QSplashScreen>
#include <QSplitter>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <cstdio>

#include "app/compile_dialog.h"
#include "app/components_list_window.h"
#include "app/dialogs/dialog_host.h"
#include "app/frontpanel/fp_window.h"
#include "app/help_viewer.h"
#include "app/model/compiler.h"
#include "app/model/panel_companion.h"
#include "app/palette_view.h"
#include "app/picture_reader.h"
#include "app/print_dialog.h"
#include "app/qt_canvas.h"
#include "app/sheet_view.h"
#include "app/user_code.h"
#include "app/window_screens.h"
#include "components/bt_dll.h"
#include "core/bauteil.h"
#include "core/bt_makro.h"
#include "core/encoding.h"
#include "core/folders.h"
#include "core/iobt.h"
#include "core/language.h"
#include "hardware/bt_hardware.h"
#include "hardware/dialogs.h"
#include "hardware/hardware_ini.h"
#include "hardware/port_events.h"
#include "hardware/port_map.h"

namespace telvarin {

namespace {

// Tr picks the German or English text by the current language; its answer is read as UTF-8.
QString T(const char* german, const char* english) { return QString::fromUtf8(Tr(german, english)); }

// A segment that reports IsStub does not count as an object: it is skipped when a sheet is tested
// for emptiness, when the selection is counted and when the single selection is sought.
bool IsStub(const TBauteil& o) { return o.Kind == kKindSegment && static_cast<const TSegment&>(o).IsStub(); }

// An empty root, stubs aside, makes CloseQuery ask nothing.
bool HasObjects(const TPlatine& s) {
  for (const auto& o : s.Objects)
    if (!IsStub(*o)) return true;
  return false;
}

// True when `circuit` is `inner` or lies inside it.
bool InsideOf(const TPlatine* circuit, const TPlatine* inner) {
  // Walks up the ParentCircuit links from `circuit`; a null `circuit` gives false.
  for (; circuit; circuit = circuit->ParentCircuit)
    if (circuit == inner) return true;
  return false;
}

// Windows placed on a larger screen in an earlier session come back where
// they can be reached: the first to (50, 50), each further one 20 lower and
// further right. The whole desktop counts, so a second monitor keeps its
// windows.
void BringWindowsOnScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  // virtualGeometry is the union of all screens, so a window moves only when its left edge lies
  // beyond the right edge of the whole desktop, or its top edge below its bottom edge.
  const QRect desktop = screen->virtualGeometry();
  int next = 50;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    const Qt::WindowType type = w->windowType();
    // Only normal windows, dialogs and tool windows are placed; popups, tooltips and other window
    // types are left where they are.
    if (type != Qt::Window && type != Qt::Dialog && type != Qt::Tool) continue;
    if (w->x() <= desktop.right() && w->y() <= desktop.bottom()) continue;
    w->move(next, next);
    next += 20;
  }
}

}  // namespace

// Only the object's bounds are repainted; without a view or an object nothing happens.
void AppCircuitHost::InvalidateObject(TBauteil* object) {
  if (!View || !object) return;
  Rect r;
  object->GetBounds(r);
  View->InvalidateUnits(r);
}

// Paint and timer events are handled during a long operation, but clicks and keys wait, so no new
// command can start in the middle of one.
void AppCircuitHost::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

AppCircuitHost::~AppCircuitHost() { delete progress_; }

// Without a ProgressParent nothing is shown; the dialog is created once and reused for every later
// caption.
void AppCircuitHost::ShowProgress(const std::string& caption, bool withBar) {
  if (!ProgressParent) return;
  if (!progress_) {
    progress_ = new QProgressDialog(ProgressParent);
    // The dialog offers no cancel button and does not block other windows.
    progress_->setCancelButton(nullptr);
    progress_->setWindowModality(Qt::NonModal);
    // Short preparations show nothing.
    progress_->setMinimumDuration(300);
    progress_->setRange(0, 100);
  }
  progress_->setLabelText(QString::fromUtf8(caption));
  // With a maximum of 0 next to a minimum of 0, the Qt dialog shows a busy indicator instead of a
  // bar; withBar gives the range 0 to 100.
  progress_->setMaximum(withBar ? 100 : 0);
  progress_->setValue(0);
}

void AppCircuitHost::SetProgress(int percent) {
  // Values outside 0 to 100 are clamped: 130 shows as 100, -5 as 0.
  if (progress_) progress_->setValue(std::clamp(percent, 0, 100));
}

void AppCircuitHost::CloseProgress() {
  // reset hides the dialog but keeps it for the next ShowProgress.
  if (progress_) progress_->reset();
}

MainWindow::MainWindow(SettingsLocation where, bool runtimeMode)
    : where_(std::move(where)),
      runtime_(runtimeMode),
      settings_(LoadSettings(where_, runtimeMode)),
      project_(std::make_unique<Project>(&host_)) {
  // The device paths start at index 1; entry 0 of ComDevices is not passed on.
  for (size_t n = 1; n < settings_.ComDevices.size(); ++n)
    hw::SetComDevicePath(static_cast<int>(n), settings_.ComDevices[n]);
  auto* split = new QSplitter(this);
  palette_ = new PaletteView(split);
  auto* right = new QWidget(split);
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  rightLayout->setSpacing(0);
  tabs_ = new QTabBar(right);
  tabs_->setObjectName(QStringLiteral("windowTabs"));
  tabs_->setExpanding(false);
  sheet_ = new SheetView(right);
  rightLayout->addWidget(tabs_);
  rightLayout->addWidget(sheet_, 1);
  split->addWidget(palette_);
  split->addWidget(right);
  split->setStretchFactor(0, 0);
  split->setStretchFactor(1, 1);
  // Starting widths of 230 and 900 pixels; the stretch factors give any extra width to the sheet
  // side only, so the palette keeps its width as the window grows.
  split->setSizes({230, 900});
  // The project reports redraws, progress and removed macros through host_, which must point at
  // this window's widgets before anything is loaded.
  host_.View = sheet_;
  host_.ProgressParent = this;
  // A macro taken out of the circuit closes the tabs of its inner circuits, see MacroRemoved.
  host_.Removed = [this](TIOBauteil* o) { MacroRemoved(o); };
  setCentralWidget(split);
  connect(palette_, &PaletteView::PlaceComponent, this, [this](const QByteArray& bytes) {
    // The palette's bytes are copied into the byte vector that Place takes.
    PlaceFromPalette(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  });
  connect(palette_, &PaletteView::PlaceMacro, this, &MainWindow::ImportMacroAt);

  // windows_ and the tab bar run in step: tab i shows windows_[i], and index 0 is always the root
  // circuit.
  windows_.push_back(&project_->Root);
  tabs_->addTab(T("Hauptschaltung", "Main circuit"));
  tabs_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  tabs_->setMinimumHeight(tabs_->sizeHint().height());
  // Acts only when the tab shows another sheet than the current one, so a tab change made by
  // SelectTab itself does not select again.
  connect(tabs_, &QTabBar::currentChanged, this, [this](int i) {
    if (i >= 0 && i < TabCount() && sheet_->Sheet() != windows_[i]) SelectTab(i);
  });
  project_->Root.SetVisible(true);
  sheet_->SetSheet(&project_->Root);

  status_ = new QLabel(QStringLiteral("Telvarin"), this);
  status_->setObjectName(QStringLiteral("statusLine"));
  status_->setMinimumWidth(160);
  // Device problems (a port that will not open, a line setting the system
  // refuses) never stop a run for a modal box: they show beside the rate.
  portProblem_ = new QLabel(this);
  portProblem_->setObjectName(QStringLiteral("portProblem"));
  portProblem_->setStyleSheet(QStringLiteral("color: #a00000"));
  portProblem_->hide();
  // The text is copied into a queued call, so ShowPortProblem runs later in this window's thread
  // whichever thread reported the problem.
  hw::SetPortProblemReceiver([this](const std::string& text) {
    QMetaObject::invokeMethod(
        this, [this, t = QString::fromStdString(text)] { ShowPortProblem(t); }, Qt::QueuedConnection);
  });

  InstallDialogHost(this);
  InstallPictureSizeReader();
  // A help button in any dialog opens its topic in the one help viewer of this window.
  SetDialogHelpHandler([this](int topic) { Help()->ShowTopic(topic); });
  // The actions come first: the menus and tool bars fetch them by name.
  BuildActions();
  BuildMenus();
  BuildToolBars();

  // An edit on the sheet marks the project modified and refreshes which commands are enabled.
  connect(sheet_, &SheetView::ModifiedByEdit, this, [this] {
    modified_ = true;
    RefreshStates();
  });
  connect(sheet_, &SheetView::SelectionChangedByEdit, this, &MainWindow::RefreshStates);
  connect(sheet_, &SheetView::ModeChangedByEdit, this, &MainWindow::RefreshModeButtons);
  connect(sheet_, &SheetView::ContextMenuRequested, this, &MainWindow::ShowContextMenu);

  // With interval 0 the slice runs whenever the event loop is idle, so the run is stepped between
  // events; the tick comes every 50 ms on a precise timer.
  slice_.setInterval(0);
  connect(&slice_, &QTimer::timeout, this, &MainWindow::RunSlice);
  tick_.setInterval(50);
  tick_.setTimerType(Qt::PreciseTimer);
  connect(&tick_, &QTimer::timeout, this, &MainWindow::RunTick);

  // Opening a project runs no code from it. Code that comes with a project
  // runs only once the project may run code here: its libraries load when a
  // run starts (or a dialog needs them), and its programs start, through
  // this window.
  LoadUserLibraries = false;
  // The trust state asks through a message box of this window and records a trusted folder in the
  // settings.
  trust_.Ask = [this](const std::string& question) { return AskTrust(question); };
  trust_.TrustFolder = [this](const std::string& folder) { AddTrustedFolder(where_, settings_, folder, runtime_); };
  // A runtime runs its own compiled project, so its code is allowed without a question.
  if (runtime_) trust_.AllowAll();
  // The previous consent and launcher are kept so the destructor can put them back.
  previousConsent_ = SetUserLibraryConsent([this](const std::string&) { return UserCodeAllowed(); });
  previousLauncher_ = &Launcher();
  // The gated launcher forwards to the previous one only when UserCodeAllowed agrees at the time
  // of the call.
  launcher_ = std::make_unique<GatedLauncher>(*previousLauncher_, [this] { return UserCodeAllowed(); });
  SetLauncher(launcher_.get());

  // The panel window must exist before the placement below is given to it.
  CreatePanelWindow();
  Folders().Program = where_.ProgramFolder();
  Folders().Projects = settings_.ProjectsFolder;
  if (!runtime_) {
    const WindowPlacement& fp = settings_.FrontPanel;
    const WindowPlacement fpDefault = Settings().FrontPanel;
    // The stored placement of the front panel is fitted to the present screens, with the default
    // placement and the sizes 120 and 80 passed beside it, before it is applied.
    panel_->SetPlacement(FitToScreens({fp.X, fp.Y, fp.Width, fp.Height},
                                      {fpDefault.X, fpDefault.Y, fpDefault.Width, fpDefault.Height}, 120, 80),
                         fp.Maximized);
    project_->Root.ShowGrid = settings_.Grid;
    Command("grid")->setChecked(settings_.Grid);
    Command("hints")->setChecked(settings_.Hints);
    const WindowPlacement& wp = settings_.MainWindow;
    if (wp.Maximized && screen()) {
      // Also without a window manager that maximises: the whole work area.
      setGeometry(screen()->availableGeometry());
      setWindowState(windowState() | Qt::WindowMaximized);
    } else {
      const WindowPlacement d = Settings().MainWindow;
      // The stored main window placement is fitted to the screens against the default one, with
      // the sizes 400 and 300.
      setGeometry(FitToScreens({wp.X, wp.Y, wp.Width, wp.Height}, {d.X, d.Y, d.Width, d.Height}, 400, 300));
    }
  } else {
    // A runtime skips placements, grid and hints and builds its small hidden window instead.
    BuildRuntimeView();
  }
  // Run last, once every action, menu and the panel exist, since they read and set all of them.
  RefreshHistoryMenu();
  RefreshTitle();
  RefreshStates();
}

MainWindow::~MainWindow() {
  // The timers stop first, so no slice or tick reaches a runner that is being stopped.
  slice_.stop();
  tick_.stop();
  if (runner_) runner_->Stop();
  // Clearing the receiver and the help handler keeps later callbacks from reaching a window that
  // is gone.
  hw::SetPortProblemReceiver({});
  SetDialogHelpHandler(nullptr);
  panel_.reset();  // before the project whose panel it shows
  // The consent function and the launcher installed in the constructor are replaced by the ones
  // that were there before.
  SetUserLibraryConsent(std::move(previousConsent_));
  // The launcher is put back only if ours is still installed; one installed since then is left in
  // place.
  if (&Launcher() == launcher_.get()) SetLauncher(previousLauncher_);
}

// Called at construction and for each installed project; every new panel window is wired to the
// run, close, change and hardware commands of this window.
void MainWindow::CreatePanelWindow() {
  panel_ = std::make_unique<FrontPanelWindow>(project_->Panel);
  panel_->ProjectPath = fileName_.toStdString();
  panel_->StandaloneRuntime = runtime_;
  // Element help is hidden on the panel of a runtime.
  SetElementHelpShown(!runtime_);  // the runtime has no help
  connect(panel_.get(), &FrontPanelWindow::StartRequested, this, &MainWindow::StartRun);
  connect(panel_.get(), &FrontPanelWindow::StopRequested, this, &MainWindow::StopRun);
  connect(panel_.get(), &FrontPanelWindow::CloseInRuntimeRequested, this, &QWidget::close);
  connect(panel_.get(), &FrontPanelWindow::Changed, this, [this] { modified_ = true; });
  // From the panel also while running: the components stop for the dialog
  // and start again after it.
  connect(panel_.get(), &FrontPanelWindow::HardwareRequested, this, [this] {
    // The hardware dialog is shown with the components stopped; only the components are stopped
    // and started, the runner and its timers go on.
    const bool running = IsRunning();
    if (running) project_->Root.StopAll();
    hw::ShowHardwareOverview(project_->Root, runtime_);
    if (running) project_->Root.StartAll();
  });
  // The panel is refreshed and then listens for page activations again, since each project gets a
  // new panel window.
  panel_->Refresh();
  panel_->ListenForPageActivation();
}

void MainWindow::ShowPanel() {
  // Nothing happens before a panel window exists.
  if (!panel_) return;
  panel_->show();
  panel_->raise();
}

// ---- commands ----------------------------------------------------------------------------

void MainWindow::BuildActions() {
  // name, German and English caption, shortcut, tool-bar icon, hint
  auto make = [this](const char* name, const char* de, const char* en, QKeySequence key, const char* icon,
                     auto slot) {
    // Each action is a direct child of this window, where Command finds it by the object name set
    // below.
    auto* a = new QAction(T(de, en), this);
    a->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty()) a->setShortcut(key);
    // The icon is the SVG resource named after the icon argument; a null icon means a menu-only
    // action.
    if (icon) a->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(icon))));
    // A held key acts once.
    a->setAutoRepeat(false);
    // The shortcut acts only while this window is active, not while the front panel window has the
    // focus.
    a->setShortcutContext(Qt::WindowShortcut);
    // The slot is connected as given, so a checkable action's slot may take the checked state as a
    // bool.
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  // Sets a tooltip on an action already made, for the actions whose tooltip differs from their
  // caption.
  auto hint = [this](const char* name, const char* de, const char* en) { Command(name)->setToolTip(T(de, en)); };

  // File
  make("new", "&Neu", "&New", QKeySequence(Qt::CTRL | Qt::Key_N), "new", [this] { NewProjectCommand(); });
  hint("new", "Neu", "New");
  make("open", "Ö&ffnen...", "&Open...", QKeySequence(Qt::CTRL | Qt::Key_L), "open", [this] {
    OpenCommand(QString::fromStdString(settings_.ProjectsFolder));
  });
  hint("open", "Öffnen", "Open");
  make("save", "&Speichern", "&Save", QKeySequence(Qt::CTRL | Qt::Key_S), "save", [this] { SaveCommand(); });
  hint("save", "Speichern", "Save");
  make("saveAs", "Speichern &unter..", "Save &as...", QKeySequence(), nullptr, [this] { SaveAsCommand(); });
  make("examples", "&Beispiele...", "&Examples...", QKeySequence(Qt::CTRL | Qt::Key_B), nullptr,
       [this] { ExamplesCommand(); });
  make("importMacro", "&Makro importieren...", "&Import macro...", QKeySequence(Qt::CTRL | Qt::Key_I), nullptr,
       [this] { ImportMacroCommand(); });
  make("saveAsMacro", "Als Makro s&peichern...", "Save as &macro...", QKeySequence(Qt::CTRL | Qt::Key_M), nullptr,
       [this] { SaveAsMacroCommand(); });
  make("print", "&Drucken...", "&Print...", QKeySequence(Qt::CTRL | Qt::Key_P), "print", [this] { PrintCommand(); });
  hint("print", "Drucken", "Print");
  make("compile", "&Compilieren...", "&Compile...", QKeySequence(), nullptr, [this] { CompileCommand(); });
  make("quit", "&Beenden", "&Quit", QKeySequence(), nullptr, [this] { close(); });

  // Edit
  make("cut", "A&usschneiden", "&Cut", QKeySequence(Qt::CTRL | Qt::Key_X), "cut", [this] {
    // Cut marks the project modified; Copy below does not, as it leaves the circuit as it is.
    sheet_->Editor().Cut(clipboard_);
    modified_ = true;
    RefreshStates();
  });
  hint("cut", "Ausschneiden", "Cut");
  make("copy", "Kopieren", "&Copy", QKeySequence(Qt::CTRL | Qt::Key_C), "copy", [this] {
    sheet_->Editor().Copy(clipboard_);
    // The internal clipboard_ keeps the circuit data for Paste; the system clipboard gets a
    // picture of the selection as well.
    CopyPictureToClipboard();
    RefreshStates();
  });
  hint("copy", "Kopieren", "Copy");
  make("paste", "&Einfügen", "&Paste", QKeySequence(Qt::CTRL | Qt::Key_V), "paste", [this] {
    // A failed paste is reported only when it gives an error text; a failure with an empty text
    // shows nothing.
    std::string error;
    if (!sheet_->Editor().Paste(clipboard_, &error) && !error.empty())
      ShowError(T("Einfügen", "Paste"), QString::fromUtf8(error));
  });
  hint("paste", "Einfügen", "Paste");
  make("duplicate", "&Duplizieren", "&Duplicate", QKeySequence(Qt::CTRL | Qt::Key_D), "duplicate", [this] {
    sheet_->Editor().Duplicate(clipboard_);
    // With the pin status option on, the status is shown again after duplicating, so it covers the
    // duplicated objects too.
    if (project_->Root.ShowPinStatusOption) project_->Root.ShowPinStatus(true);
  });
  hint("duplicate", "Duplizieren", "Duplicate");
  make("selectAll", "&Alles auswählen", "&Select all", QKeySequence(Qt::CTRL | Qt::Key_A), nullptr,
       [this] { sheet_->Editor().SelectAll(true); });
  make("delete", "&Löschen", "&Delete", QKeySequence(Qt::Key_Delete), "delete", [this] {
    sheet_->Editor().DeleteSelection();
    modified_ = true;
  });
  hint("delete", "Löschen", "Delete");
  make("toFront", "Nach &vorne setzen", "&To front", QKeySequence(Qt::SHIFT | Qt::Key_PageUp), nullptr,
       [this] { sheet_->Editor().ToFront(); });
  make("toBack", "Nach &hinten setzen", "To &back", QKeySequence(Qt::SHIFT | Qt::Key_PageDown), nullptr,
       [this] { sheet_->Editor().ToBack(); });

  // Front panel
  make("showPanel", "&Anzeigen", "&Show", QKeySequence(Qt::Key_F12), "front_panel", [this] { ShowPanel(); });
  hint("showPanel", "Frontplatte anzeigen (F12)", "Show front panel");
  make("addPanel", "&Neue Frontplatte hinzufügen", "&Add new front panel", QKeySequence(Qt::CTRL | Qt::Key_O),
       nullptr, [this] {
         // The new page is added, then the panel is shown so the new page can be seen.
         panel_->AddTab();
         ShowPanel();
         modified_ = true;
       });
  make("panelTitle", "&Titelzeile...", "&Title...", QKeySequence(Qt::CTRL | Qt::Key_T), nullptr, [this] {
    bool ok = false;
    const QString title = QInputDialog::getText(this, T("Titelzeile", "Title"), T("Titelzeile:", "Title:"),
                                                QLineEdit::Normal, FromModel(project_->Panel.Title()), &ok);
    if (!ok) return;
    // The new title is cut to at most 50 characters of the model string.
    project_->Panel.SetTitle(ToModel(title).substr(0, 50));
    panel_->Refresh();
    modified_ = true;
  });
  make("panelProperties", "&Eigenschaften...", "&Properties...", QKeySequence(Qt::CTRL | Qt::Key_F), nullptr, [this] {
    // The project is marked modified only when the properties dialog reports a change.
    if (panel_->EditProperties()) modified_ = true;
  });

  // Options
  make("hardware", "Hardware - Übersicht...", "Hardware - Overview...", QKeySequence(Qt::CTRL | Qt::Key_H), nullptr,
       [this] {
         // The overview reports whether something changed; only then is the project marked
         // modified.
         if (hw::ShowHardwareOverview(project_->Root, runtime_)) modified_ = true;
       });
  make("componentsList", "&Stückliste erstellen...", "&Components list...", QKeySequence(), "list",
       [this] { ComponentsListCommand(); });
  hint("componentsList", "Stückliste", "Components list");
  make("grid", "&Raster", "&Grid", QKeySequence(), "grid", [this](bool on) {
    // The grid applies to the root and to every circuit open in a tab, then the sheet repaints.
    project_->Root.ShowGrid = on;
    for (TPlatine* w : windows_) w->ShowGrid = on;
    sheet_->viewport()->update();
  });
  hint("grid", "Raster", "Grid");
  Command("grid")->setCheckable(true);
  // Hints has no slot of its own; eventFilter reads its checked state to hide tool-bar tooltips.
  make("hints", "&Hinweistexte", "&Show hints", QKeySequence(), nullptr, [](bool) {});
  Command("hints")->setCheckable(true);

  // Window
  make("next", "&Nächstes", "&Next", QKeySequence(Qt::CTRL | Qt::Key_Tab), nullptr, [this] { NextTab(); });
  make("closeMacro", "Makro&fenster schliessen", "&Close macro", QKeySequence(Qt::CTRL | Qt::Key_F4), nullptr,
       [this] { CloseMacroTab(); });

  // ?
  make("contents", "&Hilfethemen", "&Contents", QKeySequence(Qt::CTRL | Qt::Key_F1), nullptr,
       [this] { Help()->ShowContents(); });
  // setShortcuts replaces the single shortcut given to make, so both Ctrl+F1 and F1 open the
  // contents.
  Command("contents")->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_F1), QKeySequence(Qt::Key_F1)});
  make("info", "I&nfo...", "I&nfo...", QKeySequence(), nullptr, [this] { ShowInfo(); });

  // Tool bar only
  make("text", "Neuer Text", "Label", QKeySequence(), "text", [this] { sheet_->Editor().SetMode(EditorMode::Text); });
  // Zooming by button or key centres on the middle of the visible viewport, as there is no mouse
  // position to use.
  auto centre = [this] { return Point{sheet_->viewport()->width() / 2, sheet_->viewport()->height() / 2}; };
  make("zoomIn", "Zoom (plus)", "Zoom (plus)", QKeySequence(Qt::CTRL | Qt::Key_Plus), "zoom_in",
       [this, centre] { sheet_->Editor().ZoomIn(centre()); });
  make("zoomOut", "Zoom (minus)", "Zoom (minus)", QKeySequence(Qt::CTRL | Qt::Key_Minus), "zoom_out",
       [this, centre] { sheet_->Editor().ZoomOut(centre()); });
  make("zoomPage", "Zoom (ganzer Arbeitsbereich)", "Zoom (page)", QKeySequence(), "zoom_page",
       [this] { sheet_->Editor().ZoomPage(); });
  make("zoomObjects", "Zoom (alle Objekte)", "Zoom (objects)", QKeySequence(), "zoom_objects",
       [this] { sheet_->Editor().ZoomObjects(false); });
  make("zoomMarked", "Zoom (alle markierten Objekte)", "Zoom (marked objects)", QKeySequence(), "zoom_marked",
       [this] { sheet_->Editor().ZoomObjects(true); });
  // Actions that live only in the tool bar show their caption as their tooltip.
  for (const char* n : {"text", "zoomIn", "zoomOut", "zoomPage", "zoomObjects", "zoomMarked"})
    Command(n)->setToolTip(Command(n)->text());

  // Run bar
  make("start", "Start (F9)", "Start (F9)", QKeySequence(Qt::Key_F9), "start", [this] { StartRun(); });
  // Escape stops the run while this window is active.
  make("stop", "Stop (ESC)", "Stop (ESC)", QKeySequence(Qt::Key_Escape), "stop", [this] { StopRun(); });
  make("lineState", "Leitungszustand anzeigen", "Show wire status", QKeySequence(), "line_state", [this](bool on) {
    project_->Root.ShowLineStateOption = on;
    // Line states are switched at once only during a run; otherwise StartRun reads the option at
    // the next start.
    if (IsRunning()) project_->Root.ShowLineStates(on);
    sheet_->viewport()->update();
  });
  Command("lineState")->setCheckable(true);
  make("pinStatus", "Bauteilzustand anzeigen", "Show pin status", QKeySequence(), "pin_status", [this](bool on) {
    project_->Root.ShowPinStatusOption = on;
    // Unlike line states, pin status is switched at once, running or not.
    project_->Root.ShowPinStatus(on);
    sheet_->viewport()->update();
  });
  Command("pinStatus")->setCheckable(true);
  // The group makes the three mode buttons exclusive: checking one unchecks the others.
  modes_ = new QActionGroup(this);
  make("modeStandard", "Standard", "Edit", QKeySequence(), "mode_standard", [this] {
    for (TPlatine* w : windows_) (void)w;
    sheet_->Editor().SetMode(EditorMode::Standard);
  });
  make("modeConnect", "Verbindungen", "Connect", QKeySequence(), "mode_connect",
       [this] { sheet_->Editor().SetMode(EditorMode::Wire); });
  make("modeZoom", "Zoom", "Zoom", QKeySequence(), "mode_zoom", [this] { sheet_->Editor().SetMode(EditorMode::Zoom); });
  for (const char* n : {"start", "stop", "lineState", "pinStatus", "modeStandard", "modeConnect", "modeZoom"}) {
    QAction* a = Command(n);
    // The tooltip is the caption without the & marker of its mnemonic.
    a->setToolTip(a->text().remove(QLatin1Char('&')));
  }
  for (const char* n : {"modeStandard", "modeConnect", "modeZoom"}) {
    Command(n)->setCheckable(true);
    modes_->addAction(Command(n));
  }
  // Standard is checked to start with; RefreshModeButtons keeps the buttons in step with the
  // editor afterwards.
  Command("modeStandard")->setChecked(true);

  // Context menu only
  helpForAct_ = make("helpFor", "Hilfe", "Help", QKeySequence(), nullptr, [this] {
    // Only a single selected object with pins opens help, at the topic in its HelpContext.
    if (TBauteil* o = SingleSelected(true)) Help()->ShowTopic(o->HelpContext);
  });
  make("rotate", "Drehen", "Rotate", QKeySequence(), nullptr, [this] { sheet_->Editor().TurnSelected(); });
  make("properties", "Eigenschaften", "Properties", QKeySequence(), nullptr, [this] {
    TPlatine* s = sheet_->Sheet();
    TBauteil* o = SingleSelected(false);
    // Segments and objects without a properties dialog are left alone; after an edit the sheet is
    // attached again and repainted.
    if (!s || !o || !o->HasPropertiesDialog || o->Kind == kKindSegment) return;
    o->EditProperties();
    s->Attach();
    sheet_->viewport()->update();
    modified_ = true;
  });
  editMacroAct_ = make("editMacro", "Makro bearbeiten", "Edit macro", QKeySequence(), nullptr, [this] {
    // Only a single pinned selection that is a macro opens a tab for its inner circuit.
    TBauteil* o = SingleSelected(true);
    if (o && o->IsMacro) EditMacro(static_cast<TMakro*>(o));
  });
}

// Only direct children are searched, which is where make puts the actions; a name that no action
// has gives nullptr.
QAction* MainWindow::Command(const QString& name) const { return findChild<QAction*>(name, Qt::FindDirectChildrenOnly); }

void MainWindow::BuildMenus() {
  // A null name in the list becomes a separator.
  auto add = [this](QMenu* m, std::initializer_list<const char*> names) {
    for (const char* n : names) {
      if (!n)
        m->addSeparator();
      else
        m->addAction(Command(QString::fromLatin1(n)));
    }
  };
  QMenu* file = menuBar()->addMenu(T("&Datei", "&File"));
  add(file, {"new", "open", "save", "saveAs", nullptr, "examples", nullptr, "importMacro", "saveAsMacro", nullptr,
             "print", nullptr, "compile", nullptr});
  // Four history entries are made once; RefreshHistoryMenu sets their captions and hides the empty
  // ones. Each reads its path from settings_.History only when triggered, so it follows the list
  // as it changes.
  for (int i = 0; i < 4; ++i) {
    QAction* a = file->addAction(QString());
    a->setObjectName(QStringLiteral("history%1").arg(i + 1));
    connect(a, &QAction::triggered, this, [this, i] {
      const QString path = QString::fromStdString(settings_.History[i]);
      // The current circuit is offered for saving before another project is opened; Cancel keeps
      // it.
      if (CloseQuery()) OpenProject(path);
    });
    historyActs_.push_back(a);
  }
  // The separator is kept so it can be hidden together with an empty history.
  historySeparator_ = file->addSeparator();
  add(file, {"quit"});

  QMenu* edit = menuBar()->addMenu(T("&Bearbeiten", "&Edit"));
  add(edit, {"cut", "copy", "paste", "duplicate", nullptr, "selectAll", "delete", nullptr, "toFront", "toBack"});
  QMenu* panel = menuBar()->addMenu(T("&Frontplatte", "&Front panel"));
  add(panel, {"showPanel", nullptr, "addPanel", "panelTitle", "panelProperties"});
  QMenu* options = menuBar()->addMenu(T("&Optionen", "&Options"));
  add(options, {"hardware", "componentsList", nullptr, "grid", "hints"});
  QMenu* window = menuBar()->addMenu(T("&Fenster", "&Window"));
  add(window, {"next", "closeMacro"});
  QMenu* help = menuBar()->addMenu(QStringLiteral("&?"));
  add(help, {"contents", nullptr, "info"});
  // Each time a menu opens, the enabled states are worked out again from the current selection.
  for (QMenu* m : {file, edit, panel, options, window, help}) connect(m, &QMenu::aboutToShow, this, &MainWindow::RefreshStates);

  // The context menu shares the Edit menu's actions, so the same enabled states hold in both.
  contextMenu_ = new QMenu(this);
  add(contextMenu_, {"helpFor", nullptr, "cut", "copy", "paste", "duplicate", "delete", nullptr, "toFront", "toBack",
                     nullptr, "rotate", "properties", "editMacro"});
}

void MainWindow::BuildToolBars() {
  auto bar = [this](const char* name, const char* de, const char* en, std::initializer_list<const char*> names) {
    QToolBar* t = addToolBar(T(de, en));
    t->setObjectName(QString::fromLatin1(name));
    t->setIconSize(QSize(22, 22));
    // The window filters the events of each tool bar, so tooltips can be held back while hints are
    // off.
    t->installEventFilter(this);
    for (const char* n : names) {
      if (!n)
        t->addSeparator();
      else
        t->addAction(Command(QString::fromLatin1(n)));
    }
    return t;
  };
  bar("tools", "Werkzeuge", "Tools",
      {"new", "open", "save", "print", nullptr, "cut", "copy", "paste", "duplicate", "delete", nullptr, "text", "grid",
       "componentsList", nullptr, "zoomIn", "zoomOut", "zoomPage", "zoomObjects", "zoomMarked"});
  // The run bar starts on a row of its own below the tools.
  addToolBarBreak();
  QToolBar* run = bar("run", "Simulation", "Simulation", {});
  // The status label and the port problem label sit in the run bar before its buttons.
  run->addWidget(status_);
  run->addWidget(portProblem_);
  for (const char* n : std::initializer_list<const char*>{"start", "stop", "lineState", nullptr, "modeStandard",
                                                         "modeConnect", "modeZoom", nullptr, "showPanel", "pinStatus"}) {
    if (!n)
      run->addSeparator();
    else
      run->addAction(Command(QString::fromLatin1(n)));
  }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // "Hinweistexte" off: the tool bars show no hints.
  if (event->type() == QEvent::ToolTip && !Command("hints")->isChecked()) return true;
  return QMainWindow::eventFilter(watched, event);
}

// Finds the one selected object, ignoring stubs. Two selected give nullptr at once, and so does a
// selected object without pins when pinnedOnly.
TBauteil* MainWindow::SingleSelected(bool pinnedOnly) const {
  const TPlatine* s = sheet_->Sheet();
  if (!s) return nullptr;
  TBauteil* found = nullptr;
  for (const auto& o : s->Objects) {
    if (!o->Selected || IsStub(*o)) continue;
    if (found) return nullptr;
    found = o.get();
  }
  if (found && pinnedOnly && !found->HasPins) return nullptr;
  return found;
}

// Counts the selected and the present objects of the shown sheet anew each time, then enables
// every action from these counts and from whether a run is on.
void MainWindow::RefreshStates() {
  const TPlatine* s = sheet_->Sheet();
  int selected = 0;
  bool hasObjects = false;
  if (s) {
    for (const auto& o : s->Objects) {
      if (IsStub(*o)) continue;
      hasObjects = true;
      if (o->Selected) ++selected;
    }
  }
  const bool running = IsRunning();
  const bool editing = !running;
  // Save and Save as act only from the root tab.
  const bool rootTab = CurrentTab() == 0;
  auto set = [this](const char* name, bool on) { Command(QString::fromLatin1(name))->setEnabled(on); };
  for (const char* n : {"cut", "copy", "duplicate", "delete", "toFront", "toBack", "zoomMarked"})
    set(n, selected > 0 && editing);
  set("paste", !clipboard_.empty() && editing);
  set("selectAll", hasObjects && editing);
  set("zoomObjects", hasObjects && editing);
  set("save", rootTab && editing);
  set("saveAs", rootTab && editing);
  // Almost all editing commands depend only on whether a run is on.
  for (const char* n : {"new", "open", "examples", "importMacro", "saveAsMacro", "compile", "quit", "text", "grid",
                        "hints", "zoomIn", "zoomOut", "zoomPage", "modeStandard", "modeConnect", "modeZoom",
                        "componentsList"})
    set(n, editing);
  set("print", editing && hasObjects);  // nothing to print on an empty sheet
  set("hardware", editing);
  // New pages and panel properties are offered only while the panel shows its main page.
  const bool mainPage = panel_ && project_->Panel.ShownPage == &project_->Panel.MainPage;
  set("showPanel", panel_ != nullptr);
  set("panelTitle", editing && panel_);
  set("addPanel", editing && mainPage);
  set("panelProperties", editing && mainPage);
  set("closeMacro", CurrentTab() > 0);
  set("next", TabCount() > 1);
  for (QAction* a : historyActs_) a->setEnabled(editing);
  set("start", editing);
  set("stop", running);

  // Context menu
  TBauteil* one = SingleSelected(false);
  TBauteil* pinned = SingleSelected(true);
  // The Help entry appears only for one pinned object and is captioned with its display name;
  // carriage returns in the name become blanks, so the caption stays on one line.
  helpForAct_->setVisible(pinned != nullptr);
  if (pinned) {
    QString name = QString::fromStdString(AsUtf8(static_cast<TIOBauteil*>(pinned)->DisplayName));
    name.replace(QLatin1Char('\r'), QLatin1Char(' '));
    helpForAct_->setText(T("Hilfe zu ´", "Help for ´") + name + QStringLiteral("´"));
  }
  set("rotate", pinned != nullptr && editing);
  set("properties", one && one->Kind != kKindSegment && one->HasPropertiesDialog && editing);
  set("editMacro", pinned && pinned->IsMacro && editing);
  // The history entries are disabled during a run along with the other file commands.
  RefreshHistoryMenu();
}

void MainWindow::RefreshModeButtons() {
  // The mode buttons follow the editor's mode; any mode other than Wire and Zoom checks Standard.
  switch (sheet_->Editor().Mode()) {
    case EditorMode::Wire: Command("modeConnect")->setChecked(true); break;
    case EditorMode::Zoom: Command("modeZoom")->setChecked(true); break;
    default: Command("modeStandard")->setChecked(true); break;
  }
}

void MainWindow::RefreshTitle() {
  QString title = QStringLiteral("Telvarin 3.0");
  // The file name is shown in lower case; a project without one shows the bare product title.
  if (!fileName_.isEmpty()) title += QStringLiteral(" - [") + fileName_.toLower() + QStringLiteral("]");
  setWindowTitle(title);
}

// ---- files --------------------------------------------------------------------------------

bool MainWindow::CloseQuery() {
  // An empty root is never queried; the modified flag is not consulted.
  if (runtime_ || !HasObjects(project_->Root)) return true;
  // A CloseQueryAnswer function, when set, is asked instead of the message box and must answer
  // with the same button values.
  const int answer =
      CloseQueryAnswer ? CloseQueryAnswer()
                       : QMessageBox::question(this, QStringLiteral("Telvarin"),
                                               T("Möchten Sie die aktuelle Schaltung speichern?", "Save changes?"),
                                               QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  // Cancel leaves the circuit and stops the open, new or close that asked.
  if (answer == QMessageBox::Cancel) return false;
  // A save that was cancelled or failed keeps the circuit.
  if (answer == QMessageBox::Yes) return SaveCommand();
  return true;
}

bool MainWindow::SaveCommand() {
  // A project without a file name goes through Save as, which asks for one.
  if (fileName_.isEmpty()) return SaveAsCommand();
  return SaveProjectAs(fileName_);
}

bool MainWindow::SaveAsCommand() {
  QFileDialog dialog(this, T("Projekt speichern", "Save project"), QString::fromStdString(settings_.ProjectsFolder),
                     T("Projektdatei (*.prj)", "Project (*.prj)"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("prj"));
  // A cancelled dialog returns false, so a CloseQuery that asked for the save keeps the circuit.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  return SaveProjectAs(dialog.selectedFiles().first());
}

void MainWindow::OpenCommand(const QString& startFolder) {
  // The question comes before the file dialog; answering Cancel ends the command at once.
  if (!CloseQuery()) return;
  QFileDialog dialog(this, T("Öffnen", "Open"), startFolder,
                     T("Projektdatei (*.prj);;Makro (*.mak)", "Project (*.prj);;Macro (*.mak)"));
  dialog.setDefaultSuffix(QStringLiteral("prj"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  OpenProject(dialog.selectedFiles().first());
}

void MainWindow::ExamplesCommand() {
  const std::string program = where_.ProgramFolder();
  // The examples folder is sought under the current language's name, then under the other one, and
  // the program folder is the last choice.
  std::string folder = FindNoCase(program, Tr("Beispiele", "Examples"));
  if (folder.empty()) folder = FindNoCase(program, Tr("Examples", "Beispiele"));
  if (folder.empty()) folder = program;
  OpenCommand(QString::fromStdString(folder));
}

bool MainWindow::NewProjectCommand() {
  if (!CloseQuery()) return false;
  NewProject();
  return true;
}

// The order matters: the run stops, the macro tabs close while their circuits still exist, the
// sheet lets go of the old root, and the panel window goes before the project it shows is
// replaced.
void MainWindow::InstallProject(std::unique_ptr<Project> project, bool keepPanelPlace) {
  StopRun();
  // Back to the root before the circuits go.
  while (TabCount() > 1) RemoveTab(TabCount() - 1);
  sheet_->SetSheet(nullptr);
  // Visibility, geometry (only with keepPanelPlace) and the maximised state are read before the
  // old panel window is destroyed, to carry them over to the new one.
  const bool panelShown = panel_ && panel_->isVisible();
  const QRect panelGeometry = panel_ && keepPanelPlace ? panel_->geometry() : QRect();
  const bool panelMaximised = panel_ && panel_->isMaximized();
  panel_.reset();  // it shows the old project's panel
  project_ = std::move(project);
  // A project read from a file brings its panel's place (fitted to the
  // screens by Refresh); a new one keeps the window where it was.
  CreatePanelWindow();
  // Without keepPanelPlace the geometry is invalid, and the new window stays where
  // CreatePanelWindow's Refresh placed it from the project.
  if (panelGeometry.isValid()) panel_->SetPlacement(panelGeometry, panelMaximised);
  if (panelShown) panel_->show();
  windows_.assign(1, &project_->Root);
  project_->Root.SetVisible(true);
  // The grid, line state and pin status options come from the actions, so a new project keeps the
  // user's choices.
  project_->Root.ShowGrid = Command("grid")->isChecked();
  project_->Root.ShowLineStateOption = Command("lineState")->isChecked();
  project_->Root.ShowPinStatusOption = Command("pinStatus")->isChecked();
  sheet_->SetSheet(&project_->Root);
  tabs_->setCurrentIndex(0);
}

void MainWindow::NewProject() {
  // A new project is built under a wait cursor, which is restored after the title and states are
  // refreshed.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  InstallProject(std::make_unique<Project>(&host_), true);
  // The trust state is told that a project was opened, here one that has no file name.
  trust_.Opened("");
  fileName_.clear();
  RefreshTitle();
  RefreshStates();
  QApplication::restoreOverrideCursor();
}

bool MainWindow::OpenProject(const QString& path) {
  // The file is read into a separate Project, so a file that fails to load leaves the current
  // project untouched.
  auto loaded = std::make_unique<Project>(&host_);
  try {
    LoadProject(path.toStdString(), *loaded);
  } catch (const std::exception& e) {
    // The previous project stays as it was.
    ShowError(T("Öffnen", "Open"), QString::fromUtf8(e.what()));
    return false;
  }
  InstallProject(std::move(loaded));
  // The loaded project starts with nothing selected.
  project_->Root.SelectAll(false);
  // Show the whole circuit, but a small one no larger than at the usual zoom.
  sheet_->Editor().ZoomObjects(false);
  if (sheet_->Editor().Mapping().Zoom > 8.0) {
    sheet_->Editor().SetZoom(8.0);
    // Once capped at zoom 8, the view centres on the circuit: bounds from 100 to 300 across and 50
    // to 150 down centre on (200, 100).
    if (auto b = sheet_->Editor().BoundsOf(false))
      sheet_->Editor().CentreOn(Point{(b->Left + b->Right) / 2, (b->Top + b->Bottom) / 2});
  }
  fileName_ = QFileInfo(path).absoluteFilePath();
  // Trust is tracked per opened file, so a project asks again when it is reopened.
  trust_.Opened(fileName_.toStdString());
  panel_->ProjectPath = fileName_.toStdString();
  // The panel is refreshed only when a companion file was read.
  if (ReadPanelCompanion(*project_, fileName_.toStdString())) panel_->Refresh();
  RememberInHistory(fileName_);
  RefreshTitle();
  RefreshStates();
  // Placements read with the project may lie outside the current screens; they are brought back
  // into reach.
  BringWindowsOnScreen();
  ShowLoadWarnings(path);
  return true;
}

void MainWindow::ShowLoadWarnings(const QString& path) {
  // A runtime never shows load warnings.
  if (project_->Warnings.empty() || runtime_) return;
  QStringList lines;
  for (const LoadWarning& w : project_->Warnings) lines << QString::fromUtf8(w.Line());
  const QString text = T("Beim Laden von %1 wurden Einstellungen angepasst:\n\n%2",
                         "Settings were adjusted while loading %1:\n\n%2")
                           .arg(QFileInfo(path).fileName(), lines.join(QLatin1Char('\n')));
  // A MessageSink, when set, takes the message instead of the box.
  if (MessageSink)
    MessageSink(T("Öffnen", "Open"), text);
  else
    QMessageBox::warning(this, T("Öffnen", "Open"), text);
}

// A failed companion write is reported, but the save still counts as done and the project takes
// the new name.
bool MainWindow::SaveProjectAs(const QString& path) {
  try {
    SaveProject(path.toStdString(), *project_);
  } catch (const std::exception& e) {
    ShowError(T("Speichern", "Save"), QString::fromUtf8(e.what()));
    return false;
  }
  if (const std::string error = WritePanelCompanion(*project_, QFileInfo(path).absoluteFilePath().toStdString());
      !error.empty())
    ShowError(T("Speichern", "Save"), QString::fromUtf8(error));
  fileName_ = QFileInfo(path).absoluteFilePath();
  RememberInHistory(fileName_);
  RefreshTitle();
  return true;
}

void MainWindow::RememberInHistory(const QString& path) {
  // A runtime keeps no history. Any other opened or saved path becomes the projects folder, but
  // only .prj files enter the history, so an opened .mak stays out.
  if (runtime_) return;
  // The folder ends in a slash, the form in which the settings keep it.
  settings_.ProjectsFolder = QFileInfo(path).absolutePath().toStdString() + "/";
  Folders().Projects = settings_.ProjectsFolder;
  if (!path.endsWith(QStringLiteral(".prj"), Qt::CaseInsensitive)) return;
  // The history file is written only when RecordInHistory reports a change.
  if (RecordInHistory(settings_, path.toStdString(), false)) SaveHistory(where_, settings_, false);
  RefreshHistoryMenu();
}

void MainWindow::RefreshHistoryMenu() {
  for (int i = 0; i < static_cast<int>(historyActs_.size()); ++i) {
    historyActs_[i]->setText(QString::fromStdString(HistoryCaption(settings_, i)));
    historyActs_[i]->setVisible(HistoryEntryVisible(settings_, i));
  }
  // The separator is visible exactly when the first entry is.
  if (historySeparator_) historySeparator_->setVisible(HistoryEntryVisible(settings_, 0));
}

// ---- macros and tabs ----------------------------------------------------------------------

int MainWindow::TabCount() const { return static_cast<int>(windows_.size()); }

// The current tab is found by the sheet shown; a sheet not in windows_ counts as tab 0.
int MainWindow::CurrentTab() const {
  for (int i = 0; i < TabCount(); ++i)
    if (windows_[i] == sheet_->Sheet()) return i;
  return 0;
}

QString MainWindow::TabCaption(int index) const { return tabs_->tabText(index); }

void MainWindow::SelectTab(int index) {
  if (index < 0 || index >= TabCount()) return;
  // Any tab change marks the project modified.
  modified_ = true;
  TPlatine* circuit = windows_[index];
  circuit->SetVisible(true);
  sheet_->SetSheet(circuit);
  // The front panel shows the macro's page (the main page for the root).
  if (panel_) panel_->FocusPage(circuit->OwnerMacro ? static_cast<TDesign*>(circuit->OwnerMacro->Page.get()) : nullptr);
  // The index is set only when it differs, so the currentChanged handler does not call back in.
  if (tabs_->currentIndex() != index) tabs_->setCurrentIndex(index);
  sheet_->viewport()->update();
  RefreshStates();
}

void MainWindow::EditMacro(TMakro* macro) {
  TPlatine* inner = macro ? macro->InnerCircuit() : nullptr;
  if (!inner) return;
  // A macro that already has a tab is only selected; no second tab is opened.
  for (int i = 0; i < TabCount(); ++i)
    if (windows_[i] == inner) return SelectTab(i);
  inner->SelectAll(false);
  inner->ShowGrid = project_->Root.ShowGrid;
  windows_.push_back(inner);
  // The tab is captioned with the macro's name, converted from the model encoding.
  tabs_->addTab(FromModel(macro->MacroName.str()));
  // A new name shows on the tab at once.
  macro->OnNameChanged = [this](TMakro* m) {
    for (int i = 0; i < TabCount(); ++i)
      if (windows_[i] == m->InnerCircuit()) tabs_->setTabText(i, FromModel(m->MacroName.str()));
    sheet_->viewport()->update();
  };
  SelectTab(TabCount() - 1);
  // A newly opened macro is zoomed to all of its objects.
  sheet_->Editor().ZoomObjects(false);
}

void MainWindow::RemoveTab(int index) {
  // Tab 0, the root, is never removed. If the tab being removed is shown, its neighbour to the
  // right, or to the left at the end, is selected first: with tabs 0, 1 and 2 showing 2, removing
  // 2 selects 1.
  if (index <= 0 || index >= TabCount()) return;
  if (CurrentTab() == index) SelectTab(index + 1 < TabCount() ? index + 1 : index - 1);
  const int current = CurrentTab();
  windows_.erase(windows_.begin() + index);
  // Signals are blocked so the removal does not select a tab through currentChanged; a current
  // index past the removed tab moves down by one.
  const QSignalBlocker block(tabs_);
  tabs_->removeTab(index);
  tabs_->setCurrentIndex(current > index ? current - 1 : current);
  RefreshStates();
}

void MainWindow::CloseMacroTab() { RemoveTab(CurrentTab()); }

void MainWindow::NextTab() {
  // After the last tab comes the root again, as the index wraps modulo the count.
  if (TabCount() > 1) SelectTab((CurrentTab() + 1) % TabCount());
}

void MainWindow::MacroRemoved(TIOBauteil* object) {
  if (!object || !object->IsMacro) return;
  const TPlatine* inner = static_cast<TMakro*>(object)->InnerCircuit();
  // Tabs are checked from the end, so removing one does not shift the ones still to be checked;
  // the tab of the macro's inner circuit closes, and so does every tab of a circuit nested inside
  // it.
  for (int i = TabCount() - 1; i > 0; --i)
    if (InsideOf(windows_[i], inner)) RemoveTab(i);
}

void MainWindow::ImportMacroCommand() {
  QFileDialog dialog(this, T("Makro importieren", "Import macro"), QString::fromStdString(settings_.MacroFolder),
                     T("Makro (*.mak);;Projektdatei (*.prj)", "Macro (*.mak);;Project (*.prj)"));
  dialog.setDefaultSuffix(QStringLiteral("mak"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  ImportMacroAt(dialog.selectedFiles().first());
}

void MainWindow::SaveAsMacroCommand() {
  TPlatine* displayed = sheet_->Sheet();
  if (!displayed) return;
  // A panel with no tabs still counts as one page.
  const int pages = std::max<int>(1, static_cast<int>(project_->Panel.Tabs.size()));
  const QString title = QString::fromUtf8(SaveAsMacroTitle(TabCaption(CurrentTab()).toStdString()));
  if (auto refusal = SaveAsMacroRefusal(*displayed, pages)) {
    // The refusal's carriage returns become line breaks for the message box.
    ShowError(title, QString::fromUtf8(*refusal).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    return;
  }
  QFileDialog dialog(this, T("Makro speichern", "Save macro"), QString::fromStdString(settings_.MacroFolder),
                     T("Makro (*.mak)", "Macro (*.mak)"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("mak"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString path = dialog.selectedFiles().first();
  // The macro keeps the front panel page of the shown circuit's macro, or the main page when the
  // root is shown.
  const MacroPage& page = displayed->OwnerMacro && displayed->OwnerMacro->Page
                              ? static_cast<const MacroPage&>(*displayed->OwnerMacro->Page)
                              : static_cast<const MacroPage&>(project_->Panel.MainPage);
  try {
    SaveMacro(path.toStdString(), *displayed, page, project_->Panel);
  } catch (const std::exception& e) {
    ShowError(title, QString::fromUtf8(e.what()));
    return;
  }
  // The macro folder is remembered only after a successful save, and the palette's macro list is
  // rebuilt if it is the one shown.
  settings_.MacroFolder = QFileInfo(path).absolutePath().toStdString() + "/";
  palette_->Model().SetMacroFolder(settings_.MacroFolder);
  if (palette_->Model().ShowingMacros()) palette_->ShowMacros();
}

void MainWindow::PlaceFromPalette(const std::vector<uint8_t>& stream) {
  // Nothing is placed during a run; placing also switches the editor back to Standard mode.
  if (IsRunning()) return;
  sheet_->Editor().SetMode(EditorMode::Standard);
  std::string error;
  if (!sheet_->Editor().Place(stream, kFormatVersion, true, &error) && !error.empty())
    ShowError(QStringLiteral("Telvarin"), QString::fromUtf8(error));
  // The focus returns to the sheet, so keys act on the placed object.
  sheet_->setFocus();
}

void MainWindow::ImportMacroAt(const QString& path) {
  // The macro is read into a scratch circuit and placed from a private
  // stream, so the user's clipboard stays as it was.
  if (IsRunning()) return;
  std::vector<uint8_t> stream;
  try {
    // The scratch circuit lives only inside the try; only its saved bytes are kept, and placing
    // uses the same path as the palette.
    TPlatine scratch;
    ImportMacro(path.toStdString(), scratch);
    TWriter w;
    scratch.SaveCircuit(w, true);
    stream = w.Bytes();
  } catch (const std::exception& e) {
    ShowError(T("Makro importieren", "Import macro"), QString::fromUtf8(e.what()));
    return;
  }
  PlaceFromPalette(stream);
}

void MainWindow::ShowContextMenu(QPoint global) {
  // The states are refreshed before the popup, so the entries match the selection of the click.
  RefreshStates();
  contextMenu_->popup(global);
}

void MainWindow::CopyPictureToClipboard() {
  // A picture of the selection at 0.2 mm per unit: at 96 dots per inch that
  // is about 0.756 pixels per unit.
  TPlatine* s = sheet_->Sheet();
  if (!s) return;
  const std::optional<Rect> b = sheet_->Editor().BoundsOf(true);
  if (!b) return;
  // 0.2 mm per unit times 96 dots per 25.4 mm gives about 0.756 pixels per unit; a selection 1000
  // units wide gives a picture 756 + 2 = 758 pixels wide.
  const double scale = 0.2 / 25.4 * 96.0;
  const int w = std::max(1, static_cast<int>((b->Right - b->Left) * scale) + 2);
  const int h = std::max(1, static_cast<int>((b->Bottom - b->Top) * scale) + 2);
  QImage img(w, h, QImage::Format_ARGB32);
  img.fill(Qt::white);
  {
    QPainter p(&img);
    p.scale(scale, scale);
    p.translate(-b->Left, -b->Top);
    QtCanvas canvas(p);
    for (const auto& o : s->Objects) {
      if (!o->Selected) continue;
      o->Selected = false;  // painted unselected
      o->Paint(canvas);
      o->Selected = true;
    }
  }
  // Painting ends with the painter's scope above, before the picture goes to the clipboard.
  QApplication::clipboard()->setImage(img);
}

// ---- other dialogs ------------------------------------------------------------------------

HelpViewer* MainWindow::Help() {
  // The help viewer is created on first use and kept as a child of this window.
  if (!help_) help_ = new HelpViewer(this);
  return help_;
}

void MainWindow::ShowInfo() {
  QMessageBox box(this);
  box.setWindowTitle(QStringLiteral("Info"));
  box.setIconPixmap(QIcon(QStringLiteral(":/pictures/GATTER.svg")).pixmap(64, 64));
  box.setTextFormat(Qt::RichText);
  box.setText(T("<b>Telvarin 3.0</b><br>Werkbank für Mess-, Steuer- und Regelschaltungen<br><br>"
                "Fragen und Hinweise: über die Hilfe (F1) und das Projekt, aus dem Sie Telvarin haben.",
                "<b>Telvarin 3.0</b><br>A workbench for measurement-and-control circuits<br><br>"
                "Questions and suggestions: through the help (F1) and the project you got Telvarin from."));
  box.addButton(QStringLiteral("&OK"), QMessageBox::AcceptRole);
  box.exec();
}

void MainWindow::PrintCommand() {
  TPlatine* displayed = sheet_->Sheet();
  if (!displayed || IsRunning()) return;
  // The print dialog is created once and kept, so its settings stay between prints.
  if (!printDialog_) printDialog_ = new TPrintDlg(this);
  ShowPrintDialog(*printDialog_, *displayed);
  sheet_->viewport()->update();
  RefreshStates();
}

void MainWindow::ComponentsListCommand() {
  // The components list is created once; its Circuit function asks the sheet each time, so it
  // lists the tab that is shown at that moment.
  if (!componentsList_) {
    componentsList_ = new TSList(this);
    componentsList_->Options.DeviceClass = hw::DeviceClassOf;
    componentsList_->Circuit = [this]() -> const TPlatine* { return sheet_->Sheet(); };
  }
  // The library folder is set again on every call, in case the palette's folder has changed.
  componentsList_->Options.LibraryFolder = palette_->Model().LibraryFolder();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  componentsList_->show();
  componentsList_->raise();
  // The list is built after it is shown, under a wait cursor.
  componentsList_->Build();
  QApplication::restoreOverrideCursor();
}

void MainWindow::CompileCommand() {
  const std::string program = QCoreApplication::applicationFilePath().toStdString();
  CompileDialog dialog({project_.get(), program, where_.PathToRead(kLanguageFileName),
                        where_.PathToRead(kColoursFileName), where_.ProgramFolder()},
                       fileName_, QString::fromStdString(settings_.ProjectsFolder), this);
  // OnBusy sets and restores the wait cursor in pairs, with the status text following it.
  dialog.OnBusy = [this](bool busy) {
    if (busy) {
      status_->setText(QStringLiteral("Compilation..."));
      QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
      status_->setText(QStringLiteral("Telvarin"));
      QApplication::restoreOverrideCursor();
    }
  };
  dialog.exec();
}

bool MainWindow::UserCodeAllowed() {
  // The project's user code is gathered only through the function, when Allowed needs it; the
  // trusted folders come from the settings.
  return trust_.Allowed([this] { return UserCodeOf(project_->Root); }, settings_.TrustedFolders);
}

TrustChoice MainWindow::AskTrust(const std::string& question) {
  QMessageBox box(QMessageBox::Warning, UiText(ProjectTrust::Title()), QString::fromUtf8(question),
                  QMessageBox::NoButton, this);
  QPushButton* run = box.addButton(UiText(ProjectTrust::RunButton()), QMessageBox::AcceptRole);
  QPushButton* no = box.addButton(UiText(ProjectTrust::DoNotRunButton()), QMessageBox::RejectRole);
  // Run and Trust folder are both accept buttons; clickedButton tells them apart.
  QPushButton* folder = box.addButton(UiText(ProjectTrust::TrustFolderButton()), QMessageBox::AcceptRole);
  run->setObjectName(QStringLiteral("run"));
  no->setObjectName(QStringLiteral("doNotRun"));
  folder->setObjectName(QStringLiteral("trustFolder"));
  // Enter and Escape keep the code from running.
  box.setDefaultButton(no);
  box.setEscapeButton(no);
  box.exec();
  if (box.clickedButton() == run) return TrustChoice::Run;
  if (box.clickedButton() == folder) return TrustChoice::TrustFolder;
  // Any other end, including closing the box, answers DoNotRun.
  return TrustChoice::DoNotRun;
}

void MainWindow::ShowError(const QString& title, const QString& text) {
  // A measuring or test run has nobody to click a message box away.
  if (options_.RunForSeconds > 0 || options_.StopAfterSteps > 0) {
    std::fprintf(stderr, "telvarin30: %s: %s\n", qPrintable(title), qPrintable(text));
    return;
  }
  if (MessageSink)
    MessageSink(title, text);
  else
    QMessageBox::critical(this, title, text);
}

// ---- start-up -----------------------------------------------------------------------------

void MainWindow::Start(const QStringList& arguments) {
  // Arguments that do not start with "--" become path parts; this form never shows the splash
  // picture.
  StartOptions o;
  for (const QString& a : arguments.mid(1))
    if (!a.startsWith(QStringLiteral("--"))) o.PathParts << a;
  o.Splash = false;
  Start(o);
}

bool MainWindow::Start(const StartOptions& options) {
  // The options are kept, as ShowError, RunSlice and closeEvent read them later.
  options_ = options;
  const bool automated = options.RunForSeconds > 0 || options.StopAfterSteps > 0;
  // A run the command line asks for has nobody to ask; it was chosen.
  if (automated) trust_.AllowAll();
  if (runtime_) {
    const std::string program = where_.ProgramFolder();
    const std::string comp = FindNoCase(program, kCompiledProjectName);
    // A runtime without a comp.mod in its folder ends the start at once.
    if (comp.empty()) return false;
    auto loaded = std::make_unique<Project>(&host_);
    try {
      LoadProject(comp, *loaded);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      return false;
    }
    InstallProject(std::move(loaded));
    fileName_ = QString::fromStdString(comp);
    Folders().Projects = program;
    // A HARDWARE.INI in the program folder sets the hardware before the run starts.
    if (const std::string ini = FindNoCase(program, "HARDWARE.INI"); !ini.empty())
      hw::LoadHardwareIni(project_->Root, ini);
    // The icon file is looked for relative to the working directory.
    if (QFileInfo::exists(QStringLiteral("ICON.ICO"))) setWindowIcon(QIcon(QStringLiteral("ICON.ICO")));
    const QString title = FromModel(project_->Panel.Title());
    // The panel's title names the window; without one, the program's file name does.
    setWindowTitle(title.isEmpty() ? QFileInfo(QCoreApplication::applicationFilePath()).fileName() : title);
    // Only the front panel is seen; the main window stays hidden.
    panel_->ProjectPath = comp;
    ReadPanelCompanion(*project_, comp);
    panel_->Refresh();
    ShowPanel();
    // A runtime starts its run at once, with no command from the user.
    StartRun();
  } else {
    if (options.Splash && !automated) {
      const std::string picture = FindNoCase(where_.ProgramFolder(), "titel.bmp");
      if (!picture.empty()) {
        auto* splash = new QSplashScreen(QPixmap(QString::fromStdString(picture)));
        splash->show();
        // The splash picture closes itself after 1200 ms, without waiting for the project.
        QTimer::singleShot(1200, splash, [splash] { splash->close(), splash->deleteLater(); });
      }
    }
    Command("compile")->setVisible(true);
    show();
    ShowPanel();
    if (!options.PathParts.isEmpty()) {
      // Parameters joined by blanks are one path (a path with spaces arrives
      // in pieces).
      const QString path = options.PathParts.join(QLatin1Char(' '));
      if (!QFileInfo(path).isFile()) {
        ShowError(T("Öffnen", "Open"), T("Das Projekt \"%1\" wurde nicht gefunden.", "The project \"%1\" was not found.")
                                           .arg(QFileInfo(path).absoluteFilePath()));
        // A missing project makes the start fail only for an automated run, which then exits; an
        // interactive start goes on without a project.
        return !automated;
      }
      // Once the window has its size, so that the circuit is fitted to it.
      QTimer::singleShot(0, this, [this, path, automated] {
        if (OpenProject(path) && automated)
          StartRun();
        else if (automated)
          QCoreApplication::exit(2);
      });
    } else if (automated) {
      StartRun();
    }
  }
  // RunForSeconds becomes whole milliseconds: 2.5 seconds gives 2500 ms.
  if (options.RunForSeconds > 0)
    QTimer::singleShot(static_cast<int>(options.RunForSeconds * 1000), this, &MainWindow::FinishAutomatedRun);
  return true;
}

void MainWindow::BuildRuntimeView() {
  // A compiled program shows its front panel; this window stays hidden. It
  // is kept small and plain in case a window manager shows it anyway.
  menuBar()->hide();
  // Every tool bar is hidden along with the menu bar.
  for (QToolBar* t : findChildren<QToolBar*>()) t->hide();
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  runtimeNote_ = new QLabel(T("Die Schaltung läuft.\nESC hält die Simulation an; Schliessen beendet das Programm.",
                              "The circuit is running.\nESC stops the simulation; Close ends the program."),
                            page);
  runtimeNote_->setWordWrap(true);
  runtimeNote_->setObjectName(QStringLiteral("runtimeNote"));
  // The status and port problem labels move onto the runtime page, so the rate and device problems
  // show there.
  status_->setParent(page);
  auto* quit = new QPushButton(T("&Schliessen", "&Close"), page);
  connect(quit, &QPushButton::clicked, this, &QWidget::close);
  layout->addWidget(runtimeNote_);
  layout->addWidget(status_);
  portProblem_->setParent(page);
  portProblem_->setWordWrap(true);
  layout->addWidget(portProblem_);
  layout->addWidget(quit, 0, Qt::AlignRight);
  // The editor stays built (the runtime is the same program); it is not shown.
  centralWidget()->hide();
  setCentralWidget(page);
  // The window is resized to a small fixed size.
  resize(420, 160);
}

// ---- the run ------------------------------------------------------------------------------

void MainWindow::SetRunMode(bool running) {
  // The editor and the palette take no input during a run.
  sheet_->Editor().Enabled = !running;
  palette_->setEnabled(!running);
  RefreshStates();
  sheet_->viewport()->update();
}

void MainWindow::StartRun() {
  // A second start while running is ignored.
  if (IsRunning()) return;
  // Asked (once per project) before anything of the project runs; the
  // libraries load now, before the run is prepared, as they may bring
  // other pins than the stored ones.
  UserCodeAllowed();
  // Libraries load only after the trust question, and before the runner is made.
  LoadUserLibrariesForRun(project_->Root);
  status_->setText(T("Simulation...", "Simulation..."));
  portProblems_.clear();
  portProblem_->clear();
  portProblem_->setToolTip({});
  portProblem_->hide();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Each run gets a new runner over the root circuit.
  runner_ = std::make_unique<SimulationRunner>(project_->Root);
  // The 50 ms tick comes from this window's timer.
  runner_->SetTickSource(SimulationRunner::TickSource::External);
  runner_->RuntimeMode = runtime_;
  runner_->ShowRate = [this](const std::string& rate) { status_->setText(QString::fromStdString(rate)); };
  runner_->Pump = nullptr;
  bool started = false;
  try {
    // An exception is reported and drops the runner; a plain false returns quietly with the runner
    // kept.
    started = runner_->Start();
  } catch (const std::exception& e) {
    QApplication::restoreOverrideCursor();
    ShowError(QStringLiteral("Start"), QString::fromUtf8(e.what()));
    runner_.reset();
    status_->setText(QStringLiteral("Telvarin"));
    return;
  }
  QApplication::restoreOverrideCursor();
  if (!started) return;
  // Marks that the components were started once, which RuntimeWriteBack reads before it stops
  // them.
  stoppedOnce_ = true;
  if (project_->Root.ShowLineStateOption) project_->Root.ShowLineStates(true);
  PanelRunStarted(*project_);
  panel_->SetRunMode(true);
  panel_->show();
  // The slice size starts at 17 steps again for every run.
  sliceSteps_ = 17;
  lastSteps_ = 0;
  SetRunMode(true);
  runClock_.start();
  tick_.start();
  slice_.start();
}

void MainWindow::RunSlice() {
  if (!IsRunning()) {
    slice_.stop();
    return;
  }
  uint64_t steps = sliceSteps_;
  // With a step limit, a slice takes no more than the steps still left: a limit of 100 after 90
  // steps gives a slice of 10.
  if (options_.StopAfterSteps > 0) steps = std::min<uint64_t>(steps, options_.StopAfterSteps - lastSteps_);
  QElapsedTimer t;
  t.start();
  runner_->Loop(steps);
  lastSteps_ = runner_->StepsSinceStart();
  // Aim for slices of 2 to 8 ms, in whole 17-step turns: events are let
  // through between slices, and a slice costs the event loop one turn.
  const qint64 ns = std::max<qint64>(1, t.nsecsElapsed());
  // A slice under 2 ms doubles, up to 2^24 steps; one over 8 ms halves, rounded down to a multiple
  // of 17 but never below 17. Starting from 17, a slice of 1 ms makes 34, and 136 steps taking 10
  // ms make 68.
  if (ns < 2'000'000 && sliceSteps_ < (1u << 24))
    sliceSteps_ *= 2;
  else if (ns > 8'000'000 && sliceSteps_ > 17)
    sliceSteps_ = std::max<uint64_t>(17, sliceSteps_ / 2 / 17 * 17);
  // The step limit ends an automated run inside the slice that reached it.
  if (options_.StopAfterSteps > 0 && lastSteps_ >= options_.StopAfterSteps) {
    FinishAutomatedRun();
    return;
  }
  // A stop block ended the run inside the slice: in the compiled program
  // that closes the front panel, which ends the program.
  if (!runner_->IsRunning()) {
    StopRun();
    // The compiled program's panel is closed after the stop.
    if (runtime_) panel_->close();
  }
}

void MainWindow::RunTick() {
  // The tick reaches the runner only while a run is on.
  if (IsRunning()) runner_->TimerTick();
}

void MainWindow::ShowPortProblem(const QString& text) {
  // The newest in the line, the run's first ones in its tooltip.
  if (portProblems_.size() < 20) portProblems_.push_back(text);
  portProblem_->setText(text);
  portProblem_->setToolTip(portProblems_.join(QLatin1Char('\n')));
  portProblem_->show();
}

void MainWindow::StopRun() {
  // The timers stop first, even when there is no runner.
  slice_.stop();
  tick_.stop();
  if (!runner_) return;
  // wasRunning tells whether the runner had not already ended on its own, so a runtime shows
  // "Stopped" only for a run this stop ended.
  const bool wasRunning = runner_->IsRunning();
  runner_->Stop();
  lastSteps_ = runner_->StepsSinceStart();
  // In runtime mode only the running flag and the timer stop; the
  // components are closed when the program ends.
  if (runtime_) {
    if (wasRunning) status_->setText(T("Angehalten", "Stopped"));
    return;
  }
  // Outside runtime the runner is dropped, and the panel and the editor return to edit mode.
  runner_.reset();
  PanelRunStopped(*project_);
  panel_->SetRunMode(false);
  SetRunMode(false);
  status_->setText(QStringLiteral("Telvarin"));
  RefreshModeButtons();
  // The panel is raised so it stays in view after the run.
  panel_->raise();
}

void MainWindow::FinishAutomatedRun() {
  // The rate is steps over the time since the run began: 170000 steps in 2 s print
  // "steps_per_second 85000"; no time measured prints 0.
  const double seconds = runClock_.isValid() ? runClock_.nsecsElapsed() / 1e9 : 0;
  if (runner_) lastSteps_ = runner_->StepsSinceStart();
  const uint64_t steps = lastSteps_;
  StopRun();
  if (options_.ReportRate) {
    std::printf("steps_per_second %.0f\n", seconds > 0 ? steps / seconds : 0.0);
    std::fflush(stdout);
  }
  // closePending_ lets closeEvent close without a question.
  closePending_ = true;
  close();
}

QString MainWindow::StatusText() const { return status_->text(); }

// ---- closing ------------------------------------------------------------------------------

void MainWindow::RuntimeWriteBack() {
  // Files, devices and libraries close before anything is written.
  if (stoppedOnce_) project_->Root.StopAll();
  const std::string program = where_.ProgramFolder();
  // The compiled project is written back only when the panel allows its properties dialog.
  if (project_->Panel.AllowPropertiesDialog) {
    std::string comp = FindNoCase(program, kCompiledProjectName);
    // Without an existing comp.mod, a new file in the program folder is written.
    if (comp.empty()) comp = InFolder(program, kCompiledProjectName);
    try {
      SaveCompiledProject(comp, *project_);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
    }
  }
  std::string ini = FindNoCase(program, "HARDWARE.INI");
  if (ini.empty()) ini = InFolder(program, "HARDWARE.INI");
  // A failure to write the hardware settings goes to standard error; no box is shown.
  if (const std::string error = hw::SaveHardwareIni(project_->Root, ini); !error.empty())
    std::fprintf(stderr, "%s: %s\n", ini.c_str(), error.c_str());
}

void MainWindow::EndBySignal(int signal) {
  // The run is stopped before the close, so closeEvent does not delay.
  closePending_ = true;  // no query: nobody is there to answer it
  if (IsRunning()) StopRun();
  close();
  // After close: a runtime's close quits with 0.
  ExitApplication(128 + signal);
}

void MainWindow::closeEvent(QCloseEvent* e) {
  // Without a pending close, CloseQuery decides; a Cancel keeps the window open.
  if (!closePending_ && !CloseQuery()) {
    e->ignore();
    return;
  }
  if (IsRunning() && runtime_) {
    // The run loop is not nested: after StopRun no step is pending.
    StopRun();
  } else if (IsRunning()) {
    // Stop first; close once the stop has gone through.
    StopRun();
    // An editing window stops the run, ignores this close and tries again after 1 s with no
    // question asked.
    closePending_ = true;
    e->ignore();
    QTimer::singleShot(1000, this, &QWidget::close);
    return;
  }
  // An automated run leaves no companion file and saves no settings.
  const bool automated = options_.RunForSeconds > 0 || options_.StopAfterSteps > 0;
  if (runtime_) RuntimeWriteBack();
  // A run the command line asked for leaves no files beside its project.
  if (!automated || runtime_)
    if (const std::string error = WritePanelCompanion(*project_, fileName_.toStdString()); !error.empty())
      std::fprintf(stderr, "%s\n", error.c_str());
  // Only an interactive close writes the placements, grid, hints and device paths into the
  // settings.
  if (!runtime_ && !automated) {
    settings_.FrontPanel.Maximized = panel_->isMaximized();
    // The geometry is stored only when not maximised, so the restored size and place are kept.
    if (!panel_->isMaximized()) {
      const QRect g = panel_->geometry();
      settings_.FrontPanel = WindowPlacement{false, g.x(), g.y(), g.width(), g.height()};
    }
    settings_.Grid = Command("grid")->isChecked();
    settings_.Hints = Command("hints")->isChecked();
    settings_.MainWindow.Maximized = isMaximized();
    if (!isMaximized()) {
      const QRect g = geometry();
      settings_.MainWindow.X = g.x();
      settings_.MainWindow.Y = g.y();
      settings_.MainWindow.Width = g.width();
      settings_.MainWindow.Height = g.height();
    }
    // The device paths are read back from the hardware layer, from index 1 on, as the constructor
    // set them.
    for (size_t n = 1; n < settings_.ComDevices.size(); ++n)
      settings_.ComDevices[n] = hw::ComDeviceSetting(static_cast<int>(n));
    SaveSettings(where_, settings_, false);
  }
  // The help viewer closes with this window.
  if (help_) help_->close();
  e->accept();
  // The panel window is hidden too, as it is not a child of this window.
  panel_->hide();
  // The runtime's only visible window is the front panel.
  if (runtime_) ExitApplication(0);
}

}  // namespace telvarin
