// Feeds arbitrary bytes, read as a windows-1251 definition file, to every reader of the definition
// document. A document the full reader accepts must write back and read again to the same report.
#include <cstdint>
#include <cstdlib>

#include "definitions/DefinitionReader.h"
#include "definitions/DefinitionWriter.h"
#include "support/Cp1251.h"

using namespace orvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text =
        DecodeCp1251(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    (void)ParseDefinitionForPrint(text);
    (void)ReadReportKind(text);
    for (const QString view : {QStringLiteral("MasterView"), QStringLiteral("DetailView"),
                               QStringLiteral("SubDetailView")}) {
        (void)ReadViewSql(text, view);
        (void)ReadParamString(text, view);
        (void)ReadViewColumns(text, view);
    }
    (void)ReadParamFields(text);
    (void)CheckDefinitionLoadable(text);
    const std::optional<ReportDefinition> read = ParseDefinition(text);
    if (read) {
        (void)CollectTableIds(*read);
        (void)CheckDefinitionLoadable(*read);
        const std::optional<ReportDefinition> again = ParseDefinition(DefinitionText(*read));
        if (!again || !(DefinitionText(*again) == DefinitionText(*read)))
            std::abort();
    }
    return 0;
}
