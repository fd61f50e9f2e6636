#include "FilterTree.h"

namespace orvel {

bool FilterCondition::valueFitsOperator() const {
    if (IsDatePeriodOperator(op))
        return true;
    if (op < 0 || op > filter_op::kLast)
        return false;
    // The elements of a range or a list are single values; a list inside has no SQL form.
    const auto flat = [this] {
        for (const FilterValue& item : value.items())
            if (item.isList())
                return false;
        return true;
    };
    if (IsRangeOperator(op))
        return value.isList() && value.items().size() == 2 && flat();
    if (IsListOperator(op))
        return !value.isList() || (!value.items().empty() && flat());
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
