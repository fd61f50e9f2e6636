#pragma once

#include <QString>

#include "data/FieldCatalogue.h"
#include "definitions/ReportDefinition.h"

namespace orvel {

// Editors a column shows its cells with.
enum class ColumnEditor { Text, CheckBox };

// One column of a grid view: what the catalogue entry gives it and what the user or a definition
// set on it. A grouping column (group index 0 or more) is hidden; its values head the group rows.
struct GridColumn {
    int fieldId = 0;    // catalogue id, stored as `id`
    QString dataField;  // fldname: the query column shown
    QString caption;    // fldcaption: header text
    QString name;       // internal name, unique within the grid
    int fieldType = 0;  // fldtype
    int tableId = 0;    // tid of the entry
    int width = 0;      // pixels
    int minWidth = 0;   // 0: no minimum
    ColumnEditor editor = ColumnEditor::Text;
    int align = 0;  // 0 left, 1 right, 2 centre; text columns only
    bool sortable = false;
    bool groupable = false;
    int sortOrder = 0;      // 0 none, 1 ascending, 2 descending
    int sortPosition = -1;  // precedence among sorted columns; -1 not sorted
    int groupIndex = -1;    // -1 does not group
    int footerKind = summarykind::kNone;
    QString footerFormat;
    int groupFooterKind = summarykind::kNone;
    QString groupFooterFormat;

    bool visible() const { return groupIndex < 0; }
    bool isCheckBox() const { return editor == ColumnEditor::CheckBox; }
    bool operator==(const GridColumn&) const = default;
};

// The minimum width of a field type: strings 80 (100 for name fields), integers and reals 70,
// booleans 24, dates 80; other types none (0).
int MinimumColumnWidth(int fieldType, const QString& fieldName);

// Only level-1 columns of strings, integers and dates sort and group, never "f31_1" and
// "f31_places". levelIndex is 0 for level 1 and 1 for levels 2 and 3.
bool IsSortableField(int levelIndex, int fieldType, const QString& fieldName);

// A column made from a catalogue entry with its type rules; no sort, no group, no width yet.
// The internal name is left to the view, which keeps names unique.
GridColumn MakeColumn(const CatalogueEntry& entry, int levelIndex);

// The stored values of a `column` element applied to a new column, in the load order: width,
// group index (and with it visibility), summaries, the type rules again, the sort order of a
// sortable column, the alignment of a text column.
void ApplyStoredColumn(GridColumn& column, const ReportColumn& stored, int levelIndex);

// The column as the writer stores it: visibility from the group index, alignment 0 for check
// boxes.
ReportColumn StoredColumn(const GridColumn& column);

}  // namespace orvel
