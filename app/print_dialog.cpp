/*
 * Builds the print dialog and its preview page, which share one drawing path: PaintCircuit scales
 * sheet units onto a target of given pixel size using the dialog's PrintMapping. The preview calls
 * it with its own widget size, and PrintTo calls it with the printer's printable pixels, so
 * preview and paper are laid out alike. The slider sets the mapping's scale, and dragging the page
 * shifts its pan. ArrangePage keeps the page box in the paper's proportions on every resize, show
 * and printer set-up. ShowPrintDialog deselects the circuit, hands it over and runs the dialog
 * modally.
 */
#include "app/print_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

#include "app/qt_canvas.h"
#include "core/language.h"
#include "core/schaltung.h"

namespace telvarin {

namespace {

// Tr picks one of the two texts; its result is read as UTF-8.
QString T(const char* german, const char* english) { return QString::fromUtf8(Tr(german, english)); }

constexpr int kSpare = 20;  // pixels left around the page in the panel
constexpr int kFold = 10;   // the folded corner

}  // namespace

// The preview: a white page with a folded corner, the circuit on it, and
// panning by dragging with the left button.
class PrintPreviewPage : public QWidget {
 public:
  explicit PrintPreviewPage(TPrintDlg& dialog, QWidget* parent) : QWidget(parent), d_(dialog) {
    setCursor(Qt::SizeAllCursor);
    setObjectName(QStringLiteral("previewPage"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const int w = width(), h = height();
    // Five corners: the bottom-right corner is cut diagonally by kFold pixels, and the grey
    // triangle painted next fills that cut.
    const QPolygon sheet{QPoint(0, 0), QPoint(w - 1, 0), QPoint(w - 1, h - 1 - kFold), QPoint(w - 1 - kFold, h - 1),
                         QPoint(0, h - 1)};
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPolygon(sheet);
    p.setBrush(ToQColor(colours::kSilver));
    p.drawPolygon(QPolygon{QPoint(w - 1 - kFold, h - 1 - kFold), QPoint(w - 1, h - 1 - kFold),
                           QPoint(w - 1 - kFold, h - 1)});
    // The clip is inset by one pixel so the circuit cannot paint over the sheet's outline, and the
    // fold's square is removed so the corner stays visible.
    p.setClipRegion(QRegion(sheet.boundingRect().adjusted(1, 1, -1, -1)) -
                    QRegion(QRect(w - 1 - kFold, h - 1 - kFold, kFold + 1, kFold + 1)));
    d_.PaintCircuit(p, w, h);
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return;
    dragging_ = true;
    from_ = e->position().toPoint();
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    // Checking the held buttons as well stops a drag whose release was never delivered here.
    if (!dragging_ || !(e->buttons() & Qt::LeftButton)) return;
    const QPoint to = e->position().toPoint();
    // Only the step since the last move is passed, and from_ then becomes the new point, so each
    // move adds its own offset once. The step is converted from preview pixels into sheet units by
    // the current units per pixel.
    d_.mapping_.Drag(Point{from_.x(), from_.y()}, Point{to.x(), to.y()}, d_.PreviewUnitsPerPixel());
    from_ = to;
    update();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) dragging_ = false;
  }

 private:
  TPrintDlg& d_;
  bool dragging_ = false;
  QPoint from_;
};

TPrintDlg::TPrintDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("printDialog"));
  setModal(true);
  panel_ = new QWidget(this);
  panel_->setBackgroundRole(QPalette::Dark);
  panel_->setAutoFillBackground(true);
  page_ = new PrintPreviewPage(*this, panel_);

  slider_ = new QSlider(Qt::Horizontal, this);
  slider_->setRange(PrintMapping::kMinSlider, PrintMapping::kMaxSlider);
  slider_->setTickInterval(PrintMapping::kSliderTick);
  slider_->setTickPosition(QSlider::TicksBelow);
  slider_->setValue(PrintMapping::kInitialSlider);
  slider_->setMinimumWidth(200);
  // Only a repaint is needed; the page box depends on the paper, not on the scale.
  connect(slider_, &QSlider::valueChanged, this, [this](int p) {
    mapping_.Scale = PrintMapping::ScaleFor(p);
    page_->update();
  });
  auto* sizeLabel = new QLabel(T("Skalierung:", "Size:"), this);
  sizeLabel->setBuddy(slider_);

  auto* setup = new QPushButton(T("Drucker-S&etup...", "Printer &setup"), this);
  auto* print = new QPushButton(T("Aus&druck starten", "&Print"), this);
  auto* close = new QPushButton(T("S&chliessen", "&Close"), this);
  setup->setObjectName(QStringLiteral("printerSetup"));
  print->setObjectName(QStringLiteral("print"));
  close->setObjectName(QStringLiteral("close"));
  connect(setup, &QPushButton::clicked, this, &TPrintDlg::PrinterSetup);
  connect(print, &QPushButton::clicked, this, &TPrintDlg::Print);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);

  auto* controls = new QHBoxLayout;
  controls->addWidget(sizeLabel);
  controls->addWidget(slider_);
  controls->addStretch(1);
  controls->addWidget(setup);
  controls->addWidget(print);
  controls->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(panel_, 1);
  layout->addLayout(controls);
  resize(800, 700);
  RefreshCaption();
}

TPrintDlg::~TPrintDlg() = default;

QWidget* TPrintDlg::Page() const { return page_; }

void TPrintDlg::SetCircuit(TPlatine* circuit) {
  circuit_ = circuit;
  page_->update();
}

void TPrintDlg::RefreshCaption() {
  const QString name = printer_.printerName();
  setWindowTitle(name.isEmpty() ? T("Druckvorschau", "Preview") : name);
}

QSizeF TPrintDlg::PageMillimetres() const { return printer_.pageLayout().fullRect(QPageLayout::Millimeter).size(); }

// The page box: the page's proportions, as large as the panel allows with
// some space to spare, centred.
void TPrintDlg::ArrangePage() {
  const QSizeF mm = PageMillimetres();
  // With no usable paper size the page keeps its old geometry.
  if (mm.isEmpty()) return;
  QSizeF box = mm;
  // For example, A4 (210 x 297 mm) in an 800 x 600 panel fits 780 x 580 and becomes about 410 x
  // 580 pixels.
  box.scale(QSizeF(std::max(panel_->width() - kSpare, 1), std::max(panel_->height() - kSpare, 1)),
            Qt::KeepAspectRatio);
  // The box never shrinks below 22 x 22 pixels, so the folded corner always fits.
  const QSize size = box.toSize().expandedTo(QSize(2 * kFold + 2, 2 * kFold + 2));
  page_->setGeometry((panel_->width() - size.width()) / 2, (panel_->height() - size.height()) / 2, size.width(),
                     size.height());
  page_->update();
}

void TPrintDlg::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  ArrangePage();
}

// The panel has its real size once shown, so the page is placed again here.
void TPrintDlg::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  ArrangePage();
}

double TPrintDlg::PreviewUnitsPerPixel() const {
  const QSizeF mm = PageMillimetres();
  return mapping_.UnitsPerPixel(mm.width(), mm.height(), page_->width(), page_->height());
}

void TPrintDlg::PaintCircuit(QPainter& painter, double widthPx, double heightPx) {
  if (!circuit_) return;
  const QSizeF mm = PageMillimetres();
  const double unitsPerPixel = mapping_.UnitsPerPixel(mm.width(), mm.height(), widthPx, heightPx);
  // A non-positive ratio would make the scale below divide by zero or flip the drawing, so nothing
  // is painted.
  if (unitsPerPixel <= 0) return;
  painter.save();
  // Scaling first makes the translation work in sheet units, so Pan is a position on the sheet,
  // not in pixels.
  painter.scale(1.0 / unitsPerPixel, 1.0 / unitsPerPixel);
  painter.translate(-mapping_.Pan.X, -mapping_.Pan.Y);
  // Black on white for paper: every object monochrome, the sheet in its
  // print mode, for as long as it is painted here.
  const bool wasPrinting = circuit_->PrintMode;
  // PrintMode and each object's Monochrome flag are restored afterwards, so the editor's own view
  // is left as it was.
  circuit_->PrintMode = true;
  {
    // The canvas lives only in this block, ending before the painter state is restored.
    QtCanvas canvas(painter);
    for (const auto& o : circuit_->Objects) {
      const bool was = o->Monochrome;
      o->Monochrome = true;
      o->Paint(canvas);
      o->Monochrome = was;
    }
  }
  circuit_->PrintMode = wasPrinting;
  painter.restore();
}

void TPrintDlg::PrintTo(QPrinter& printer) {
  QPainter painter;
  if (!painter.begin(&printer)) return;
  // The printable area in device pixels at the printer's resolution; PaintCircuit fits the page's
  // millimetres onto it.
  const QRect printable = printer.pageLayout().paintRectPixels(printer.resolution());
  PaintCircuit(painter, printable.width(), printable.height());
  painter.end();
}

void TPrintDlg::PrinterSetup() {
  QPrintDialog setup(&printer_, this);
  // The dialog's result is not checked; the caption and page box are refreshed either way, from
  // whatever printer_ now holds.
  setup.exec();
  RefreshCaption();
  ArrangePage();
}

void TPrintDlg::Print() {
  // Without a real printer there is nothing to print on.
  if (printer_.printerName().size() <= 4) return;
  PrintTo(printer_);
}

void ShowPrintDialog(TPrintDlg& dialog, TPlatine& circuit) {
  circuit.SelectAll(false);
  dialog.SetCircuit(&circuit);
  // The maximised flag is added to the current window state, keeping any other state bits.
  dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
  dialog.exec();
}

}  // namespace telvarin
