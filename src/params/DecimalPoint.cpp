#include "DecimalPoint.h"

namespace orvel {

ScopedDecimalPoint::ScopedDecimalPoint() : saved_(QLocale()) {
    // The C locale's numbers: "." before the decimals, "," between the thousands.
    QLocale::setDefault(QLocale::c());
}

ScopedDecimalPoint::~ScopedDecimalPoint() {
    QLocale::setDefault(saved_);
}

}  // namespace orvel
