#pragma once

#include <QByteArray>

namespace orvel {

// The Base64 form of the parameter string: standard alphabet with "=" padding, a CR LF after every
// 76 output characters (also after a full last line), the input taken in pieces of 510 bytes so
// that padding only ends the text.
QByteArray EncodeParamBase64(const QByteArray& bytes);

// Skips every character outside the alphabet (line breaks, blanks, "="); a trailing group of two
// or three characters gives one or two bytes, a single one is ignored.
QByteArray DecodeParamBase64(const QByteArray& text);

}  // namespace orvel
