/*
 * Builds the editors for a filter condition's value. CreateValueEditor chooses by the operator's
 * shape: nothing, one editor picked by the field's editor kind (or else its value kind), two such
 * editors for a range, or a ";"-separated list. Each editor's value() reads its current input
 * through ParseFieldValue. It gives a null value for empty input and nothing when the input cannot
 * be read, and setValue shows a given value. Most editors wrap one frameless line edit made by
 * LineIn, which becomes the editor's focus proxy. Editors that choose from a list emit committed
 * so the value can be taken over at once.
 */
#include "FilterValueEditors.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

#include "params/DatePeriod.h"
#include "support/Localization.h"
#include "support/PackTexts.h"

namespace orvel {

namespace {

QString ValueName() {
    return LocalText(33032, QStringLiteral("Значение"));
}

// No margins and little spacing, so the editor fits inside a view cell.
QHBoxLayout* Row(QWidget* owner) {
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    return layout;
}

// The line edit copies the owner's accessible name, so owners set their name before calling this.
// As the focus proxy, it receives focus given to the owner.
QLineEdit* LineIn(FilterValueEditor* owner, QHBoxLayout* layout) {
    auto* edit = new QLineEdit(owner);
    edit->setFrame(false);
    edit->setAccessibleName(owner->accessibleName());
    layout->addWidget(edit, 1);
    owner->setFocusProxy(edit);
    return edit;
}

// The calculator's display: "." before the decimals, non-breaking blanks between thousands.
QString CalculatorText(double v) {
    // With DefaultNumberOptions the C locale writes "," between thousands and "." before decimals.
    // Example: 1234.5 gives "1,234.500000"; trimming gives "1,234.5", and each "," then becomes a
    // non-breaking space.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::DefaultNumberOptions);
    QString text = c.toString(v, 'f', 6);
    // Zeros are trimmed only after a ".", so the zeros of a whole part such as "1,000" stay.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text.replace(QLatin1Char(','), QChar(0x00A0));
}

FilterValueEditor* SingleEditor(const TFilterItem& field, const QString& dateFormat,
                                QWidget* parent) {
    // The editor kind decides first. Text and drop-down kinds fall back to the value kind:
    // integers get whole-number input, floats and currency the calculator, anything else plain
    // text.
    switch (field.Editor.kind) {
        case EditorKind::Date:
            return new DateValueEdit(field, dateFormat, parent);
        case EditorKind::WholeNumber:
            return new NumberValueEdit(field, false, parent);
        case EditorKind::Calculator:
            return new NumberValueEdit(field, true, parent);
        case EditorKind::CheckBox:
            return new CheckValueEdit(parent);
        case EditorKind::DescribedList:
            return new ListValueEdit(field, parent);
        case EditorKind::Text:
        case EditorKind::DropDownList:
            break;
    }
    if (field.ValueKind == ValueKind::Integer)
        return new NumberValueEdit(field, false, parent);
    if (field.ValueKind == ValueKind::Float || field.ValueKind == ValueKind::Currency)
        return new NumberValueEdit(field, true, parent);
    return new TextValueEdit(field, parent);
}

}  // namespace

FilterValueEditor* CreateValueEditor(const TFilterItem& field, ValueShape shape,
                                     const QString& dateFormat, QWidget* parent) {
    FilterValueEditor* editor = nullptr;
    switch (shape) {
        case ValueShape::None:
            // Value-less shapes return before naming, so callers must expect null.
            return nullptr;
        case ValueShape::Single:
            editor = SingleEditor(field, dateFormat, parent);
            break;
        case ValueShape::Range:
            editor = new RangeValueEdit(field, dateFormat, parent);
            break;
        case ValueShape::List:
            editor = new ValueListEdit(field, dateFormat, parent);
            break;
    }
    editor->setAccessibleName(ValueName());
    // Filled background, so the editor covers the cell's own display text under it.
    editor->setAutoFillBackground(true);
    return editor;
}

// Text.

TextValueEdit::TextValueEdit(const TFilterItem& field, QWidget* parent)
    : FilterValueEditor(parent), field_(field) {
    setAccessibleName(ValueName());
    edit_ = LineIn(this, Row(this));
    if (field.Editor.maxLength > 0)
        edit_->setMaxLength(field.Editor.maxLength);
    // textEdited fires only on user input, so the setText inside does not fire it again. The
    // cursor is restored because setText moves it to the end.
    if (field.Editor.lowerCase)
        connect(edit_, &QLineEdit::textEdited, this, [this](const QString& text) {
            const QString lower = text.toLower();
            if (lower != text) {
                const int cursor = edit_->cursorPosition();
                edit_->setText(lower);
                edit_->setCursorPosition(cursor);
            }
        });
}

std::optional<FilterValue> TextValueEdit::value() const {
    // Empty text is a null value and is not parsed; other text may fail to parse and give nothing.
    if (edit_->text().isEmpty())
        return FilterValue::null();
    return ParseFieldValue(field_, edit_->text(), QString(), FilterClock::today());
}

void TextValueEdit::setValue(const FilterValue& value) {
    edit_->setText(value.isEmpty() ? QString() : value.toText());
}

// Whole numbers and the calculator.

NumberValueEdit::NumberValueEdit(const TFilterItem& field, bool calculator, QWidget* parent)
    : FilterValueEditor(parent), field_(field), calculator_(calculator) {
    setAccessibleName(ValueName());
    QHBoxLayout* row = Row(this);
    edit_ = LineIn(this, row);
    if (calculator) {
        // Admits digits, both separators, arithmetic signs, brackets, spaces and the non-breaking
        // space, so a displayed result from CalculatorText stays valid input.
        edit_->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9.,+\\-*/() \\x{00A0}]*")), edit_));
        auto* equals = new QToolButton(this);
        equals->setText(QStringLiteral("="));
        equals->setAccessibleName(LocalText(33033, QStringLiteral("Вычислить")));
        equals->setToolTip(equals->accessibleName());
        // Kept out of the focus chain, so clicking it leaves focus in the text.
        equals->setFocusPolicy(Qt::NoFocus);
        row->addWidget(equals);
        connect(equals, &QToolButton::clicked, this, &NumberValueEdit::evaluate);
        // Enter computes before the view takes the value over.
        connect(edit_, &QLineEdit::returnPressed, this, &NumberValueEdit::evaluate);
    } else {
        edit_->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]{0,10}")), edit_));
    }
}

void NumberValueEdit::evaluate() {
    // Text that cannot be evaluated is left as it is.
    if (const std::optional<double> v = EvaluateCalculatorText(edit_->text()))
        edit_->setText(CalculatorText(*v));
}

std::optional<FilterValue> NumberValueEdit::value() const {
    if (edit_->text().trimmed().isEmpty())
        return FilterValue::null();
    if (!calculator_)
        return ParseFieldValue(field_, edit_->text(), QString(), FilterClock::today());
    const std::optional<double> v = EvaluateCalculatorText(edit_->text());
    // An expression that cannot be evaluated gives nothing, so the condition keeps its value.
    if (!v)
        return std::nullopt;
    if (field_.ValueKind == ValueKind::Integer)
        return FilterValue::integer(static_cast<int64_t>(*v));
    // Other fields get the result written with 15 significant digits and parsed as the field's
    // kind.
    return ParseFieldValue(field_, QString::number(*v, 'g', 15), QString(), FilterClock::today());
}

void NumberValueEdit::setValue(const FilterValue& value) {
    if (value.isEmpty())
        edit_->clear();
    else if (calculator_ && value.kind() == FilterValue::Kind::Double)
        edit_->setText(CalculatorText(value.asDouble()));
    else
        edit_->setText(value.toText());
}

// Date: masked input, a calendar, today for an unreadable date.

DateValueEdit::DateValueEdit(const TFilterItem& field, const QString& dateFormat, QWidget* parent)
    : FilterValueEditor(parent),
      field_(field),
      format_(dateFormat.isEmpty() ? QStringLiteral("dd.MM.yyyy") : dateFormat) {
    setAccessibleName(ValueName());
    QHBoxLayout* row = Row(this);
    edit_ = LineIn(this, row);
    // Each letter of the format becomes a required digit: "dd.MM.yyyy" gives the mask
    // "99.99.9999", with "_" as the blank character.
    QString mask = format_;
    for (QChar& c : mask)
        if (c.isLetter())
            c = QLatin1Char('9');
    edit_->setInputMask(mask + QStringLiteral(";_"));
    button_ = new QToolButton(this);
    button_->setArrowType(Qt::DownArrow);
    button_->setAccessibleName(LocalText(33034, QStringLiteral("Календарь")));
    button_->setToolTip(button_->accessibleName() + QStringLiteral(" (Alt+Down)"));
    button_->setFocusPolicy(Qt::NoFocus);
    row->addWidget(button_);
    connect(button_, &QToolButton::clicked, this, &DateValueEdit::showCalendar);
    auto* open = new QAction(button_->accessibleName(), this);
    open->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Down));
    // WidgetWithChildrenShortcut lets Alt+Down work while the inner line edit has focus.
    open->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(open, &QAction::triggered, this, &DateValueEdit::showCalendar);
    addAction(open);
    // Checked on Enter, before the view takes the value over: an unreadable date becomes today.
    connect(edit_, &QLineEdit::returnPressed, this, [this] { setValue(*value()); });
}

void DateValueEdit::showCalendar() {
    auto* popup = new QFrame(this, Qt::Popup);
    // The popup deletes itself when closed, so each call builds a fresh calendar.
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setFrameShape(QFrame::Box);
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(1, 1, 1, 1);
    auto* calendar = new QCalendarWidget(popup);
    calendar->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setAccessibleName(LocalText(33034, QStringLiteral("Календарь")));
    const std::optional<FilterValue> current = value();
    // Starts on the current date if one can be read, otherwise on today.
    calendar->setSelectedDate(current && !current->isEmpty() ? current->asDate()
                                                             : FilterClock::today());
    layout->addWidget(calendar);
    // Both activation and a single click write the date in the editor's format, close the popup
    // and return focus to the text.
    connect(calendar, &QCalendarWidget::activated, popup, [this, popup](const QDate& date) {
        edit_->setText(date.toString(format_));
        popup->close();
        edit_->setFocus();
    });
    connect(calendar, &QCalendarWidget::clicked, popup, [this, popup](const QDate& date) {
        edit_->setText(date.toString(format_));
        popup->close();
        edit_->setFocus();
    });
    popup->adjustSize();
    // Placed just below the editor.
    popup->move(mapToGlobal(QPoint(0, height())));
    popup->show();
    calendar->setFocus();
}

std::optional<FilterValue> DateValueEdit::value() const {
    // The mask leaves its blanks and separators in an untouched text.
    QString digits = edit_->text();
    // Any non-digit is removed, so an input holding only separators or blank characters counts as
    // empty and gives a null value.
    digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    if (digits.isEmpty())
        return FilterValue::null();
    return ParseFieldValue(field_, edit_->text(), format_, FilterClock::today());
}

void DateValueEdit::setValue(const FilterValue& value) {
    // Values that are not dates clear the input instead of showing something the mask would
    // reject.
    if (value.isEmpty() || value.kind() != FilterValue::Kind::DateTime)
        edit_->clear();
    else
        edit_->setText(value.asDate().toString(format_));
}

// Check box.

CheckValueEdit::CheckValueEdit(QWidget* parent) : FilterValueEditor(parent) {
    setAccessibleName(ValueName());
    QHBoxLayout* row = Row(this);
    box_ = new QCheckBox(this);
    box_->setAccessibleName(ValueName());
    row->addWidget(box_);
    // The stretch keeps the box at the left of the cell.
    row->addStretch(1);
    setFocusProxy(box_);
}

std::optional<FilterValue> CheckValueEdit::value() const {
    // Always a boolean, never null or nothing: an unchecked box is false.
    return FilterValue::boolean(box_->isChecked());
}

void CheckValueEdit::setValue(const FilterValue& value) {
    box_->setChecked(!value.isEmpty() && value.asBool());
}

// The declaration types.

ListValueEdit::ListValueEdit(const TFilterItem& field, QWidget* parent)
    : FilterValueEditor(parent), field_(field) {
    setAccessibleName(ValueName());
    QHBoxLayout* row = Row(this);
    combo_ = new QComboBox(this);
    combo_->setAccessibleName(ValueName());
    // Each entry shows its description and keeps its value as item data, which value() parses.
    for (const DescribedValue& entry : field.Editor.items)
        combo_->addItem(entry.description, entry.value);
    // No entry is chosen until setValue picks one.
    combo_->setCurrentIndex(-1);
    row->addWidget(combo_, 1);
    setFocusProxy(combo_);
    // The clearing shortcut exists only when the field names a key for it.
    if (!field.Editor.clearKey.isEmpty()) {
        auto* clear = new QAction(PackText(PackTextId::DateClear), this);
        clear->setShortcut(QKeySequence(field.Editor.clearKey));
        clear->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(clear, &QAction::triggered, combo_, [this] { combo_->setCurrentIndex(-1); });
        addAction(clear);
    }
    // activated fires only on a user's choice, so setValue does not emit committed.
    connect(combo_, &QComboBox::activated, this, &FilterValueEditor::committed);
}

std::optional<FilterValue> ListValueEdit::value() const {
    if (combo_->currentIndex() < 0)
        return FilterValue::null();
    return ParseFieldValue(field_, combo_->currentData().toString(), QString(),
                           FilterClock::today());
}

void ListValueEdit::setValue(const FilterValue& value) {
    // findData compares the value's text with the item data; a value not in the list gives -1 and
    // shows no choice.
    combo_->setCurrentIndex(value.isEmpty() ? -1 : combo_->findData(value.toText()));
}

// BETWEEN.

RangeValueEdit::RangeValueEdit(const TFilterItem& field, const QString& dateFormat, QWidget* parent)
    : FilterValueEditor(parent) {
    setAccessibleName(ValueName());
    QHBoxLayout* row = Row(this);
    from_ = SingleEditor(field, dateFormat, this);
    to_ = SingleEditor(field, dateFormat, this);
    from_->setAccessibleName(LocalText(33036, QStringLiteral("Значение: от")));
    to_->setAccessibleName(LocalText(33037, QStringLiteral("Значение: до")));
    for (QWidget* part : {static_cast<QWidget*>(from_), static_cast<QWidget*>(to_)})
        if (QWidget* proxy = part->focusProxy())
            proxy->setAccessibleName(part->accessibleName());
    auto* between = new QLabel(PackText(PackTextId::FilterBetweenAnd), this);
    row->addWidget(from_, 1);
    row->addWidget(between);
    row->addWidget(to_, 1);
    setFocusProxy(from_);
    setTabOrder(from_, to_);
    // Only the second bound's committed is passed on; a choice in the first bound does not commit
    // the range.
    connect(to_, &FilterValueEditor::committed, this, &FilterValueEditor::committed);
}

std::optional<FilterValue> RangeValueEdit::value() const {
    const std::optional<FilterValue> a = from_->value(), b = to_->value();
    // One unreadable bound makes the whole range unreadable.
    if (!a || !b)
        return std::nullopt;
    // Example: "5" and an empty second bound give the list {5, ""}; two empty bounds give a null
    // value.
    if (a->isEmpty() && b->isEmpty())
        return FilterValue::null();
    // A missing bound stays as an empty text, which the value checks name.
    return FilterValue::list(
        {a->isEmpty() ? FilterValue::text({}) : *a, b->isEmpty() ? FilterValue::text({}) : *b});
}

void RangeValueEdit::setValue(const FilterValue& value) {
    // Anything other than a two-item list clears both bounds.
    const bool two = value.isList() && value.items().size() == 2;
    from_->setValue(two ? value.items()[0] : FilterValue());
    to_->setValue(two ? value.items()[1] : FilterValue());
}

// IN.

ValueListEdit::ValueListEdit(const TFilterItem& field, const QString& dateFormat, QWidget* parent)
    : FilterValueEditor(parent), field_(field), format_(dateFormat) {
    setAccessibleName(ValueName());
    edit_ = LineIn(this, Row(this));
    QString hint = LocalText(33038, QStringLiteral("значения через \";\""));
    // For described lists the hint names every allowed description.
    if (field.Editor.kind == EditorKind::DescribedList) {
        QStringList names;
        for (const DescribedValue& entry : field.Editor.items)
            names << entry.description.trimmed();
        hint += QStringLiteral(": ") + names.join(QStringLiteral("; "));
    }
    edit_->setPlaceholderText(hint);
    edit_->setToolTip(hint);
}

std::optional<FilterValue> ValueListEdit::value() const {
    if (edit_->text().trimmed().isEmpty())
        return FilterValue::null();
    std::vector<FilterValue> items;
    // Example: "1; ;3" gives {1, " ", 3}: the blank part is kept as its raw text, and the others
    // are trimmed and parsed.
    for (const QString& part : edit_->text().split(QLatin1Char(';'))) {
        if (part.trimmed().isEmpty()) {
            items.push_back(FilterValue::text(part));
            continue;
        }
        const std::optional<FilterValue> v =
            ParseFieldValue(field_, part.trimmed(), format_, FilterClock::today());
        // One unreadable part makes the whole list unreadable.
        if (!v)
            return std::nullopt;
        items.push_back(*v);
    }
    return FilterValue::list(std::move(items));
}

void ValueListEdit::setValue(const FilterValue& value) {
    if (value.isEmpty()) {
        edit_->clear();
        return;
    }
    QStringList parts;
    // A single value that is not a list is shown as a one-item list.
    for (const FilterValue& v : value.isList() ? value.items() : std::vector<FilterValue>{value})
        parts << FieldValueText(field_, v, format_);
    edit_->setText(parts.join(QStringLiteral("; ")));
}

}  // namespace orvel
