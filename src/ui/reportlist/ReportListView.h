#pragma once

#include <QTreeWidget>

namespace orvel {

class ReportList;

// The list looks of the report list and the field list (settings `ReportListViewStyle`,
// `FieldsListViewStyle`).
namespace listlook {
inline constexpr int kTabs = 17;  // "Список как закладки": one group open at a time
inline constexpr int kGroups = 18;  // "Список как группы": every group open, each can fold
}  // namespace listlook

// The report list `nbReportList`: the groups and entries of a ReportList model drawn as group
// headers with their entries below. The model holds the selection; this view shows it and turns
// mouse and keys into model changes and signals:
// - any press over a group (its header or an entry) makes that group the active one;
// - a right press on an enabled entry selects it and asks for the context menu at the pointer;
// - a left click on an enabled entry (press and release on it) selects it and emits entryClicked;
//   Enter does the same for the current entry; the Menu key and Shift+F10 ask for the menu at it;
// - while run mode is on, presses do not change the active group and open no menu; clicks still
//   select (the pane then does not run).
// Items: a group is a top-level item, an entry its child; both carry their caption as text (the
// accessible name) and an entry its description as accessible description.
class ReportListView : public QTreeWidget {
    Q_OBJECT
public:
    explicit ReportListView(ReportList& model, QWidget* parent = nullptr);

    // Rebuilds the items from the model: groups, entries, enabled states and the selection.
    void refresh();
    // Shows the model's selection (opening its group and scrolling to it) and enabled states
    // without rebuilding the items.
    void syncSelection();
    // Shows the model's enabled states only; nothing moves.
    void syncEnabled();

    int look() const { return look_; }
    // 17 or 18; other values count as 18. Redraws once.
    void setLook(int look);

    // "Описание отчетов": an entry's description shows as its tool tip only while this is on.
    bool hintsShown() const { return hintsShown_; }
    void setHintsShown(bool shown);

    bool runMode() const { return runMode_; }
    void setRunMode(bool on) { runMode_ = on; }

    // Whether the mouse pointer is over an entry (not a group header) right now.
    bool hasEntryUnderPointer() const { return entryUnderPointer_; }

    // The item of a model entry or group, or nullptr.
    QTreeWidgetItem* entryItem(int group, int item) const;
    QTreeWidgetItem* groupItem(int group) const;
    // Model coordinates of an item: group, and entry index or -1 for a group header.
    static int groupOf(const QTreeWidgetItem* item);
    static int entryOf(const QTreeWidgetItem* item);

    // Opens the group and, in look 17, closes the others.
    void openGroup(int group);

signals:
    void entryClicked();
    void contextMenuWanted(const QPoint& globalPos, bool atEntry);
    void selectionChanged();
    void entryUnderPointerChanged(bool underPointer);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void activateGroup(int group);
    void setEntryUnderPointer(bool under);
    void applyHints();

    ReportList& model_;
    int look_ = listlook::kGroups;
    bool hintsShown_ = false;
    bool runMode_ = false;
    bool entryUnderPointer_ = false;
    bool syncing_ = false;
    QTreeWidgetItem* pressedEntry_ = nullptr;
};

}  // namespace orvel
