/*
 * Decides when the rename command is shown, and refills the report list's context menu in one
 * fixed order, leaving out null actions but adding both separators every time.
 */
#include "ReportListMenu.h"

#include <QMenu>

namespace orvel {

bool ReportRenameVisible(int itemCount, bool entryUnderPointer) {
    return itemCount > 0 && entryUnderPointer;
}

void FillReportMenu(QMenu& menu, const ReportListActions& actions) {
    menu.clear();
    auto add = [&menu](QAction* action) {
        if (action)
            menu.addAction(action);
    };
    add(actions.run);
    menu.addSeparator();
    add(actions.edit);
    add(actions.rename);
    add(actions.remove);
    menu.addSeparator();
    add(actions.properties);
}

}  // namespace orvel
