// Feeds arbitrary bytes to the field catalogue reader and looks up what it read.
#include <cstdint>

#include "data/FieldCatalogue.h"

using namespace orvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FieldCatalogue c = FieldCatalogue::Parse(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    (void)c.tables();
    for (int id : {0, 1, 358, -1, 65535})
        (void)c.find(id);
    return 0;
}
