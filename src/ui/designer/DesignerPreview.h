#pragma once

#include <QString>

#include "grid/DesignerSession.h"
#include "print/LevelDataSetAdapter.h"
#include "print/PrintAssembly.h"

namespace orvel {

// The refusal of the designer's page "Отчет" (the last letter of "данныx" is a Latin x, as the
// stored text has it).
inline const QString kNoDetailArea = QStringLiteral(
    "Не сформирована детальная область данныx шаблона !\r\nПросмотр отчета невозможен.");

// Whether the page "Отчет" may open: level 1 has a column and, when level 2 is linked, level 2
// has one too.
bool CanShowReportPage(const GridLayout& layout);

// The designer's printable report: built from the current layout's definition text on the sample
// rows of the designer fetch (no parameter dialog, no master query).
class DesignerPreview {
public:
    DesignerPreview(DesignerSession& session, print::PrintAssembly& assembly);

    // Switching to the page "Отчет": refused with the warning when the layout is not complete,
    // otherwise the printable report is rebuilt. False when refused or the build failed.
    bool OpenReportPage(Messenger& messenger);
    // The titles, page or style changed while the page shows.
    bool RebuildPrintFromDesigner();

private:
    DesignerSession& session_;
    print::PrintAssembly& assembly_;
    print::ModuleDataSets levels_;
};

}  // namespace orvel
