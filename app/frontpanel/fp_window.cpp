/*
 * Hosts the page view in a top-level window with a tab strip and two tool bars above it and an
 * editing status bar below, and keeps these widgets in step with the TFrontplatte model. Refresh,
 * SyncTabs, SyncToolBars and SyncCaption read the model into the widgets; tab, grid, nudge, align
 * and property actions call the model, resync and emit Changed. Placement goes both ways: Refresh
 * and SetPlacement apply the model's window record, and move and resize events write it back
 * through RememberGeometry, where applying_ and applied_ keep the window's own placement from
 * being recorded as a user change. Keys reach HandleKey from the window and, through an event
 * filter, from the page view. A WindowPages adapter registered at construction lets page
 * activation switch pages.
 */
#include "app/frontpanel/fp_window.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QButtonGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QStyle>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

#include "app/frontpanel/fp_page_view.h"
#include "app/frontpanel/fp_properties_view.h"
#include "app/frontpanel/page_activation.h"
#include "app/model/app_paths.h"
#include "app/window_screens.h"
#include "core/encoding.h"

namespace telvarin {

namespace {

// Tr picks the German or English text for the current language.
QString Ui(const char* german, const char* english) { return QString::fromUtf8(Tr(german, english)); }
QString FromCp(const std::string& s) { return QString::fromStdString(Cp1252ToUtf8(s)); }

// A checkable button stays down when clicked, as the snap and grid buttons need.
QToolButton* SmallButton(QWidget* parent, const QString& text, const QString& hint, bool checkable = false) {
  auto* b = new QToolButton(parent);
  b->setText(text);
  b->setToolTip(hint);
  b->setCheckable(checkable);
  b->setAutoRaise(true);
  b->setFixedHeight(22);
  b->setMinimumWidth(24);
  return b;
}

// A file of that name in the program folder wins over the path as stored.
std::string InProgramFolder(const std::string& name) {
  // An empty name stays empty, meaning no file.
  if (name.empty()) return name;
  // Only the file name is kept: some/dir/panel.ico becomes panel.ico in the program folder, used
  // when that file exists.
  const std::filesystem::path there = std::filesystem::path(ProgramFolder()) / std::filesystem::path(name).filename();
  std::error_code ec;
  // The error_code form throws nothing; any error counts as not found and the stored path is kept.
  return std::filesystem::is_regular_file(there, ec) ? there.string() : name;
}

// A help document is handed to the desktop's viewer; programs and desktop
// entries are not, so that a project cannot start one.
bool OpenDocument(const std::string& path) {
  const QFileInfo info(QString::fromStdString(path));
  // Missing files and directories are refused.
  if (!info.isFile()) return false;
  if (info.isExecutable() || info.suffix().compare("desktop", Qt::CaseInsensitive) == 0) return false;
  // Opened as a local file URL with the absolute path.
  return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

// The page-activation component's way to the window.
class WindowPages : public PanelPages {
 public:
  explicit WindowPages(FrontPanelWindow& window) : window_(window) {}
  // Out-of-range indices are refused by ShowPage.
  void ActivatePage(int32_t index) override { window_.ShowPage(index); }

 private:
  FrontPanelWindow& window_;
};

}  // namespace

FrontPanelWindow::FrontPanelWindow(TFrontplatte& model, QWidget* parent)
    : QWidget(parent, Qt::Window), model_(model) {
  setObjectName(QStringLiteral("TFrontplatte"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  toolPanel_ = new QWidget(this);
  auto* top = new QHBoxLayout(toolPanel_);
  top->setContentsMargins(2, 2, 2, 0);
  top->setSpacing(4);
  tabs_ = new QTabBar(toolPanel_);
  tabs_->setObjectName(QStringLiteral("tabs"));
  tabs_->setDrawBase(false);
  tabs_->setExpanding(false);
  // Right-clicks on the tab strip open TabMenu instead of a default menu.
  tabs_->setContextMenuPolicy(Qt::CustomContextMenu);
  top->addWidget(tabs_);
  BuildToolBars();
  top->addWidget(editBar_);
  top->addWidget(runBar_);
  top->addStretch(1);
  outer->addWidget(toolPanel_);
  // Bars that do not fit are cut off: the window may be as narrow as the
  // project or the settings make it.
  toolPanel_->setSizePolicy(QSizePolicy::Ignored, toolPanel_->sizePolicy().verticalPolicy());

  view_ = new PageView(model_, this);
  // Key presses in the view reach HandleKey here before the view's own handler.
  view_->installEventFilter(this);
  // Stretch 1: the view takes all spare height.
  outer->addWidget(view_, 1);

  BuildStatusBar();
  statusBar_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  outer->addWidget(statusBar_);

  connect(tabs_, &QTabBar::currentChanged, this, [this](int i) {
    // syncingTabs_ keeps SyncTabs' own index changes from going back into the model; -1 comes when
    // the strip empties.
    if (syncingTabs_ || i < 0) return;
    model_.SetActiveTab(i);
    view_->update();
  });
  connect(tabs_, &QTabBar::customContextMenuRequested, this, [this](const QPoint& at) { TabMenu(at); });
  // The view's changes become the window's Changed.
  connect(view_, &PageView::Changed, this, [this] { emit Changed(); });
  connect(view_, &PageView::TabsChanged, this, [this] {
    SyncTabs();
    emit Changed();
  });

  // A message handler already set on the model is kept.
  if (!model_.OnMessage)
    model_.OnMessage = [this](const PanelMessage& m) {
      const QString title = m.TitleOverride.empty() ? QString::fromUtf8(m.Title.Get()) : FromCp(m.TitleOverride);
      QString text = QString::fromUtf8(m.Text.c_str());
      // Carriage returns become line feeds so line breaks show in the message box.
      text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
      // A yes/no question answers true only for Yes; plain messages always answer true.
      if (m.YesNo)
        return QMessageBox::warning(this, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
      if (m.Kind == PanelMessage::Icon::Warning)
        QMessageBox::warning(this, title, text);
      else
        QMessageBox::information(this, title, text);
      return true;
    };
  // The model is read into the widgets before page activation is registered.
  Refresh();
  pages_ = std::make_unique<WindowPages>(*this);
  // Registered last, so activation requests reach a fully built window.
  SetFrontPanelPages(pages_.get());
}

FrontPanelWindow::~FrontPanelWindow() {
  // Unregistered only if still registered, since another window may have taken its place.
  if (&FrontPanelPages() == pages_.get()) SetFrontPanelPages(nullptr);
}

void FrontPanelWindow::BuildToolBars() {
  editBar_ = new QToolBar(toolPanel_);
  editBar_->setObjectName(QStringLiteral("editBar"));
  editBar_->setIconSize(QSize(16, 16));
  QAction* props = editBar_->addAction(Ui("Frontplatteneigenschaften...", "Front panel properties..."));
  props->setObjectName(QStringLiteral("editProperties"));
  connect(props, &QAction::triggered, this, [this] { EditProperties(); });

  runBar_ = new QToolBar(toolPanel_);
  runBar_->setObjectName(QStringLiteral("runBar"));
  runBar_->setIconSize(QSize(16, 16));
  runBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
  QStyle* st = style();
  // Each run button gets the standard icon, the hint as text and tooltip, and a slot that may be
  // any callable.
  auto add = [&](QStyle::StandardPixmap icon, const QString& hint, auto slot) {
    QAction* a = runBar_->addAction(st->standardIcon(icon), hint);
    a->setToolTip(hint);
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  actLoad_ = add(QStyle::SP_DialogOpenButton, Ui("Einstellungen laden... (F3)", "Load setting... F3"), [this] { LoadSettings(); });
  actSave_ = add(QStyle::SP_DialogSaveButton, Ui("Einstellungen speichern... (F2)", "Save setting... F2"), [this] { SaveSettings(); });
  actPrint_ = add(QStyle::SP_FileDialogDetailedView, Ui("Frontplatte drucken... (F5)", "Print front panel... F5"), [this] { Print(); });
  actCopy_ = add(QStyle::SP_FileDialogContentsView, Ui("Frontplatte in Zwischenablage kopieren (F4)", "Copy front panel to clipboard F4"),
                 [this] { CopyToClipboard(); });
  actHardware_ = add(QStyle::SP_DriveHDIcon, Ui("Hardware konfigurieren... (F6)", "Hardware configuration... F6"),
                     [this] { emit HardwareRequested(); });
  // The separator action is kept so SyncToolBars can hide it.
  splitter_ = runBar_->addSeparator();
  actProperties_ = add(QStyle::SP_FileDialogInfoView, Ui("Frontplatteneigenschaften... (F7)", "Front panel properties... F7"),
                       [this] { EditProperties(); });
  actHints_ = add(QStyle::SP_MessageBoxInformation, Ui("Hinweistexte ein-/ausschalten (F8)", "Hints on/off F8"), [this] {
    // The model follows the button's checked state.
    model_.ShowHints = actHints_->isChecked();
  });
  actHints_->setCheckable(true);
  actHelp_ = add(QStyle::SP_DialogHelpButton, Ui("Hilfedokument anzeigen... (F1)", "Show help document... F1"), [this] { ShowHelp(); });
}

void FrontPanelWindow::BuildStatusBar() {
  statusBar_ = new QWidget(this);
  statusBar_->setObjectName(QStringLiteral("statusBar"));
  // The height old project files leave out of their window record.
  statusBar_->setFixedHeight(TFrontplatte::kStatusBarHeight);
  auto* row = new QHBoxLayout(statusBar_);
  row->setContentsMargins(4, 1, 4, 1);
  row->setSpacing(1);
  snapButton_ = SmallButton(statusBar_, Ui("Raster", "Grid"), Ui("Rasterfang ein/aus", "Capture on/off"), true);
  snapButton_->setObjectName(QStringLiteral("snap"));
  // The status bar starts with snapping on and grid step 4.
  snapButton_->setChecked(true);
  row->addWidget(snapButton_);
  gridGroup_ = new QButtonGroup(this);
  // Exclusive, with each button's id its step, so idClicked hands SetGrid the step directly.
  gridGroup_->setExclusive(true);
  for (int step : {4, 8, 16, 32}) {
    QToolButton* b = SmallButton(statusBar_, QString::number(step),
                                 Ui("Raster: %1 Pixel", "Grid: %1 pixels").arg(step), true);
    b->setObjectName(QStringLiteral("grid%1").arg(step));
    b->setChecked(step == 4);
    gridGroup_->addButton(b, step);
    row->addWidget(b);
  }
  QToolButton* show = SmallButton(statusBar_, QStringLiteral("V"), Ui("Raster einblenden", "Show grid"));
  show->setObjectName(QStringLiteral("showGrid"));
  // The grid preview shows only while the button is held down.
  connect(show, &QToolButton::pressed, this, [this] { view_->SetGridPreview(true); });
  connect(show, &QToolButton::released, this, [this] { view_->SetGridPreview(false); });
  row->addWidget(show);
  connect(snapButton_, &QToolButton::toggled, this, [this](bool on) { SetGrid(on, gridStep_); });
  // A grid button click keeps the snap setting; the snap toggle keeps the last step.
  connect(gridGroup_, &QButtonGroup::idClicked, this, [this](int step) { SetGrid(snapButton_->isChecked(), step); });
  row->addSpacing(12);

  struct Nudger {
    const char* Text;
    const char* German;
    const char* English;
    int Dx, Dy;
  };
  // Each entry moves the selection one unit in its direction.
  static constexpr Nudger kNudge[] = {{"\u2190", "Nach links verschieben", "Move left", -1, 0},
                                      {"\u2191", "Nach oben verschieben", "Move up", 0, -1},
                                      {"\u2193", "Nach unten verschieben", "Move down", 0, 1},
                                      {"\u2192", "Nach rechts verschieben", "Move right", 1, 0}};
  for (const Nudger& n : kNudge) {
    QToolButton* b = SmallButton(statusBar_, QString::fromUtf8(n.Text), Ui(n.German, n.English));
    b->setObjectName(QStringLiteral("nudge%1%2").arg(n.Dx).arg(n.Dy));
    // A held arrow button repeats its nudge.
    b->setAutoRepeat(true);
    connect(b, &QToolButton::clicked, this, [this, n] { Nudge(n.Dx, n.Dy); });
    row->addWidget(b);
  }
  row->addSpacing(12);
  struct Aligner {
    const char* Text;
    const char* German;
    const char* English;
    AlignMode Mode;
  };
  static constexpr Aligner kAlign[] = {
      {"\u21E4", "Links ausrichten", "Adjust left", AlignMode::Left},
      {"\u21E5", "Rechts ausrichten", "Adjust right", AlignMode::Right},
      {"\u2912", "Oben ausrichten", "Adjust top", AlignMode::Top},
      {"\u2913", "Unten ausrichten", "Adjust bottom", AlignMode::Bottom},
      {"\u2194", "Mittig ausrichten", "Adjust center", AlignMode::HCentre},
      {"\u2195", "Mittig ausrichten", "Adjust center", AlignMode::VCentre}};
  for (const Aligner& a : kAlign) {
    QToolButton* b = SmallButton(statusBar_, QString::fromUtf8(a.Text), Ui(a.German, a.English));
    // Object names come from the enum value, so each alignment button has a distinct name.
    b->setObjectName(QStringLiteral("align%1").arg(static_cast<int>(a.Mode)));
    connect(b, &QToolButton::clicked, this, [this, a] { Align(a.Mode); });
    row->addWidget(b);
  }
  row->addStretch(1);
}

// ---- keeping in step with the model ---------------------------------------------------

void FrontPanelWindow::Refresh() {
  SetPanelColor(model_.PanelColorValue);
  const TFrontplatte& m = model_;
  const WindowRect place{m.WindowLeft, m.WindowTop, m.WindowWidth, m.WindowHeight};
  // State 2 is maximised; the stored rectangle is then not applied.
  if (m.WindowState == 2) {
    if (!isMaximized()) setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
  } else if (placed_ && place == *placed_) {
    // Where the application put the window, and nothing read since.
  } else if (m.WindowWidth > 0 && m.WindowHeight > 0) {
    // The project may come from a machine with other screens, or say
    // anything at all: fitted to this one's, the window's place otherwise.
    const QRect now(pos(), size());  // as resize and move below take it
    // The current geometry goes along as the fallback when the stored one does not fit this
    // machine's screens.
    const QRect r = FitToScreens(place, {now.x(), now.y(), now.width(), now.height()}, 120, 80);
    // applied_ records the geometry set here, so RememberGeometry can tell it from a user move.
    applied_ = r;
    // While set, RememberGeometry ignores the move and resize events that follow.
    applying_ = true;
    // Un-maximised first, otherwise resize and move would not take effect.
    if (isMaximized()) setWindowState(windowState() & ~Qt::WindowMaximized);
    resize(r.size());
    move(r.topLeft());
    applying_ = false;
  }
  SyncTabs();
  SyncToolBars();
  SyncCaption();
  ApplyWindowIcon();
  // Guarded, since the hints action may not exist yet.
  if (actHints_) actHints_->setChecked(model_.ShowHints);
  view_->update();
}

void FrontPanelWindow::SetPlacement(const QRect& rect, bool maximised) {
  // The window's own placement is not recorded as a user change.
  applying_ = true;
  if (isMaximized()) setWindowState(windowState() & ~Qt::WindowMaximized);
  setGeometry(rect);
  applying_ = false;
  applied_ = QRect(pos(), size());
  // Coordinates are stored as 16-bit values: 40000 becomes 32767.
  auto word = [](int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); };
  model_.WindowLeft = word(rect.x());
  model_.WindowTop = word(rect.y());
  model_.WindowWidth = word(rect.width());
  model_.WindowHeight = word(rect.height());
  model_.WindowState = maximised ? 2 : 0;
  // placed_ lets Refresh skip re-fitting a record that still equals this placement.
  placed_ = WindowRect{model_.WindowLeft, model_.WindowTop, model_.WindowWidth, model_.WindowHeight};
  // Maximised after the normal geometry is set, so restoring returns to rect.
  if (maximised) setWindowState(windowState() | Qt::WindowMaximized);
}

void FrontPanelWindow::SyncTabs() {
  // Blocks the currentChanged handler while the strip is rebuilt.
  syncingTabs_ = true;
  while (tabs_->count() > static_cast<int>(model_.Tabs.size())) tabs_->removeTab(tabs_->count() - 1);
  // Surplus tabs have gone from the end; existing tabs are renamed and missing ones appended.
  for (size_t i = 0; i < model_.Tabs.size(); ++i) {
    const QString name = FromCp(model_.Tabs[i]);
    if (static_cast<int>(i) < tabs_->count())
      tabs_->setTabText(static_cast<int>(i), name);
    else
      tabs_->addTab(name);
  }
  // Clamped into range: active 5 with 3 tabs shows tab 2; no tabs gives 0.
  const int active = std::clamp<int>(model_.MainPage.AktiveFrontplatte, 0, std::max(0, tabs_->count() - 1));
  tabs_->setCurrentIndex(active);
  tabs_->setVisible(model_.TabStripVisible());
  syncingTabs_ = false;
  // The tool panel stays only while something on it shows.
  view_->update();
}

void FrontPanelWindow::SyncToolBars() {
  const bool run = model_.RunMode;
  editBar_->setVisible(model_.EditToolbarVisible);
  runBar_->setVisible(model_.RunToolbarVisible);
  // Each run button shows only in run mode and only when the model allows it.
  actLoad_->setVisible(run && model_.AllowLoadSetting);
  actSave_->setVisible(run && model_.AllowSaveSetting);
  actPrint_->setVisible(run && model_.AllowPrint);
  actCopy_->setVisible(run && model_.AllowCopy);
  actHardware_->setVisible(run && model_.AllowHardwareDialog);
  splitter_->setVisible(run && model_.SplitterVisible);
  actProperties_->setVisible(run && model_.AllowPropertiesDialog);
  actHints_->setVisible(run && model_.AllowHintToggle);
  actHelp_->setVisible(run && model_.AllowHelp);
  const bool anyRunButton = actLoad_->isVisible() || actSave_->isVisible() || actPrint_->isVisible() ||
                            actCopy_->isVisible() || actHardware_->isVisible() || actProperties_->isVisible() ||
                            actHints_->isVisible() || actHelp_->isVisible();
  // In edit mode the panel always shows; in run mode only with a tab strip or at least one run
  // button.
  toolPanel_->setVisible(model_.TabStripVisible() || (run ? anyRunButton : true));
  // The status bar's grid, nudge and align tools exist for edit mode only.
  statusBar_->setVisible(!run);
}

void FrontPanelWindow::SyncCaption() { setWindowTitle(FromCp(model_.Caption())); }

void FrontPanelWindow::ApplyWindowIcon() {
  if (model_.IconFile.empty()) {
    setWindowIcon(QApplication::windowIcon());
    return;
  }
  const std::string path = InProgramFolder(model_.IconFile);
  const QIcon icon(QString::fromStdString(path));
  if (icon.isNull() || icon.availableSizes().isEmpty()) {
    // A missing or unreadable icon: the program's own, and none stored.
    model_.IconFile.clear();
    setWindowIcon(QApplication::windowIcon());
    return;
  }
  model_.IconFile = path;
  setWindowIcon(icon);
}

// ---- modes and pages -------------------------------------------------------------------

void FrontPanelWindow::SetRunMode(bool on) {
  // The model switches only when its run flag or the main page's editing state disagrees with the
  // request.
  if (model_.RunMode != on || model_.MainPage.isEditing == on) {
    model_.SetRunMode(on);
    TFrontplatte::SetEditing(!on, model_.MainPage);
  }
  view_->Hint()->hide();
  // Measured before the bars change, for the size correction below.
  const int statusHeight = statusBar_->isVisible() ? statusBar_->height() : 0;
  const bool wasVisible = isVisible();
  // The border follows the model.
  Qt::WindowFlags flags = windowFlags() & ~(Qt::Tool | Qt::WindowMinMaxButtonsHint);
  flags |= Qt::Window;
  const bool tool = model_.Border == PanelBorder::ToolWindow || model_.Border == PanelBorder::SizeableToolWindow;
  const bool sizeable = model_.Border == PanelBorder::Sizeable || model_.Border == PanelBorder::SizeableToolWindow;
  if (tool) flags |= Qt::Tool;
  if (model_.Border == PanelBorder::Sizeable) flags |= Qt::WindowMinMaxButtonsHint;
  if (flags != windowFlags()) {
    // Changing window flags hides a visible window, so it is shown again.
    setWindowFlags(flags);
    if (wasVisible) show();
  }
  SyncToolBars();
  SyncTabs();
  // The page keeps its size when the status bar comes and goes.
  if (!isMaximized()) {
    // Run mode hides the status bar and the window loses its height: 400 high with a 24-pixel bar
    // gives 376, so the page keeps its size.
    if (on && statusHeight) resize(width(), height() - statusHeight);
    // Back in edit mode the window grows by the bar's size hint, only if the bar was hidden.
    if (!on && statusBar_->sizeHint().height() > 0 && statusHeight == 0)
      resize(width(), height() + statusBar_->sizeHint().height());
  }
  if (sizeable) {
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  } else {
    // A border that is not sizeable fixes the window at its current size.
    setFixedSize(size());
  }
  // Returning to edit mode brings the window to the front.
  if (!on && wasVisible) {
    raise();
    activateWindow();
  }
  view_->update();
}

bool FrontPanelWindow::ShowPage(int index) {
  // An index outside the tabs returns false and changes nothing.
  if (index < 0 || index >= static_cast<int>(model_.Tabs.size())) return false;
  // A macro page filling the window goes back to its place first.
  if (borrowed_) FocusPage(nullptr);
  model_.ActivatePage(index);
  SyncTabs();
  SyncCaption();
  view_->update();
  return true;
}

void FrontPanelWindow::FocusPage(TDesign* page) {
  if (!page) page = &model_.MainPage;
  // Only a different page, or the main page, sends the borrowed page home.
  if (borrowed_ && borrowed_ != page) {
    // The macro page goes back to its place on its home page.
    borrowed_->Left = borrowedBounds_.Left;
    borrowed_->Top = borrowedBounds_.Top;
    // Edges turn back into a size: bounds 10,20,110,70 give width 100 and height 50.
    borrowed_->Width = borrowedBounds_.Right - borrowedBounds_.Left;
    borrowed_->Height = borrowedBounds_.Bottom - borrowedBounds_.Top;
    borrowed_ = nullptr;
  }
  // A macro page's bounds are saved before it takes the view's size.
  if (page != &model_.MainPage && page != borrowed_) {
    borrowed_ = page;
    borrowedBounds_ = page->Bounds();
  }
  model_.FocusPage(page);
  // The focused page fills the view.
  page->Width = view_->width();
  page->Height = view_->height();
  SyncTabs();
  SyncToolBars();
  SyncCaption();
  view_->update();
}

void FrontPanelWindow::SelectElement(TFP_Element* e) {
  model_.SelectElement(e);
  view_->update();
}

void FrontPanelWindow::DeselectElement(TFP_Element* e) {
  model_.DeselectElement(e);
  view_->update();
}

// ---- grid, nudge, align ----------------------------------------------------------------

void FrontPanelWindow::SetGrid(bool snap, int step) {
  gridStep_ = step;
  // Snapping off gives grid 1, which PaintOverlay never draws; on with step 16 gives 16.
  const int g = snap ? step : 1;
  // Both the main page and the shown page take it; when they are the same page it is set twice.
  for (TDesign* page : {&model_.MainPage, model_.ShownPage}) {
    page->GridSize = g;
    for (TSizer& s : page->Selection) s.GridSize = g;
  }
  // The buttons follow when SetGrid is called from elsewhere; toggling snap here calls SetGrid
  // again with the same values, which changes nothing further.
  if (snapButton_->isChecked() != snap) snapButton_->setChecked(snap);
  if (QAbstractButton* b = gridGroup_->button(step)) b->setChecked(true);
  view_->update();
}

void FrontPanelWindow::Nudge(int dx, int dy) {
  model_.ShownPage->ArrowKey(dx, dy);
  view_->update();
  emit Changed();
}

void FrontPanelWindow::Align(AlignMode mode) {
  model_.ShownPage->Align(mode);
  view_->update();
  emit Changed();
}

// ---- tabs ------------------------------------------------------------------------------

void FrontPanelWindow::AddTab() {
  model_.AddTab();
  SyncTabs();
  emit Changed();
}

void FrontPanelWindow::RenameTab(int index, const std::string& name) {
  model_.RenameTab(index, name);
  SyncTabs();
  emit Changed();
}

bool FrontPanelWindow::DeleteTab() {
  // The strip is resynced either way; Changed only when a tab was deleted.
  const bool done = model_.DeleteTab();
  SyncTabs();
  if (done) emit Changed();
  return done;
}

bool FrontPanelWindow::MoveTab(int delta) {
  const bool done = model_.MoveTab(delta);
  SyncTabs();
  if (done) emit Changed();
  return done;
}

void FrontPanelWindow::TabMenu(const QPoint& at) {
  // The tab menu works only in edit mode with the main page shown.
  if (model_.RunMode || model_.ShownPage != &model_.MainPage) return;
  const int hit = tabs_->tabAt(at);
  // A right-click on another tab makes it current first, through currentChanged, so the menu acts
  // on that tab.
  if (hit >= 0 && hit != tabs_->currentIndex()) tabs_->setCurrentIndex(hit);
  const int cur = model_.ActiveTab;
  QMenu menu(this);
  QAction* rename = menu.addAction(Ui("Frontplatte umbenennen...", "&Rename front panel..."));
  QAction* left = menu.addAction(Ui("Nach links setzen", "Move left"));
  // The first tab cannot move left, nor the last right.
  left->setEnabled(cur > 0);
  QAction* right = menu.addAction(Ui("Nach rechts setzen", "Move right"));
  right->setEnabled(cur + 1 < static_cast<int>(model_.Tabs.size()));
  QAction* add = menu.addAction(Ui("Neue Frontplatte hinzufügen", "Add new front panel"));
  QAction* del = menu.addAction(Ui("Frontplatte löschen", "Remove front panel"));
  QAction* chosen = menu.exec(tabs_->mapToGlobal(at));
  if (chosen == rename) {
    bool ok = false;
    const QString name = QInputDialog::getText(this, Ui("Frontplatte", "Front panel"), Ui("Titel", "Title"),
                                               QLineEdit::Normal, FromCp(model_.Tabs[cur]), &ok);
    // A cancelled dialog keeps the name; the new name is stored as Windows-1252.
    if (ok) RenameTab(cur, Utf8ToCp1252(name.toStdString()));
  } else if (chosen == left) {
    MoveTab(-1);
  } else if (chosen == right) {
    MoveTab(1);
  } else if (chosen == add) {
    AddTab();
  } else if (chosen == del) {
    DeleteTab();
  }
}

// ---- run-time functions ----------------------------------------------------------------

bool FrontPanelWindow::EditProperties() {
  // The dialog edits a copy built from the model; nothing reaches the model unless OK is pressed.
  FrontPanelProperties props(model_);
  FrontPanelPropertiesView dialog(props, this);
  if (dialog.exec() != QDialog::Accepted) return false;
  dialog.Apply();
  props.Apply(model_.RunMode);
  Refresh();
  // Reapplied so a changed border or toolbar option takes effect at once.
  SetRunMode(model_.RunMode);
  emit Changed();
  return true;
}

QImage FrontPanelWindow::Picture() {
  view_->Hint()->hide();
  // The whole window, bars included, with the hint hidden so it is not captured.
  return grab().toImage();
}

void FrontPanelWindow::CopyToClipboard() { QApplication::clipboard()->setImage(Picture()); }

void FrontPanelWindow::Print() {
  // The printer set-up first, then the window's picture, as large as the
  // page allows with its proportions kept.
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, this);
  dialog.setWindowTitle(Ui("Frontplatte drucken", "Print front panel"));
  if (dialog.exec() != QDialog::Accepted) return;
  const QImage picture = Picture();
  QPainter painter(&printer);
  const QRect page = painter.viewport();
  QSize size = picture.size();
  // Scaled to fit with proportions kept: an 800 by 600 picture on a 4800 by 6800 page prints 4800
  // by 3600.
  size.scale(page.size(), Qt::KeepAspectRatio);
  painter.setViewport(page.x(), page.y(), size.width(), size.height());
  // Drawing coordinates are the picture's pixels, mapped onto the scaled viewport.
  painter.setWindow(picture.rect());
  painter.drawImage(0, 0, picture);
}

void FrontPanelWindow::SaveSettings() {
  std::string proposed = lastSettingsFile_;
  if (proposed.empty()) {
    // Without an earlier file the proposal is the project's stem plus .EST: "panel.tvp" would
    // propose "panel.EST".
    const std::string stem =
        ProjectPath.empty() ? Tr("Neues_Projekt", "New_project") : std::filesystem::path(ProjectPath).stem().string();
    proposed = stem + ".EST";
  }
  const QString filter = Ui("Einstellungen (*.EST)", "Settings (*.EST)");
  QString file = QFileDialog::getSaveFileName(this, QString(), QString::fromStdString(proposed), filter);
  if (file.isEmpty()) return;
  // The suffix is added only when the name has none.
  if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".EST");
  model_.SaveSettingsFile(file.toStdString(), ProjectPath);
}

void FrontPanelWindow::LoadSettings() {
  const QString filter = Ui("Einstellungen (*.EST)", "Settings (*.EST)");
  const QString file =
      QFileDialog::getOpenFileName(this, QString(), QString::fromStdString(lastSettingsFile_), filter);
  if (file.isEmpty()) return;
  // Remembered as the starting point for the next load or save.
  lastSettingsFile_ = file.toStdString();
  model_.LoadSettingsFile(lastSettingsFile_);
  // The file's placement too.
  Refresh();
}

void FrontPanelWindow::ShowHelp() {
  const std::string path = InProgramFolder(model_.HelpFile);
  if (path.empty()) return;
  // The resolved path is stored so later calls find it again.
  model_.HelpFile = path;
  OpenDocument(path);
}

bool FrontPanelWindow::ListenForPageActivation() {
  // Each activation request calls ShowPage; the result of Listen is returned.
  activation_ = std::make_unique<PageActivationServer>([this](int index) { return ShowPage(index); });
  return activation_->Listen();
}

// ---- keys and window events ------------------------------------------------------------

bool FrontPanelWindow::HandleKey(int key, Qt::KeyboardModifiers) {
  // Escape and F9 work in both modes.
  if (key == Qt::Key_Escape) {
    emit StopRequested();
    return true;
  }
  if (key == Qt::Key_F9) {
    emit StartRequested();
    return true;
  }
  if (model_.RunMode) {
    // A hidden action does nothing, yet the key still counts as handled.
    auto fire = [](QAction* a) {
      if (a->isVisible()) a->trigger();
      return true;
    };
    switch (key) {
      case Qt::Key_F1: return fire(actHelp_);
      case Qt::Key_F2: return fire(actSave_);
      case Qt::Key_F3: return fire(actLoad_);
      case Qt::Key_F4: return fire(actCopy_);
      case Qt::Key_F5: return fire(actPrint_);
      case Qt::Key_F6: return fire(actHardware_);
      case Qt::Key_F7: return fire(actProperties_);
      case Qt::Key_F8:
        // F8 flips the check mark in any case; the model's hint flag follows only while the action
        // is visible.
        actHints_->setChecked(!actHints_->isChecked());
        if (actHints_->isVisible()) model_.ShowHints = actHints_->isChecked();
        return true;
      default: return false;
    }
  }
  // In edit mode the arrow keys nudge the selection.
  switch (key) {
    case Qt::Key_Left: Nudge(-1, 0); return true;
    case Qt::Key_Up: Nudge(0, -1); return true;
    case Qt::Key_Down: Nudge(0, 1); return true;
    case Qt::Key_Right: Nudge(1, 0); return true;
    case Qt::Key_F1: {
      const std::filesystem::path help = std::filesystem::path(ProgramFolder()) / "Telvarin30.CHM";
      OpenDocument(help.string());
      return true;
    }
    default: return false;
  }
}

void FrontPanelWindow::keyPressEvent(QKeyEvent* ev) {
  if (!HandleKey(ev->key(), ev->modifiers())) QWidget::keyPressEvent(ev);
}

bool FrontPanelWindow::eventFilter(QObject* watched, QEvent* ev) {
  // Only key presses from the page view are intercepted; everything else goes on as usual.
  if (watched == view_ && ev->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(ev);
    if (HandleKey(k->key(), k->modifiers())) return true;
  }
  return QWidget::eventFilter(watched, ev);
}

void FrontPanelWindow::closeEvent(QCloseEvent* ev) {
  // As a standalone runtime the window closes and reports it.
  if (StandaloneRuntime) {
    emit CloseInRuntimeRequested();
    ev->accept();
    return;
  }
  if (model_.RunMode) {
    // In run mode the close is refused and a stop requested instead.
    ev->ignore();
    emit StopRequested();
    return;
  }
  ev->accept();  // edit mode: the window just hides
}

void FrontPanelWindow::RememberGeometry() {
  // Events caused by the window's own placement are not recorded.
  if (applying_) return;
  if (isMaximized() || isMinimized()) {
    // Maximised is 2, minimised 1; the normal rectangle stays as recorded.
    model_.WindowState = isMaximized() ? 2 : 1;
    return;
  }
  model_.WindowState = 0;
  // Geometry unchanged since it was applied keeps the record as read, even if fitting moved the
  // window.
  if (applied_ && QRect(pos(), size()) == *applied_) return;
  const QRect g = geometry();
  auto word = [](int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); };
  model_.WindowLeft = word(g.left());
  model_.WindowTop = word(g.top());
  // The height below adds the status bar back in run mode: with a 24-pixel bar, a window 376 high
  // is stored as 400.
  model_.WindowWidth = word(g.width());
  // The record holds the window with its status bar, which run mode takes
  // away: otherwise every run of a compiled program would start it smaller.
  model_.WindowHeight = word(g.height() + (model_.RunMode ? TFrontplatte::kStatusBarHeight : 0));
}

void FrontPanelWindow::resizeEvent(QResizeEvent* ev) {
  QWidget::resizeEvent(ev);
  // Only while visible, so setup before showing is not recorded.
  if (isVisible()) RememberGeometry();
}

void FrontPanelWindow::moveEvent(QMoveEvent* ev) {
  QWidget::moveEvent(ev);
  if (isVisible()) RememberGeometry();
}

}  // namespace telvarin
