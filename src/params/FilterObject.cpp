/*
 * Builds the field list of a filter object and answers lookups on it. AddFilterField appends an
 * item whose ItemId is the list length at that moment and whose ItemName is derived from that id,
 * with editor settings from MakeEditorSettings and a value kind from ValueKindForType. The index
 * accessors give empty or sentinel results outside the list. TFilterCriteria searches the same
 * vector by pointer, id or exact name, while itemByNameNoCase matches the name without regard to
 * case.
 */
#include "FilterObject.h"

namespace orvel {

// Starts from EditorSettings' member defaults and overrides only the fields of the chosen kind;
// the two list kinds keep every default, so their items and clear key start empty.
EditorSettings MakeEditorSettings(EditorKind kind) {
    EditorSettings s;
    s.kind = kind;
    switch (kind) {
        case EditorKind::Text:
            s.maxLength = 100;
            break;
        case EditorKind::Date:
            s.dateOnly = true;
            s.maskedInput = true;
            s.invalidDateIsToday = true;
            s.keepTime = false;
            s.postImmediately = true;
            s.validateOnEnter = true;
            break;
        case EditorKind::WholeNumber:
            s.minValue = 0;
            // With a minimum of 0, this upper bound of the int32 maximum means the pair is never
            // the 0/0 "no bounds" case.
            s.maxValue = 2147483647;
            s.spinButtons = false;
            s.increment = 0;
            break;
        case EditorKind::Calculator:
            s.thousandSeparator = true;
            break;
        case EditorKind::CheckBox:
            s.emptyShowsUnchecked = true;
            break;
        case EditorKind::DropDownList:
        case EditorKind::DescribedList:
            break;
    }
    return s;
}

// Codes without a case, for example 8 or 10, map to None.
ValueKind ValueKindForType(int typeCode) {
    switch (typeCode) {
        case 1:
            return ValueKind::Text;
        case 2:
        case 3:
        case 4:
            return ValueKind::Integer;
        case 5:
            return ValueKind::Boolean;
        case 6:
            return ValueKind::Float;
        case 7:
            return ValueKind::Currency;
        case 9:
        case 11:
            return ValueKind::DateTime;
        case 32:
            return ValueKind::Any;
        default:
            return ValueKind::None;
    }
}

// Linear search by pointer, so a null or foreign item yields -1.
int TFilterCriteria::ItemIdOf(const TFilterItem* item) const {
    for (const auto& it : *items_)
        if (it.get() == item)
            return it->ItemId;
    return -1;
}

// Returns the first item carrying the id, or null.
TFilterItem* TFilterCriteria::ItemById(int id) const {
    for (const auto& it : *items_)
        if (it->ItemId == id)
            return it.get();
    return nullptr;
}

TFilterItem* TFilterCriteria::ItemByName(const QString& name) const {
    for (const auto& it : *items_)
        if (it->ItemName == name)
            return it.get();
    return nullptr;
}

QString TFilterCriteria::NameOf(const TFilterItem* item) const {
    return item ? item->ItemName : QString();
}

// criteria_ holds the address of this object's own items_, so it sees every field added later.
TFilterObject::TFilterObject(QObject* owner) : QObject(owner), criteria_(&items_) {}

TFilterObject::~TFilterObject() = default;

TFilterItem* TFilterObject::AddFilterField(const QString& caption, const QString& fieldExpression,
                                           int typeCode, EditorKind editorKind) {
    auto item = std::make_unique<TFilterItem>();
    item->Caption = caption;
    item->FieldName = fieldExpression;
    // The id is the count before the push: the first field gets 0 and "FilterItem1", the third
    // gets 2 and "FilterItem3".
    item->ItemId = count();
    item->ItemName = QStringLiteral("FilterItem%1").arg(item->ItemId + 1);
    item->Editor = MakeEditorSettings(editorKind);
    item->ValueKind = ValueKindForType(typeCode);
    items_.push_back(std::move(item));
    // Items live behind unique_ptr, so the returned pointer keeps its address when the vector
    // grows.
    return items_.back().get();
}

// Index -1 or count() gives null; the accessors below turn that into an empty string, -1, nullptr
// or None.
TFilterItem* TFilterObject::item(int index) const {
    return index >= 0 && index < count() ? items_[index].get() : nullptr;
}

QString TFilterObject::caption(int index) const {
    const TFilterItem* it = item(index);
    return it ? it->Caption : QString();
}

int TFilterObject::itemId(int index) const {
    const TFilterItem* it = item(index);
    return it ? it->ItemId : -1;
}

QString TFilterObject::itemName(int index) const {
    const TFilterItem* it = item(index);
    return it ? it->ItemName : QString();
}

QString TFilterObject::fieldName(int index) const {
    const TFilterItem* it = item(index);
    return it ? it->FieldName : QString();
}

const EditorSettings* TFilterObject::editor(int index) const {
    const TFilterItem* it = item(index);
    return it ? &it->Editor : nullptr;
}

ValueKind TFilterObject::valueKind(int index) const {
    const TFilterItem* it = item(index);
    return it ? it->ValueKind : ValueKind::None;
}

// "filteritem2" finds "FilterItem2"; the first match wins.
TFilterItem* TFilterObject::itemByNameNoCase(const QString& name) const {
    for (const auto& it : items_)
        if (it->ItemName.compare(name, Qt::CaseInsensitive) == 0)
            return it.get();
    return nullptr;
}

}  // namespace orvel
