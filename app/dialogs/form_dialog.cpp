#include "app/dialogs/form_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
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

bool SameText(const Text2& a, const Text2& b) {
  return std::strcmp(a.German ? a.German : "", b.German ? b.German : "") == 0 &&
         std::strcmp(a.English ? a.English : "", b.English ? b.English : "") == 0;
}

// The entry of a list field the model's value chooses, or -1.
int ChosenIndex(const DialogField& f) {
  int index = -1;
  if (f.Flag)
    index = *f.Flag ? 0 : 1;
  else if (f.Values.empty())
    index = *f.Number;
  else
    index = static_cast<int>(std::find(f.Values.begin(), f.Values.end(), *f.Number) - f.Values.begin());
  return index >= 0 && index < static_cast<int>(f.Choices.size()) ? index : -1;
}

void StoreChoice(const DialogField& f, int index) {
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
    char* end = nullptr;
    const long parsed = std::strtol(f.Text->c_str(), &end, 10);
    if (end != f.Text->c_str()) v = parsed;
  }
  return static_cast<int>(std::clamp<long>(v, f.Min, f.Max));
}

void ShowSwatch(QToolButton* swatch, Colour c) {
  QPixmap face(40, 14);
  face.fill(ToQColor(c));
  swatch->setIcon(QIcon(face));
  swatch->setIconSize(face.size());
}

// Element fonts are kept in pixels, the chooser works in points; a pixel
// counts as a point at 96 dots per inch.
QFont ToQFont(const FontChoice& font) {
  QFont f(FromModel(font.Name));
  f.setPointSizeF(std::max(1, std::abs(font.Height)) * 72.0 / 96.0);
  f.setBold(font.Style & 1);
  f.setItalic(font.Style & 2);
  f.setUnderline(font.Style & 4);
  f.setStrikeOut(font.Style & 8);
  return f;
}

FontChoice FromQFont(const QFont& f) {
  FontChoice font;
  font.Name = ToModel(f.family());
  const double pixels = f.pointSizeF() > 0 ? f.pointSizeF() * 96.0 / 72.0 : f.pixelSize();
  font.Height = static_cast<int32_t>(std::clamp(std::lround(pixels), 1L, 200L));
  font.Style = static_cast<uint8_t>((f.bold() ? 1 : 0) | (f.italic() ? 2 : 0) | (f.underline() ? 4 : 0) |
                                    (f.strikeOut() ? 8 : 0));
  return font;
}

QString FontButtonText(const FontChoice& font) {
  return QStringLiteral("%1, %2").arg(FromModel(font.Name)).arg(font.Height);
}

}  // namespace

FormDialog::FormDialog(DialogModel& model, QWidget* parent) : DialogView(parent) {
  model.Describe(form_);
  setWindowTitle(UiText(form_.Caption));
  if (form_.StaysOnTop) setWindowFlag(Qt::WindowStaysOnTopHint);

  auto* outer = new QVBoxLayout(this);
  outer->setSizeConstraint(QLayout::SetFixedSize);  // property dialogs keep their size
  body_ = new QVBoxLayout;
  outer->addLayout(body_);
  for (size_t i = 0; i < form_.Fields.size(); ++i) AddField(i, form_.Fields[i]);
  FollowTitles();

  buttons_ = OkCancelHelp(this, model.HelpTopic());
  outer->addWidget(buttons_);

  if (focus_) {
    focus_->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(focus_)) edit->selectAll();
  }
}

FormDialog::Section& FormDialog::SectionFor(const Text2& group, bool sameAsPrevious) {
  if (sameAsPrevious && !sections_.empty()) return sections_.back().second;
  if (!group.Empty()) {
    for (auto& [title, s] : sections_)
      if (SameText(title, group)) return s;
  }
  Section s;
  s.Grid = new QGridLayout;
  if (group.Empty()) {
    body_->addLayout(s.Grid);
  } else {
    s.Box = new QGroupBox(UiText(group), this);
    s.Box->setLayout(s.Grid);
    body_->addWidget(s.Box);
  }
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
    if (f.Text == bound || f.Number == bound || f.Flag == bound || f.Paint == bound || f.Typeface == bound)
      return b.Widget;
  }
  return nullptr;
}

void FormDialog::PlaceBeside(QWidget* field, QWidget* w) {
  for (auto& [title, s] : sections_) {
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
  body_->addWidget(w);
}

void FormDialog::AddField(size_t index, const DialogField& f) {
  using K = DialogField::Kind;
  const bool same = index > 0 && SameText(form_.Fields[index - 1].Group, f.Group);
  Section& s = SectionFor(f.Group, same);
  const QString name = QStringLiteral("field%1").arg(index);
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
    s.Grid->addWidget(w, row, column, 1, (f.Unit.Empty() ? 3 : 2) - column);
    if (!f.Unit.Empty()) s.Grid->addWidget(new QLabel(UiText(f.Unit), this), row, 2);
    bound_.push_back({&f, w, nullptr, 0, {}});
    if (f.Focus) focus_ = w;
  };

  switch (f.Type) {
    case K::Spin: {
      auto* spin = new QSpinBox(this);
      spin->setRange(f.Min, f.Max);
      spin->setValue(SpinPreset(f));
      place(spin);
      break;
    }
    case K::Edit: {
      auto* edit = new QLineEdit(FromModel(*f.Text), this);
      if (f.MaxLength > 0) edit->setMaxLength(f.MaxLength);
      place(edit);
      break;
    }
    case K::Memo: {
      auto* memo = new QPlainTextEdit(FromModel(*f.Text), this);
      place(memo);
      break;
    }
    case K::Check: {
      auto* check = new QCheckBox(UiText(f.Label), this);
      check->setChecked(*f.Flag);
      check->setObjectName(name);
      s.Grid->addWidget(check, row, 0, 1, 3);
      bound_.push_back({&f, check, nullptr, 0, {}});
      if (f.Focus) focus_ = check;
      break;
    }
    case K::Radio: {
      auto* group = new QButtonGroup(this);
      const int chosen = ChosenIndex(f);
      QWidget* first = nullptr;
      for (size_t k = 0; k < f.Choices.size(); ++k) {
        auto* radio = new QRadioButton(UiText(f.Choices[k]), this);
        radio->setObjectName(name + QStringLiteral(".%1").arg(k));
        radio->setChecked(static_cast<int>(k) == chosen);
        group->addButton(radio, static_cast<int>(k));
        s.Grid->addWidget(radio, k == 0 ? row : s.Rows++, 0, 1, 3);
        if (!first) first = radio;
      }
      bound_.push_back({&f, first, group, 0, {}});
      if (f.Focus) focus_ = first;
      break;
    }
    case K::Combo: {
      auto* combo = new QComboBox(this);
      for (const Text2& c : f.Choices) combo->addItem(UiText(c));
      combo->setCurrentIndex(ChosenIndex(f));
      place(combo);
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
      const size_t at = bound_.size();
      place(swatch);
      bound_[at].Chosen = *f.Paint;
      connect(swatch, &QToolButton::clicked, this, [this, at] { ChooseColour(at); });
      break;
    }
    case K::Font: {
      auto* button = new QPushButton(FontButtonText(*f.Typeface), this);
      button->setAutoDefault(false);
      const size_t at = bound_.size();
      place(button);
      bound_[at].Font = *f.Typeface;
      connect(button, &QPushButton::clicked, this, [this, at] { ChooseFont(at); });
      break;
    }
    case K::File: {
      auto* button = new QPushButton(UiText(f.Label), this);
      button->setObjectName(name);
      button->setAutoDefault(false);
      s.Grid->addWidget(button, row, 0, 1, 3);
      connect(button, &QPushButton::clicked, this, [this, &f] { ChooseFileFor(f); });
      break;
    }
  }
}

void FormDialog::ChooseFileFor(const DialogField& f) {
  const QString path = ChooseFile(this, {UiText(f.Label).remove(QLatin1Char('&')), UiText(f.FileFilter), {}, {}, false});
  if (path.isEmpty()) return;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return;  // cannot be read: the previous value stays
  const QByteArray data = file.readAll();
  f.LoadFile(std::vector<uint8_t>(data.begin(), data.end()));
}

void FormDialog::ChooseColour(size_t at) {
  BoundWidget& b = bound_[at];
  const QString title = b.Field->Label.Empty() ? windowTitle() : UiText(b.Field->Label).remove(QLatin1Char('&'));
  const QColor c = ChooseColourWithCustomColours(ToQColor(b.Chosen), this, title);
  if (!c.isValid()) return;  // cancelled: as it was
  b.Chosen = Rgb(static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()), static_cast<uint8_t>(c.blue()));
  ShowSwatch(static_cast<QToolButton*>(b.Widget), b.Chosen);
}

void FormDialog::ChooseFont(size_t at) {
  BoundWidget& b = bound_[at];
  QFontDialog chooser(ToQFont(b.Font), this);
  if (chooser.exec() != QDialog::Accepted) return;
  b.Font = FromQFont(chooser.selectedFont());
  static_cast<QPushButton*>(b.Widget)->setText(FontButtonText(b.Font));
}

// A group title that follows a number field while the user changes it.
void FormDialog::FollowTitles() {
  for (const DialogField& f : form_.Fields) {
    if (!f.TitleFollows || !f.TitleOf) continue;
    QGroupBox* box = nullptr;
    for (auto& [title, s] : sections_)
      if (SameText(title, f.Group)) box = s.Box;
    QSpinBox* source = nullptr;
    for (const BoundWidget& b : bound_)
      if (b.Field->Number == f.TitleFollows) source = qobject_cast<QSpinBox*>(b.Widget);
    if (!box || !source) continue;
    auto titleOf = f.TitleOf;
    auto update = [box, titleOf](int v) { box->setTitle(QString::fromStdString(titleOf(v))); };
    update(source->value());
    connect(source, &QSpinBox::valueChanged, box, update);
  }
}

void FormDialog::Apply() {
  using K = DialogField::Kind;
  for (const BoundWidget& b : bound_) {
    const DialogField& f = *b.Field;
    switch (f.Type) {
      case K::Spin: {
        const int v = static_cast<QSpinBox*>(b.Widget)->value();
        if (f.Number)
          *f.Number = v;
        else
          *f.Text = std::to_string(v);
        break;
      }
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
        break;
    }
  }
}

}  // namespace telvarin
