#pragma once

#include <QString>
#include <vector>

#include "params/FilterValue.h"

namespace orvel {

class TFilterItem;

// Join operators of a group, as stored.
enum class FilterJoin : int { And = 0, Or = 1, NotAnd = 2, NotOr = 3 };

// Operator codes of a condition, as stored (0 to 33).
namespace filter_op {
enum : int {
    Equal = 0,
    NotEqual = 1,
    Less = 2,
    LessEqual = 3,
    Greater = 4,
    GreaterEqual = 5,
    Like = 6,
    NotLike = 7,
    Between = 8,
    NotBetween = 9,
    InList = 10,
    NotInList = 11,
    Yesterday = 12,
    Today = 13,
    Tomorrow = 14,
    Last7Days = 15,
    LastWeek = 16,
    Last14Days = 17,
    LastTwoWeeks = 18,
    Last30Days = 19,
    LastMonth = 20,
    LastYear = 21,
    InPast = 22,
    ThisWeek = 23,
    ThisMonth = 24,
    ThisYear = 25,
    Next7Days = 26,
    NextWeek = 27,
    Next14Days = 28,
    NextTwoWeeks = 29,
    Next30Days = 30,
    NextMonth = 31,
    NextYear = 32,
    InFuture = 33,
};
constexpr int kLast = InFuture;
}  // namespace filter_op

inline bool IsDatePeriodOperator(int op) {
    return op >= filter_op::Yesterday && op <= filter_op::InFuture;
}
inline bool IsRangeOperator(int op) {
    return op == filter_op::Between || op == filter_op::NotBetween;
}
inline bool IsListOperator(int op) {
    return op == filter_op::InList || op == filter_op::NotInList;
}

// A condition: the field it is on, the operator, the value (empty, one value or a list) and what
// the editor shows for the value.
struct FilterCondition {
    const TFilterItem* field = nullptr;
    int op = filter_op::Equal;
    FilterValue value;
    QString displayText;

    // Code 0 or 6 without a value: "is blank"; code 1 or 7 without a value: "is not blank".
    bool isBlankTest() const {
        return value.isEmpty() && (op == filter_op::Equal || op == filter_op::Like);
    }
    bool isNotBlankTest() const {
        return value.isEmpty() && (op == filter_op::NotEqual || op == filter_op::NotLike);
    }
    // Whether the value has the shape the operator needs (two values for a range, at least one for
    // a list, no list elsewhere). Period operators take any value and ignore it.
    bool valueFitsOperator() const;

    bool operator==(const FilterCondition&) const = default;
};

struct FilterNode;

struct FilterGroup {
    FilterJoin join = FilterJoin::And;
    std::vector<FilterNode> children;

    void clear();  // no children, AND
    void addCondition(FilterCondition condition);
    FilterGroup& addGroup(FilterJoin join);
    bool operator==(const FilterGroup&) const;
};

// A child of a group: a condition or a group.
struct FilterNode {
    bool isGroup = false;
    FilterCondition condition;
    FilterGroup group;

    bool operator==(const FilterNode&) const = default;
};

inline void FilterGroup::clear() {
    join = FilterJoin::And;
    children.clear();
}

inline bool FilterGroup::operator==(const FilterGroup& o) const {
    return join == o.join && children == o.children;
}

}  // namespace orvel
