#pragma once

#include <QString>
#include <QUndoCommand>
#include <QUndoStack>

#include "grid/GridLayout.h"

namespace orvel {

// One design change as the states before and after it: undo and redo put a whole state back, so
// any sequence undone gives the starting definition byte for byte.
class DesignCommand : public QUndoCommand {
public:
    DesignCommand(GridLayout& layout, DesignState before, DesignState after, const QString& text);
    void undo() override;
    void redo() override;

private:
    GridLayout& layout_;
    DesignState before_;
    DesignState after_;
    bool done_ = true;  // the change was made before the command was pushed
};

// The designer's edits with undo: each call runs one change on the layout and, when the state
// changed, pushes it as one command. The stack is cleared when a report is opened, saved or left.
class GridEditor : public FieldColumnToggler {
public:
    explicit GridEditor(GridLayout& layout);

    GridLayout& layout() { return layout_; }
    QUndoStack& stack() { return stack_; }

    // Runs `change` (which returns whether it succeeded) and records what it changed.
    template <class Change>
    bool edit(const QString& text, Change&& change) {
        const DesignState before = layout_.state();
        const bool ok = change();
        record(before, text);
        return ok;
    }

    bool ToggleFieldColumn(const CatalogueEntry& entry, bool add) override;
    bool MoveColumn(int level, int fieldId, int bandRow, int visualPosition);
    bool GroupColumn(int fieldId, int groupPosition);
    bool UngroupColumn(int fieldId, int visualPosition);
    bool ClickSort(int level, int fieldId, bool additive, bool clear);
    bool SetSortOrder(int level, int fieldId, int order);
    bool SetColumnWidth(int level, int fieldId, int width);
    bool SetAlignment(int level, int fieldId, int align);
    bool SetFooterSummary(int level, int fieldId, int kind);
    bool SetGroupFooterSummary(int level, int fieldId, int kind);
    bool SetFooterShown(int level, bool shown);
    bool SetGroupByBoxShown(bool shown);
    bool SetGroupFooters(int mode);
    bool SetLevel1BandWidth(int width);
    bool ResizeLevel1Band(int width);
    bool BestFit(int level, int fieldId = -1);
    bool AddParameter(int fieldId);
    bool RemoveParameter(int position);
    bool MoveParameter(int from, int to);

    // A report opened, saved or left: nothing to undo any more.
    void clear() { stack_.clear(); }

private:
    void record(const DesignState& before, const QString& text);

    GridLayout& layout_;
    QUndoStack stack_;
};

}  // namespace orvel
