#pragma once

class QAction;
class QMenu;

namespace orvel {

// The commands of the report list's context menu. The main window's command registry owns them
// (`acReportPreview`, `acReportEdit`, `acReportRename`, `acReportDelete` and the properties
// command); the pane only shows them.
struct ReportListActions {
    QAction* run = nullptr;         // "Выполнить"
    QAction* edit = nullptr;        // "Редактировать"
    QAction* rename = nullptr;      // "Перименовать"
    QAction* remove = nullptr;      // "Удалить"
    QAction* properties = nullptr;  // "Свойства отчета"
};

// "Перименовать" is visible only while the list has entries and an entry is under the pointer
// (or the menu was opened from the keyboard on the selected entry).
bool ReportRenameVisible(int itemCount, bool entryUnderPointer);

// The menu in its order: run; then, separated, edit, rename, delete; then, separated, the
// properties. Missing actions are left out.
void FillReportMenu(QMenu& menu, const ReportListActions& actions);

}  // namespace orvel
