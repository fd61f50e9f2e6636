#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "definitions/ReportLibrary.h"
#include "ui/reportlist/ReportListMenu.h"

class QComboBox;
class QMenu;
class QToolBar;

namespace orvel {

class Messenger;
class ReportListView;

// The report list pane `pnlReportList` of the main window's page "Отчеты": a tool bar with the
// grouping box `ReportListCombo` (" по наименованию" / " по расписанию" / " по типу") and room for
// the window's list-look button, and the list `nbReportList` (ReportListView) over the library
// model (ReportList).
//
// How the window wires it:
// - setContextActions() with the registry's five commands; their triggers stay the window's:
//   connect the rename and delete commands to renameSelected() and deleteSelected(), the run
//   command to RunSelectedReport (which asks SelectedReportFile()), the others to their dialogs.
//   Until then the pane uses actions of its own that emit the request signals.
// - runRequested() fires on a click (or Enter) on an enabled entry while run mode is off, and when
//   a recent report is opened; during a build clicks only select.
// - setGroupingMode() restores `ReportListGroups` without a rebuild; call RebuildReportList() when
//   the window is filled. A choice in the grouping box rebuilds at once and emits
//   groupingModeChanged().
// - listRebuilt(count) after every rebuild: refresh the status panel with ReportCountText(count).
// - setLook(17/18) and setHintsShown() from the list-look commands (settings
//   `ReportListViewStyle`, `ReportListHint`).
class ReportListPane : public QWidget {
    Q_OBJECT
public:
    // The rename box: caption, prompt (the current name); the typed text, or nothing on cancel.
    using InputBox = std::function<std::optional<QString>(QWidget* parent, const QString& caption,
                                                          const QString& prompt)>;

    explicit ReportListPane(const QString& libraryFolder, QWidget* parent = nullptr);
    ~ReportListPane() override;

    ReportList& list() { return list_; }
    const ReportList& list() const { return list_; }
    ReportListView* view() const { return view_; }
    QToolBar* toolBar() const { return toolBar_; }
    QComboBox* groupingBox() const { return combo_; }
    QMenu* contextMenu() const { return menu_; }

    void setContextActions(const ReportListActions& actions);
    const ReportListActions& contextActions() const { return actions_; }
    // Messages of rename and delete; a message box over the pane unless set.
    void setMessenger(Messenger* messenger);
    // The rename box; a QInputDialog unless set.
    void setInputBox(InputBox box) { inputBox_ = std::move(box); }

    int groupingMode() const { return list_.mode(); }
    void setGroupingMode(int mode);

    // Scans the folder and redraws; the selected report (or the active group) stays selected.
    void RebuildReportList();

    int look() const;
    void setLook(int look);
    bool hintsShown() const;
    void setHintsShown(bool shown);
    bool runMode() const;
    void setRunMode(bool on);

    // The selected report's file; empty when nothing is selected or the file is gone (its entry
    // is then disabled).
    QString SelectedReportFile();
    // Whether an entry is under the mouse pointer (the rule of "Перименовать"); while the menu
    // opened at an entry is open, that entry counts as under the pointer.
    bool hasEntryUnderPointer() const;
    int itemCount() const { return list_.itemCount(); }
    // "Отчеты : %d" for the first status panel.
    static QString ReportCountText(int count);
    QString countText() const { return ReportCountText(itemCount()); }

    // Selects the first entry with the caption (its group becomes the active one and opens).
    bool selectEntryByCaption(const QString& caption);
    // A click on an entry of the recent reports: the entry without ".xml" is selected by caption
    // and clicked, so it runs unless run mode is on. False when no entry has that caption.
    bool openRecentReport(const QString& recentEntry);

public slots:
    // The rename box, then the library's rename; the list is rebuilt when the file moved.
    void renameSelected();
    // The confirmation, then the library's delete; the list is rebuilt when the file went.
    void deleteSelected();
    // The context menu at a screen position; `atEntry` is whether it belongs to the entry under
    // the pointer (a right press) or to the selected entry (keys).
    void showContextMenu(const QPoint& globalPos, bool atEntry);

signals:
    void runRequested();
    void editRequested();
    void propertiesRequested();
    void selectionChanged();
    void entryUnderPointerChanged(bool underPointer);
    void listRebuilt(int count);
    void groupingModeChanged(int mode);

private:
    void onEntryClicked();
    void syncCombo();
    void afterFileCommand(bool changed);

    ReportList list_;
    ReportListView* view_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QComboBox* combo_ = nullptr;
    QMenu* menu_ = nullptr;
    ReportListActions ownActions_;
    ReportListActions actions_;
    std::unique_ptr<Messenger> ownMessenger_;
    Messenger* messenger_ = nullptr;
    InputBox inputBox_;
    bool menuAtEntry_ = false;
};

}  // namespace orvel
