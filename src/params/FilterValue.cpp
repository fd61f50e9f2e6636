/*
 * Builds and reads tagged filter values: each factory sets the kind and fills one payload field
 * (int_ for Boolean, Integer and Currency; real_ for Double, Single and DateTime; text_ or items_
 * for the rest), and toText and operator== switch on the kind to pick that same field. Dates are
 * kept as days counted from 30 December 1899 and converted by DaysFromDate and DateFromDays. The
 * formatters turn doubles and currency units into plain text through the C locale, so "." is
 * always the decimal separator.
 */
#include "FilterValue.h"

#include <QLocale>
#include <cmath>
#include <cstring>

#include "support/DateFormat.h"

namespace orvel {

namespace {
const QDate kEpoch(1899, 12, 30);

// Gives the raw bit pattern for equality, so a NaN equals a NaN with the same bits, while 0.0 and
// -0.0 differ.
uint64_t Bits(double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}
}  // namespace

FilterValue FilterValue::unassigned() {
    FilterValue v;
    v.kind_ = Kind::Unassigned;
    return v;
}

FilterValue FilterValue::boolean(bool value) {
    FilterValue v;
    v.kind_ = Kind::Boolean;
    // Stored as 0 or 1, so equality can compare int_ directly; asBool tests for non-zero.
    v.int_ = value ? 1 : 0;
    return v;
}

FilterValue FilterValue::integer(int64_t value) {
    FilterValue v;
    v.kind_ = Kind::Integer;
    v.int_ = value;
    return v;
}

FilterValue FilterValue::real(double value) {
    FilterValue v;
    v.kind_ = Kind::Double;
    v.real_ = value;
    return v;
}

FilterValue FilterValue::single(float value) {
    FilterValue v;
    v.kind_ = Kind::Single;
    // The float widens to double exactly; asSingle narrows it back, and toText formats it with 7
    // significant digits.
    v.real_ = value;
    return v;
}

FilterValue FilterValue::currencyUnits(int64_t tenThousandths) {
    FilterValue v;
    v.kind_ = Kind::Currency;
    v.int_ = tenThousandths;
    return v;
}

// The fraction, the time of day, is kept here, although asDate and toText drop it.
FilterValue FilterValue::dateTime(double days) {
    FilterValue v;
    v.kind_ = Kind::DateTime;
    v.real_ = days;
    return v;
}

FilterValue FilterValue::date(const QDate& date) {
    // An invalid date becomes 0 days, which is the epoch itself.
    return dateTime(DaysFromDate(date));
}

FilterValue FilterValue::text(const QString& text) {
    FilterValue v;
    v.kind_ = Kind::Text;
    v.text_ = text;
    return v;
}

FilterValue FilterValue::list(std::vector<FilterValue> items) {
    FilterValue v;
    v.kind_ = Kind::List;
    v.items_ = std::move(items);
    return v;
}

QDate FilterValue::asDate() const {
    // Only DateTime has a date; other kinds, and days beyond the range DateFromDays accepts, give
    // an invalid QDate.
    return kind_ == Kind::DateTime ? DateFromDays(real_) : QDate();
}

QString FilterValue::toText() const {
    switch (kind_) {
        case Kind::Null:
        case Kind::Unassigned:
        // A list has no single text, so it gives empty text, as Null does.
        case Kind::List:
            return {};
        case Kind::Boolean:
            return int_ ? QStringLiteral("True") : QStringLiteral("False");
        case Kind::Integer:
            return QString::number(int_);
        case Kind::Double:
            return FormatFilterNumber(real_);
        case Kind::Single:
            return FormatFilterNumber(real_, 7);
        case Kind::Currency:
            return FormatCurrencyUnits(int_);
        case Kind::DateTime:
            return FormatShortDate(asDate());
        case Kind::Text:
            return text_;
    }
    return {};
}

bool FilterValue::operator==(const FilterValue& other) const {
    // Different kinds never compare equal, so Integer 1 and Boolean true differ, and so do Double
    // 1.0 and DateTime 1.0.
    if (kind_ != other.kind_)
        return false;
    switch (kind_) {
        case Kind::Null:
        case Kind::Unassigned:
            return true;
        case Kind::Boolean:
        case Kind::Integer:
        case Kind::Currency:
            return int_ == other.int_;
        case Kind::Double:
        case Kind::Single:
        case Kind::DateTime:
            return Bits(real_) == Bits(other.real_);
        case Kind::Text:
            return text_ == other.text_;
        case Kind::List:
            // Lists compare element by element through this same operator, nested lists included.
            return items_ == other.items_;
    }
    return false;
}

double DaysFromDate(const QDate& date) {
    // daysTo counts whole days: 1 January 1900 gives 2.0.
    return date.isValid() ? static_cast<double>(kEpoch.daysTo(date)) : 0.0;
}

QDate DateFromDays(double days) {
    // The whole part counts the days (towards zero, as the stored form has it: -1.25 is 29 December
    // 1899, 6:00); the time part is never shown. Far-out values have no date.
    if (!std::isfinite(days) || std::fabs(days) > 4.0e6)
        return {};
    // trunc rounds towards zero: 2.75 gives 2 days, which is 1 January 1900.
    return kEpoch.addDays(static_cast<qint64>(std::trunc(days)));
}

QString FormatFilterNumber(double value, int precision) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0)
        return QStringLiteral("0");
    // Decimal exponent of the leading digit: 123.4 gives 2, and 0.00015 gives -4.
    const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    const QLocale c = QLocale::c();
    // With precision 15, 1e20 (exponent 20) and 0.000001 (exponent -6) take the scientific form,
    // while 0.0001 (exponent -4) stays fixed.
    if (exponent >= precision || exponent < -5) {
        // Mantissa with trailing zeros removed, then "E" and the exponent without a plus sign.
        QString text = c.toString(value, 'E', precision - 1);
        const int e = text.indexOf(QLatin1Char('E'));
        QString mantissa = text.left(e);
        // The exponent text after "E" carries a sign and leading zeros ("+20", "-07"); toInt drops
        // both, so 1.5e-7 becomes "1.5E-7".
        int exp = text.mid(e + 1).toInt();
        if (mantissa.contains(QLatin1Char('.'))) {
            while (mantissa.endsWith(QLatin1Char('0')))
                mantissa.chop(1);
            if (mantissa.endsWith(QLatin1Char('.')))
                mantissa.chop(1);
        }
        return mantissa + QLatin1Char('E') + QString::number(exp);
    }
    QString text = c.toString(value, 'g', precision);
    // Any group separator is removed, so the text holds only digits, sign and point.
    text.remove(QLatin1Char(','));
    if (text.contains(QLatin1Char('e'), Qt::CaseInsensitive))
        text = c.toString(value, 'f', std::max(0, precision - 1 - exponent));
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

QString FormatCurrencyUnits(int64_t units) {
    const bool negative = units < 0;
    // Negating in unsigned arithmetic also covers the most negative int64, whose magnitude has no
    // signed form.
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(units) : units;
    QString text = QString::number(magnitude / 10000);
    uint64_t fraction = magnitude % 10000;
    // 10500 units give "1" and a fraction of 500, which is padded to "0500" and trimmed to "05",
    // giving "1.05"; a zero fraction adds no point at all.
    if (fraction) {
        QString digits = QString::number(fraction).rightJustified(4, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        text += QLatin1Char('.') + digits;
    }
    return negative ? QLatin1Char('-') + text : text;
}

}  // namespace orvel
