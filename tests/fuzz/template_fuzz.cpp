// Feeds arbitrary bytes to the print template loader, as the XML of a document in template form.
#include <cstdint>

#include "print/engine/Document.h"
#include "print/engine/TemplateLoader.h"

using namespace orvel::print;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Document doc;
    QString error;
    (void)LoadDocumentXml(
        doc, QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), &error);
    return 0;
}
