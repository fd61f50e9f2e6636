#include "SplitPart.h"

namespace orvel {

QString SplitPart(const QString& text, int n, QChar separator) {
    qsizetype start = 0;
    for (int i = 0; i < n; ++i) {
        const qsizetype next = text.indexOf(separator, start);
        if (next < 0)
            break;  // fewer parts: stay on the last one
        start = next + 1;
    }
    const qsizetype end = text.indexOf(separator, start);
    return text.mid(start, end < 0 ? -1 : end - start);
}

}  // namespace orvel
