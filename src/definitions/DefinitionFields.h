#pragma once

#include <vector>

#include "data/FieldList.h"
#include "definitions/ReportDefinition.h"

namespace orvel {

// The field-list side of opening a definition: the list is rebuilt for the definition's tables
// (`CollectTableIds`), every column's field is marked used, and every parameter whose field is
// listed joins the parameters group once, in the definition's order. False when the list cannot
// be built (no tables, an unknown field, no catalogue); `tableIds` receives the table list.
bool LoadDefinitionFields(const ReportDefinition& definition, FieldList& list,
                          std::vector<int>* tableIds = nullptr,
                          const FieldCatalogue& catalogue = LoadFieldCatalogue());

}  // namespace orvel
