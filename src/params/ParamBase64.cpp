/*
 * Encodes and decodes Base64 with the alphabet below. Encoding walks the input in 510-byte pieces;
 * since 510 is a multiple of 3, only the last piece can end in a partial group and padding. The
 * line length runs on across pieces. Decoding gathers 6-bit values in an accumulator and ignores
 * every byte outside the alphabet.
 */
#include "ParamBase64.h"

#include <array>

namespace orvel {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kPiece = 510;
constexpr int kLine = 76;

// Maps each byte to its 6-bit value; -1 marks bytes outside the alphabet, which the decoder skips.
std::array<int8_t, 256> MakeReverse() {
    std::array<int8_t, 256> r{};
    r.fill(-1);
    for (int i = 0; i < 64; ++i)
        r[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
    return r;
}

}  // namespace

QByteArray EncodeParamBase64(const QByteArray& bytes) {
    QByteArray out;
    // Estimates the capacity: 4 characters per 3 bytes, plus a CR LF per 57 input bytes (76
    // characters), plus slack.
    out.reserve(bytes.size() / 3 * 4 + bytes.size() / 57 * 2 + 8);
    int lineLength = 0;  // runs on across pieces
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
    for (qsizetype start = 0; start < bytes.size(); start += kPiece) {
        const qsizetype end = std::min<qsizetype>(start + kPiece, bytes.size());
        for (qsizetype i = start; i < end; i += 3) {
            const qsizetype n = std::min<qsizetype>(3, end - i);
            // Packs up to three bytes big-endian into 24 bits; missing bytes count as zero, and
            // their characters become "=", so one byte gives two characters and "==".
            const uint32_t packet = (uint32_t{data[i]} << 16) |
                                    (n > 1 ? uint32_t{data[i + 1]} << 8 : 0) |
                                    (n > 2 ? uint32_t{data[i + 2]} : 0);
            out.append(kAlphabet[(packet >> 18) & 63]);
            out.append(kAlphabet[(packet >> 12) & 63]);
            out.append(n > 1 ? kAlphabet[(packet >> 6) & 63] : '=');
            out.append(n > 2 ? kAlphabet[packet & 63] : '=');
            lineLength += 4;
            if (lineLength >= kLine) {
                out.append("\r\n");
                lineLength = 0;
            }
        }
    }
    return out;
}

QByteArray DecodeParamBase64(const QByteArray& text) {
    static const std::array<int8_t, 256> reverse = MakeReverse();
    QByteArray out;
    out.reserve(text.size() / 4 * 3 + 3);
    uint32_t acc = 0;
    int count = 0;
    for (const char ch : text) {
        const int8_t v = reverse[static_cast<uint8_t>(ch)];
        if (v < 0)
            continue;
        acc = (acc << 6) | static_cast<uint32_t>(v);
        // Every fourth character completes 24 bits, which are written out as three bytes.
        if (++count == 4) {
            out.append(static_cast<char>((acc >> 16) & 0xFF));
            out.append(static_cast<char>((acc >> 8) & 0xFF));
            out.append(static_cast<char>(acc & 0xFF));
            acc = 0;
            count = 0;
        }
    }
    // Two leftover characters hold 12 bits: the top 8 make one byte, and the low 4 are padding.
    // Three leftovers hold 18 bits: two bytes and 2 padding bits.
    if (count == 2) {
        out.append(static_cast<char>((acc >> 4) & 0xFF));
    } else if (count == 3) {
        out.append(static_cast<char>((acc >> 10) & 0xFF));
        out.append(static_cast<char>((acc >> 2) & 0xFF));
    }
    return out;
}

}  // namespace orvel
