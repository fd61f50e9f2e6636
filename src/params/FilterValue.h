#pragma once

#include <QDate>
#include <QString>
#include <cstdint>
#include <vector>

namespace orvel {

// One value of a filter condition, as the filter editor holds it and the parameter stream stores
// it. Floating-point kinds compare by their bits, so a value read back from a stream equals the one
// written, NaN included.
class FilterValue {
public:
    enum class Kind {
        Null,        // empty
        Unassigned,  // no value at all (stored, never produced by the editor)
        Boolean,
        Integer,
        Double,
        Single,
        Currency,  // amount times 10000
        DateTime,  // days since 30 December 1899, time as the fraction
        Text,
        List,
    };

    FilterValue() = default;
    static FilterValue null() { return {}; }
    static FilterValue unassigned();
    static FilterValue boolean(bool value);
    static FilterValue integer(int64_t value);
    static FilterValue real(double value);
    static FilterValue single(float value);
    static FilterValue currencyUnits(int64_t tenThousandths);
    static FilterValue dateTime(double days);
    static FilterValue date(const QDate& date);
    static FilterValue text(const QString& text);
    static FilterValue list(std::vector<FilterValue> items);

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }
    bool isList() const { return kind_ == Kind::List; }
    // Empty in the filter's sense: Null or unassigned.
    bool isEmpty() const { return kind_ == Kind::Null || kind_ == Kind::Unassigned; }

    bool asBool() const { return int_ != 0; }
    int64_t asInteger() const { return int_; }  // Integer, and the units of Currency
    double asDouble() const { return real_; }   // Double and DateTime
    float asSingle() const { return static_cast<float>(real_); }
    QDate asDate() const;                            // DateTime; invalid when out of range
    const QString& asText() const { return text_; }  // Text
    const std::vector<FilterValue>& items() const { return items_; }

    // The value as plain text, the way the value checks see it: numbers with "." as decimal
    // separator, dates in the short date format, booleans "True"/"False", empty for Null.
    QString toText() const;

    bool operator==(const FilterValue& other) const;

private:
    Kind kind_ = Kind::Null;
    int64_t int_ = 0;
    double real_ = 0;
    QString text_;
    std::vector<FilterValue> items_;
};

// Days since 30 December 1899 <-> calendar dates (the stored form of dates).
double DaysFromDate(const QDate& date);
QDate DateFromDays(double days);

// Numbers as the filter text writes them: "." as decimal separator, up to 15 significant digits,
// no exponent unless the number needs one ("1E20", "1.5E-7").
QString FormatFilterNumber(double value, int precision = 15);
QString FormatCurrencyUnits(int64_t tenThousandths);

}  // namespace orvel
