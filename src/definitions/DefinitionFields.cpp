/*
 * Rebuilds a field list from the tables that the definition's columns use, marks every column's
 * field used, and links the listed parameters. The table list goes out through an optional
 * pointer.
 */
#include "DefinitionFields.h"

#include "definitions/DefinitionReader.h"

namespace orvel {

bool LoadDefinitionFields(const ReportDefinition& definition, FieldList& list,
                          std::vector<int>* tableIds, const FieldCatalogue& catalogue) {
    const std::vector<int> tables = CollectTableIds(definition, catalogue);
    if (tableIds)
        *tableIds = tables;
    if (!list.BuildFieldList(tables, catalogue))
        return false;
    const ReportView* views[] = {&definition.master,
                                 definition.detail ? &*definition.detail : nullptr,
                                 definition.subDetail ? &*definition.subDetail : nullptr};
    for (const ReportView* view : views) {
        if (!view)
            continue;
        for (const ReportColumn& c : view->columns)
            list.MarkFieldUsed(c.id);
    }
    for (int id : definition.master.params) {
        // A parameter id that is missing from the rebuilt list is skipped, so the load still
        // succeeds.
        if (list.FindFieldLink(id))
            list.addLink(kParamsGroupTag, id);
    }
    return true;
}

}  // namespace orvel
