#pragma once

#include <vector>

#include "params/FilterEditorModel.h"

namespace orvel {

class Messenger;

// The checks of the dialog's confirm button. Takes over a pending edit, then checks every condition
// group by group, depth-first in order; the first failure is told through the messenger and stops
// the checks (false). A "(не)содержит" value that passes is stored in lower case.
bool CheckFilterValues(FilterEditorModel& editor, Messenger& messenger);

// The same; on failure `failing` holds the path of the failing condition (child indexes from the
// root group down), so the dialog can put the focus on it.
bool CheckFilterValues(FilterEditorModel& editor, Messenger& messenger, std::vector<int>& failing);

}  // namespace orvel
