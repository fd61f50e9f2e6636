/*
 * Keeps a report designer's layout as a copyable DesignState holding three grid levels, and
 * converts it to and from a ReportDefinition. Loading runs in a fixed order: ClearLayout, copy
 * settings, collect tables, work out the printable width and grid width, fill the views, link the
 * levels, then RelayoutBands, syncFieldList and notify. Band widths derive from the level-1 band
 * plus level indents. Every public change ends with notify, so listeners redraw from state().
 * CellText formats sample values for display.
 */
#include "GridLayout.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>

#include "data/QueryBuilder.h"
#include "definitions/DefinitionReader.h"
#include "definitions/DefinitionWriter.h"
#include "definitions/DefinitionXml.h"
#include "definitions/ReportPage.h"

namespace orvel {

// Only levels 1 and 2 have their own caption; any other number, 0 or 4 included, gets the level-3
// caption.
QString BandCaption(int level) {
    switch (level) {
        case 1:
            return QStringLiteral("данные 1 уровня");
        case 2:
            return QStringLiteral("данные 2 уровня");
        default:
            return QStringLiteral("данные 3 уровня");
    }
}

// As with BandCaption, any level other than 1 or 2 maps to the sub-detail view name.
QString ViewName(int level) {
    return level == 1 ? kMasterView : level == 2 ? kDetailView : kSubDetailView;
}

// Linear search that returns the first match; -1 lets column() answer null.
int GridView::columnIndex(int fieldId) const {
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].fieldId == fieldId)
            return int(i);
    }
    return -1;
}

// The pointer points into the columns vector, so any push_back on that vector (AppendColumn,
// loadView) can leave it dangling.
const GridColumn* GridView::column(int fieldId) const {
    const int i = columnIndex(fieldId);
    return i < 0 ? nullptr : &columns[i];
}

GridColumn* GridView::column(int fieldId) {
    const int i = columnIndex(fieldId);
    return i < 0 ? nullptr : &columns[i];
}

std::vector<int> GridView::visibleColumns() const {
    std::vector<int> out;
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].visible())
            out.push_back(int(i));
    }
    return out;
}

// Hidden columns count as grouping columns. The stable sort keeps column order among equal group
// indexes: hidden columns at indexes 2 and 5 with groupIndex 1 and 0 give {5, 2}.
std::vector<int> GridView::groupingColumns() const {
    std::vector<int> out;
    for (size_t i = 0; i < columns.size(); ++i) {
        if (!columns[i].visible())
            out.push_back(int(i));
    }
    std::stable_sort(out.begin(), out.end(),
                     [&](int a, int b) { return columns[a].groupIndex < columns[b].groupIndex; });
    return out;
}

// Hidden (grouped) columns add nothing, so this is the width the band's visible cells take.
int GridView::visibleWidth() const {
    int w = 0;
    for (const GridColumn& c : columns) {
        if (c.visible())
            w += c.width;
    }
    return w;
}

bool GridView::hasFooterSummaries() const {
    return std::any_of(columns.begin(), columns.end(),
                       [](const GridColumn& c) { return c.footerKind != summarykind::kNone; });
}

// view(level) indexes level - 1, so levels must be 1 to 3; this loop stamps each view with its
// level.
GridLayout::GridLayout(Messenger& messenger, const FieldCatalogue& catalogue)
    : messenger_(messenger), catalogue_(catalogue) {
    for (int level = 1; level <= 3; ++level)
        view(level).level = level;
}

// The pointers are stored as given and reset to null by ClearLayout; the caller keeps the rows
// alive.
void GridLayout::setSampleRows(const RowSet* master, const RowSet* detail,
                               const RowSet* subDetail) {
    samples_ = {master, detail, subDetail};
}

// Band widths arrive with the copied state, so only the printable and grid widths are recomputed.
// A missing page uses default attributes, and a non-positive result falls back to
// kFallbackPrintableWidth.
void GridLayout::setState(const DesignState& state) {
    state_ = state;
    PageAttributes page = state_.page.value_or(PageAttributes{});
    ReportPage p;
    printableWidth_ = ApplyPageAttributes(p, page);
    if (printableWidth_ <= 0)
        printableWidth_ = kFallbackPrintableWidth;
    FitGrid(printableWidth_);
    syncFieldList();
    notify();
}

// Ids start at 1 and only grow, so a removed id is never handed out again.
int GridLayout::addChangedListener(std::function<void()> changed) {
    changed_.emplace_back(++nextListener_, std::move(changed));
    return nextListener_;
}

void GridLayout::removeChangedListener(int id) {
    std::erase_if(changed_, [id](const auto& l) { return l.first == id; });
}

// Because a copy is iterated, a listener removed during this round is still called in it.
void GridLayout::notify() {
    const auto listeners = changed_;  // a listener may add or remove listeners
    for (const auto& l : listeners)
        l.second();
}

// The params group is rebuilt from state_.params in order. Its old ids are read into a vector
// first, because removeLink changes the group.
void GridLayout::syncFieldList() {
    if (!fieldList_)
        return;
    fieldList_->SetUsedFields(usedFields());
    const std::vector<int> listed = fieldList_->groupIds(kParamsGroupTag);
    for (int id : listed)
        fieldList_->removeLink(kParamsGroupTag, id);
    for (int id : state_.params)
        fieldList_->addLink(kParamsGroupTag, id);
}

LevelLinks GridLayout::links() const {
    return LevelLinks{view(2).link, view(3).link};
}

// On level 1, a hidden column means a grouped one.
int GridLayout::groupingColumnCount() const {
    const auto& cols = view(1).columns;
    return int(
        std::count_if(cols.begin(), cols.end(), [](const GridColumn& c) { return !c.visible(); }));
}

// A detail link wins: a linked report with hidden level-1 columns is still reported as detailed.
int GridLayout::reportKind() const {
    if (detailLinked())
        return reportkind::kDetailed;
    return groupingColumnCount() > 0 ? reportkind::kGrouped : reportkind::kSimple;
}

bool GridLayout::groupingAllowed() const {
    return groupingColumnCount() == 0 && !detailLinked();
}

// A field with columns on two levels appears twice.
std::vector<int> GridLayout::usedFields() const {
    std::vector<int> ids;
    for (const GridView& v : state_.views) {
        for (const GridColumn& c : v.columns)
            ids.push_back(c.fieldId);
    }
    return ids;
}

// LinkLevels(kSimple) empties both links before the views are wiped. The fresh DesignState keeps
// only the views, so kind, tables, params and the loaded SQL return to their defaults.
void GridLayout::ClearLayout() {
    GridView& master = view(1);
    master.footer = false;
    master.groupByBox = false;
    master.groupFooters = 0;
    LinkLevels(reportkind::kSimple);
    for (GridView& v : state_.views) {
        v.columns.clear();
        v.bandWidth = 0;
        v.tableId = 0;
        v.tableCaption.clear();
        v.footer = false;
        v.groupByBox = false;
        v.groupFooters = 0;
    }
    DesignState cleared;
    cleared.views = state_.views;
    state_ = cleared;
    samples_ = {};
    remembered_ = HeaderPosition{};
    if (fieldList_)
        fieldList_->clear();
    notify();
}

void GridLayout::LinkLevels(int kind) {
    GridView& detail = view(2);
    GridView& sub = view(3);
    // Only a detailed report builds links from tableIdList; every other kind resets both links to
    // default values.
    if (kind == reportkind::kDetailed) {
        const LevelLinks l = SetupLevelLinks(kind, state_.tableIdList);
        detail.link = l.detail;
        sub.link = l.subDetail;
    } else {
        detail.link = LevelLink{};
        sub.link = LevelLink{};
    }
}

// Tries "col" plus the field, then appends 1, 2, … and checks all three levels. With colNAME and
// colNAME1 taken, the result is colNAME2.
QString GridLayout::uniqueName(const QString& dataField) const {
    const QString base = QStringLiteral("col") + dataField;
    QString name = base;
    for (int n = 1;; ++n) {
        bool taken = false;
        for (const GridView& v : state_.views) {
            for (const GridColumn& c : v.columns)
                taken = taken || c.name == name;
        }
        if (!taken)
            return name;
        name = base + QString::number(n);
    }
}

// The returned reference is valid only until the next column is appended to this level.
GridColumn& GridLayout::AppendColumn(int level, const CatalogueEntry& entry) {
    GridColumn c = MakeColumn(entry, level == 1 ? 0 : 1);
    c.name = uniqueName(entry.fldname);
    GridView& v = view(level);
    v.columns.push_back(c);
    return v.columns.back();
}

// Example: a band of 700 with an indent of 20 and no scroll bar gives 700 + 60 + 0 = 760.
void GridLayout::FitGrid(int bandWidth) {
    gridWidth_ = bandWidth + 3 * levelIndent_ + scrollBarWidth_;
}

// Builds on the current level-1 width w. For a detailed report with a sub-detail link and an
// indent of 20, w = 700 gives 720, 720, 700. A grouped report widens only level 1.
void GridLayout::RelayoutBands() {
    const int w = view(1).bandWidth;
    if (reportKind() == reportkind::kDetailed) {
        view(1).bandWidth = w + levelIndent_;
        view(2).bandWidth = subDetailLinked() ? w + levelIndent_ : w;
        if (subDetailLinked())
            view(3).bandWidth = w;
    } else if (groupingColumnCount() > 0) {
        view(1).bandWidth = w + levelIndent_;
    }
}

// Zero, negative or over-wide sizes snap to the printable width.
void GridLayout::SetLevel1BandWidth(int width) {
    if (width <= 0 || width > printableWidth_)
        width = printableWidth_;
    view(1).bandWidth = width;
    RelayoutBands();
    notify();
}

// Each visible column gets its share width × c.width / total, with the product taken in 64 bits,
// and the last column takes what is left. Widths 100 and 300 in a band of 200 become 50 and 150.
// Minimums can push the sum past the band. With no visible width, only the band changes.
bool GridLayout::ResizeLevel1Band(int width) {
    if (width <= 0 || width > printableWidth_)
        width = printableWidth_;
    GridView& v = view(1);
    const int total = v.visibleWidth();
    const std::vector<GridColumn> before = v.columns;
    if (total > 0) {
        int left = width;
        const std::vector<int> shown = v.visibleColumns();
        for (size_t k = 0; k < shown.size(); ++k) {
            GridColumn& c = v.columns[shown[k]];
            const int w = k + 1 == shown.size() ? left : int(qint64(c.width) * width / total);
            c.width = std::max(w, c.minWidth);
            left -= c.width;
        }
    }
    v.bandWidth = width;
    RelayoutBands();
    notify();
    // Compares whole columns, so the result is true only when a width actually moved.
    return v.columns != before;
}

// Like SetLevel1BandWidth, but sized from the visible columns and without notifying; the caller
// notifies.
void GridLayout::applyBandWidthRule() {
    int width = view(1).visibleWidth();
    if (width <= 0 || width > printableWidth_)
        width = printableWidth_;
    view(1).bandWidth = width;
    RelayoutBands();
}

// Fails on an empty view or on an id missing from the catalogue. Columns appended before the
// failing one stay. Sorted columns get positions 0, 1, … in stored order. On levels 2 and 3 the
// last column's entry sets the table.
bool GridLayout::loadView(int level, const ReportView& stored) {
    if (stored.columns.empty())
        return false;
    GridView& v = view(level);
    int sortPosition = 0;
    for (const ReportColumn& sc : stored.columns) {
        const CatalogueEntry* e = catalogue_.find(sc.id);
        if (!e)
            return false;
        GridColumn& c = AppendColumn(level, *e);
        ApplyStoredColumn(c, sc, level == 1 ? 0 : 1);
        if (level == 1 && c.visible())
            v.bandWidth += c.width;
        if (c.sortOrder != 0)
            c.sortPosition = sortPosition++;
        if (level > 1) {
            v.tableCaption = e->tcapt;
            v.tableId = e->tid;
        }
    }
    v.footer = stored.footer;
    v.groupByBox = stored.groupByBox;
    v.groupFooters = stored.groupFooters;
    return true;
}

// On failure the state is left part-loaded and nobody is notified; the caller is expected to
// clear.
bool GridLayout::LoadDefinition(const ReportDefinition& d) {
    ClearLayout();
    state_.reportKind = d.kind;
    state_.freq = d.freq;
    state_.style = d.style;
    state_.titles = d.titles;
    state_.page = d.page;
    state_.tableIdList = CollectTableIds(d, catalogue_);
    if (state_.tableIdList.empty())
        return false;
    if (fieldList_ && !fieldList_->BuildFieldList(state_.tableIdList, catalogue_))
        return false;
    ReportPage page;
    printableWidth_ = ApplyPageAttributes(page, d.page.value_or(PageAttributes{}));
    if (printableWidth_ <= 0)
        printableWidth_ = kFallbackPrintableWidth;
    FitGrid(printableWidth_);
    if (!loadView(1, d.master))
        return false;
    state_.paramString = d.master.paramString;
    // A parameter is kept only if its field is in the catalogue and belongs to one of the report's
    // tables; repeated ids are dropped.
    for (int id : d.master.params) {
        const CatalogueEntry* e = catalogue_.find(id);
        const bool listed = e && std::find(state_.tableIdList.begin(), state_.tableIdList.end(),
                                           e->tid) != state_.tableIdList.end();
        if (listed &&
            std::find(state_.params.begin(), state_.params.end(), id) == state_.params.end())
            state_.params.push_back(id);
    }
    if (d.kind == reportkind::kDetailed) {
        LinkLevels(reportkind::kDetailed);
        // The detail view is required. The sub-detail view is required only when LinkLevels
        // produced a sub-detail link.
        if (!d.detail || !loadView(2, *d.detail))
            return false;
        if (subDetailLinked() && (!d.subDetail || !loadView(3, *d.subDetail)))
            return false;
    }
    // Kept so MasterSql can return the stored text while the level-1 fields match.
    state_.loadedSql = d.master.sql;
    for (const GridColumn& c : view(1).columns)
        state_.loadedSqlFields.push_back(c.fieldId);
    RelayoutBands();
    syncFieldList();
    notify();
    return true;
}

bool GridLayout::LoadDefinitionText(const QString& text) {
    const std::optional<XmlElement> root = ParseXmlDocument(text);
    // A parse failure or a root element other than RSchema rejects the text before anything is
    // cleared.
    if (!root || root->name != QLatin1String("RSchema"))
        return false;
    ReportDefinition d = ReadDefinitionElement(*root);
    // The parameter string is used without its trailing blanks, but kept as stored (the encoder
    // ends it with a line break), so a report opened and saved again is the same file.
    if (const XmlElement* master = root->child(kMasterView))
        d.master.paramString = master->childText(QStringLiteral("paramstr"));
    return LoadDefinition(d);
}

// Unlike LoadDefinition, an empty table list is accepted; no columns are created.
bool GridLayout::StartNewReport(int kind, const std::vector<int>& tables,
                                const std::optional<PageAttributes>& page) {
    ClearLayout();
    state_.reportKind = kind;
    state_.tableIdList = tables;
    state_.page = page;
    if (fieldList_ && !fieldList_->BuildFieldList(tables, catalogue_))
        return false;
    ReportPage p;
    printableWidth_ = ApplyPageAttributes(p, page.value_or(PageAttributes{}));
    if (printableWidth_ <= 0)
        printableWidth_ = kFallbackPrintableWidth;
    FitGrid(printableWidth_);
    LinkLevels(kind);
    notify();
    return true;
}

QString GridLayout::MasterSql() const {
    std::vector<int> ids;
    for (const GridColumn& c : view(1).columns)
        ids.push_back(c.fieldId);
    // The fields must match in the same order, so reordering level-1 columns rebuilds the SQL. A
    // new report has an empty list and always builds.
    if (!state_.loadedSqlFields.empty() && ids == state_.loadedSqlFields)
        return state_.loadedSql;
    return BuildMasterSql(ids, catalogue_);
}

// Only panels and columns are stored; table, link and band width are not.
static ReportView StoredView(const GridView& v) {
    ReportView out;
    out.footer = v.footer;
    out.groupByBox = v.groupByBox;
    out.groupFooters = v.groupFooters;
    for (const GridColumn& c : v.columns)
        out.columns.push_back(StoredColumn(c));
    return out;
}

ReportDefinition GridLayout::ToDefinition() const {
    ReportDefinition d;
    d.page = state_.page;
    // The kind comes from the layout rather than state_.reportKind, so a report opened as grouped
    // whose columns were all shown again saves as simple.
    d.kind = reportKind();
    d.freq = state_.freq;
    d.style = state_.style;
    d.titles = state_.titles;
    d.master = StoredView(view(1));
    d.master.sql = MasterSql();
    d.master.params = state_.params;
    d.master.paramString = state_.paramString;
    if (d.kind == reportkind::kDetailed) {
        d.detail = StoredView(view(2));
        if (subDetailLinked())
            d.subDetail = StoredView(view(3));
    }
    return d;
}

QString GridLayout::DefinitionText() const {
    return orvel::DefinitionText(ToDefinition());
}

// The master table is always 0 here; levels 2 and 3 give their field names by dataField.
TemplateLayout GridLayout::templateLayout() const {
    TemplateLayout t;
    for (const GridColumn& c : view(1).columns)
        t.masterColumnIds.push_back(c.fieldId);
    t.masterTable = 0;
    t.detailTable = view(2).tableId;
    for (const GridColumn& c : view(2).columns)
        t.detailFieldNames << c.dataField;
    t.subDetailTable = view(3).tableId;
    for (const GridColumn& c : view(3).columns)
        t.subDetailFieldNames << c.dataField;
    return t;
}

// Empty for invalid or null values. A boolean field shows a tick or nothing whatever the variant
// holds. A date-typed field drops the time of a date-time. Doubles use 15 significant digits, so
// 2.50 shows as "2.5".
QString CellText(const QVariant& value, int fieldType) {
    if (!value.isValid() || value.isNull())
        return QString();
    if (fieldType == fieldtype::kBoolean)
        return value.toBool() ? QStringLiteral("✓") : QString();
    switch (value.metaType().id()) {
        case QMetaType::QDate:
            return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
        case QMetaType::QDateTime:
            return fieldType == fieldtype::kDate
                       ? value.toDateTime().date().toString(QStringLiteral("dd.MM.yyyy"))
                       : value.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm"));
        case QMetaType::Double:
            return QString::number(value.toDouble(), 'g', 15);
        default:
            return value.toString();
    }
}

}  // namespace orvel
