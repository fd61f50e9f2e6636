// Feeds arbitrary bytes to the language file reader.
#include <cstdint>
#include <cstdlib>

#include "support/Localization.h"

using namespace orvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const LanguageFile f = ReadLanguageFile(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    for (auto it = f.texts.cbegin(); it != f.texts.cend(); ++it) {
        if (it.key() != it.key().trimmed())
            std::abort();  // keys are trimmed
    }
    return 0;
}
