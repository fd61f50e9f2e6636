/*
 * Implements the style table's de-duplication and the date conversion used by cells.
 * StyleTable::add() looks up a whole CellStyle, so equal styles share one id, and dates become day
 * serials counted from 30.12.1899.
 */
#include "SheetModel.h"

#include <QDate>

namespace orvel::sheet {

// Hashes every field that the defaulted operator== compares, so equal styles always land in the
// same bucket.
size_t qHash(const CellStyle& s, size_t seed) {
    return qHashMulti(seed, s.font.name, s.font.points, s.font.bold, s.font.italic,
                      s.font.underline, s.font.color, s.fill, static_cast<int>(s.frame.left),
                      static_cast<int>(s.frame.top), static_cast<int>(s.frame.right),
                      static_cast<int>(s.frame.bottom), s.frame.color, static_cast<int>(s.hAlign),
                      static_cast<int>(s.vAlign), s.wrap, s.numberFormat);
}

// The default style is added first, which is what makes it id 0.
StyleTable::StyleTable() {
    add(CellStyle{});
}

int StyleTable::add(const CellStyle& style) {
    const auto found = ids_.constFind(style);
    if (found != ids_.cend())
        return found.value();
    const int id = static_cast<int>(styles_.size());
    styles_.push_back(style);
    ids_.insert(style, id);
    return id;
}

Cell Cell::ofDate(int column, const QDateTime& value, int style) {
    return {column, CellType::Date, ExcelDateSerial(value), {}, style};
}

double ExcelDateSerial(const QDateTime& value) {
    return ExcelDateSerial(value.date(), value.time());
}

double ExcelDateSerial(const QDate& date, const QTime& time) {
    // Worked numbers: 31.12.1899 is day 1, and 01.01.2000 at 12:00 gives 36526.5.
    static const qint64 kEpoch = QDate(1899, 12, 30).toJulianDay();
    const double days = static_cast<double>(date.toJulianDay() - kEpoch);
    // An invalid time counts as midnight.
    const double seconds = time.isValid() ? time.msecsSinceStartOfDay() / 1000.0 : 0;
    return days + seconds / 86400.0;
}

}  // namespace orvel::sheet
