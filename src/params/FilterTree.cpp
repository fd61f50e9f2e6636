#include "FilterTree.h"

namespace orvel {

bool FilterCondition::valueFitsOperator() const {
    if (IsDatePeriodOperator(op))
        return true;
    if (op < 0 || op > filter_op::kLast)
        return false;
    if (IsRangeOperator(op))
        return value.isList() && value.items().size() == 2;
    if (IsListOperator(op))
        return !value.isList() || !value.items().empty();
    return !value.isList();
}

void FilterGroup::addCondition(FilterCondition condition) {
    FilterNode node;
    node.condition = std::move(condition);
    children.push_back(std::move(node));
}

FilterGroup& FilterGroup::addGroup(FilterJoin join) {
    FilterNode node;
    node.isGroup = true;
    node.group.join = join;
    children.push_back(std::move(node));
    return children.back().group;
}

}  // namespace orvel
