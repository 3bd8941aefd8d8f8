// The run-mode views of the Y-t and XY recorders. The models paint, take
// the clicks of the control bar, the rubber band and the comment labels;
// the views add what needs the desktop: the context menu, the file
// choosers, the clipboard and the print preview.
#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSaveFile>
#include <QToolBar>

#include <string>
#include <utility>
#include <vector>

#include "app/dialogs/file_chooser.h"
#include "app/frontpanel/fp_page_view.h"
#include "app/frontpanel/instrument_views.h"
#include "app/qt_canvas.h"
#include "core/encoding.h"
#include "core/language.h"
#include "frontpanel/grf_file.h"
#include "frontpanel/recorders.h"

namespace telvarin {

namespace {

const char* kGraphFilter = "Graph|*.GRF";

// Both captions go to Tr, which picks one by the current language; its answer is read as UTF-8, so
// the umlauts in the German texts come through into the Qt widgets.
QString Ui(const char* german, const char* english) { return QString::fromUtf8(Tr(german, english)); }

void Warn(QWidget* parent, const QString& title, const QString& text) { QMessageBox::warning(parent, title, text); }

// The chart as it stands on the panel, in a picture of its size.
QImage ChartPicture(TGraf& chart) {
  // The picture takes the chart's own bounds; a zero or negative extent is raised to 1, so QImage
  // never gets an empty size. For example, bounds with Left and Right both 10 still give a picture
  // 1 pixel wide.
  const Rect b = chart.Bounds();
  QImage img(std::max(1, b.Right - b.Left), std::max(1, b.Bottom - b.Top), QImage::Format_ARGB32_Premultiplied);
  // Filled with the panel colour first, so any area the chart leaves unpainted matches the panel
  // instead of staying transparent in the premultiplied ARGB picture.
  img.fill(ToQColor(chart.PanelColour));
  QPainter painter(&img);
  // The chart paints in panel coordinates, so the painter is moved back by the bounds' top-left.
  // With Left 120 and Top 40, the chart's corner lands on pixel (0, 0).
  painter.translate(-b.Left, -b.Top);
  QtCanvas canvas(painter);
  chart.Paint(canvas);
  return img;
}

// The picture is painted anew on each call, so the clipboard gets the chart as it stands at that
// moment, not as it stood when the menu opened.
void CopyToClipboard(TGraf& chart) { QGuiApplication::clipboard()->setImage(ChartPicture(chart)); }

// The title and the caption lines above the chart, the chart scaled to
// the page width.
void PrintPreview(QWidget* parent, TGraf& chart) {
  // High resolution and landscape suit a chart that is wider than tall; the scale computed in the
  // paint handler fits the chart to whatever viewport this printer gives.
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageOrientation(QPageLayout::Landscape);
  QPrintPreviewDialog dialog(&printer, parent);
  dialog.setObjectName(QStringLiteral("recorderPreview"));
  dialog.setWindowTitle(QStringLiteral("Schreiber-Druckvorschau"));
  // Kept on this function's stack and captured by reference by the toggle handler and the paint
  // handler. That holds only because exec below blocks until the dialog has closed.
  bool mono = false;
  // The two extra actions go into the dialog's own tool bar, found by type. Without one, the
  // preview still prints, but with no caption editing and always in colour.
  if (auto* tools = dialog.findChild<QToolBar*>()) {
    auto* preview = dialog.findChild<QPrintPreviewWidget*>();
    tools->addSeparator();
    QAction* captions = tools->addAction(Ui("&Beschriftung...", "&Caption..."));
    captions->setObjectName(QStringLiteral("captions"));
    QObject::connect(captions, &QAction::triggered, &dialog, [&chart, preview] {
      // The preview is repainted only when EditCaptions reports that the captions changed, and
      // only if the preview widget was found.
      if (EditCaptions(chart) && preview) preview->updatePreview();
    });
    QAction* blackWhite = tools->addAction(Ui("s/w-&Druck", "b/w &print"));
    blackWhite->setObjectName(QStringLiteral("blackWhite"));
    blackWhite->setCheckable(true);
    // toggled, unlike triggered, carries the checked state; the repaint makes paintRequested run
    // again with the new value of mono.
    QObject::connect(blackWhite, &QAction::toggled, &dialog, [&mono, preview](bool on) {
      mono = on;
      if (preview) preview->updatePreview();
    });
  }
  // Called for each repaint of the preview and again for the real print, so captions or the b/w
  // choice changed in the dialog reach both.
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&chart, &mono](QPrinter* target) {
    // Monochrome is set only for this one paint and is cleared again once it is done, so the chart
    // on the panel keeps painting in colour.
    chart.Monochrome = mono;
    QPainter painter(target);
    const QRect page = painter.viewport();
    const Rect b = chart.Bounds();
    std::vector<std::string> head;
    if (!chart.Title.empty()) head.push_back(chart.Title);
    for (const std::string& c : chart.Captions) head.push_back(c);
    // Each heading line takes 20 layout units: a title and two captions give a head 60 units high.
    const int headHeight = 20 * static_cast<int>(head.size());
    // The page must hold the chart plus the head; the smaller ratio keeps the aspect. A chart 800
    // by 400 with a 40-unit head on a viewport 8000 by 5000 gives min(10, 11.36), so a scale of
    // 10.
    const double w = std::max(1, b.Right - b.Left), h = std::max(1, b.Bottom - b.Top) + headHeight;
    const double s = std::min(page.width() / w, page.height() / h);
    painter.scale(s, s);
    QtCanvas qtCanvas(painter);
    Canvas& canvas = qtCanvas;
    canvas.SetFont("Arial", 14, 0);
    canvas.SetTextColour(colours::kBlack);
    for (size_t i = 0; i < head.size(); ++i)
      canvas.Text(Point{0, static_cast<int32_t>(i) * 20}, Cp1252ToUtf8(head[i]));
    // Below the head, the origin moves down by the head's height and back by the chart's top-left,
    // so the chart paints in its own coordinates directly under the text.
    painter.translate(-b.Left, headHeight - b.Top);
    chart.Paint(canvas);
    // Cleared whatever the checkbox says, so later painting on the panel is in colour again.
    chart.Monochrome = false;
  });
  dialog.exec();
}

// Writes through QSaveFile, so an existing file is replaced only when commit succeeds; a failed
// open, a failed write and a failed commit all end in the same warning.
void SaveChart(QWidget* parent, TFPGraf& e) {
  FileChoice choice{Ui("Speichern", "Save"), QString::fromUtf8(kGraphFilter), QStringLiteral("GRF"), {}, true};
  const QString path = ChooseFile(parent, choice);
  // An empty path means the chooser was cancelled; nothing is written and nothing is shown.
  if (path.isEmpty()) return;
  QSaveFile file(path);
  // The whole recording is rendered to text before the file is opened.
  const std::string text = e.DataFile();
  if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), static_cast<qint64>(text.size())) < 0 ||
      !file.commit())
    Warn(parent, choice.Title,
         Ui("Die Datei kann nicht geschrieben werden:\n", "The file cannot be written:\n") + path);
}

// A file that cannot be opened, or is too large, clears the recorder's data; a file that fails to
// parse only brings the warning.
void LoadChart(QWidget* parent, TFPGraf& e) {
  const FileChoice choice{Ui("Laden", "Load"), QString::fromUtf8(kGraphFilter), QStringLiteral("GRF"), {}, false};
  const QString path = ChooseFile(parent, choice);
  if (path.isEmpty()) return;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    e.ClearData();
    Warn(parent, choice.Title, Ui("Die Datei kann nicht gelesen werden:\n", "The file cannot be read:\n") + path);
    return;
  }
  // Refused before it is read: no recorder ever wrote a file this large.
  if (file.size() > static_cast<qint64>(kGrfMaxBytes)) {
    e.ClearData();
    Warn(parent, choice.Title, Ui("Die Datei ist zu groß:\n", "The file is too large:\n") + path);
    return;
  }
  // Reached only for a file within kGrfMaxBytes, so the whole file is read at once and handed over
  // as a view on that buffer.
  const QByteArray bytes = file.readAll();
  try {
    // Only GrfError is caught here and shown as its message; any other exception goes on to the
    // caller.
    e.LoadDataFile(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
  } catch (const GrfError& err) {
    Warn(parent, choice.Title, QString::fromUtf8(err.what()));
  }
}

// The commands a model hands to its view.
template <typename E>
void HookViewCommands(E& e, QWidget* on) {
  // The QPointer turns null once the page widget is destroyed, so a command that arrives after
  // that does nothing instead of using a parent that is gone.
  const QPointer<QWidget> page(on);
  // A press installs this handler again each time, replacing the previous one, so commands always
  // go to the page last clicked. The element is captured by reference.
  e.OnViewCommand = [page, &e](int n) {
    if (!page) return;
    switch (n) {
      // The numbers are the commands of the menu tables at the end of this file: 6 print, 10
      // clipboard, 7 save, 8 load.
      case 6: PrintPreview(page, e.Graf); break;
      case 10: CopyToClipboard(e.Graf); break;
      case 7:
        // Only TFPGraf has a data file; for TFPXY this branch is compiled out and commands 7 and 8
        // do nothing.
        if constexpr (std::is_same_v<E, TFPGraf>) SaveChart(page, e);
        break;
      case 8:
        if constexpr (std::is_same_v<E, TFPGraf>) LoadChart(page, e);
        break;
      default: break;
    }
  };
}

// One context menu entry; Command is the number handed to the model's Command, and 0 makes a
// separator, whose captions are not used.
struct MenuItem {
  int Command;  // 0: separator
  const char* German;
  const char* English;
};

// The menu is built anew on each right click and deletes itself when closed, so no menu outlives
// its click or keeps old enabled states.
template <typename E>
void OpenMenu(E& e, QWidget* on, QPoint at, const std::vector<MenuItem>& items) {
  auto* menu = new QMenu(on);
  menu->setObjectName(QStringLiteral("recorderMenu"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const QPointer<QWidget> page(on);
  for (const MenuItem& item : items) {
    if (item.Command == 0) {
      menu->addSeparator();
      continue;
    }
    QAction* a = menu->addAction(Ui(item.German, item.English));
    a->setData(item.Command);
    // Only TFPGraf is asked which commands are enabled; every entry of the TFPXY menu stays
    // enabled.
    if constexpr (std::is_same_v<E, TFPGraf>) a->setEnabled(e.CommandEnabled(item.Command));
    const int command = item.Command;
    // The element lives as long as its page.
    QObject::connect(a, &QAction::triggered, menu, [page, &e, command] {
      if (page) e.Command(command);
    });
  }
  // popup does not block, so the run goes on while the menu is open; the chosen entry arrives
  // later through the triggered handler.
  menu->popup(on->mapToGlobal(at));
}

// One view template serves both recorders; E is the model type the element is cast to, and each
// registration gives it its own menu table.
template <typename E>
class RecorderView : public ElementView {
 public:
  explicit RecorderView(std::vector<MenuItem> menu) : menu_(std::move(menu)) {}
  bool MousePressOn(TFP_Element& el, Point local, Qt::MouseButton b, QWidget* on, QPoint at) override {
    auto& e = static_cast<E&>(el);
    // The command hook is renewed on each press, so print, clipboard, save and load use the widget
    // of the latest press.
    if (on) HookViewCommands(e, on);
    // A right click opens the menu and returns false; the model never sees it as a press.
    if (b == Qt::RightButton) {
      if (on) OpenMenu(e, on, at, menu_);
      return false;
    }
    // A left press goes to the model as true, any other button as false; the model's answer is
    // what this press returns.
    return e.PressMouse(local, b == Qt::LeftButton);
  }
  // Moves and releases always go to the model and always return true, whichever button was used.
  bool MouseMove(TFP_Element& e, Point local, Qt::MouseButtons) override {
    e.MoveMouse(local);
    return true;
  }
  bool MouseRelease(TFP_Element& e, Point local, Qt::MouseButton b) override {
    e.ReleaseMouse(local, b == Qt::LeftButton);
    return true;
  }
  // A double click is passed on to the model, which answers whether it took it.
  bool MouseDoubleClick(TFP_Element& e, Point local) override { return static_cast<E&>(e).DoubleClick(local); }

 private:
  std::vector<MenuItem> menu_;
};

}  // namespace

// Both views are registered under the element class names; their menus differ, and only the Y-t
// recorder offers Start, Stop, Load and Save.
void RegisterRecorderViews() {
  RegisterElementView("TFPGraf", std::make_shared<RecorderView<TFPGraf>>(std::vector<MenuItem>{
                                     {1, "Start", "Start"},
                                     {2, "Stop", "Stop"},
                                     {0, "", ""},
                                     {9, "Messbereich...", "Range..."},
                                     {0, "", ""},
                                     {5, "Zoom alles", "Zoom all"},
                                     {0, "", ""},
                                     {8, "Laden...", "Load..."},
                                     {7, "Speichern...", "Save..."},
                                     {6, "Drucken...", "Print..."},
                                     {10, "Zwischenablage", "Clipboard"},
                                 }));
  RegisterElementView("TFPXY", std::make_shared<RecorderView<TFPXY>>(std::vector<MenuItem>{
                                   {9, "Messbereich...", "Range..."},
                                   {0, "", ""},
                                   {5, "Zoom alles", "Zoom all"},
                                   {0, "", ""},
                                   {6, "Drucken...", "Print..."},
                                   {10, "Zwischenablage", "Clipboard"},
                               }));
}

}  // namespace telvarin
