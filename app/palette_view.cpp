/*
 * Qt widget for the component palette: a column with a library button, page arrows, a text-only
 * toggle, a macro-folder line edit and a progress bar above a scroll area. The model_ member holds
 * the items, pages, macros and layout; each button changes it and then calls Refresh, which
 * updates the captions, sizes the painted surface to the model's layout height and postpones the
 * model's problem report until the event loop runs again. PaletteSurface paints the model in
 * palette units scaled to pixels and turns mouse releases into clicks. PaletteView::Clicked turns
 * each click result into a placement signal or the popup menu.
 */
#include "app/palette_view.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QHelpEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <cmath>

#include "app/model/app_paths.h"
#include "app/qt_canvas.h"
#include "core/language.h"

// The pictures live in the static library's resources, which the linker
// keeps only when something refers to them.
static void InitPaletteResources() {
  // The function-local static runs the initialisation once, on the first construction;
  // Q_INIT_RESOURCE cannot be used inside a namespace, so this helper sits outside telvarin.
  static const bool done = [] {
    Q_INIT_RESOURCE(resources);
    return true;
  }();
  (void)done;
}

namespace telvarin {

namespace {

// 254 units span 16 x zoom pixels, rounded.
const int kPixelsPer254 = static_cast<int>(std::lround(16 * TBibo::Zoom));

// The explicit length keeps every byte of the string, embedded NULs included.
QString FromUtf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QIcon PictureIcon(const std::string& name) { return QIcon(QStringLiteral(":/pictures/") + FromUtf8(name) + ".svg"); }

}  // namespace

// Rounds up, so any positive extent gets at least one pixel: with kPixelsPer254 = 16, 1 unit gives
// (16 + 253) / 254 = 1.
int PaletteUnitsToPixels(int32_t units) { return static_cast<int>((int64_t{units} * kPixelsPer254 + 253) / 254); }
// Truncates instead: with 16, 15 pixels give 15 * 254 / 16 = 238 units. int64_t keeps the products
// from overflowing.
int32_t PalettePixelsToUnits(int pixels) { return static_cast<int32_t>(int64_t{pixels} * 254 / kPixelsPer254); }

// The painted palette inside the scroll area.
class PaletteSurface : public QWidget {
 public:
  // Made without a parent; scroll_->setWidget adopts it. WA_OpaquePaintEvent makes Qt skip erasing
  // the background before paintEvent.
  explicit PaletteSurface(PaletteView& view) : QWidget(nullptr), view_(view) {
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // Painting happens in palette units; the height converted to units gets one more unit to make
    // up for truncation in PalettePixelsToUnits.
    const double scale = kPixelsPer254 / 254.0;
    painter.scale(scale, scale);
    QtCanvas canvas(painter);
    view_.model_.Paint(canvas, isEnabled(), PalettePixelsToUnits(height()) + 1);
  }
  // A click counts when the button comes up over the palette: the placed
  // object then hangs at the mouse until the next release on the sheet.
  void mousePressEvent(QMouseEvent* e) override { pressed_ = e->button(); }
  // A device that cannot reach its hardware here says so before it is placed.
  bool event(QEvent* e) override {
    // Returning true for tooltip events keeps the base class from handling them as well.
    if (e->type() != QEvent::ToolTip) return QWidget::event(e);
    auto* help = static_cast<QHelpEvent*>(e);
    // NoteAt receives only the vertical position, in units.
    const std::string note = view_.model_.NoteAt(PalettePixelsToUnits(help->pos().y()));
    if (note.empty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), FromUtf8(note), this);
    return true;
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    // pressed_ is cleared on every release, so a release of another button, or one with no press
    // on the surface, is ignored.
    const bool same = e->button() == pressed_;
    pressed_ = Qt::NoButton;
    // position() is relative to the surface, so a release dragged off the surface does not count.
    if (!same || !rect().contains(e->position().toPoint())) return;
    if (e->button() != Qt::LeftButton && e->button() != Qt::RightButton) return;
    const QPoint p = e->position().toPoint();
    // The point goes to the model in units; the global position stays in screen pixels for a popup
    // menu.
    view_.Clicked(Point{PalettePixelsToUnits(p.x()), PalettePixelsToUnits(p.y())}, e->button() == Qt::RightButton,
                  e->globalPosition().toPoint());
  }

 private:
  PaletteView& view_;
  Qt::MouseButton pressed_ = Qt::NoButton;
};

PaletteView::PaletteView(QWidget* parent) : QWidget(parent) {
  InitPaletteResources();
  // When ProgramFolder() is empty, Qt's executable directory is used, with a trailing '/' added.
  model_.ProgramFolder = ProgramFolder().empty() ? QCoreApplication::applicationDirPath().toStdString() + "/"
                                                 : ProgramFolder();
  model_.Confirm = [this](const std::string& title, const std::string& text) {
    // Cancel is the default button, so pressing Enter declines.
    return QMessageBox::question(this, FromUtf8(title), FromUtf8(text), QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Cancel) == QMessageBox::Ok;
  };
  model_.OnProgress = [this](int done, int total) {
    // The maximum is set before the value so the new value lies within range; QProgressBar ignores
    // values outside it.
    progress_->setMaximum(total);
    progress_->setValue(done);
    progress_->repaint();  // the list is built without returning to the event loop
  };

  libraryButton_ = new QToolButton(this);
  libraryButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  libraryButton_->setPopupMode(QToolButton::InstantPopup);
  libraryButton_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  previousButton_ = new QToolButton(this);
  previousButton_->setArrowType(Qt::UpArrow);
  nextButton_ = new QToolButton(this);
  nextButton_->setArrowType(Qt::DownArrow);
  textOnlyButton_ = new QToolButton(this);
  textOnlyButton_->setCheckable(true);
  folderEdit_ = new QLineEdit(this);
  // The line edit is shown only while macros are listed; Refresh shows and hides it.
  folderEdit_->hide();
  progress_ = new QProgressBar(this);
  progress_->hide();

  menu_ = new QMenu(this);
  // The menu is rebuilt each time it opens, so the check mark and the delete entry match the
  // current state.
  connect(menu_, &QMenu::aboutToShow, this, &PaletteView::BuildMenu);
  libraryButton_->setMenu(menu_);

  surface_ = new PaletteSurface(*this);
  scroll_ = new QScrollArea(this);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A permanent vertical bar keeps the viewport width fixed, so a bar appearing would not change
  // the layout width; the surface's size is left to FitSurface.
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  scroll_->setWidgetResizable(false);
  scroll_->setWidget(surface_);

  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->addWidget(libraryButton_, 1);
  buttons->addWidget(previousButton_);
  buttons->addWidget(nextButton_);
  buttons->addWidget(textOnlyButton_);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  column->addLayout(buttons);
  column->addWidget(folderEdit_);
  column->addWidget(progress_);
  column->addWidget(scroll_, 1);

  // Page changes scroll back to the top; the text-only toggle keeps the scroll position.
  connect(previousButton_, &QToolButton::clicked, this, [this] {
    model_.PreviousPage();
    Refresh(true);
  });
  connect(nextButton_, &QToolButton::clicked, this, [this] {
    model_.NextPage();
    Refresh(true);
  });
  connect(textOnlyButton_, &QToolButton::toggled, this, [this](bool on) {
    model_.SetTextOnly(on);
    Refresh(false);
  });
  connect(folderEdit_, &QLineEdit::editingFinished, this, &PaletteView::FolderEdited);

  // Viewport resizes pass through eventFilter so the surface follows the new width.
  scroll_->viewport()->installEventFilter(this);
  SetTexts();
  model_.ShowLibrary(kStartLibrary);
  Refresh(true);
}

PaletteView::~PaletteView() = default;

void PaletteView::SetTexts() {
  previousButton_->setToolTip(TBibo::TextPreviousPage());
  nextButton_->setToolTip(TBibo::TextNextPage());
  textOnlyButton_->setText(TBibo::TextTextOnly());
}

void PaletteView::Retranslate() {
  SetTexts();
  // The items' names come from their classes in the language of the load.
  if (!model_.ShowingMacros()) model_.ShowLibrary(model_.CurrentEntry);
  Refresh(false);
}

void PaletteView::ShowLibrary(int entry) {
  model_.ShowLibrary(entry);
  Refresh(true);
}

void PaletteView::ShowMacros() {
  folderEdit_->hide();
  // The list is hidden and the bar reset while model_.ShowMacros runs on this thread; Refresh then
  // brings the line edit back.
  scroll_->hide();
  progress_->setValue(0);
  progress_->show();
  model_.ShowMacros();
  progress_->hide();
  scroll_->show();
  Refresh(true);
}

void PaletteView::FolderEdited() {
  const QString text = folderEdit_->text().trimmed();
  // The stored folder, with or without a trailing '/', counts as unchanged: "a/b" against a stored
  // "a/b/" does nothing.
  if (FromUtf8(model_.MacroFolder) == text || FromUtf8(model_.MacroFolder) == text + "/") return;
  const std::string folder = text.toStdString();
  // A folder that does not exist puts the stored text back and keeps the current list.
  if (!QDir(text).exists()) {
    folderEdit_->setText(FromUtf8(model_.MacroFolder));
    return;
  }
  model_.MacroFolder = folder;
  ShowMacros();
}

void PaletteView::BuildMenu() {
  menu_->clear();
  const auto& table = LibraryTable();
  for (int c = 0; c < kLibraryCategoryCount; ++c) {
    const LibraryCategory& category = LibraryCategories()[c];
    QMenu* sub = nullptr;
    // Categories appear in index order and their entries in LibraryMenuOrder; a submenu is made
    // only for a category with at least one entry.
    for (int entry : LibraryMenuOrder()) {
      if (table[entry].Category != c) continue;
      if (!sub) sub = menu_->addMenu(PictureIcon(category.Picture), Tr(category.German, category.English));
      QAction* a = sub->addAction(FromUtf8(table[entry].Name()));
      a->setCheckable(true);
      a->setChecked(entry == model_.CurrentEntry);
      connect(a, &QAction::triggered, this, [this, entry] { ShowLibrary(entry); });
    }
  }
  menu_->addSeparator();
  QAction* macros = menu_->addAction(PictureIcon("MAKRO"), TBibo::TextMacros());
  connect(macros, &QAction::triggered, this, &PaletteView::ShowMacros);
  const std::string del = model_.DeleteMacroCaption();
  if (!del.empty()) {
    menu_->addSeparator();
    // '&' is doubled so that the caption shows it literally instead of marking a shortcut.
    QAction* a = menu_->addAction(FromUtf8(del).replace('&', QStringLiteral("&&")));
    connect(a, &QAction::triggered, this, [this] {
      model_.DeleteClickedMacro();
      Refresh(false);
    });
  }
}

void PaletteView::Clicked(Point units, bool right, const QPoint& globalPos) {
  const TBibo::ClickResult r = model_.Click(units, right);
  switch (r.What) {
    case TBibo::ClickResult::PlaceComponent:
      // QByteArray copies the bytes, so receivers do not depend on PlacementStream staying
      // unchanged.
      emit PlaceComponent(QByteArray(reinterpret_cast<const char*>(model_.PlacementStream.data()),
                                     static_cast<qsizetype>(model_.PlacementStream.size())));
      break;
    case TBibo::ClickResult::PlaceMacro:
      emit PlaceMacro(FromUtf8(r.MacroPath));
      break;
    case TBibo::ClickResult::Menu:
      menu_->popup(globalPos);
      break;
    case TBibo::ClickResult::None:
      break;
  }
}

void PaletteView::Refresh(bool toTop) {
  libraryButton_->setText(FromUtf8(model_.Caption()));
  libraryButton_->setIcon(PictureIcon(model_.Picture()));
  if (model_.ShowingMacros()) {
    folderEdit_->setText(FromUtf8(model_.MacroFolder));
    folderEdit_->setToolTip(FromUtf8(model_.MacroFolder));
    folderEdit_->show();
  } else {
    folderEdit_->hide();
  }
  FitSurface();
  if (toTop) scroll_->verticalScrollBar()->setValue(0);
  // Shown once the palette is on screen, not in the middle of building it.
  QTimer::singleShot(0, this, &PaletteView::ReportProblems);
}

void PaletteView::ReportProblems() {
  const std::vector<std::string> messages = model_.TakeMessages();
  if (messages.empty()) return;
  QStringList list;
  for (const std::string& m : messages) list << FromUtf8(m);
  emit Problems(list);
  // The Problems signal is sent even when message boxes are off.
  if (!showMessageBoxes_) return;
  auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Telvarin"), list.join('\n'), QMessageBox::Ok, this);
  box->setAttribute(Qt::WA_DeleteOnClose);
  // open() returns at once, and WA_DeleteOnClose frees the box when it closes.
  box->open();
}

void PaletteView::FitSurface() {
  const int width = scroll_->viewport()->width();
  // The model lays out for the viewport width in units. The surface is at least the viewport's
  // height, so the opaque surface always fills the viewport.
  model_.SetWidth(PalettePixelsToUnits(width));
  surface_->resize(width, std::max(PaletteUnitsToPixels(model_.LayoutY), scroll_->viewport()->height()));
  surface_->update();
}

bool PaletteView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == scroll_->viewport() && event->type() == QEvent::Resize) FitSurface();
  return QWidget::eventFilter(watched, event);
}

void PaletteView::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::EnabledChange) surface_->update();  // silver while a circuit runs
}

QPoint PaletteView::ItemGlobalCentre(int index) const {
  // An index outside the items gives a null QPoint.
  if (index < 0 || index >= static_cast<int>(model_.ItemBottoms.size())) return {};
  // ItemBottoms holds each item's bottom in units, so an item spans from the previous bottom (0
  // for the first) to its own: bottoms 100 and 300 put item 1's centre at 200.
  const int32_t top = index == 0 ? 0 : model_.ItemBottoms[index - 1];
  const int32_t mid = (top + model_.ItemBottoms[index]) / 2;
  // The surface moves inside the viewport as it scrolls, so mapToGlobal already includes the
  // scroll offset.
  return surface_->mapToGlobal(QPoint(surface_->width() / 2, PaletteUnitsToPixels(mid)));
}

}  // namespace telvarin
