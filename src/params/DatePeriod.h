#pragma once

#include <QDate>
#include <optional>

namespace orvel {

// "Today" for the date-period operators. The system date unless set; tests set it.
class FilterClock {
public:
    static QDate today();
    static void set(const QDate& date);  // an invalid date goes back to the system date
};

// Sets the filter clock for the life of the object and puts the system date back after.
class ScopedFilterToday {
public:
    explicit ScopedFilterToday(const QDate& date) { FilterClock::set(date); }
    ~ScopedFilterToday() { FilterClock::set(QDate()); }
    ScopedFilterToday(const ScopedFilterToday&) = delete;
    ScopedFilterToday& operator=(const ScopedFilterToday&) = delete;
};

// The days a date-period operator (codes 12 to 33) covers: from `first` (inclusive) to `after`
// (exclusive); an open side is absent. The calendar: weeks run Monday to Sunday; "last/next week"
// and "last/next two weeks" are whole weeks before or after the current one; "last/next month" and
// "year" are whole calendar months and years; "last N days" are the N days before today and
// "next N days" the N days after it; "in the past" ends before today, "in the future" begins
// after it. Nothing for other codes.
struct DatePeriod {
    std::optional<QDate> first;
    std::optional<QDate> after;
};
std::optional<DatePeriod> DatePeriodBounds(int op, const QDate& today);

}  // namespace orvel
