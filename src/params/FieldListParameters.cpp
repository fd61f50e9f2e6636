/*
 * Adapts the designer's FieldList to the ParameterFieldList interface used by the parameter
 * commands. Reads of the selection first check the active group index against the group count,
 * then validate the selected link, and give nothing or an empty caption when either check fails.
 * The parameters group is always addressed by its tag, while the selection and removal work on
 * whichever group is active. MoveReportParameter moves a link inside the parameters group and then
 * resets the stored parameter string through ParametersReordered.
 */
#include "FieldListParameters.h"

#include <algorithm>

#include "data/FieldList.h"

namespace orvel {

// Checked at compile time so the tag used on the list and the one the parameter code expects
// cannot drift apart.
static_assert(kParamsGroupTag == kParameterGroupTag);

// Nothing when no group is active (a negative index) or the index is beyond the groups.
std::optional<int> FieldListParameters::activeGroupTag() const {
    const int active = list_.activeGroup();
    if (active < 0 || active >= static_cast<int>(list_.groups().size()))
        return std::nullopt;
    return list_.groups()[active].tag;
}

bool FieldListParameters::hasParameterGroup() const {
    // A negative index from FieldPanelGroup is taken to mean the list has no parameters group.
    return list_.FieldPanelGroup(kParamsGroupTag) >= 0;
}

int FieldListParameters::parameterCount() const {
    return static_cast<int>(list_.groupIds(kParamsGroupTag).size());
}

std::optional<int> FieldListParameters::selectedItemId() const {
    const int active = list_.activeGroup();
    if (active < 0 || active >= static_cast<int>(list_.groups().size()))
        return std::nullopt;
    // The selection is the active group's selectedLink paired with the group index; isValid guards
    // a missing or stale selection.
    const FieldLinkRef link{active, list_.groups()[active].selectedLink};
    if (!list_.isValid(link))
        return std::nullopt;
    return list_.item(link).id;
}

QString FieldListParameters::selectedItemCaption() const {
    const int active = list_.activeGroup();
    if (active < 0 || active >= static_cast<int>(list_.groups().size()))
        return {};
    const FieldLinkRef link{active, list_.groups()[active].selectedLink};
    return list_.isValid(link) ? list_.item(link).caption : QString();
}

// The ids are copied and scanned linearly.
bool FieldListParameters::parameterGroupHolds(int id) const {
    const std::vector<int> ids = list_.groupIds(kParamsGroupTag);
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void FieldListParameters::appendParameter(int id) {
    list_.addLink(kParamsGroupTag, id);
}

// Works on the active group, whichever it is; does nothing without an active group or a valid
// selection.
void FieldListParameters::removeSelectedLink() {
    const std::optional<int> tag = activeGroupTag();
    const std::optional<int> id = selectedItemId();
    if (tag && id)
        list_.removeLink(*tag, *id);
}

// ParametersReordered runs only after moveLink succeeds, so a failed move leaves paramString and
// the messenger untouched.
bool MoveReportParameter(FieldList& list, int from, int to, QString& paramString,
                         Messenger& messenger) {
    if (!list.moveLink(kParamsGroupTag, from, to))
        return false;
    ParametersReordered(paramString, messenger);
    return true;
}

}  // namespace orvel
