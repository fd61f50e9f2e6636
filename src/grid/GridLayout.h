#pragma once

#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "data/DataModule.h"
#include "data/FieldCatalogue.h"
#include "data/FieldList.h"
#include "data/LevelLinks.h"
#include "definitions/ReportDefinition.h"
#include "grid/GridColumn.h"
#include "support/Messenger.h"

namespace orvel {

// The designer's messages about the layout.
namespace gridmessage {
inline const QString kNoMasterRecord =
    QStringLiteral("Не сформирована мастер запись отчета !\r\nДействие отменено.");
inline const QString kMasterHasDetails = QStringLiteral(
    "Нельзя удалить мастер запись при сушествующих детальных данных отчета !\r\nДействие "
    "отменено.");
inline const QString kWidthExceeded = QStringLiteral(
    "Общая ширина полей превышает ширину печатной области отчета.\r\nИзмените параметры страницы "
    "отчета или размеры некоторых полей.");
inline const QString kLevelHasSummaries = QStringLiteral(
    "%1 содержат итоговые значения !\r\nДля отключения итогов уровня необходимо снять признак "
    "вычисляемых колонок (опция: не отображать)");
inline const QString kParameterTwice = QStringLiteral("%1\r\nуже добавлена в параметры отчета !");
inline const QString kParametersReset = QStringLiteral(
    "Произошли изменения в настройках параметров.\r\nЗначения параметров установлены по "
    "умолчанию.");
}  // namespace gridmessage

inline constexpr int kMaxGroupingColumns = 3;

// Band captions of the three levels.
QString BandCaption(int level);
// Element names of the three views (MasterView, DetailView, SubDetailView).
QString ViewName(int level);

// One level of the grid: its columns in column order (the order the definition stores), its
// panels and, for levels 2 and 3, the table it shows and how it is linked.
struct GridView {
    int level = 1;  // 1, 2 or 3
    std::vector<GridColumn> columns;
    bool footer = false;      // level totals panel
    bool groupByBox = false;  // group-by panel (level 1 only offers it)
    int groupFooters = 0;     // 0 never, 1 when expanded, 2 always
    int tableId = 0;          // levels 2 and 3: the catalogue table shown
    QString tableCaption;     // levels 2 and 3: the table's caption
    LevelLink link;           // levels 2 and 3
    int bandWidth = 0;

    int columnIndex(int fieldId) const;  // -1 when the field has no column here
    const GridColumn* column(int fieldId) const;
    GridColumn* column(int fieldId);
    std::vector<int> visibleColumns() const;   // column indexes in display order
    std::vector<int> groupingColumns() const;  // column indexes by group index
    int visibleWidth() const;
    bool hasFooterSummaries() const;
    bool operator==(const GridView&) const = default;
};

// Everything the designer holds of a report: the three views and the parts of the definition that
// other panels edit (frequency, style, titles, page, parameters). A plain value, so an undo step
// is a copy of it.
struct DesignState {
    std::array<GridView, 3> views;
    int reportKind = 0;            // the kind the report was opened or created with
    std::vector<int> tableIdList;  // the report's tables, level 1 first
    int freq = 0;
    StyleNumbers style;
    ReportTitles titles;
    std::optional<PageAttributes> page;
    std::vector<int> params;  // parameter fields, in their order
    QString paramString;      // as stored; users take it without trailing blanks
    // The level-1 SQL as loaded and the level-1 fields it was built for: kept while those fields
    // stay, so a report opened and saved keeps its stored text.
    QString loadedSql;
    std::vector<int> loadedSqlFields;
    bool operator==(const DesignState&) const = default;
};

// Where a header was last clicked: its level, band row and position among the visible columns.
struct HeaderPosition {
    int level = 0;
    int bandRow = 0;
    int position = -1;
};

// Which entries of a column header's context menu are shown.
struct HeaderMenuState {
    bool sortable = false;       // sort entries
    bool groupEntries = false;   // group-by panel and "group by this column"
    bool footerEntries = false;  // footer and group footers
    bool columnChooser = false;  // never
};

// The designer's layout model: the three views and every rule by which they change. Nothing here
// needs a display; the grid widget shows the state and forwards the user's actions.
class GridLayout : public FieldColumnToggler {
public:
    explicit GridLayout(Messenger& messenger,
                        const FieldCatalogue& catalogue = LoadFieldCatalogue());

    const FieldCatalogue& catalogue() const { return catalogue_; }
    const DesignState& state() const { return state_; }
    void setState(const DesignState& state);  // undo and redo; the field list follows
    const GridView& view(int level) const { return state_.views[level - 1]; }
    GridView& view(int level) { return state_.views[level - 1]; }

    // Collaborators. The field list gets the used marks; the fetch reloads the sample rows after a
    // column change (true on success); the measure gives a text's width in pixels.
    void setFieldList(FieldList* list) { fieldList_ = list; }
    FieldList* fieldList() const { return fieldList_; }
    void setFetch(std::function<bool()> fetch) { fetch_ = std::move(fetch); }
    void setMeasure(std::function<int(const QString&)> measure) { measure_ = std::move(measure); }
    // The sample rows of the three levels (any may be null), for fitting columns to content.
    void setSampleRows(const RowSet* master, const RowSet* detail, const RowSet* subDetail);
    // Whether the designer shows the layout page (not the printable preview).
    void setLayoutPageShowing(bool showing) { layoutPage_ = showing; }
    bool layoutPageShowing() const { return layoutPage_; }
    // Called after every change of the state (the widgets redraw); several may listen.
    int addChangedListener(std::function<void()> changed);
    void removeChangedListener(int id);
    // Called after a field's column was switched on or off on a level (the widget then expands
    // the rows as the designer does).
    void setToggled(std::function<void(int level)> toggled) { toggled_ = std::move(toggled); }

    // Layout pieces.
    void ClearLayout();
    void LinkLevels(int kind);
    // A column of the entry appended to the level's view, with a grid-unique name.
    GridColumn& AppendColumn(int level, const CatalogueEntry& entry);
    void FitGrid(int bandWidth);
    void RelayoutBands();
    // The user sized the level-1 band: 0 or more than the printable width snaps to it.
    void SetLevel1BandWidth(int width);
    // The user dragged the level-1 band's edge: the band width rule, then the visible columns
    // share the band's width in their present proportions (each at least its minimum).
    bool ResizeLevel1Band(int width);
    int gridWidth() const { return gridWidth_; }
    int printableWidth() const { return printableWidth_; }
    void setPrintableWidth(int width) { printableWidth_ = width; }
    int levelIndent() const { return levelIndent_; }
    void setLevelIndent(int indent) { levelIndent_ = indent; }

    // Queries of other panels.
    int columnCount(int level) const { return int(view(level).columns.size()); }
    int groupingColumnCount() const;
    bool detailLinked() const { return IsDetailLinked(links()); }
    bool subDetailLinked() const { return IsSubDetailLinked(links()); }
    int reportKind() const;  // as the layout gives it: detailed, grouped or simple
    int designKind() const { return state_.reportKind; }
    bool groupingAllowed() const;
    std::vector<int> usedFields() const;  // field ids with a column, in level and column order

    // Definitions. Loading fails on a document the designer cannot open; the caller then clears.
    bool LoadDefinition(const ReportDefinition& definition);
    bool LoadDefinitionText(const QString& text);
    // A new report of the wizard's kind over the chosen tables.
    bool StartNewReport(int kind, const std::vector<int>& tables,
                        const std::optional<PageAttributes>& page);
    ReportDefinition ToDefinition() const;
    QString DefinitionText() const;
    QString MasterSql() const;  // the level-1 select of the query builder (or as loaded)
    TemplateLayout templateLayout() const;  // what the sample fetch reads

    // Editing. Each returns whether the layout changed; refusals are told through the messenger.
    bool ToggleFieldColumn(const CatalogueEntry& entry, bool add) override;
    void HeaderClicked(int level, int fieldId, int bandRow = 0);
    const HeaderPosition& rememberedHeader() const { return remembered_; }
    // A header dropped along its band at a visible position (bandRow other than the remembered
    // one puts it back).
    bool MoveColumn(int level, int fieldId, int bandRow, int visualPosition);
    // A header dropped into the group-by panel at a group position, or moved within it.
    bool GroupColumn(int fieldId, int groupPosition);
    // A header dragged out of the group-by panel onto the band at a visible position.
    bool UngroupColumn(int fieldId, int visualPosition);
    // A click on a sortable header: ascending, or turned round when sorted; `additive` keeps the
    // other sorted columns (Shift), `clear` removes this column's sort (Ctrl).
    bool ClickSort(int level, int fieldId, bool additive, bool clear);
    bool SetSortOrder(int level, int fieldId, int order);
    bool SetColumnWidth(int level, int fieldId, int width);
    bool SetAlignment(int level, int fieldId, int align);
    bool SetFooterSummary(int level, int fieldId, int kind);
    bool SetGroupFooterSummary(int level, int fieldId, int kind);
    // The footer panel: hiding it while the level has footer summaries is refused.
    bool SetFooterShown(int level, bool shown);
    bool SetGroupByBoxShown(bool shown);  // only while grouping is allowed
    bool SetGroupFooters(int mode);       // level 1
    HeaderMenuState headerMenu(int level, int fieldId) const;
    // Fits the level's columns (or one) to their header and cell texts within their minimum.
    bool BestFit(int level, int fieldId = -1);

    // Parameters of the report.
    bool AddParameter(int fieldId);
    bool RemoveParameter(int position);
    bool MoveParameter(int from, int to);
    bool SetParamString(const QString& paramString);
    // The stored parameter string without its trailing blanks.
    QString paramString() const;

    // Parts the property panels edit.
    bool SetFrequency(int freq);
    bool SetStyle(const StyleNumbers& style);
    bool SetTitles(const ReportTitles& titles);
    bool SetPage(const std::optional<PageAttributes>& page);

    // The width a column's content needs: header and sample cells, at least its minimum.
    int ContentWidth(int level, const GridColumn& column) const;

private:
    LevelLinks links() const;
    int chooseLevel(const CatalogueEntry& entry) const;
    bool loadView(int level, const ReportView& stored);
    void fitLevel(int level);
    void applyBandWidthRule();
    QString uniqueName(const QString& dataField) const;
    void renumberGroups();
    void resetParamValues(bool quiet);
    void syncFieldList();
    void notify();
    bool refuse(const QString& text);  // "Ошибка"
    void warn(const QString& text);    // "Внимание"

    Messenger& messenger_;
    const FieldCatalogue& catalogue_;
    DesignState state_;
    FieldList* fieldList_ = nullptr;
    std::function<bool()> fetch_;
    std::function<int(const QString&)> measure_;
    std::vector<std::pair<int, std::function<void()>>> changed_;
    int nextListener_ = 0;
    std::function<void(int)> toggled_;
    std::array<const RowSet*, 3> samples_{};
    bool layoutPage_ = true;
    HeaderPosition remembered_;
    int printableWidth_ = kFallbackPrintableWidth;
    int gridWidth_ = 0;
    int levelIndent_ = 20;
    int scrollBarWidth_ = 0;
};

// The text a cell shows for a value of a field type (dates as dd.mm.yyyy, booleans as a tick or
// nothing, reals in their shortest form).
QString CellText(const QVariant& value, int fieldType);

}  // namespace orvel
