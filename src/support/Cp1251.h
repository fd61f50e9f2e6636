#pragma once

#include <QByteArray>
#include <QString>

namespace orvel {

// windows-1251, the code page of every file the system reads and writes (definitions, catalogue,
// error log, texts inside the parameter stream). Exact in both directions: every byte decodes to
// one character and encodes back to the same byte (0x98, unassigned, maps to U+0098). A character
// without a byte becomes "?".
QString DecodeCp1251(const QByteArray& bytes);
QByteArray EncodeCp1251(const QString& text);

// The byte of one character, or 0 with ok false when the code page has none.
char Cp1251Byte(char32_t ch, bool* ok);

}  // namespace orvel
