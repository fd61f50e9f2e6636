// The user's edits of the layout: columns switched on and off, moved, grouped, sorted, sized and
// summed, the panels, and the report's parameter list.
#include <algorithm>

#include "grid/GridLayout.h"

namespace orvel {

namespace {

// Moves element `from` of a vector to index `to` (clamped), keeping the others' order.
template <class T>
void MoveElement(std::vector<T>& v, int from, int to) {
    // An out-of-range source is ignored; `to` is clamped after the erase, so it counts in the
    // shortened vector. Example: {a, b, c, d}, from 0 to 2: erasing gives {b, c, d}, inserting at
    // 2 gives {b, c, a, d}.
    if (from < 0 || from >= int(v.size()))
        return;
    T item = std::move(v[from]);
    v.erase(v.begin() + from);
    to = std::clamp(to, 0, int(v.size()));
    v.insert(v.begin() + to, std::move(item));
}

// Puts column `index` before the visible column now shown at `visualPosition` (the others'
// visible order unchanged), or after the last visible one.
void PlaceAtVisualPosition(GridView& v, int index, int visualPosition) {
    // The column is taken out first so that the visible indexes refer to the vector without it;
    // `index` must be valid. Example: A, B (hidden), C, D with A moved to visual 1: after the
    // erase shown is [1, 2] (C, D), so A goes in at 2, giving B, C, A, D and the visible order C,
    // A, D.
    GridColumn moved = v.columns[index];
    v.columns.erase(v.columns.begin() + index);
    const std::vector<int> shown = v.visibleColumns();
    int at;
    if (visualPosition >= 0 && visualPosition < int(shown.size()))
        at = shown[visualPosition];
    else
        at = shown.empty() ? int(v.columns.size()) : shown.back() + 1;
    v.columns.insert(v.columns.begin() + at, moved);
}

}  // namespace

bool GridLayout::refuse(const QString& text) {
    // Returns false so that a check can end with return refuse(...).
    messenger_.show(caption::kError, text, MessageIcon::Error);
    return false;
}

void GridLayout::warn(const QString& text) {
    messenger_.show(caption::kAttention, text, MessageIcon::Warning);
}

int GridLayout::chooseLevel(const CatalogueEntry& entry) const {
    // Reports that are not detailed, and the table tableid::kDecl, always stay on level 1.
    if (state_.reportKind != reportkind::kDetailed || entry.tid == tableid::kDecl)
        return 1;
    // A sub-detail table goes to level 3 only when that level exists: a column on a level that is
    // not linked would never be saved.
    if ((entry.tid == 6 || entry.tid == 7) && subDetailLinked())
        return 3;
    return 2;
}

// Group indexes are renumbered from 0 on each level in the order groupingColumns() lists them,
// closing the gap a removed or ungrouped column leaves.
void GridLayout::renumberGroups() {
    GridView& v = view(1);
    int n = 0;
    for (int i : v.groupingColumns())
        v.columns[i].groupIndex = n++;
    for (int level = 2; level <= 3; ++level) {
        GridView& lower = view(level);
        int m = 0;
        for (int i : lower.groupingColumns())
            lower.columns[i].groupIndex = m++;
    }
}

int GridLayout::ContentWidth(int level, const GridColumn& column) const {
    auto measure = [&](const QString& text) {
        return measure_ ? measure_(text) : int(text.size()) * 7;
    };
    // Caption width plus 16, then each sample cell's text plus 8, never below the minimum. Example
    // without a measure callback (7 per character): a caption of 5 characters gives 51, a cell of
    // 8 characters 64, and a minimum of 70 makes it 70.
    int width = measure(column.caption) + 16;
    if (const RowSet* rows = samples_[level - 1]) {
        const int field = rows->columnIndex(column.dataField);
        if (field >= 0) {
            for (int r = 0; r < rows->rowCount(); ++r)
                width =
                    std::max(width, measure(CellText(rows->value(r, field), column.fieldType)) + 8);
        }
    }
    return std::max(width, column.minWidth);
}

void GridLayout::fitLevel(int level) {
    // Hidden grouping columns are sized too.
    for (GridColumn& c : view(level).columns)
        c.width = ContentWidth(level, c);
}

bool GridLayout::ToggleFieldColumn(const CatalogueEntry& entry, bool add) {
    if (entry.tname.isEmpty() || entry.fldname.isEmpty())
        return false;
    const int level = chooseLevel(entry);
    // The checks run in order: a lower level needs a master column, and the last column of a level
    // cannot go while the level below it has columns.
    if (add && level > 1 && view(1).columns.empty())
        return refuse(gridmessage::kNoMasterRecord);
    if (!add && level == 1 && columnCount(1) == 1 && columnCount(2) > 0)
        return refuse(gridmessage::kMasterHasDetails);
    if (!add && level == 2 && subDetailLinked() && columnCount(2) == 1 && columnCount(3) > 0)
        return refuse(gridmessage::kMasterHasDetails);
    GridView& v = view(level);
    // Levels 2 and 3 take the entry's table caption and id as soon as the level is chosen, before
    // the width and duplicate checks.
    if (level > 1) {
        v.tableCaption = entry.tcapt;
        v.tableId = entry.tid;
    }
    // The width check runs before the duplicate check and ends the call with a refit, without
    // adding the column.
    if (add && v.visibleWidth() - 2 > gridWidth_) {
        warn(gridmessage::kWidthExceeded);
        fitLevel(level);
        if (layoutPage_)
            applyBandWidthRule();
        notify();
        return false;
    }
    int existing = -1;
    // When several columns show the same field, the last one is found.
    for (size_t i = 0; i < v.columns.size(); ++i) {
        if (v.columns[i].dataField == entry.fldname)
            existing = int(i);
    }
    // Adding a shown field or removing an absent one refits and notifies but reports no change.
    if ((add && existing >= 0) || (!add && existing < 0)) {
        fitLevel(level);
        notify();
        return false;
    }
    if (add) {
        AppendColumn(level, entry);
    } else {
        v.columns.erase(v.columns.begin() + existing);
        renumberGroups();
    }
    // A failed fetch is told by the fetch itself and leaves the column change in place, so the
    // field's mark keeps following the column.
    if (fetch_)
        fetch_();
    // Widths are fitted after the fetch so that they take in the new sample rows.
    fitLevel(level);
    syncFieldList();
    notify();
    // Listeners hear of the level only after the field list sync and notify are done.
    if (toggled_)
        toggled_(level);
    return true;
}

void GridLayout::HeaderClicked(int level, int fieldId, int bandRow) {
    const GridView& v = view(level);
    const std::vector<int> shown = v.visibleColumns();
    const int index = v.columnIndex(fieldId);
    const auto it = std::find(shown.begin(), shown.end(), index);
    // The visual position counts visible columns only; -1 when the column is hidden or unknown.
    remembered_ = HeaderPosition{level, bandRow, it == shown.end() ? -1 : int(it - shown.begin())};
}

bool GridLayout::MoveColumn(int level, int fieldId, int bandRow, int visualPosition) {
    GridView& v = view(level);
    const int index = v.columnIndex(fieldId);
    if (index < 0 || !v.columns[index].visible())
        return false;
    // A move into another band row of the level last clicked is refused.
    if (remembered_.level == level && bandRow != remembered_.bandRow)
        return false;  // put back where its header was last clicked
    // Comparing with the copy makes a drop in the same place return false without notifying.
    const std::vector<GridColumn> before = v.columns;
    PlaceAtVisualPosition(v, index, visualPosition);
    if (v.columns == before)
        return false;
    notify();
    return true;
}

bool GridLayout::GroupColumn(int fieldId, int groupPosition) {
    GridView& v = view(1);
    const int index = v.columnIndex(fieldId);
    // Only level-1 groupable columns group, and never while level 2 is linked.
    if (index < 0 || !v.columns[index].groupable || detailLinked())
        return false;
    const std::vector<GridColumn> before = v.columns;
    // The moved column is taken out of the grouping list and put back at the clamped position, so
    // regrouping reorders and a new column is inserted. Example: groups [4, 7], column 2 at
    // position 1 gives [4, 2, 7] with indexes 0, 1, 2.
    std::vector<int> groups = v.groupingColumns();
    std::erase(groups, index);
    groupPosition = std::clamp(groupPosition, 0, int(groups.size()));
    groups.insert(groups.begin() + groupPosition, index);
    for (size_t g = 0; g < groups.size(); ++g)
        v.columns[groups[g]].groupIndex = int(g);
    GridColumn& moved = v.columns[index];
    // An unsorted column starts ascending, one position past the highest sort position in the
    // view.
    if (moved.sortOrder == 0) {
        moved.sortOrder = 1;  // groups are shown in ascending order
        int next = 0;
        for (const GridColumn& c : v.columns)
            next = std::max(next, c.sortPosition + 1);
        moved.sortPosition = next;
    }
    // The limit is checked after the insert, so the column that gives way becomes visible again.
    if (int(groups.size()) > kMaxGroupingColumns) {
        // The first grouping column (the second, when the moved one is first) gives way and takes
        // the moved column's place in the column order.
        const int giveWay = groups[0] == index ? groups[1] : groups[0];
        v.columns[giveWay].groupIndex = -1;
        renumberGroups();
        MoveElement(v.columns, giveWay, index);
    } else {
        // Moves the column to the vector position equal to its new group index.
        MoveElement(v.columns, index, v.columns[index].groupIndex);
    }
    if (v.columns == before)
        return false;
    notify();
    return true;
}

bool GridLayout::UngroupColumn(int fieldId, int visualPosition) {
    GridView& v = view(1);
    const int index = v.columnIndex(fieldId);
    // Only hidden (grouping) columns can be ungrouped; the column keeps its sort order.
    if (index < 0 || v.columns[index].visible())
        return false;
    v.columns[index].groupIndex = -1;
    renumberGroups();
    PlaceAtVisualPosition(v, index, visualPosition);
    notify();
    return true;
}

bool GridLayout::ClickSort(int level, int fieldId, bool additive, bool clear) {
    GridView& v = view(level);
    GridColumn* c = v.column(fieldId);
    if (!c || !c->sortable)
        return false;
    const std::vector<GridColumn> before = v.columns;
    if (clear) {
        c->sortOrder = 0;
        c->sortPosition = -1;
    } else {
        // Ascending turns descending; descending or none turns ascending.
        const int order = c->sortOrder == 1 ? 2 : 1;
        if (!additive) {
            for (GridColumn& other : v.columns) {
                // Hidden grouping columns keep their sort order.
                if (other.visible() && other.fieldId != fieldId) {
                    other.sortOrder = 0;
                    other.sortPosition = -1;
                }
            }
        }
        // A column already sorted keeps its precedence; a new one goes after all others, e.g.
        // after positions 0 and 2 it gets 3.
        if (c->sortPosition < 0) {
            int next = 0;
            for (const GridColumn& o : v.columns)
                next = std::max(next, o.sortPosition + 1);
            c->sortPosition = next;
        }
        c->sortOrder = order;
    }
    if (v.columns == before)
        return false;
    notify();
    return true;
}

bool GridLayout::SetSortOrder(int level, int fieldId, int order) {
    GridColumn* c = view(level).column(fieldId);
    if (!c || !c->sortable || order < 0 || order > 2 || c->sortOrder == order)
        return false;
    if (order == 0)
        return ClickSort(level, fieldId, false, true);
    // An unsorted column first gets a single sort through ClickSort, which clears the other
    // visible columns and gives it a position, and then the asked order.
    if (c->sortOrder == 0)
        ClickSort(level, fieldId, false, false);
    c = view(level).column(fieldId);
    c->sortOrder = order;
    notify();
    return true;
}

bool GridLayout::SetColumnWidth(int level, int fieldId, int width) {
    GridColumn* c = view(level).column(fieldId);
    if (!c)
        return false;
    // Widths below the minimum are raised to it: asking 50 for a column with minimum 70 stores 70,
    // and asking 70 again then changes nothing.
    width = std::max(width, c->minWidth);
    if (c->width == width)
        return false;
    c->width = width;
    notify();
    return true;
}

bool GridLayout::SetAlignment(int level, int fieldId, int align) {
    GridColumn* c = view(level).column(fieldId);
    // Check boxes keep alignment 0, which StoredColumn writes for them anyway.
    if (!c || c->isCheckBox() || align < 0 || align > 2 || c->align == align)
        return false;
    c->align = align;
    notify();
    return true;
}

bool GridLayout::SetFooterSummary(int level, int fieldId, int kind) {
    GridColumn* c = view(level).column(fieldId);
    if (!c || kind < summarykind::kNone || kind > summarykind::kAverage || c->footerKind == kind)
        return false;
    c->footerKind = kind;
    notify();
    return true;
}

bool GridLayout::SetGroupFooterSummary(int level, int fieldId, int kind) {
    GridColumn* c = view(level).column(fieldId);
    if (!c || kind < summarykind::kNone || kind > summarykind::kAverage ||
        c->groupFooterKind == kind)
        return false;
    c->groupFooterKind = kind;
    notify();
    return true;
}

bool GridLayout::SetFooterShown(int level, bool shown) {
    GridView& v = view(level);
    if (v.footer == shown)
        return false;
    // Hiding the footer is refused with a warning while any column of the level has a footer
    // summary.
    if (!shown && v.hasFooterSummaries()) {
        warn(gridmessage::kLevelHasSummaries.arg(BandCaption(level)));
        return false;
    }
    v.footer = shown;
    notify();
    return true;
}

bool GridLayout::SetGroupByBoxShown(bool shown) {
    GridView& v = view(1);
    // The group-by box changes only while grouping is allowed.
    if (v.groupByBox == shown || !groupingAllowed())
        return false;
    v.groupByBox = shown;
    notify();
    return true;
}

bool GridLayout::SetGroupFooters(int mode) {
    GridView& v = view(1);
    if (mode < 0 || mode > 2 || v.groupFooters == mode)
        return false;
    v.groupFooters = mode;
    notify();
    return true;
}

HeaderMenuState GridLayout::headerMenu(int level, int fieldId) const {
    HeaderMenuState m;
    const GridColumn* c = view(level).column(fieldId);
    m.sortable = c && c->sortable;
    m.groupEntries = level == 1 && groupingAllowed();
    // Footer entries appear only on the layout page; the column chooser is never offered.
    m.footerEntries = layoutPage_;
    m.columnChooser = false;
    return m;
}

bool GridLayout::BestFit(int level, int fieldId) {
    GridView& v = view(level);
    const std::vector<GridColumn> before = v.columns;
    for (GridColumn& c : v.columns) {
        // A negative field id fits every column and then applies the band width rule; notify runs
        // even when nothing changed.
        if (fieldId < 0 || c.fieldId == fieldId)
            c.width = ContentWidth(level, c);
    }
    if (fieldId < 0)
        applyBandWidthRule();
    notify();
    return v.columns != before;
}

void GridLayout::resetParamValues(bool quiet) {
    // Stored parameter values are cleared whenever the list changes; the warning shows only when
    // there were values and the caller is not quiet.
    if (state_.paramString.isEmpty())
        return;
    state_.paramString.clear();
    if (!quiet)
        warn(gridmessage::kParametersReset);
}

bool GridLayout::AddParameter(int fieldId) {
    const CatalogueEntry* e = catalogue_.find(fieldId);
    if (!e)
        return false;
    if (std::find(state_.params.begin(), state_.params.end(), fieldId) != state_.params.end()) {
        // With an empty group label, " %1 : %2" gives "  : Name", trimmed to ": Name".
        const QString caption = QStringLiteral(" %1 : %2").arg(e->grlabel, e->fldcaption).trimmed();
        warn(gridmessage::kParameterTwice.arg(caption));
        return false;
    }
    state_.params.push_back(fieldId);
    // Adding resets values silently; removing and moving warn.
    resetParamValues(true);
    syncFieldList();
    notify();
    return true;
}

bool GridLayout::RemoveParameter(int position) {
    if (position < 0 || position >= int(state_.params.size()))
        return false;
    state_.params.erase(state_.params.begin() + position);
    resetParamValues(false);
    syncFieldList();
    notify();
    return true;
}

bool GridLayout::MoveParameter(int from, int to) {
    const int n = int(state_.params.size());
    // Both positions must be existing indexes; `to` is the index in the list after the move.
    if (from < 0 || from >= n || to < 0 || to >= n || from == to)
        return false;
    MoveElement(state_.params, from, to);
    resetParamValues(false);
    syncFieldList();
    notify();
    return true;
}

bool GridLayout::SetParamString(const QString& paramString) {
    if (state_.paramString == paramString)
        return false;
    state_.paramString = paramString;
    notify();
    return true;
}

QString GridLayout::paramString() const {
    qsizetype end = state_.paramString.size();
    // Only trailing white space is dropped; leading blanks stay.
    while (end > 0 && state_.paramString.at(end - 1).isSpace())
        --end;
    return state_.paramString.left(end);
}

bool GridLayout::SetFrequency(int freq) {
    if (state_.freq == freq)
        return false;
    state_.freq = freq;
    notify();
    return true;
}

bool GridLayout::SetStyle(const StyleNumbers& style) {
    if (state_.style == style)
        return false;
    state_.style = style;
    notify();
    return true;
}

bool GridLayout::SetTitles(const ReportTitles& titles) {
    if (state_.titles == titles)
        return false;
    state_.titles = titles;
    notify();
    return true;
}

bool GridLayout::SetPage(const std::optional<PageAttributes>& page) {
    if (state_.page == page)
        return false;
    // Unlike the other setters, the page goes through setState with a copy of the whole state
    // rather than an assignment followed by notify.
    DesignState s = state_;
    s.page = page;
    setState(s);
    return true;
}

}  // namespace orvel
