/*
 * Builds grid columns from catalogue entries and converts them to and from stored definition
 * columns. The type rules (sortability, groupability, minimum width and editor) are derived in one
 * place. They run again after stored values are loaded, so a definition cannot make a level-2
 * column sortable or give a check box an alignment.
 */
#include "GridColumn.h"

namespace orvel {

namespace {

bool NeverSorted(const QString& fieldName) {
    return fieldName == QLatin1String("f31_1") || fieldName == QLatin1String("f31_places");
}

// Steps 2 to 4 of making a column: the type rules that also run again after a stored group
// index was applied.
void ApplyTypeRules(GridColumn& c, int levelIndex) {
    c.sortable = IsSortableField(levelIndex, c.fieldType, c.dataField);
    // Grouping follows sorting exactly, so only level-1 string, integer and date columns can
    // group.
    c.groupable = c.sortable;
    c.minWidth = MinimumColumnWidth(c.fieldType, c.dataField);
    c.editor = c.fieldType == fieldtype::kBoolean ? ColumnEditor::CheckBox : ColumnEditor::Text;
}

}  // namespace

int MinimumColumnWidth(int fieldType, const QString& fieldName) {
    switch (fieldType) {
        case fieldtype::kString:
            return IsNameField(fieldName) ? 100 : 80;
        case fieldtype::kInteger:
        case fieldtype::kFloat:
            return 70;
        case fieldtype::kBoolean:
            return 24;
        case fieldtype::kDate:
            return 80;
        default:
            return 0;
    }
}

bool IsSortableField(int levelIndex, int fieldType, const QString& fieldName) {
    // Levels 2 and 3 never sort, whatever the type.
    if (levelIndex != 0 || NeverSorted(fieldName))
        return false;
    return fieldType == fieldtype::kString || fieldType == fieldtype::kInteger ||
           fieldType == fieldtype::kDate;
}

GridColumn MakeColumn(const CatalogueEntry& entry, int levelIndex) {
    GridColumn c;
    c.fieldId = entry.id;
    c.dataField = entry.fldname;
    c.caption = entry.fldcaption;
    c.fieldType = entry.fldtype;
    c.tableId = entry.tid;
    ApplyTypeRules(c, levelIndex);
    // Width stays 0 and group index -1 from the member defaults.
    c.sortOrder = 0;
    c.sortPosition = -1;
    return c;
}

void ApplyStoredColumn(GridColumn& c, const ReportColumn& stored, int levelIndex) {
    c.width = stored.width;
    c.groupIndex = stored.groupIndex;
    c.footerFormat = stored.footerFormat;
    c.footerKind = stored.footerKind;
    c.groupFooterFormat = stored.groupFooterFormat;
    c.groupFooterKind = stored.groupFooterKind;
    ApplyTypeRules(c, levelIndex);
    // A stored sort order is dropped for a column the type rules make unsortable; the sort
    // position is not restored here and stays as the column had it.
    if (c.sortable)
        c.sortOrder = stored.sortOrder;
    if (!c.isCheckBox())
        c.align = stored.align;
}

ReportColumn StoredColumn(const GridColumn& c) {
    ReportColumn r;
    r.id = c.fieldId;
    r.width = c.width;
    // Check boxes always store alignment 0, whatever align holds.
    r.align = c.isCheckBox() ? 0 : c.align;
    r.groupIndex = c.groupIndex;
    r.sortOrder = c.sortOrder;
    r.visible = c.visible();
    r.footerFormat = c.footerFormat;
    r.footerKind = c.footerKind;
    r.groupFooterFormat = c.groupFooterFormat;
    r.groupFooterKind = c.groupFooterKind;
    return r;
}

}  // namespace orvel
