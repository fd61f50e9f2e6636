/*
 * Turns a report's parameter list into filter fields. Each catalogue id becomes a field whose
 * editor kind follows its data type, and the field gets a default blank or not-blank condition in
 * the root group. The field with the type expression gets a described-value list instead, filled
 * from the declaration types query through a ParamQuery. StoreParamQuery builds such a query over
 * a declaration store.
 */
#include "ParamFields.h"

#include "data/FieldCatalogue.h"
#include "data/store/DeclarationStore.h"
#include "params/FilterObject.h"
#include "params/WhereText.h"
#include "support/DateFormat.h"

namespace orvel {

namespace {

const QString kTypeExpression = QStringLiteral("typeid");

void FillDeclarationTypes(TFilterItem& item, const ParamQuery& query) {
    // The clear key is set even without a query, so the list can be empty but still clearable.
    item.Editor.clearKey = QStringLiteral("Alt+C");
    if (!query)
        return;
    // A failure keeps the entries read so far.
    query(kDeclarationTypeQuery, [&item](const QStringList& row) {
        // Rows with fewer than five columns are skipped; the first four columns, trimmed, form the
        // description, and the fifth is the value.
        if (row.size() < 5)
            return;
        DescribedValue entry;
        entry.description =
            QStringLiteral("%1 %2 %3 %4")
                .arg(row[0].trimmed(), row[1].trimmed(), row[2].trimmed(), row[3].trimmed());
        entry.value = row[4];
        item.Editor.items.push_back(entry);
    });
}

}  // namespace

ParamQuery StoreParamQuery(DeclarationStore& store) {
    return [&store](const QString& sql, const std::function<void(const QStringList&)>& row) {
        const QueryOutcome outcome = store.query(sql);
        // A failed query hands over no rows; otherwise each row reaches the callback as one text
        // per column.
        if (!outcome.ok())
            return false;
        for (int r = 0; r < outcome.rows.rowCount(); ++r) {
            QStringList texts;
            for (int c = 0; c < outcome.rows.columnCount(); ++c)
                texts << outcome.rows.text(r, c);
            row(texts);
        }
        return true;
    };
}

EditorKind EditorKindForType(int typeCode) {
    switch (typeCode) {
        case 2:
        case 3:
        case 4:
            return EditorKind::WholeNumber;
        case 5:
            return EditorKind::CheckBox;
        case 6:
            return EditorKind::Calculator;
        case 9:
        case 11:
            return EditorKind::Date;
        default:
            return EditorKind::Text;
    }
}

void FillFilterFields(FilterEditorModel& editor, TFilterObject& fields,
                      const std::vector<int>& paramIds, const FieldCatalogue& catalogue,
                      int paramValue, const ParamQuery& query) {
    // The editor keeps a pointer to `fields`, so `fields` must outlive the editor's use of it.
    editor.fields = &fields;
    editor.root.clear();
    editor.dateFormat = ShortDateFormat();
    for (const int id : paramIds) {
        const CatalogueEntry* entry = catalogue.find(id);
        // The first unknown id stops the loop, so later ids are not added even when they are
        // known.
        if (!entry)
            return;
        const QString expression = ParamExpression(entry->fldname);
        const bool isType = expression == kTypeExpression;
        const EditorKind kind =
            isType ? EditorKind::DescribedList : EditorKindForType(entry->fldtype);
        TFilterItem* item =
            fields.AddFilterField(entry->fldcaption, expression, isType ? 3 : entry->fldtype, kind);

        FilterCondition condition;
        condition.field = item;
        // The value stays Null, so the condition is a blank test (Equal) or a not-blank test
        // (NotEqual); "NULL" is only the text the editor shows.
        condition.op = paramValue == 0 ? filter_op::Equal : filter_op::NotEqual;
        condition.displayText = QStringLiteral("NULL");
        editor.root.addCondition(condition);

        // Only text fields that IsNameField accepts get lower-case entry.
        if (isType)
            FillDeclarationTypes(*item, query);
        else if (kind == EditorKind::Text && IsNameField(entry->fldname))
            item->Editor.lowerCase = true;
    }
}

}  // namespace orvel
