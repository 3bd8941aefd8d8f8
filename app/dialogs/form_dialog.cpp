/*
 * Builds a Qt form from the DialogForm a model describes. Each DialogField becomes a widget in the
 * grid of a section, which is either a titled group box or a plain grid, placed in the body or on
 * a tab page. bound_ links fields to their widgets: Store copies widget values into the model
 * through the field's pointers, Reload copies model values back into the widgets, and Follow
 * refreshes visibility, enabling, lists and previews. A "live" form writes every edit into the
 * model at once, so that callbacks see it, and restores a snapshot taken at construction when the
 * dialog is cancelled. Apply stores the values once more after OK.
 */
#include "app/dialogs/form_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPicture>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <cstring>

#include <QFile>

#include "app/dialogs/file_chooser.h"
#include "app/frontpanel/fp_properties_view.h"
#include "app/qt_canvas.h"

namespace telvarin {

namespace {

// Two texts match only when both language strings match; a null string compares like an empty one.
bool SameText(const Text2& a, const Text2& b) {
  return std::strcmp(a.German ? a.German : "", b.German ? b.German : "") == 0 &&
         std::strcmp(a.English ? a.English : "", b.English ? b.English : "") == 0;
}

// The entry of a list field the model's value chooses, or -1.
int ChosenIndex(const DialogField& f) {
  int index = -1;
  // A flag maps true to entry 0 and false to entry 1. Without Values the number is the entry index
  // itself. Otherwise the number is looked up in Values: with Values {10,20,40}, 20 gives 1, while
  // 30 is not found and gives 3, which the range check then turns into -1.
  if (f.Flag)
    index = *f.Flag ? 0 : 1;
  else if (f.Values.empty())
    index = *f.Number;
  else
    index = static_cast<int>(std::find(f.Values.begin(), f.Values.end(), *f.Number) - f.Values.begin());
  // Any index outside the Choices, including a negative number, means nothing is chosen.
  return index >= 0 && index < static_cast<int>(f.Choices.size()) ? index : -1;
}

void StoreChoice(const DialogField& f, int index) {
  // This is the reverse of ChosenIndex: with Values {10,20,40}, index 1 stores 20, and for a flag,
  // index 0 stores true.
  if (index < 0 || index >= static_cast<int>(f.Choices.size())) return;  // nothing chosen: as it was
  if (f.Flag)
    *f.Flag = index == 0;
  else
    *f.Number = f.Values.empty() ? index : f.Values[index];
}

// A spin field's text as the spin box shows it: its number held to the
// range, the minimum where there is none.
int SpinPreset(const DialogField& f) {
  long v = f.Min;
  if (f.Number) {
    v = *f.Number;
  } else {
    // A spin field may be bound to text instead of a number. strtol reads a leading decimal
    // number, so "12abc" gives 12, while text without one leaves the minimum; the result is then
    // clamped, so 12 in a range of 0..10 shows as 10.
    char* end = nullptr;
    const long parsed = std::strtol(f.Text->c_str(), &end, 10);
    if (end != f.Text->c_str()) v = parsed;
  }
  return static_cast<int>(std::clamp<long>(v, f.Min, f.Max));
}

void ShowSwatch(QToolButton* swatch, Colour c) {
  // The colour is shown as a filled 40×14 pixmap set as the button's icon.
  QPixmap face(40, 14);
  face.fill(ToQColor(c));
  swatch->setIcon(QIcon(face));
  swatch->setIconSize(face.size());
}

// Element fonts are kept in pixels, the chooser works in points; a pixel
// counts as a point at 96 dots per inch.
QFont ToQFont(const FontChoice& font) {
  QFont f(FromModel(font.Name));
  // The sign of Height is ignored, and it is held to at least 1: both 16 and -16 give 12 points.
  f.setPointSizeF(std::max(1, std::abs(font.Height)) * 72.0 / 96.0);
  // The style bits are 1 bold, 2 italic, 4 underline and 8 strike-out; FromQFont packs them the
  // same way.
  f.setBold(font.Style & 1);
  f.setItalic(font.Style & 2);
  f.setUnderline(font.Style & 4);
  f.setStrikeOut(font.Style & 8);
  return f;
}

FontChoice FromQFont(const QFont& f) {
  FontChoice font;
  font.Name = ToModel(f.family());
  // pointSizeF is not positive for a font sized in pixels; pixelSize is used then. 12 points give
  // 16 pixels, and the result is held to 1..200.
  const double pixels = f.pointSizeF() > 0 ? f.pointSizeF() * 96.0 / 72.0 : f.pixelSize();
  font.Height = static_cast<int32_t>(std::clamp(std::lround(pixels), 1L, 200L));
  font.Style = static_cast<uint8_t>((f.bold() ? 1 : 0) | (f.italic() ? 2 : 0) | (f.underline() ? 4 : 0) |
                                    (f.strikeOut() ? 8 : 0));
  return font;
}

QString FontButtonText(const FontChoice& font) {
  return QStringLiteral("%1, %2").arg(FromModel(font.Name)).arg(font.Height);
}

// A preview: the model paints what it would show, centred in a sunken box;
// with a tick interval it paints again on every tick (a blinking lamp, a
// switch showing its two states).
class PreviewBox : public QWidget {
 public:
  PreviewBox(const DialogField& f, QWidget* parent) : QWidget(parent), f_(f) {
    // Two pixels are added on each side for the sunken border drawn in paintEvent.
    setFixedSize(f.PreviewSize.X + 4, f.PreviewSize.Y + 4);
    if (f.TickMs > 0) {
      // The timer is a child of the box, so it stops with it. Each tick advances the counter that
      // is passed to PaintPreview.
      auto* timer = new QTimer(this);
      connect(timer, &QTimer::timeout, this, [this] {
        ++tick_;
        update();
      });
      timer->start(f.TickMs);
    }
  }
  int32_t Tick() const { return tick_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    // The model paints into a QPicture first, because the extent it returns is needed before the
    // drawing can be centred.
    QPicture picture;
    Point extent{};
    {
      QPainter recorder(&picture);
      QtCanvas canvas(recorder);
      extent = f_.PaintPreview ? f_.PaintPreview(canvas, tick_) : Point{};
    }
    p.save();
    p.setClipRect(rect().adjusted(2, 2, -2, -2));
    // Integer centring: in a 64×34 box, a 40×20 extent is shifted by (12, 7). A drawing larger
    // than the box gets a negative shift and is cut by the clip.
    p.translate((width() - extent.X) / 2, (height() - extent.Y) / 2);
    p.drawPicture(0, 0, picture);
    p.restore();
    const QColor dark = palette().color(QPalette::Dark), light = palette().color(QPalette::Light);
    // Dark on top and left and light on bottom and right give the sunken look.
    p.setPen(dark);
    p.drawLine(0, 0, width() - 1, 0);
    p.drawLine(0, 0, 0, height() - 1);
    p.setPen(light);
    p.drawLine(width() - 1, 0, width() - 1, height() - 1);
    p.drawLine(0, height() - 1, width() - 1, height() - 1);
  }

 private:
  const DialogField& f_;
  int32_t tick_ = 0;
};

}  // namespace

void FormDialog::TakeSnapshot() {
  // The snapshot is indexed like form_.Fields. Only the members a field points to are copied; the
  // rest keep their defaults and are never put back.
  snapshot_.resize(form_.Fields.size());
  for (size_t i = 0; i < form_.Fields.size(); ++i) {
    const DialogField& f = form_.Fields[i];
    Saved& s = snapshot_[i];
    if (f.Text) s.Text = *f.Text;
    if (f.Number) s.Number = *f.Number;
    if (f.Flag) s.Flag = *f.Flag;
    if (f.Paint) s.Paint = *f.Paint;
    if (f.Typeface) s.Font = *f.Typeface;
  }
}

void FormDialog::PutBackSnapshot() {
  // The loop runs over snapshot_, which stays empty for a form that is not live, so nothing is put
  // back then.
  for (size_t i = 0; i < snapshot_.size(); ++i) {
    const DialogField& f = form_.Fields[i];
    const Saved& s = snapshot_[i];
    if (f.Text) *f.Text = s.Text;
    if (f.Number) *f.Number = s.Number;
    if (f.Flag) *f.Flag = s.Flag;
    if (f.Paint) *f.Paint = s.Paint;
    if (f.Typeface) *f.Typeface = s.Font;
  }
}

FormDialog::FormDialog(DialogModel& model, QWidget* parent) : DialogView(parent) {
  // Widgets, lambdas and bound_ keep references and pointers into form_.Fields, so that vector
  // must not be resized after it is filled here.
  model.Describe(form_);
  setWindowTitle(UiText(form_.Caption));
  if (form_.StaysOnTop) setWindowFlag(Qt::WindowStaysOnTopHint);

  auto* outer = new QVBoxLayout(this);
  outer->setSizeConstraint(QLayout::SetFixedSize);  // property dialogs keep their size
  body_ = new QVBoxLayout;
  outer->addLayout(body_);
  using K = DialogField::Kind;
  // Any field that runs model code (buttons, previews, lists, OnChange) or depends on other values
  // (ShownWhile, EnabledWhen) makes the whole form live: edits are stored at once and restored on
  // cancel.
  for (const DialogField& f : form_.Fields)
    if (f.Type == K::Button || f.Type == K::Preview || f.Type == K::List || f.ShownWhile || f.EnabledWhen ||
        f.OnChange)
      live_ = true;
  // The snapshot is taken before any widget exists, and so before any edit is stored.
  if (live_) TakeSnapshot();
  for (size_t i = 0; i < form_.Fields.size(); ++i) AddField(i, form_.Fields[i]);
  // A stretch at the bottom of each tab page keeps its fields at the top.
  for (auto& [title, layout] : pages_) layout->addStretch(1);
  // FollowTitles runs after every field is added, because it looks up group boxes and widgets
  // bound by other fields.
  FollowTitles();
  if (tabs_) {
    tabs_->setObjectName(QStringLiteral("pages"));
    if (form_.ShownPage) {
      // A stored page beyond the tabs is clamped: 5 with three tabs shows page 2. The signal is
      // connected only after this, so the initial setting writes nothing back.
      tabs_->setCurrentIndex(std::clamp(*form_.ShownPage, 0, tabs_->count() - 1));
      int32_t* shown = form_.ShownPage;
      // The page is written straight into the model and is not in the snapshot, so it is kept even
      // when the dialog is cancelled.
      connect(tabs_, &QTabWidget::currentChanged, this, [shown](int index) { *shown = index; });
    }
  }
  // The first Follow sets the initial visibility and enabling and fills the lists.
  Follow();

  buttons_ = OkCancelHelp(this, model.HelpTopic());
  outer->addWidget(buttons_);

  // If several fields ask for focus, the last one gets it, because each one overwrites focus_.
  if (focus_) {
    focus_->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(focus_)) edit->selectAll();
  }
}

QVBoxLayout* FormDialog::BodyFor(const Text2& page) {
  // Fields without a page go into the body itself. Paged fields get a tab, created in the order
  // the pages are first seen.
  if (page.Empty()) return body_;
  for (auto& [title, layout] : pages_)
    if (SameText(title, page)) return layout;
  if (!tabs_) {
    // The tab widget is created with the first paged field, below any unpaged fields already
    // added.
    tabs_ = new QTabWidget(this);
    body_->addWidget(tabs_);
  }
  auto* sheet = new QWidget(tabs_);
  auto* layout = new QVBoxLayout(sheet);
  tabs_->addTab(sheet, UiText(page));
  pages_.emplace_back(page, layout);
  return layout;
}

FormDialog::Section& FormDialog::SectionFor(const DialogField& f, bool sameAsPrevious) {
  // A field that continues the previous field's group and page shares its section.
  if (sameAsPrevious && !sections_.empty()) return sections_.back().second;
  const Text2& group = f.Group;
  // A titled group seen before on the same page is reused, so a group split by other fields
  // rejoins its first box. An untitled group always gets a new grid.
  if (!group.Empty()) {
    for (auto& [title, s] : sections_)
      if (SameText(title, group) && SameText(s.Page, f.Page)) return s;
  }
  Section s;
  s.Page = f.Page;
  // Whether the section is shown is decided by the first field that creates it.
  s.ShownWhile = f.ShownWhile;
  s.ShownValue = f.ShownValue;
  s.Grid = new QGridLayout;
  QVBoxLayout* body = BodyFor(f.Page);
  if (group.Empty()) {
    body->addLayout(s.Grid);
  } else {
    s.Box = new QGroupBox(UiText(group), this);
    s.Box->setLayout(s.Grid);
    body->addWidget(s.Box);
  }
  // The grid's columns are label, field and unit. Only the field column grows.
  s.Grid->setColumnStretch(1, 1);
  sections_.emplace_back(group, s);
  return sections_.back().second;
}

QGridLayout* FormDialog::GroupGrid(const Text2& group) const {
  for (const auto& [title, s] : sections_)
    if (s.Box && SameText(title, group)) return s.Grid;
  return nullptr;
}

QWidget* FormDialog::FieldWidget(const void* bound) const {
  for (const BoundWidget& b : bound_) {
    const DialogField& f = *b.Field;
    // The widget is found by the address of the model member it is bound to. For radio choices
    // this gives the first button. Notes, file and action buttons and previews are not in bound_
    // and are never found.
    if (f.Text == bound || f.Number == bound || f.Flag == bound || f.Paint == bound || f.Typeface == bound)
      return b.Widget;
  }
  return nullptr;
}

void FormDialog::PlaceBeside(QWidget* field, QWidget* w) {
  for (auto& [title, s] : sections_) {
    // The field gives up its last column to w. A field without a unit spans columns 1–2, or 0–2
    // without a label, and shrinks by one column so that w takes column 2.
    const int index = s.Grid->indexOf(field);
    if (index < 0) continue;
    int row = 0, column = 0, rows = 0, columns = 0;
    s.Grid->getItemPosition(index, &row, &column, &rows, &columns);
    if (columns < 2) break;  // a unit already stands there
    s.Grid->removeWidget(field);
    s.Grid->addWidget(field, row, column, rows, columns - 1);
    s.Grid->addWidget(w, row, column + columns - 1);
    return;
  }
  // When the field is in no section, or no column is free, w goes at the end of the body.
  body_->addWidget(w);
}

void FormDialog::AddField(size_t index, const DialogField& f) {
  using K = DialogField::Kind;
  const DialogField* previous = index > 0 ? &form_.Fields[index - 1] : nullptr;
  // Consecutive fields of the same group and page share one section.
  const bool same = previous && SameText(previous->Group, f.Group) && SameText(previous->Page, f.Page);
  Section& s = SectionFor(f, same);
  const QString name = QStringLiteral("field%1").arg(index);
  // Each field reserves a row. Vertical radio choices and labelled lists take more rows, and a
  // button joining a button row gives its row back.
  const int row = s.Rows++;

  // Label, then the field, then the unit; fields without a label start at
  // the left edge.
  auto place = [&](QWidget* w) {
    w->setObjectName(name);
    int column = 0;
    if (!f.Label.Empty()) {
      auto* label = new QLabel(UiText(f.Label), this);
      label->setBuddy(w);
      s.Grid->addWidget(label, row, 0);
      column = 1;
    }
    // The span ends before the unit column. With a label and no unit the field spans columns 1–2;
    // with neither it spans 0–2; with both it takes column 1 alone.
    s.Grid->addWidget(w, row, column, 1, (f.Unit.Empty() ? 3 : 2) - column);
    if (!f.Unit.Empty()) s.Grid->addWidget(new QLabel(UiText(f.Unit), this), row, 2);
    // This entry is what Store, Reload and FieldWidget work through.
    bound_.push_back({&f, w, nullptr, 0, {}});
    if (f.Focus) focus_ = w;
    if (f.Disabled) w->setEnabled(false);
    // EnabledWhen is evaluated in each Follow.
    if (f.EnabledWhen) enablers_.emplace_back(&f, w);
  };

  switch (f.Type) {
    case K::Spin: {
      auto* spin = new QSpinBox(this);
      spin->setRange(f.Min, f.Max);
      spin->setValue(SpinPreset(f));
      place(spin);
      connect(spin, &QSpinBox::valueChanged, this, [this, &f] { Changed(&f); });
      break;
    }
    case K::Slider: {
      // The slider with its value beside it.
      auto* slider = new QSlider(Qt::Horizontal, this);
      slider->setRange(f.Min, f.Max);
      slider->setValue(std::clamp(*f.Number, f.Min, f.Max));
      slider->setMinimumWidth(160);
      auto* shown = new QLabel(QString::number(slider->value()), this);
      // The value label is made wide enough for the maximum's digits.
      shown->setMinimumWidth(shown->fontMetrics().horizontalAdvance(QString::number(f.Max)) + 4);
      place(slider);
      PlaceBeside(slider, shown);
      connect(slider, &QSlider::valueChanged, this, [this, shown, &f](int v) {
        shown->setNum(v);
        Changed(&f);
      });
      break;
    }
    case K::Edit: {
      auto* edit = new QLineEdit(FromModel(*f.Text), this);
      // A length of 0 or less keeps Qt's own limit.
      if (f.MaxLength > 0) edit->setMaxLength(f.MaxLength);
      place(edit);
      connect(edit, &QLineEdit::textChanged, this, [this, &f] { Changed(&f); });
      break;
    }
    case K::Memo: {
      auto* memo = new QPlainTextEdit(FromModel(*f.Text), this);
      place(memo);
      connect(memo, &QPlainTextEdit::textChanged, this, [this, &f] { Changed(&f); });
      break;
    }
    case K::Check: {
      // The label is the box's own text, so the check box is placed across all three columns
      // without going through place.
      auto* check = new QCheckBox(UiText(f.Label), this);
      check->setChecked(*f.Flag);
      check->setEnabled(!f.Disabled);
      check->setObjectName(name);
      s.Grid->addWidget(check, row, 0, 1, 3);
      bound_.push_back({&f, check, nullptr, 0, {}});
      if (f.Focus) focus_ = check;
      connect(check, &QCheckBox::toggled, this, [this, &f] { Changed(&f); });
      break;
    }
    case K::Radio: {
      auto* group = new QButtonGroup(this);
      // With -1 no choice starts checked.
      const int chosen = ChosenIndex(f);
      QWidget* first = nullptr;
      // In a row: the label, then the choices side by side.
      QHBoxLayout* line = nullptr;
      if (f.InRow) {
        auto* box = new QWidget(this);
        line = new QHBoxLayout(box);
        line->setContentsMargins(0, 0, 0, 0);
        int column = 0;
        if (!f.Label.Empty()) {
          s.Grid->addWidget(new QLabel(UiText(f.Label), this), row, 0);
          column = 1;
        }
        s.Grid->addWidget(box, row, column, 1, 3 - column);
      }
      for (size_t k = 0; k < f.Choices.size(); ++k) {
        auto* radio = new QRadioButton(UiText(f.Choices[k]), this);
        radio->setObjectName(name + QStringLiteral(".%1").arg(k));
        radio->setChecked(static_cast<int>(k) == chosen);
        radio->setEnabled(!f.Disabled);
        group->addButton(radio, static_cast<int>(k));
        if (line)
          line->addWidget(radio);
        else
          s.Grid->addWidget(radio, k == 0 ? row : s.Rows++, 0, 1, 3);
        if (!first) first = radio;
      }
      if (line) line->addStretch(1);
      // The group is kept so that Store and Reload can read and set the checked id.
      bound_.push_back({&f, first, group, 0, {}});
      if (f.Focus) focus_ = first;
      // idToggled fires for the button turned off as well as for the one turned on; only the
      // latter is counted, so one choice gives one Changed.
      connect(group, &QButtonGroup::idToggled, this, [this, &f](int, bool on) {
        if (on) Changed(&f);
      });
      break;
    }
    case K::Combo: {
      auto* combo = new QComboBox(this);
      for (const Text2& c : f.Choices) combo->addItem(UiText(c));
      // An index of -1 leaves the combo box blank.
      combo->setCurrentIndex(ChosenIndex(f));
      place(combo);
      connect(combo, &QComboBox::currentIndexChanged, this, [this, &f] { Changed(&f); });
      break;
    }
    case K::Note: {
      auto* note = new QLabel(UiText(f.Label), this);
      note->setWordWrap(true);
      note->setObjectName(name);
      s.Grid->addWidget(note, row, 0, 1, 3);
      break;
    }
    case K::Colour: {
      auto* swatch = new QToolButton(this);
      ShowSwatch(swatch, *f.Paint);
      // bound_ is addressed by index because it grows, and a vector that grows may move its
      // elements. at is the index the entry pushed by place will get.
      const size_t at = bound_.size();
      place(swatch);
      // The colour chosen waits here until Store writes it.
      bound_[at].Chosen = *f.Paint;
      connect(swatch, &QToolButton::clicked, this, [this, at] { ChooseColour(at); });
      break;
    }
    case K::Font: {
      // The button opens the chooser; the font chosen is named beside it.
      auto* button = new QPushButton(UiText(FontChooserText()), this);
      button->setAutoDefault(false);
      const size_t at = bound_.size();
      place(button);
      // The font chosen waits here, and its name is shown in the label beside the button.
      bound_[at].Font = *f.Typeface;
      auto* shown = new QLabel(FontButtonText(*f.Typeface), this);
      shown->setObjectName(name + QStringLiteral(".font"));
      PlaceBeside(button, shown);
      bound_[at].Shown = shown;
      connect(button, &QPushButton::clicked, this, [this, at] { ChooseFont(at); });
      break;
    }
    case K::File: {
      // The file button is not bound. It either hands the chosen path to the model or loads the
      // file's bytes.
      auto* button = new QPushButton(UiText(f.Label), this);
      button->setObjectName(name);
      button->setAutoDefault(false);
      s.Grid->addWidget(button, row, 0, 1, 3);
      if (f.EnabledWhen) enablers_.emplace_back(&f, button);
      connect(button, &QPushButton::clicked, this, [this, &f] { ChooseFileFor(f); });
      break;
    }
    case K::Button: {
      auto* button = new QPushButton(UiText(f.Label), this);
      button->setObjectName(name);
      button->setAutoDefault(false);
      // Buttons one after another in a group share a row.
      if (previous && same && previous->Type == K::Button && s.ButtonRow) {
        // A button right after another button in the same group gives back its reserved row and
        // joins the previous button row.
        --s.Rows;
      } else {
        s.ButtonRow = new QHBoxLayout;
        s.Grid->addLayout(s.ButtonRow, row, 0, 1, 3);
      }
      s.ButtonRow->addWidget(button);
      if (f.EnabledWhen) enablers_.emplace_back(&f, button);
      connect(button, &QPushButton::clicked, this, [this, &f] {
        // The current edits are stored first so that the action sees them. Reload then shows what
        // the action changed.
        Store();
        if (f.Action) f.Action();
        Reload();
        Follow();
      });
      break;
    }
    case K::Preview: {
      auto* box = new PreviewBox(f, this);
      box->setObjectName(name);
      s.Grid->addWidget(box, row, 0, 1, 3, Qt::AlignHCenter);
      // Previews are not bound; Follow repaints them.
      previews_.push_back(box);
      break;
    }
    case K::List: {
      // Whole lines are chosen, one at a time; Follow fills the list.
      auto* list = new QTreeWidget(this);
      list->setObjectName(name);
      list->setRootIsDecorated(false);
      list->setUniformRowHeights(true);
      list->setAllColumnsShowFocus(true);
      list->setSelectionBehavior(QAbstractItemView::SelectRows);
      list->setSelectionMode(QAbstractItemView::SingleSelection);
      // A list always has at least one column, headed only when column titles are given.
      list->setColumnCount(std::max<int>(1, static_cast<int>(f.Columns.size())));
      if (f.Columns.empty()) {
        list->setHeaderHidden(true);
      } else {
        QStringList headings;
        for (const Text2& c : f.Columns) headings << UiText(c);
        list->setHeaderLabels(headings);
      }
      if (f.Label.Empty()) {
        s.Grid->addWidget(list, row, 0, 1, 3);
      } else {
        auto* label = new QLabel(UiText(f.Label), this);
        label->setBuddy(list);
        s.Grid->addWidget(label, row, 0, 1, 3);
        // A labelled list puts its label on the reserved row and takes the next row for itself.
        s.Grid->addWidget(list, s.Rows++, 0, 1, 3);
      }
      bound_.push_back({&f, list, nullptr, 0, {}});
      if (f.Focus) focus_ = list;
      connect(list, &QTreeWidget::itemSelectionChanged, this, [this, &f, list] { ListChosen(f, list); });
      break;
    }
  }
}

void FormDialog::Changed(const DialogField* edited) {
  // A form that is not live writes nothing until Apply. Signals caused by Reload or ShowList are
  // ignored, so that half-updated widgets are not stored.
  if (!live_ || reloading_) return;
  Store();
  if (edited && edited->OnChange) {
    edited->OnChange();
    // OnChange may change other model values, so the widgets are reloaded from the model.
    Reload();
  }
  Follow();
}

void FormDialog::Follow() {
  for (auto& [title, s] : sections_)
    if (s.ShownWhile && s.Box) s.Box->setVisible(*s.ShownWhile == s.ShownValue);
  for (const BoundWidget& b : bound_)
    if (b.Field->Type == DialogField::Kind::List) ShowList(*b.Field, static_cast<QTreeWidget*>(b.Widget));
  for (auto& [f, w] : enablers_) w->setEnabled(f->EnabledWhen());
  for (QWidget* preview : previews_) preview->update();
  // Followed is the hook where a derived view updates after every Follow.
  Followed();
}

void FormDialog::ShowList(const DialogField& f, QTreeWidget* list) {
  // The previous flag is saved and restored because ShowList runs inside Follow, which can itself
  // run during a reload. Setting the selection emits itemSelectionChanged, and the flag makes
  // ListChosen ignore it.
  const bool wasReloading = reloading_;
  reloading_ = true;  // what is shown here is no choice of the user's
  QStringList lines;
  if (f.Lines)
    for (const std::string& line : f.Lines()) lines << QString::fromStdString(line);
  // Filled again only when the lines changed, so that the list keeps its place.
  const QVariant shown = list->property("lines");
  // The lines last shown are kept in the "lines" property and compared with the new ones. A tab
  // inside a line separates its columns.
  if (!shown.isValid() || shown.toStringList() != lines) {
    list->clear();
    for (const QString& line : lines) new QTreeWidgetItem(list, line.split(QLatin1Char('\t')));
    if (lines.isEmpty() && !f.EmptyText.Empty()) {
      auto* empty = new QTreeWidgetItem(list, QStringList{UiText(f.EmptyText)});
      // The placeholder for an empty list can be enabled but not selected, and it spans all
      // columns.
      empty->setFlags(Qt::ItemIsEnabled);
      empty->setFirstColumnSpanned(true);
    }
    if (list->columnCount() > 1) list->resizeColumnToContents(0);
    list->setProperty("lines", lines);
  }
  const int32_t chosen = *f.Number;
  // Number is the chosen line. -1, or a number beyond the lines (3 with three lines), clears the
  // selection.
  if (chosen >= 0 && chosen < lines.size()) {
    QTreeWidgetItem* item = list->topLevelItem(chosen);
    list->setCurrentItem(item);
    list->scrollToItem(item);
  } else {
    list->clearSelection();
    list->setCurrentItem(nullptr);
  }
  reloading_ = wasReloading;
}

void FormDialog::ListChosen(const DialogField& f, QTreeWidget* list) {
  if (reloading_) return;
  const QList<QTreeWidgetItem*> chosen = list->selectedItems();
  // A cleared selection gives row -1.
  const int32_t row = chosen.isEmpty() ? -1 : static_cast<int32_t>(list->indexOfTopLevelItem(chosen.first()));
  // Choosing the line that is already stored does nothing, which also keeps the reload below from
  // looping.
  if (row == *f.Number) return;
  // Pending edits are stored before the row, so that OnSelect and Reload do not lose them.
  Store();
  *f.Number = row;
  if (f.OnSelect) f.OnSelect(row);
  Reload();
  Follow();
}

void FormDialog::Reload() {
  using K = DialogField::Kind;
  // Setting widget values emits change signals; the flag keeps Changed from storing them again.
  reloading_ = true;
  for (BoundWidget& b : bound_) {
    const DialogField& f = *b.Field;
    switch (f.Type) {
      case K::Spin: static_cast<QSpinBox*>(b.Widget)->setValue(SpinPreset(f)); break;
      case K::Slider: static_cast<QSlider*>(b.Widget)->setValue(std::clamp(*f.Number, f.Min, f.Max)); break;
      case K::Edit: {
        auto* edit = static_cast<QLineEdit*>(b.Widget);
        // Text is replaced only when it differs, so the cursor and the undo history survive
        // unchanged fields.
        if (edit->text() != FromModel(*f.Text)) edit->setText(FromModel(*f.Text));
        break;
      }
      case K::Memo: {
        auto* memo = static_cast<QPlainTextEdit*>(b.Widget);
        if (memo->toPlainText() != FromModel(*f.Text)) memo->setPlainText(FromModel(*f.Text));
        break;
      }
      case K::Check: static_cast<QCheckBox*>(b.Widget)->setChecked(*f.Flag); break;
      case K::Radio:
        // With no valid choice, button(-1) is null and the previous check stays.
        if (QAbstractButton* r = b.Radios->button(ChosenIndex(f))) r->setChecked(true);
        break;
      case K::Combo: static_cast<QComboBox*>(b.Widget)->setCurrentIndex(ChosenIndex(f)); break;
      case K::Colour:
        // The pending colour and font are replaced by the model's values.
        b.Chosen = *f.Paint;
        ShowSwatch(static_cast<QToolButton*>(b.Widget), b.Chosen);
        break;
      case K::Font:
        b.Font = *f.Typeface;
        static_cast<QLabel*>(b.Shown)->setText(FontButtonText(b.Font));
        break;
      default: break;
    }
  }
  reloading_ = false;
}

void FormDialog::done(int result) {
  // Every result other than Accepted, including Escape and closing the window, restores the
  // snapshot, because a live form has already written its edits into the model.
  if (live_ && result != QDialog::Accepted) PutBackSnapshot();
  DialogView::done(result);
}

void FormDialog::ChooseFileFor(const DialogField& f) {
  // The chooser's title is the label without its mnemonic ampersand.
  const QString path = ChooseFile(this, {UiText(f.Label).remove(QLatin1Char('&')), UiText(f.FileFilter), {}, {}, false});
  if (path.isEmpty()) return;
  if (f.TakePath) {
    Store();
    // The path is handed over in the local 8-bit file name encoding.
    f.TakePath(QFile::encodeName(path).toStdString());
    Reload();
    Follow();
    return;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return;  // cannot be read: the previous value stays
  const QByteArray data = file.readAll();
  // The whole file is read and its bytes are passed to the model. The form does not Store or
  // Reload around this; only Follow runs afterwards.
  f.LoadFile(std::vector<uint8_t>(data.begin(), data.end()));
  Follow();
}

void FormDialog::ChooseColour(size_t at) {
  BoundWidget& b = bound_[at];
  // The chooser is titled by the field's label without its mnemonic, or by the dialog's title when
  // the label is empty.
  const QString title = b.Field->Label.Empty() ? windowTitle() : UiText(b.Field->Label).remove(QLatin1Char('&'));
  const QColor c = ChooseColourWithCustomColours(ToQColor(b.Chosen), this, title);
  if (!c.isValid()) return;  // cancelled: as it was
  b.Chosen = Rgb(static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()), static_cast<uint8_t>(c.blue()));
  ShowSwatch(static_cast<QToolButton*>(b.Widget), b.Chosen);
  // No field is passed, so no OnChange runs. A live form still stores the colour and follows.
  Changed();
}

void FormDialog::ChooseFont(size_t at) {
  BoundWidget& b = bound_[at];
  QFontDialog chooser(ToQFont(b.Font), this);
  if (chooser.exec() != QDialog::Accepted) return;
  b.Font = FromQFont(chooser.selectedFont());
  static_cast<QLabel*>(b.Shown)->setText(FontButtonText(b.Font));
  // As with colours, a live form stores the font at once; otherwise it waits for Apply.
  Changed();
}

// A group title that follows a number field while the user changes it.
void FormDialog::FollowTitles() {
  for (const DialogField& f : form_.Fields) {
    // TitleFollows points at another field's number, and TitleOf turns that number into the
    // group's title.
    if (!f.TitleFollows || !f.TitleOf) continue;
    QGroupBox* box = nullptr;
    // The loop does not stop at the first match, so the last section with the same group title is
    // used.
    for (auto& [title, s] : sections_)
      if (SameText(title, f.Group)) box = s.Box;
    QSpinBox* source = nullptr;
    QComboBox* list = nullptr;
    const DialogField* listField = nullptr;
    for (const BoundWidget& b : bound_)
      if (b.Field->Number == f.TitleFollows) {
        source = qobject_cast<QSpinBox*>(b.Widget);
        list = qobject_cast<QComboBox*>(b.Widget);
        listField = b.Field;
      }
    // Fields without a titled box, or whose number is shown by neither a spin box nor a combo box,
    // are skipped.
    if (!box || (!source && !list)) continue;
    auto titleOf = f.TitleOf;
    auto update = [box, titleOf](int v) { box->setTitle(QString::fromStdString(titleOf(v))); };
    if (source) {
      update(source->value());
      // The box is the connection's context, so the update stops with the box. The title follows
      // the widget before anything is stored.
      connect(source, &QSpinBox::valueChanged, box, update);
      continue;
    }
    // A list: the value of the chosen entry (its index without values).
    const std::vector<int32_t> values = listField->Values;
    auto valueOf = [values](int i) {
      // With Values {1,2,4}, entry 2 gives 4; an index outside the Values gives 0.
      return values.empty() ? i : (i >= 0 && i < static_cast<int>(values.size()) ? values[static_cast<size_t>(i)] : 0);
    };
    update(valueOf(list->currentIndex()));
    connect(list, &QComboBox::currentIndexChanged, box, [update, valueOf](int i) { update(valueOf(i)); });
  }
}

// The host calls this after OK. For a live form, Store has already run on each edit.
void FormDialog::Apply() { Store(); }

void FormDialog::Store() {
  using K = DialogField::Kind;
  for (const BoundWidget& b : bound_) {
    const DialogField& f = *b.Field;
    switch (f.Type) {
      case K::Spin: {
        const int v = static_cast<QSpinBox*>(b.Widget)->value();
        // A spin field bound to text stores its value as decimal text.
        if (f.Number)
          *f.Number = v;
        else
          *f.Text = std::to_string(v);
        break;
      }
      case K::Slider:
        *f.Number = static_cast<QSlider*>(b.Widget)->value();
        break;
      case K::Edit:
        *f.Text = ToModel(static_cast<QLineEdit*>(b.Widget)->text());
        break;
      case K::Memo:
        *f.Text = ToModel(static_cast<QPlainTextEdit*>(b.Widget)->toPlainText());
        break;
      case K::Check:
        *f.Flag = static_cast<QCheckBox*>(b.Widget)->isChecked();
        break;
      case K::Radio:
        // With no choice made, checkedId is -1, and StoreChoice leaves the model as it was.
        StoreChoice(f, b.Radios->checkedId());
        break;
      case K::Combo:
        StoreChoice(f, static_cast<QComboBox*>(b.Widget)->currentIndex());
        break;
      case K::Note:
        break;
      case K::Colour:
        *f.Paint = b.Chosen;
        break;
      case K::Font:
        *f.Typeface = b.Font;
        break;
      case K::File:
      case K::Button:
      case K::Preview:
      case K::List:  // taken when the user chooses a line
        break;
    }
  }
}

}  // namespace telvarin
