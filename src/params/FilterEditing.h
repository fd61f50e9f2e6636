#pragma once

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

#include "params/FilterEditorModel.h"
#include "params/FilterObject.h"

namespace orvel {

// What the filter editor offers a user, kept apart from its widget: the operators of each field,
// their texts, values typed as text, and the edits of the tree. The widget only shows these.

// An operator as the editor offers it: a stored operator code (0 to 33), or one of the two
// value-less tests, which are stored as "equal"/"not equal" without a value.
namespace op_choice {
inline constexpr int IsBlank = 100;     // "пустое значение": code 0, no value
inline constexpr int IsNotBlank = 101;  // "непустое значение": code 1, no value
}  // namespace op_choice

// The operators offered for conditions on a field, in menu order. Texts compare and match (LIKE);
// numbers and dates compare and take ranges and lists; dates also take the periods; a check box
// is equal or not; the declaration-type list is equal or not, or in a list.
std::vector<int> OperatorChoicesFor(const TFilterItem& field);

// The choice a condition shows: the value-less tests for "equal"/"not equal" without a value.
int OperatorChoiceOf(const FilterCondition& condition);

// The operator's text in the editor (through the interface-text table).
QString OperatorChoiceText(int choice);

// The join's text in the editor: "И", "ИЛИ", "НЕ И", "НЕ ИЛИ".
QString JoinText(FilterJoin join);

// How many value inputs a choice takes.
enum class ValueShape { None, Single, Range, List };
ValueShape ValueShapeOf(int choice);

// Sets the operator of a condition. The value is kept as far as it fits the new operator: a
// single value becomes the first of a range or the one element of a list and back; value-less
// operators drop it.
void ApplyOperatorChoice(FilterCondition& condition, int choice);

// Sets the condition's value and the text shown for it.
void SetConditionValue(FilterCondition& condition, FilterValue value);

// A value typed into a field's editor. Texts stay as typed (lower case for the name fields);
// whole numbers, numbers (with "." or "," and the calculator's arithmetic), dates in the filter's
// date format (an unreadable date is today), True/False, and for the declaration type the entry's
// value or description. Nothing when the text cannot be the field's value.
std::optional<FilterValue> ParseFieldValue(const TFilterItem& field, const QString& text,
                                           const QString& dateFormat, const QDate& today);

// A value of a field as its editor shows it: the description for a listed value, dates in the
// date format, numbers with "." and the check box as "True"/"False"; "NULL" for no value.
QString FieldValueText(const TFilterItem& field, const FilterValue& value,
                       const QString& dateFormat);

// The condition's value as the editor's value column shows it: nothing for value-less operators,
// "a и b" for a range and "a; b; c" for a list.
QString ConditionValueText(const FilterCondition& condition, const QString& dateFormat);

// The calculator: + - * / and brackets over numbers written with "." or ","; blanks and
// thousands separators (non-breaking blanks) are ignored. Nothing when it does not compute.
std::optional<double> EvaluateCalculatorText(const QString& text);

// A position in the tree: the child indexes from the root group down. Empty is the root.
using FilterPath = std::vector<int>;

FilterNode* NodeAt(FilterGroup& root, const FilterPath& path);    // null for the root or outside
FilterGroup* GroupAt(FilterGroup& root, const FilterPath& path);  // the root for an empty path

// A new condition on the field ("пустое значение", shown as NULL) at the end of the group; the
// path of the new node, or nothing when the path is not a group.
std::optional<FilterPath> AddConditionAt(FilterGroup& root, const FilterPath& group,
                                         const TFilterItem* field);
// A new group of the join at the end of the group, holding one condition on the field.
std::optional<FilterPath> AddGroupAt(FilterGroup& root, const FilterPath& group, FilterJoin join,
                                     const TFilterItem* field);
// Removes the node; the root group cannot be removed, only emptied. The path that should be
// current after the removal (a sibling, else the parent).
std::optional<FilterPath> RemoveAt(FilterGroup& root, const FilterPath& path);
// Moves the node one place up (-1) or down (+1) within its group; its new path.
std::optional<FilterPath> MoveWithinGroup(FilterGroup& root, const FilterPath& path, int step);

// Sentence for screen readers: "ИЛИ, 3 условия"; a condition reads "field operator value".
QString GroupSentence(const FilterGroup& group);
QString ConditionSentence(const FilterCondition& condition, const QString& dateFormat);

}  // namespace orvel
