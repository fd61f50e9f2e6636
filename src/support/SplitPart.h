#pragma once

#include <QString>

namespace orvel {

// The n-th part (from 0) of a text split by a one-character separator: the text between the n-th and the
// (n+1)-th separator. When the text has fewer separators than n, the part after the last separator
// is returned; a text without separators yields itself for every n.
QString SplitPart(const QString& text, int n, QChar separator);

}  // namespace orvel
