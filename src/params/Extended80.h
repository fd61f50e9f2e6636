#pragma once

#include <array>
#include <cstdint>

namespace orvel {

// The 10-byte x87 extended format (little-endian: 64-bit significand with an explicit integer bit,
// then sign and 15-bit exponent), converted without relying on the compiler's long double.
using Extended80 = std::array<uint8_t, 10>;

// Exact: every double has an extended form.
Extended80 DoubleToExtended(double value);

// Rounded to nearest, ties to even, like the FPU's conversion; out-of-range values become
// infinities or zeros, NaNs stay NaNs.
double ExtendedToDouble(const Extended80& bytes);

}  // namespace orvel
