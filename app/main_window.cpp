#include "app/main_window.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/dialogs/dialog_host.h"
#include "app/palette_view.h"
#include "app/qt_canvas.h"
#include "app/sheet_view.h"
#include "core/bauteil.h"
#include "core/folders.h"
#include "core/language.h"

namespace telvarin {

namespace {

QString T(const char* german, const char* english) { return QString::fromUtf8(Tr(german, english)); }

}  // namespace

void AppCircuitHost::InvalidateObject(TBauteil* object) {
  if (!View || !object) return;
  Rect r;
  object->GetBounds(r);
  View->InvalidateUnits(r);
}

void AppCircuitHost::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

MainWindow::MainWindow(SettingsLocation where)
    : where_(std::move(where)), settings_(LoadSettings(where_, false)), project_(std::make_unique<Project>(&host_)) {
  auto* split = new QSplitter(this);
  palette_ = new PaletteView(split);
  sheet_ = new SheetView(split);
  split->addWidget(palette_);
  split->addWidget(sheet_);
  split->setStretchFactor(0, 0);
  split->setStretchFactor(1, 1);
  split->setSizes({230, 900});
  host_.View = sheet_;
  setCentralWidget(split);
  connect(palette_, &PaletteView::PlaceComponent, this, [this](const QByteArray& bytes) {
    PlaceFromPalette(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  });
  connect(palette_, &PaletteView::PlaceMacro, this, &MainWindow::ImportMacroAt);
  project_->Root.SetVisible(true);
  sheet_->SetSheet(&project_->Root);

  status_ = new QLabel(QStringLiteral("Telvarin"), this);
  status_->setMinimumWidth(160);

  InstallDialogHost(this);
  BuildActions();
  BuildMenus();
  BuildToolBars();

  connect(sheet_, &SheetView::ModifiedByEdit, this, [this] {
    modified_ = true;
    RefreshStates();
  });
  connect(sheet_, &SheetView::SelectionChangedByEdit, this, &MainWindow::RefreshStates);
  connect(sheet_, &SheetView::ModeChangedByEdit, this, [this] {
    switch (sheet_->Editor().Mode()) {
      case EditorMode::Wire: wireModeAct_->setChecked(true); break;
      case EditorMode::Zoom: zoomModeAct_->setChecked(true); break;
      default: standardModeAct_->setChecked(true); break;
    }
  });
  connect(sheet_, &SheetView::ContextMenuRequested, this, &MainWindow::ShowContextMenu);

  slice_.setInterval(0);
  connect(&slice_, &QTimer::timeout, this, &MainWindow::RunSlice);

  project_->Root.ShowGrid = settings_.Grid;
  gridAct_->setChecked(settings_.Grid);
  const WindowPlacement& wp = settings_.MainWindow;
  if (wp.Maximized && screen()) {
    // Also without a window manager that maximises: the whole work area.
    setGeometry(screen()->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
  } else {
    setGeometry(wp.X, wp.Y, std::max(wp.Width, 400), std::max(wp.Height, 300));
  }
  RefreshHistoryMenu();
  RefreshTitle();
  RefreshStates();
}

MainWindow::~MainWindow() {
  slice_.stop();
  if (runner_) runner_->Stop();
}

void MainWindow::BuildActions() {
  auto make = [this](const char* de, const char* en, QKeySequence key, auto slot) {
    auto* a = new QAction(T(de, en), this);
    if (!key.isEmpty()) a->setShortcut(key);
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  newAct_ = make("&Neu", "&New", QKeySequence(Qt::CTRL | Qt::Key_N), [this] {
    if (CloseQuery()) NewProject();
  });
  openAct_ = make("Ö&ffnen...", "&Open...", QKeySequence(Qt::CTRL | Qt::Key_L), [this] {
    if (!CloseQuery()) return;
    const QString path = QFileDialog::getOpenFileName(this, T("Öffnen", "Open"), QFileInfo(fileName_).absolutePath(),
                                                      T("Projektdatei (*.prj);;Makro (*.mak)", "Project (*.prj);;Macro (*.mak)"));
    if (!path.isEmpty()) OpenProject(path);
  });
  saveAct_ = make("&Speichern", "&Save", QKeySequence(Qt::CTRL | Qt::Key_S), [this] {
    if (fileName_.isEmpty())
      saveAsAct_->trigger();
    else
      SaveProjectAs(fileName_);
  });
  saveAsAct_ = make("Speichern &unter..", "Save &as...", QKeySequence(), [this] {
    QString path = QFileDialog::getSaveFileName(this, T("Projekt speichern", "Save project"), fileName_,
                                                T("Projektdatei (*.prj)", "Project (*.prj)"));
    if (path.isEmpty()) return;
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".prj");
    SaveProjectAs(path);
  });
  quitAct_ = make("&Beenden", "&Quit", QKeySequence(), [this] { close(); });

  cutAct_ = make("A&usschneiden", "&Cut", QKeySequence(Qt::CTRL | Qt::Key_X), [this] {
    sheet_->Editor().Cut(clipboard_);
    RefreshStates();
  });
  copyAct_ = make("Kopieren", "&Copy", QKeySequence(Qt::CTRL | Qt::Key_C), [this] {
    sheet_->Editor().Copy(clipboard_);
    CopyPictureToClipboard();
    RefreshStates();
  });
  pasteAct_ = make("&Einfügen", "&Paste", QKeySequence(Qt::CTRL | Qt::Key_V), [this] {
    std::string error;
    if (!sheet_->Editor().Paste(clipboard_, &error) && !error.empty())
      ShowError(T("Einfügen", "Paste"), QString::fromUtf8(error));
  });
  duplicateAct_ = make("&Duplizieren", "&Duplicate", QKeySequence(Qt::CTRL | Qt::Key_D),
                       [this] { sheet_->Editor().Duplicate(clipboard_); });
  selectAllAct_ = make("&Alles auswählen", "&Select all", QKeySequence(Qt::CTRL | Qt::Key_A),
                       [this] { sheet_->Editor().SelectAll(true); });
  deleteAct_ = make("&Löschen", "&Delete", QKeySequence(Qt::Key_Delete), [this] { sheet_->Editor().DeleteSelection(); });
  frontAct_ = make("Nach &vorne setzen", "&To front", QKeySequence(Qt::SHIFT | Qt::Key_PageUp),
                   [this] { sheet_->Editor().ToFront(); });
  backAct_ = make("Nach &hinten setzen", "To &back", QKeySequence(Qt::SHIFT | Qt::Key_PageDown),
                  [this] { sheet_->Editor().ToBack(); });
  rotateAct_ = make("Drehen", "Rotate", QKeySequence(), [this] { sheet_->Editor().TurnSelected(); });
  propertiesAct_ = make("Eigenschaften", "Properties", QKeySequence(), [this] {
    TPlatine* s = sheet_->Sheet();
    if (!s) return;
    for (const auto& o : s->Objects) {
      if (o->Selected && o->HasPropertiesDialog && o->Kind != kKindSegment) {
        o->EditProperties();
        s->Attach();
        sheet_->viewport()->update();
        modified_ = true;
        break;
      }
    }
  });
  textAct_ = make("Neuer Text", "Label", QKeySequence(), [this] { sheet_->Editor().SetMode(EditorMode::Text); });
  gridAct_ = make("&Raster", "&Grid", QKeySequence(), [this](bool on) {
    project_->Root.ShowGrid = on;
    sheet_->viewport()->update();
  });
  gridAct_->setCheckable(true);

  zoomInAct_ = make("Zoom (plus)", "Zoom (plus)", QKeySequence(Qt::CTRL | Qt::Key_Plus), [this] {
    sheet_->Editor().ZoomIn(Point{sheet_->viewport()->width() / 2, sheet_->viewport()->height() / 2});
  });
  zoomOutAct_ = make("Zoom (minus)", "Zoom (minus)", QKeySequence(Qt::CTRL | Qt::Key_Minus), [this] {
    sheet_->Editor().ZoomOut(Point{sheet_->viewport()->width() / 2, sheet_->viewport()->height() / 2});
  });
  zoomPageAct_ = make("Zoom (ganzer Arbeitsbereich)", "Zoom (page)", QKeySequence(), [this] { sheet_->Editor().ZoomPage(); });
  zoomObjectsAct_ = make("Zoom (alle Objekte)", "Zoom (objects)", QKeySequence(),
                         [this] { sheet_->Editor().ZoomObjects(false); });
  zoomMarkedAct_ = make("Zoom (alle markierten Objekte)", "Zoom (marked objects)", QKeySequence(),
                        [this] { sheet_->Editor().ZoomObjects(true); });

  startAct_ = make("Start (F9)", "Start (F9)", QKeySequence(Qt::Key_F9), [this] { StartRun(); });
  stopAct_ = make("Stop (ESC)", "Stop (ESC)", QKeySequence(Qt::Key_Escape), [this] { StopRun(); });
  lineStateAct_ = make("Leitungszustand anzeigen", "Show wire status", QKeySequence(), [this](bool on) {
    project_->Root.ShowLineStateOption = on;
    if (IsRunning()) project_->Root.ShowLineStates(on);
    sheet_->viewport()->update();
  });
  lineStateAct_->setCheckable(true);
  pinStatusAct_ = make("Bauteilzustand anzeigen", "Show pin status", QKeySequence(), [this](bool on) {
    project_->Root.ShowPinStatusOption = on;
    project_->Root.ShowPinStatus(on);
    sheet_->viewport()->update();
  });
  pinStatusAct_->setCheckable(true);

  modes_ = new QActionGroup(this);
  standardModeAct_ = make("Standard", "Edit", QKeySequence(), [this] { sheet_->Editor().SetMode(EditorMode::Standard); });
  wireModeAct_ = make("Verbindungen", "Connect", QKeySequence(), [this] { sheet_->Editor().SetMode(EditorMode::Wire); });
  zoomModeAct_ = make("Zoom", "Zoom", QKeySequence(), [this] { sheet_->Editor().SetMode(EditorMode::Zoom); });
  for (QAction* a : {standardModeAct_, wireModeAct_, zoomModeAct_}) {
    a->setCheckable(true);
    modes_->addAction(a);
  }
  standardModeAct_->setChecked(true);

  // The sheet handles these keys itself while it has the focus; the window
  // catches them everywhere else.
  for (QAction* a : {deleteAct_, startAct_, stopAct_}) a->setShortcutContext(Qt::WindowShortcut);
}

void MainWindow::BuildMenus() {
  QMenu* file = fileMenu_ = menuBar()->addMenu(T("&Datei", "&File"));
  file->addAction(newAct_);
  file->addAction(openAct_);
  file->addAction(saveAct_);
  file->addAction(saveAsAct_);
  file->addSeparator();
  for (int i = 0; i < 4; ++i) {
    QAction* a = file->addAction(QString());
    connect(a, &QAction::triggered, this, [this, i] {
      if (CloseQuery()) OpenProject(QString::fromStdString(settings_.History[i]));
    });
    historyActs_.push_back(a);
  }
  historySeparator_ = file->addSeparator();
  file->addAction(quitAct_);

  QMenu* edit = menuBar()->addMenu(T("&Bearbeiten", "&Edit"));
  for (QAction* a : {cutAct_, copyAct_, pasteAct_, duplicateAct_, selectAllAct_, deleteAct_}) edit->addAction(a);
  edit->addSeparator();
  edit->addAction(frontAct_);
  edit->addAction(backAct_);
  connect(edit, &QMenu::aboutToShow, this, &MainWindow::RefreshStates);

  QMenu* options = menuBar()->addMenu(T("&Optionen", "&Options"));
  options->addAction(gridAct_);

  contextMenu_ = new QMenu(this);
  for (QAction* a : {cutAct_, copyAct_, pasteAct_, duplicateAct_, deleteAct_, frontAct_, backAct_, rotateAct_, propertiesAct_})
    contextMenu_->addAction(a);
}

void MainWindow::BuildToolBars() {
  QToolBar* tools = addToolBar(T("Werkzeuge", "Tools"));
  tools->setObjectName(QStringLiteral("tools"));
  for (QAction* a : {newAct_, openAct_, saveAct_}) tools->addAction(a);
  tools->addSeparator();
  for (QAction* a : {cutAct_, copyAct_, pasteAct_, duplicateAct_, deleteAct_}) tools->addAction(a);
  tools->addSeparator();
  tools->addAction(textAct_);
  tools->addAction(gridAct_);
  tools->addSeparator();
  for (QAction* a : {zoomInAct_, zoomOutAct_, zoomPageAct_, zoomObjectsAct_, zoomMarkedAct_}) tools->addAction(a);

  QToolBar* run = addToolBar(T("Simulation", "Simulation"));
  run->setObjectName(QStringLiteral("run"));
  run->addWidget(status_);
  run->addAction(startAct_);
  run->addAction(stopAct_);
  run->addAction(lineStateAct_);
  run->addSeparator();
  for (QAction* a : {standardModeAct_, wireModeAct_, zoomModeAct_}) run->addAction(a);
  run->addSeparator();
  run->addAction(pinStatusAct_);
}

void MainWindow::RefreshStates() {
  const TPlatine* s = sheet_->Sheet();
  int selected = 0;
  int selectedPinned = 0;
  bool hasObjects = false;
  if (s) {
    for (const auto& o : s->Objects) {
      if (o->Kind == kKindSegment && static_cast<const TSegment&>(*o).IsStub()) continue;
      hasObjects = true;
      if (o->Selected) {
        ++selected;
        if (o->HasPins) ++selectedPinned;
      }
    }
  }
  const bool running = IsRunning();
  for (QAction* a : {cutAct_, copyAct_, duplicateAct_, deleteAct_, frontAct_, backAct_, zoomMarkedAct_})
    a->setEnabled(selected > 0 && !running);
  pasteAct_->setEnabled(!clipboard_.empty() && !running);
  selectAllAct_->setEnabled(hasObjects && !running);
  zoomObjectsAct_->setEnabled(hasObjects);
  rotateAct_->setEnabled(selectedPinned == 1 && selected == 1 && !running);
  propertiesAct_->setEnabled(selected == 1 && !running);
  for (QAction* a : {newAct_, openAct_, saveAct_, saveAsAct_, textAct_, standardModeAct_, wireModeAct_, zoomModeAct_})
    a->setEnabled(!running);
  startAct_->setEnabled(!running);
  stopAct_->setEnabled(running);
}

void MainWindow::RefreshTitle() {
  QString title = QStringLiteral("Telvarin 3.0");
  if (!fileName_.isEmpty()) title += QStringLiteral(" - [") + fileName_.toLower() + QStringLiteral("]");
  setWindowTitle(title);
}

bool MainWindow::CloseQuery() {
  bool empty = true;
  for (const auto& o : project_->Root.Objects)
    if (!(o->Kind == kKindSegment && static_cast<const TSegment&>(*o).IsStub())) empty = false;
  if (empty) return true;
  const auto answer = QMessageBox::question(this, QStringLiteral("Telvarin"),
                                            T("Möchten Sie die aktuelle Schaltung speichern?", "Save changes?"),
                                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  if (answer == QMessageBox::Cancel) return false;
  if (answer == QMessageBox::Yes) {
    saveAct_->trigger();
  }
  return true;
}

void MainWindow::NewProject() {
  StopRun();
  sheet_->SetSheet(nullptr);
  project_ = std::make_unique<Project>(&host_);
  project_->Root.SetVisible(true);
  project_->Root.ShowGrid = gridAct_->isChecked();
  sheet_->SetSheet(&project_->Root);
  fileName_.clear();
  modified_ = false;
  RefreshTitle();
  RefreshStates();
}

bool MainWindow::OpenProject(const QString& path) {
  auto loaded = std::make_unique<Project>(&host_);
  try {
    LoadProject(path.toStdString(), *loaded);
  } catch (const std::exception& e) {
    ShowError(T("Öffnen", "Open"), QString::fromUtf8(e.what()));
    return false;
  }
  StopRun();
  sheet_->SetSheet(nullptr);
  project_ = std::move(loaded);
  project_->Root.SetVisible(true);
  project_->Root.ShowGrid = gridAct_->isChecked();
  sheet_->SetSheet(&project_->Root);
  project_->Root.SelectAll(false);
  // Show the whole circuit, but a small one no larger than at the usual zoom.
  sheet_->Editor().ZoomObjects(false);
  if (sheet_->Editor().Mapping().Zoom > 8.0) {
    sheet_->Editor().SetZoom(8.0);
    if (auto b = sheet_->Editor().BoundsOf(false)) sheet_->Editor().CentreOn(Point{(b->Left + b->Right) / 2, (b->Top + b->Bottom) / 2});
  }
  fileName_ = QFileInfo(path).absoluteFilePath();
  modified_ = false;
  RememberInHistory(fileName_);
  RefreshTitle();
  RefreshStates();
  return true;
}

bool MainWindow::SaveProjectAs(const QString& path) {
  try {
    SaveProject(path.toStdString(), *project_);
  } catch (const std::exception& e) {
    ShowError(T("Speichern", "Save"), QString::fromUtf8(e.what()));
    return false;
  }
  fileName_ = QFileInfo(path).absoluteFilePath();
  modified_ = false;
  RememberInHistory(fileName_);
  RefreshTitle();
  return true;
}

void MainWindow::RememberInHistory(const QString& path) {
  if (!path.endsWith(QStringLiteral(".prj"), Qt::CaseInsensitive)) return;
  settings_.ProjectsFolder = QFileInfo(path).absolutePath().toStdString();
  Folders().Projects = settings_.ProjectsFolder;
  if (RecordInHistory(settings_, path.toStdString(), false)) SaveHistory(where_, settings_, false);
  RefreshHistoryMenu();
}

void MainWindow::RefreshHistoryMenu() {
  for (int i = 0; i < 4; ++i) {
    historyActs_[i]->setText(QString::fromStdString(HistoryCaption(settings_, i)));
    historyActs_[i]->setVisible(HistoryEntryVisible(settings_, i));
  }
  historySeparator_->setVisible(HistoryEntryVisible(settings_, 0));
}

void MainWindow::Start(const QStringList& arguments) {
  // Parameters joined by blanks are one path (a path with spaces arrives
  // in pieces).
  const QStringList rest = arguments.mid(1);
  QStringList parts;
  for (const QString& a : rest)
    if (!a.startsWith(QStringLiteral("--"))) parts << a;
  show();
  if (!parts.isEmpty()) {
    const QString path = parts.join(QLatin1Char(' '));
    if (!QFileInfo(path).isFile()) {
      ShowError(T("Öffnen", "Open"), T("Die Datei \"%1\" wurde nicht gefunden.", "The file \"%1\" was not found.").arg(path));
      return;
    }
    // Once the window has its size, so that the circuit is fitted to it.
    QTimer::singleShot(0, this, [this, path] { OpenProject(path); });
  }
}

void MainWindow::PlaceFromPalette(const std::vector<uint8_t>& stream) {
  if (IsRunning()) return;
  sheet_->Editor().SetMode(EditorMode::Standard);
  std::string error;
  if (!sheet_->Editor().Place(stream, kFormatVersion, true, &error) && !error.empty())
    ShowError(QStringLiteral("Telvarin"), QString::fromUtf8(error));
  sheet_->setFocus();
}

void MainWindow::ImportMacroAt(const QString& path) {
  // The macro is read into a scratch circuit and placed from a private
  // stream, so the user's clipboard stays as it was.
  if (IsRunning()) return;
  std::vector<uint8_t> stream;
  try {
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
  QApplication::clipboard()->setImage(img);
}

void MainWindow::StartRun() {
  if (IsRunning()) return;
  runner_ = std::make_unique<SimulationRunner>(project_->Root);
  runner_->SetTickSource(SimulationRunner::TickSource::WallClock);
  runner_->ShowRate = [this](const std::string& rate) { status_->setText(QString::fromStdString(rate)); };
  runner_->Pump = nullptr;
  try {
    runner_->Start();
  } catch (const std::exception& e) {
    ShowError(QStringLiteral("Start"), QString::fromUtf8(e.what()));
    runner_.reset();
    return;
  }
  if (project_->Root.ShowLineStateOption) project_->Root.ShowLineStates(true);
  sheet_->Editor().Enabled = false;
  palette_->setEnabled(false);
  status_->setText(T("Simulation...", "Simulation..."));
  sliceSteps_ = 17;
  RefreshStates();
  sheet_->viewport()->update();
  slice_.start();
}

void MainWindow::RunSlice() {
  if (!IsRunning()) {
    slice_.stop();
    return;
  }
  // Aim for slices of about 4 ms, in whole 17-step turns.
  QElapsedTimer t;
  t.start();
  runner_->Loop(sliceSteps_);
  const qint64 ns = std::max<qint64>(1, t.nsecsElapsed());
  if (ns < 2'000'000 && sliceSteps_ < (1u << 24))
    sliceSteps_ *= 2;
  else if (ns > 8'000'000 && sliceSteps_ > 17)
    sliceSteps_ = std::max<uint64_t>(17, sliceSteps_ / 2 / 17 * 17);
  if (!runner_->IsRunning()) StopRun();
}

void MainWindow::StopRun() {
  slice_.stop();
  if (!runner_) return;
  runner_->Stop();
  runner_.reset();
  project_->Root.RunLook = false;
  sheet_->Editor().Enabled = true;
  palette_->setEnabled(true);
  status_->setText(QStringLiteral("Telvarin"));
  RefreshStates();
  sheet_->viewport()->update();
}

QString MainWindow::StatusText() const { return status_->text(); }

void MainWindow::ShowError(const QString& title, const QString& text) {
  QMessageBox::critical(this, title, text);
}

void MainWindow::closeEvent(QCloseEvent* e) {
  if (IsRunning()) {
    // Stop first; close once the stop has gone through.
    StopRun();
    e->ignore();
    QTimer::singleShot(1000, this, &QWidget::close);
    return;
  }
  if (!CloseQuery()) {
    e->ignore();
    return;
  }
  settings_.Grid = gridAct_->isChecked();
  settings_.MainWindow.Maximized = isMaximized();
  if (!isMaximized()) {
    const QRect g = geometry();
    settings_.MainWindow.X = g.x();
    settings_.MainWindow.Y = g.y();
    settings_.MainWindow.Width = g.width();
    settings_.MainWindow.Height = g.height();
  }
  SaveSettings(where_, settings_, false);
  e->accept();
}

}  // namespace telvarin
