#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace orvel {

// The value editor a filter field offers, as data: the filter editor widget builds its editors from
// these settings.
enum class EditorKind : int {
    Text = 0,
    Date = 1,
    WholeNumber = 2,
    Calculator = 3,
    CheckBox = 4,
    DropDownList = 5,
    DescribedList = 6,
};

// One entry of a list of described values (editor kind 6).
struct DescribedValue {
    QString description;
    QString value;
    bool operator==(const DescribedValue&) const = default;
};

struct EditorSettings {
    EditorKind kind = EditorKind::Text;

    // Text.
    int maxLength = 0;       // 0: no limit
    bool lowerCase = false;  // every input turned into lower case (name fields)

    // Date.
    bool dateOnly = false;
    bool maskedInput = false;
    bool invalidDateIsToday = false;
    bool keepTime = true;
    bool postImmediately = false;
    bool validateOnEnter = false;

    // Whole number.
    int64_t minValue = 0;
    int64_t maxValue = 0;  // min == max == 0: no bounds
    bool spinButtons = true;
    int64_t increment = 1;

    // Calculator.
    bool thousandSeparator = false;

    // Check box.
    bool emptyShowsUnchecked = false;

    // Drop-down and described lists.
    std::vector<DescribedValue> items;
    QString clearKey;  // key sequence that empties the editor, e.g. "Alt+C"

    bool operator==(const EditorSettings&) const = default;
};

// The settings of a fresh editor of the given kind.
EditorSettings MakeEditorSettings(EditorKind kind);

// The kind of value a condition on a field holds.
enum class ValueKind { None, Text, Integer, Boolean, Float, Currency, DateTime, Any };

// The value kind of a catalogue data type code.
ValueKind ValueKindForType(int typeCode);

// One field the filter offers.
class TFilterItem {
public:
    QString Caption;
    QString FieldName;  // the SQL expression conditions are written against
    int ItemId = 0;     // position in Items when it was added
    QString ItemName;   // "FilterItem%d" of ItemId + 1
    EditorSettings Editor;
    orvel::ValueKind ValueKind = orvel::ValueKind::None;
};

using FilterItemList = std::vector<std::unique_ptr<TFilterItem>>;

// Lookups over the items of a filter object.
class TFilterCriteria {
public:
    explicit TFilterCriteria(const FilterItemList* items) : items_(items) {}

    int ItemIdOf(const TFilterItem* item) const;  // -1 when not in the list
    TFilterItem* ItemById(int id) const;
    TFilterItem* ItemByName(const QString& name) const;  // exact comparison
    QString NameOf(const TFilterItem* item) const;

private:
    const FilterItemList* items_;
};

// The fields of one opening of the parameter dialog; the filter editor reads them through the link
// functions below, each by position in Items.
class TFilterObject : public QObject {
    Q_OBJECT
public:
    explicit TFilterObject(QObject* owner = nullptr);
    ~TFilterObject() override;

    TFilterItem* AddFilterField(const QString& caption, const QString& fieldExpression,
                                int typeCode, EditorKind editorKind);

    const FilterItemList& Items() const { return items_; }
    TFilterCriteria& Criteria() { return criteria_; }
    const TFilterCriteria& Criteria() const { return criteria_; }

    int count() const { return static_cast<int>(items_.size()); }
    TFilterItem* item(int index) const;  // null outside the list
    QString caption(int index) const;
    int itemId(int index) const;
    QString itemName(int index) const;
    QString fieldName(int index) const;
    const EditorSettings* editor(int index) const;
    ValueKind valueKind(int index) const;

    // The item whose ItemName equals the name without regard to case (binding of stored
    // conditions), or null.
    TFilterItem* itemByNameNoCase(const QString& name) const;

private:
    FilterItemList items_;
    TFilterCriteria criteria_;
};

}  // namespace orvel
