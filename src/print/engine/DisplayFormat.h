#pragma once

#include <QLocale>
#include <QString>
#include <QVariant>

#include "print/engine/Document.h"

namespace orvel::print {

// A number in the general form: up to 15 significant digits, the locale's decimal separator,
// an exponent only for very large or very small values ("1E-5").
QString FormatGeneral(double v, const QLocale& locale);

// A value through a display format: fkNumeric takes a Format-style string ("%g", "%2.2n",
// "%2.2f", "%d") or a picture ("#,##0.00"); fkDateTime takes date letters (dd.mm.yyyy, hh:nn:ss);
// fkBoolean takes "false text,true text"; fkText and no format print the plain value.
QString FormatValue(const QVariant& v, const DisplayFormat& format, const QLocale& locale);

// True for a value that HideZeros prints empty: numeric zero, an empty or zero date.
bool IsZeroValue(const QVariant& v);

// Date letters of the stored formats (dd, mm, yyyy, hh, nn, ss, mmm, mmmm) as Qt pattern letters.
QString DateLettersToQt(const QString& format);

}  // namespace orvel::print
