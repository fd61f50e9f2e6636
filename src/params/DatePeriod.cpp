/*
 * Turns relative date filter operators into date spans counted from a day that FilterClock::set
 * can fix. Each span runs from its first day up to, but not including, its second bound, so Today
 * gives t to t+1.
 */
#include "DatePeriod.h"

#include "params/FilterTree.h"

namespace orvel {

namespace {
// The function-local static starts invalid, so today() uses the system date until set is called;
// setting an invalid date brings that back.
QDate& ClockDate() {
    static QDate date;
    return date;
}

DatePeriod Span(const QDate& first, const QDate& after) {
    return DatePeriod{first, after};
}
}  // namespace

QDate FilterClock::today() {
    return ClockDate().isValid() ? ClockDate() : QDate::currentDate();
}

void FilterClock::set(const QDate& date) {
    ClockDate() = date;
}

std::optional<DatePeriod> DatePeriodBounds(int op, const QDate& t) {
    using namespace filter_op;
    // Qt numbers Monday 1 through Sunday 7, so this is the Monday of t's week; for a Wednesday it
    // is t minus 2 days.
    const QDate monday = t.addDays(1 - t.dayOfWeek());
    const QDate month(t.year(), t.month(), 1);
    const QDate year(t.year(), 1, 1);
    switch (op) {
        case Yesterday:
            return Span(t.addDays(-1), t);
        case Today:
            return Span(t, t.addDays(1));
        case Tomorrow:
            return Span(t.addDays(1), t.addDays(2));
        case Last7Days:
            // Past spans end before t, so today is excluded: Last7Days covers t-7 through t-1.
            return Span(t.addDays(-7), t);
        case LastWeek:
            return Span(monday.addDays(-7), monday);
        case Last14Days:
            return Span(t.addDays(-14), t);
        case LastTwoWeeks:
            return Span(monday.addDays(-14), monday);
        case Last30Days:
            return Span(t.addDays(-30), t);
        case LastMonth:
            return Span(month.addMonths(-1), month);
        case LastYear:
            return Span(year.addYears(-1), year);
        case InPast:
            // A missing bound leaves that side open: InPast is every day before t.
            return DatePeriod{std::nullopt, t};
        case ThisWeek:
            return Span(monday, monday.addDays(7));
        case ThisMonth:
            return Span(month, month.addMonths(1));
        case ThisYear:
            return Span(year, year.addYears(1));
        case Next7Days:
            // Future spans start the day after t: Next7Days covers t+1 through t+7.
            return Span(t.addDays(1), t.addDays(8));
        case NextWeek:
            return Span(monday.addDays(7), monday.addDays(14));
        case Next14Days:
            return Span(t.addDays(1), t.addDays(15));
        case NextTwoWeeks:
            return Span(monday.addDays(7), monday.addDays(21));
        case Next30Days:
            return Span(t.addDays(1), t.addDays(31));
        case NextMonth:
            return Span(month.addMonths(1), month.addMonths(2));
        case NextYear:
            return Span(year.addYears(1), year.addYears(2));
        case InFuture:
            return DatePeriod{t.addDays(1), std::nullopt};
        default:
            // Operators without a date period give no bounds.
            return std::nullopt;
    }
}

}  // namespace orvel
