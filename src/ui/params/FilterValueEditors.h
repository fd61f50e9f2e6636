#pragma once

#include <QWidget>
#include <optional>

#include "params/FilterEditing.h"

class QLineEdit;
class QCheckBox;
class QComboBox;
class QToolButton;

namespace orvel {

// A value editor of the filter: what one field's editor kind offers for one operator shape.
// `value` is what the editor holds now: nothing when its text cannot be the field's value (the
// condition then keeps its value).
class FilterValueEditor : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    virtual std::optional<FilterValue> value() const = 0;
    virtual void setValue(const FilterValue& value) = 0;

signals:
    void committed();  // chosen from a list: take the value over at once
};

// The editor for a field and a shape (Single, Range or List); null for value-less shapes.
// Editors are named "Значение" for screen readers; a range's two inputs "Значение: от"/"до".
FilterValueEditor* CreateValueEditor(const TFilterItem& field, ValueShape shape,
                                     const QString& dateFormat, QWidget* parent);

// The single editors by kind, for tests and the range/list editors.
class TextValueEdit : public FilterValueEditor {
    Q_OBJECT
public:
    TextValueEdit(const TFilterItem& field, QWidget* parent);
    std::optional<FilterValue> value() const override;
    void setValue(const FilterValue& value) override;
    QLineEdit* lineEdit() const { return edit_; }

private:
    const TFilterItem& field_;
    QLineEdit* edit_;
};

class NumberValueEdit : public FilterValueEditor {
    Q_OBJECT
public:
    // Whole numbers, or the calculator (arithmetic, thousands separator on display).
    NumberValueEdit(const TFilterItem& field, bool calculator, QWidget* parent);
    std::optional<FilterValue> value() const override;
    void setValue(const FilterValue& value) override;
    QLineEdit* lineEdit() const { return edit_; }

private:
    void evaluate();  // the calculator's "=": the text becomes its result
    const TFilterItem& field_;
    bool calculator_;
    QLineEdit* edit_;
};

class DateValueEdit : public FilterValueEditor {
    Q_OBJECT
public:
    DateValueEdit(const TFilterItem& field, const QString& dateFormat, QWidget* parent);
    std::optional<FilterValue> value() const override;  // an unreadable date is today
    void setValue(const FilterValue& value) override;
    QLineEdit* lineEdit() const { return edit_; }
    void showCalendar();  // Alt+Down or the button

private:
    const TFilterItem& field_;
    QString format_;
    QLineEdit* edit_;
    QToolButton* button_;
};

class CheckValueEdit : public FilterValueEditor {
    Q_OBJECT
public:
    CheckValueEdit(QWidget* parent);
    std::optional<FilterValue> value() const override;
    void setValue(const FilterValue& value) override;  // empty shows unchecked
    QCheckBox* checkBox() const { return box_; }

private:
    QCheckBox* box_;
};

class ListValueEdit : public FilterValueEditor {
    Q_OBJECT
public:
    // The declaration types (described values); Alt+C empties the choice.
    ListValueEdit(const TFilterItem& field, QWidget* parent);
    std::optional<FilterValue> value() const override;
    void setValue(const FilterValue& value) override;
    QComboBox* comboBox() const { return combo_; }

private:
    const TFilterItem& field_;
    QComboBox* combo_;
};

// BETWEEN: two editors of the field's kind.
class RangeValueEdit : public FilterValueEditor {
    Q_OBJECT
public:
    RangeValueEdit(const TFilterItem& field, const QString& dateFormat, QWidget* parent);
    std::optional<FilterValue> value() const override;
    void setValue(const FilterValue& value) override;
    FilterValueEditor* from() const { return from_; }
    FilterValueEditor* to() const { return to_; }

private:
    FilterValueEditor* from_;
    FilterValueEditor* to_;
};

// IN: values separated by ";" (for the declaration types their descriptions or numbers); an
// empty element stays as an empty text, so the value checks can name it.
class ValueListEdit : public FilterValueEditor {
    Q_OBJECT
public:
    ValueListEdit(const TFilterItem& field, const QString& dateFormat, QWidget* parent);
    std::optional<FilterValue> value() const override;
    void setValue(const FilterValue& value) override;
    QLineEdit* lineEdit() const { return edit_; }

private:
    const TFilterItem& field_;
    QString format_;
    QLineEdit* edit_;
};

}  // namespace orvel
