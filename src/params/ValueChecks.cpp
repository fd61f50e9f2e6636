/*
 * Checks the filter tree's condition values before the dialog confirms. CheckFilterValues posts
 * the pending edit, then CheckGroup walks the groups depth-first, keeping in a path vector the
 * child indexes down to the node being checked, and CheckCondition tests each value. The first
 * failing condition is reported and ends the walk, with its path left in place.
 */
#include "ValueChecks.h"

#include "params/FilterObject.h"
#include "support/Messenger.h"

namespace orvel {

namespace {

QString LikeHelp(const QString& caption) {
    const QString br = QStringLiteral("\r\n");
    return QStringLiteral("\"%1\": неверный формат условия \"(не)содержит\" !").arg(caption) + br +
           br + QStringLiteral("Используйте в значении символ \"%\" :") + br +
           QStringLiteral("товар%    - строка начинается с выражения") + br +
           QStringLiteral("%товар    - строка заканчивается выражением") + br +
           QStringLiteral("%товар% - поиск выражения внутри строки") + br;
}

bool CheckCondition(FilterCondition& c, Messenger& messenger) {
    // No values when empty; each element of a list; a single value only when it has a text.
    std::vector<FilterValue> values;
    // A single value whose text is empty yields no values at all, so an empty condition passes.
    // The empty-value error only comes from a list item or from a value made of blanks only.
    if (c.value.isList())
        values = c.value.items();
    else if (!c.value.isEmpty() && !c.value.toText().isEmpty())
        values.push_back(c.value);

    const QString caption = c.field ? c.field->Caption : QString();
    for (const FilterValue& value : values) {
        const QString text = value.toText().trimmed();
        if (text.isEmpty()) {
            messenger.error(
                QStringLiteral("\"%1\": не может содержать пустых значений !").arg(caption));
            return false;
        }
        if (c.op == filter_op::Like || c.op == filter_op::NotLike) {
            if (!text.contains(QLatin1Char('%'))) {
                messenger.error(LikeHelp(caption));
                return false;
            }
            // The condition's value becomes the lower-cased text. The loop runs over the copies in
            // values, so this assignment does not change what is iterated.
            c.value = FilterValue::text(text.toLower());
        }
    }
    return true;
}

bool CheckGroup(FilterGroup& group, Messenger& messenger, std::vector<int>& path) {
    for (size_t i = 0; i < group.children.size(); ++i) {
        FilterNode& node = group.children[i];
        path.push_back(static_cast<int>(i));
        const bool ok = node.isGroup ? CheckGroup(node.group, messenger, path)
                                     : CheckCondition(node.condition, messenger);
        // Returns before pop_back, so on failure the path still ends with this index. A failing
        // first child of the root's third child leaves {2, 0}.
        if (!ok)
            return false;
        path.pop_back();
    }
    return true;
}

}  // namespace

bool CheckFilterValues(FilterEditorModel& editor, Messenger& messenger) {
    std::vector<int> failing;
    return CheckFilterValues(editor, messenger, failing);
}

bool CheckFilterValues(FilterEditorModel& editor, Messenger& messenger, std::vector<int>& failing) {
    // Posted first so a value still being edited is part of the check.
    editor.postPendingEdit();
    failing.clear();
    if (CheckGroup(editor.root, messenger, failing))
        return true;
    return false;
}

}  // namespace orvel
