/*
 * Converts between IEEE doubles and the 10-byte extended layout by reading and writing raw bit
 * patterns, never through a floating-point type wider than double. DoubleToExtended widens
 * exactly, renormalising subnormal doubles so the integer bit is set, and writes the result
 * through Pack. ExtendedToDouble normalises the 64-bit significand, then rounds it to 53 bits
 * (fewer for subnormal results) with round-half-to-even, handling a rounding carry and overflow to
 * infinity, and builds the result with FromBits.
 */
#include "Extended80.h"

#include <bit>
#include <cstring>

namespace orvel {

namespace {

// The extended format's explicit integer bit, bit 63 of the significand.
constexpr uint64_t kTop = uint64_t{1} << 63;
constexpr int kExtBias = 16383;
constexpr int kDblBias = 1023;

double FromBits(uint64_t bits) {
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// Writes the significand low byte first into bytes 0 to 7, then the sign in bit 15 and the
// exponent, masked to 15 bits, into bytes 8 and 9.
Extended80 Pack(bool negative, int exponent, uint64_t significand) {
    Extended80 out{};
    for (int i = 0; i < 8; ++i)
        out[i] = static_cast<uint8_t>(significand >> (8 * i));
    const unsigned se = (negative ? 0x8000u : 0u) | (static_cast<unsigned>(exponent) & 0x7FFFu);
    out[8] = static_cast<uint8_t>(se);
    out[9] = static_cast<uint8_t>(se >> 8);
    return out;
}

}  // namespace

Extended80 DoubleToExtended(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = bits >> 63;
    const int exponent = static_cast<int>((bits >> 52) & 0x7FF);
    const uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
    // Infinity keeps only the integer bit; a NaN carries its 52-bit payload shifted up under the
    // integer bit, so the double's quiet bit lands at bit 62.
    if (exponent == 0x7FF) {
        if (mantissa == 0)
            return Pack(negative, 0x7FFF, kTop);
        return Pack(negative, 0x7FFF, kTop | (mantissa << 11));
    }
    if (exponent == 0) {
        if (mantissa == 0)
            return Pack(negative, 0, 0);
        // Subnormal double: normal in the wider exponent range.
        const int shift = std::countl_zero(mantissa);
        // A subnormal double is mantissa * 2^-1074; shifting its top set bit up to 63 and lowering
        // the exponent by the shift keeps the value. Example: mantissa 1 gives shift 63 and
        // exponent 16383 + 63 - 1074 - 63 = 15309, i.e. 2^63 * 2^(15309 - 16383 - 63) = 2^-1074.
        return Pack(negative, kExtBias + 63 - 1074 - shift, mantissa << shift);
    }
    // Normal double: rebias the exponent, make the implicit leading 1 explicit at bit 63 and move
    // the 52 fraction bits to bits 62 to 11.
    return Pack(negative, exponent - kDblBias + kExtBias, kTop | (mantissa << 11));
}

double ExtendedToDouble(const Extended80& in) {
    uint64_t sig = 0;
    for (int i = 0; i < 8; ++i)
        sig |= static_cast<uint64_t>(in[i]) << (8 * i);
    const unsigned se = in[8] | (static_cast<unsigned>(in[9]) << 8);
    const bool negative = se & 0x8000u;
    const int exponent = static_cast<int>(se & 0x7FFFu);
    const uint64_t sign = negative ? kTop : 0;

    // The integer bit is ignored here: all-zero bits below it mean infinity, anything else a NaN
    // whose top 52 payload bits are kept with the quiet bit forced, so the payload can never
    // become zero and turn the NaN into infinity.
    if (exponent == 0x7FFF) {
        if ((sig << 1) == 0)
            return FromBits(sign | (uint64_t{0x7FF} << 52));
        uint64_t payload = (sig >> 11) & ((uint64_t{1} << 52) - 1);
        payload |= uint64_t{1} << 51;  // quiet
        return FromBits(sign | (uint64_t{0x7FF} << 52) | payload);
    }
    // A zero significand is a signed zero whatever the exponent.
    if (sig == 0)
        return FromBits(sign);

    // Value = sig * 2^(e - 63) with the top bit of sig set.
    const int lz = std::countl_zero(sig);
    sig <<= lz;
    // Exponent 0 counts as 1, as the format's denormals do; subtracting lz undoes the normalising
    // shift, so e is the unbiased exponent of the leading bit. Example: 1.0 is exponent 16383, sig
    // 2^63, lz 0, so e is 0.
    int e = (exponent == 0 ? 1 : exponent) - kExtBias - lz;

    // Anything at or above 2^1024 overflows to infinity.
    if (e > kDblBias)
        return FromBits(sign | (uint64_t{0x7FF} << 52));

    int drop = 11;  // bits of sig below the double's 53
    // Each step below -1022 drops one more bit. Example: e = -1023 gives drop 12, so 2^63 becomes
    // 2^51, the subnormal pattern of 2^-1023.
    if (e < 1 - kDblBias)
        drop = 11 + (1 - kDblBias - e);  // subnormal: fewer significant bits
    uint64_t kept;
    uint64_t rest;
    uint64_t half;
    // At drop 64 nothing is kept and the whole sig is compared with half (2^63), so a value of at
    // least half the smallest subnormal can round up to it; past 64 the value is below that half,
    // and rest 1 against half 2 always rounds to zero.
    if (drop >= 64) {
        kept = 0;
        if (drop == 64) {
            rest = sig;
            half = kTop;
        } else {
            rest = 1;  // anything below half
            half = 2;
        }
    } else {
        kept = sig >> drop;
        rest = sig & ((uint64_t{1} << drop) - 1);
        half = uint64_t{1} << (drop - 1);
    }
    // Round half to even: up when the dropped bits exceed half, or equal it while the kept value
    // is odd.
    if (rest > half || (rest == half && (kept & 1)))
        ++kept;

    if (drop > 11) {
        // Subnormal: kept is the bit pattern itself; a carry into bit 52 makes the smallest normal.
        return FromBits(sign | kept);
    }
    // A carry from all-ones rounding reaches bit 53; shifting back only loses a zero bit, and the
    // larger exponent can still overflow to infinity.
    if (kept >> 53) {
        kept >>= 1;
        ++e;
        if (e > kDblBias)
            return FromBits(sign | (uint64_t{0x7FF} << 52));
    }
    // The leading bit 52 is masked off since the double's leading 1 is implicit.
    const uint64_t biased = static_cast<uint64_t>(e + kDblBias);
    return FromBits(sign | (biased << 52) | (kept & ((uint64_t{1} << 52) - 1)));
}

}  // namespace orvel
