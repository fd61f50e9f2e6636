/*
 * Binds the three level adapters to an assembly, with a probe reading level 2's current source.
 */
#include "LevelDataSetAdapter.h"

#include "print/PrintAssembly.h"

namespace orvel::print {

void ModuleDataSets::bind(PrintAssembly& assembly) {
    assembly.setLevelDataSets(&master_, &detail_, &subDetail_);
    assembly.setDetailIsGoodsTable([this] { return detail_.readsTable(); });
}

}  // namespace orvel::print
