/*
 * Appends little-endian integers, IEEE doubles, record headers and BIFF8 strings to a QByteArray
 * that the caller grows record by record. Record writes a four-byte header whose size field is the
 * data's length, then the data itself. The string writers choose the one-byte form when every
 * character is at most 0xFF and two bytes per character otherwise, and they record that choice in
 * a flag byte after the length.
 */
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstring>

// Little-endian building blocks of BIFF8 records.
namespace orvel::sheet::biff {

inline constexpr int kMaxRecordData = 8224;

inline void U8(QByteArray& b, uint8_t v) {
    b.append(static_cast<char>(v));
}
inline void U16(QByteArray& b, uint16_t v) {
    // Low byte first, so 0x1234 becomes the bytes 0x34 then 0x12.
    const char c[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    b.append(c, 2);
}
inline void U32(QByteArray& b, uint32_t v) {
    const char c[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                       static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
    b.append(c, 4);
}
inline void F64(QByteArray& b, double v) {
    uint64_t bits;
    // memcpy takes the double's exact bit pattern; writing the low 32 bits, then the high 32 bits,
    // gives the eight little-endian bytes.
    std::memcpy(&bits, &v, sizeof bits);
    U32(b, static_cast<uint32_t>(bits));
    U32(b, static_cast<uint32_t>(bits >> 32));
}
inline void Header(QByteArray& b, uint16_t type, uint16_t size) {
    U16(b, type);
    U16(b, size);
}
inline void Record(QByteArray& b, uint16_t type, const QByteArray& data) {
    Header(b, type, static_cast<uint16_t>(data.size()));
    b.append(data);
}

// Whether every character fits one byte (the "compressed" form of BIFF8 strings).
inline bool IsCompressible(const QString& s) {
    for (const QChar c : s)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

// The characters of a string in the given form, without the length and flag bytes.
inline void Chars(QByteArray& b, const QString& s, bool compressed, int from = 0, int count = -1) {
    // A negative count means up to the end: from 2 in a five-character string writes 3 characters.
    if (count < 0)
        count = static_cast<int>(s.size()) - from;
    if (compressed) {
        for (int i = from; i < from + count; ++i)
            b.append(static_cast<char>(s.at(i).unicode()));
    } else {
        for (int i = from; i < from + count; ++i)
            U16(b, s.at(i).unicode());
    }
}

// XLUnicodeString (16-bit length) and ShortXLUnicodeString (8-bit length).
inline void String16(QByteArray& b, const QString& s) {
    const bool compressed = IsCompressible(s);
    U16(b, static_cast<uint16_t>(s.size()));
    // Flag 0 marks one byte per character and 1 marks UTF-16 units; the length counts UTF-16
    // units, not bytes.
    U8(b, compressed ? 0 : 1);
    Chars(b, s, compressed);
}
inline void String8(QByteArray& b, const QString& s) {
    const bool compressed = IsCompressible(s);
    U8(b, static_cast<uint8_t>(s.size()));
    U8(b, compressed ? 0 : 1);
    Chars(b, s, compressed);
}

}  // namespace orvel::sheet::biff
