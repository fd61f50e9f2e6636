#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace orvel {

class Messenger;

// The library folder: the program's folder followed by "Reports/" (always with the trailing
// separator). Created, with missing parents, when asked for and missing.
QString ReportLibraryFolder();
QString ReportLibraryFolderIn(const QString& programFolder);

// Grouping modes of the report list (its mode selector's item index, setting `ReportListGroups`).
namespace listmode {
inline constexpr int kByName = 0;
inline constexpr int kByFrequency = 1;
inline constexpr int kByKind = 2;
}  // namespace listmode

// The mode selector's items, the group captions and their lookups; keys out of range get
// "Прочие отчеты".
QStringList ReportListModeNames();
QString KindGroupCaption(int kind);
QString FrequencyGroupCaption(int freq);
inline const QString kAllReportsCaption = QStringLiteral("Все отчеты");

// The report files of the folder: "*.xml" in any letter case, files only (hidden ones too), no
// sub-folders; full paths ordered by file name without regard to case.
QStringList ScanReportFiles(const QString& folder);

// The caption of a report file: its file name with every ".xml", in any letter case, removed.
QString ReportCaption(const QString& fileName);

// The file of a caption in the folder: folder + trimmed caption + ".xml"; when that name does not
// exist, a file of the folder whose name matches it without regard to case (as the Windows file
// system finds "A.XML" for "A.xml"). Empty when there is none.
QString ResolveReportFile(const QString& folder, const QString& caption);

// Whether a typed name can become a report file of the library: not empty, not "." or "..", and
// without path separators, control characters or the characters Windows refuses in file names
// (: * ? " < > |), so that a library stays readable on every system the program runs on.
bool IsValidReportName(const QString& name);

struct ReportListItem {
    QString caption;
    QString hint;  // the report's description
    bool enabled = true;
};

struct ReportListGroup {
    QString caption;
    std::vector<ReportListItem> items;
    bool expanded = true;
    bool expandButton = true;  // the single group of mode 0 has none
    bool stretch = true;       // ... and does not take the rest of the height
};

// The report list of the main window as a model: the scan, grouping, ordering, the selection and
// the file commands. The window draws it and asks the user; this class does the rest.
class ReportList {
public:
    explicit ReportList(QString folder);

    const QString& folder() const { return folder_; }
    int mode() const { return mode_; }
    // Modes outside 0 to 2 count as 0. The caller rebuilds when the window is shown.
    void setMode(int mode) {
        mode_ = mode >= listmode::kByName && mode <= listmode::kByKind ? mode : listmode::kByName;
    }

    // Scans the folder and rebuilds groups and items. An empty folder leaves the groups in place,
    // empty, and switches the mode to 0.
    void RebuildReportList();
    // The same, then the report selected before is selected again (in the first group showing
    // it), or else the group active before, found by its caption, is made active again.
    void RebuildKeepingSelection();

    const std::vector<ReportListGroup>& groups() const { return groups_; }
    int itemCount() const;  // "Отчеты : %d"

    // Selection: the selected item of the active group.
    int activeGroup() const { return activeGroup_; }
    int selectedItem() const { return selectedItem_; }
    void setActiveGroup(int group);
    void select(int group, int item);
    void clearSelection();
    // The selected item, or nullptr.
    const ReportListItem* selectedEntry() const;
    // Selects the first item, in the first group showing one, whose caption is `caption`.
    bool selectByCaption(const QString& caption);

    // The selected report's file; empty when nothing is selected or the file is gone, in which
    // case the item is disabled.
    QString SelectedReportFile();

    // Rename with the text typed into the rename box: every ".xml" removed, blanks trimmed. A name
    // already taken changes nothing and says nothing; a move the file system refuses (a read-only
    // folder, a full disk) changes nothing and says so, naming the file. A missing file disables
    // its item and shows "Файл не существует !". True when the file was moved.
    bool renameSelected(const QString& entry, Messenger& messenger);

    // Delete after the confirmation; a missing file disables its item as rename does, a deletion
    // the file system refuses keeps the item and says so, naming the file. True when the file was
    // deleted.
    bool deleteSelected(Messenger& messenger);

private:
    ReportListItem* selected();
    ReportListGroup* activeGroupPtr();
    void disableSelectedMissing(const QString& path, Messenger& messenger);

    QString folder_;
    int mode_ = listmode::kByName;
    std::vector<ReportListGroup> groups_;
    int activeGroup_ = -1;
    int selectedItem_ = -1;
};

// "<path>\r\nФайл не существует !\r\nДействие отменено."
QString MissingReportFileText(const QString& path);

}  // namespace orvel
