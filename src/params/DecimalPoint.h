#pragma once

#include <QLocale>

namespace orvel {

// Number texts use "." as decimal separator for the life of the object (the parameter dialog):
// the process's default locale becomes one whose numbers read and write with "." and "," as
// thousands separator. The previous default is put back when the object goes, whatever happened.
class ScopedDecimalPoint {
public:
    ScopedDecimalPoint();
    ~ScopedDecimalPoint();
    ScopedDecimalPoint(const ScopedDecimalPoint&) = delete;
    ScopedDecimalPoint& operator=(const ScopedDecimalPoint&) = delete;

private:
    QLocale saved_;
};

}  // namespace orvel
