/*
 * Implements RowSet, which stores values column by column. Each Column has a null flag per row and
 * one value vector chosen by its type. addRow appends a null slot to every column, and the setters
 * write into that last row, converting to the column's type. A setter clears the null flag only
 * when the conversion succeeds. The readers check bounds and null first, then decode the stored
 * value. Dates are kept as Julian day numbers, and datetimes as milliseconds counted from the
 * start of Julian day 0.
 */
#include "RowSet.h"

namespace orvel {

namespace {

// Milliseconds in one day. It scales Julian days for the DateTime encoding.
constexpr qint64 kMsPerDay = 86400000;

// Only the first ten characters are read, so a "yyyy-MM-dd HH:mm:ss" text yields just its day.
QDate ParseIsoDate(const QString& text) {
    return QDate::fromString(text.left(10), Qt::ISODate);
}

// The forms are tried in order: ISO 8601, then the space-separated form, then a bare date at
// midnight. The result is invalid when none of them match.
QDateTime ParseIsoDateTime(const QString& text) {
    QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
    if (!dt.isValid())
        dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid()) {
        const QDate d = ParseIsoDate(text);
        if (d.isValid())
            dt = QDateTime(d, QTime(0, 0));
    }
    return dt;
}

}  // namespace

RowSet::RowSet(const QVector<ColumnInfo>& columns) : info_(columns) {
    columns_.resize(columns.size());
    for (int i = 0; i < columns.size(); ++i)
        columns_[i].type = columns[i].type;
}

// The search is linear and ignores case. When names repeat, the earliest column wins.
int RowSet::columnIndex(const QString& name) const {
    for (int i = 0; i < info_.size(); ++i)
        if (info_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool RowSet::valid(int row, int column) const {
    // The column bound uses columns_, which the constructor sizes to match info_. A
    // default-constructed set is empty, so every position in it is invalid.
    return row >= 0 && row < rows_ && column >= 0 && column < int(columns_.size());
}

bool RowSet::isNull(int row, int column) const {
    // A position outside the set reads as null, so every reader returns its null value for it.
    return !valid(row, column) || columns_[column].null[row];
}

QVariant RowSet::value(int row, int column) const {
    if (isNull(row, column))
        return {};
    const Column& c = columns_[column];
    switch (c.type) {
        case ColumnType::Integer:
            return QVariant(qlonglong(c.ints[row]));
        case ColumnType::Boolean:
            return QVariant(c.ints[row] != 0);
        case ColumnType::Date:
            return QVariant(QDate::fromJulianDay(c.ints[row]));
        case ColumnType::DateTime: {
            const qint64 v = c.ints[row];
            // This is floor division, so negative values land on the day before. For example, v =
            // -1 gives day (-1 - 86400000 + 1) / 86400000 = -1 and millisecond 86399999 of that
            // day.
            const qint64 day = v >= 0 ? v / kMsPerDay : (v - kMsPerDay + 1) / kMsPerDay;
            return QVariant(QDateTime(QDate::fromJulianDay(day),
                                      QTime::fromMSecsSinceStartOfDay(int(v - day * kMsPerDay))));
        }
        case ColumnType::Real:
            return QVariant(c.reals[row]);
        case ColumnType::Text:
            return QVariant(c.texts[row]);
        case ColumnType::Unknown:
            return c.others[row];
    }
    return {};
}

qint64 RowSet::integer(int row, int column) const {
    if (isNull(row, column))
        return 0;
    const Column& c = columns_[column];
    switch (c.type) {
        case ColumnType::Integer:
        case ColumnType::Boolean:
            return c.ints[row];
        case ColumnType::Real:
            // The cast truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
            return qint64(c.reals[row]);
        default:
            // Date, DateTime, Text and Unknown columns go through QVariant's own conversion of the
            // decoded value.
            return value(row, column).toLongLong();
    }
}

double RowSet::real(int row, int column) const {
    if (isNull(row, column))
        return 0;
    const Column& c = columns_[column];
    switch (c.type) {
        case ColumnType::Real:
            return c.reals[row];
        case ColumnType::Integer:
        case ColumnType::Boolean:
            return double(c.ints[row]);
        default:
            return value(row, column).toDouble();
    }
}

bool RowSet::boolean(int row, int column) const {
    if (isNull(row, column))
        return false;
    const Column& c = columns_[column];
    if (c.type == ColumnType::Integer || c.type == ColumnType::Boolean)
        return c.ints[row] != 0;
    if (c.type == ColumnType::Real)
        return c.reals[row] != 0;
    return value(row, column).toBool();
}

// A Date is returned as is, a DateTime gives its date part, and a text is parsed as an ISO date.
// Every other case, null included, gives an invalid date.
QDate RowSet::date(int row, int column) const {
    const QVariant v = value(row, column);
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.typeId() == QMetaType::QString)
        return ParseIsoDate(v.toString());
    return {};
}

QString RowSet::text(int row, int column) const {
    if (isNull(row, column))
        return {};
    const Column& c = columns_[column];
    switch (c.type) {
        case ColumnType::Text:
            return c.texts[row];
        case ColumnType::Integer:
            return QString::number(c.ints[row]);
        case ColumnType::Real:
            // Up to 15 significant digits keep a double's value readable without trailing noise.
            return QString::number(c.reals[row], 'g', 15);
        case ColumnType::Boolean:
            return c.ints[row] ? QStringLiteral("True") : QStringLiteral("False");
        case ColumnType::Date:
            return QDate::fromJulianDay(c.ints[row]).toString(Qt::ISODate);
        case ColumnType::DateTime:
            // The format drops any milliseconds of the stored value.
            return value(row, column).toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        case ColumnType::Unknown:
            return c.others[row].toString();
    }
    return {};
}

// Date, DateTime, Integer and Boolean all take the ints slot. The null flag starts at 1, so any
// cell no setter fills reads as null.
void RowSet::addRow() {
    for (Column& c : columns_) {
        c.null.push_back(1);
        switch (c.type) {
            case ColumnType::Text:
                c.texts.emplace_back();
                break;
            case ColumnType::Real:
                c.reals.push_back(0);
                break;
            case ColumnType::Unknown:
                c.others.emplace_back();
                break;
            default:
                c.ints.push_back(0);
                break;
        }
    }
    ++rows_;
}

// The setters write to row rows_ - 1, so addRow must have been called first. The column index is
// not bounds-checked.
void RowSet::setInteger(int column, qint64 v) {
    Column& c = columns_[column];
    const int row = rows_ - 1;
    switch (c.type) {
        case ColumnType::Integer:
            c.ints[row] = v;
            break;
        case ColumnType::Boolean:
            // A Boolean is stored as 0 or 1, so 5 becomes 1.
            c.ints[row] = v != 0;
            break;
        case ColumnType::Real:
            c.reals[row] = double(v);
            break;
        case ColumnType::Text:
            c.texts[row] = QString::number(v);
            break;
        case ColumnType::Unknown:
            c.others[row] = QVariant(qlonglong(v));
            break;
        case ColumnType::Date:
        case ColumnType::DateTime:
            return;  // a number is no date: stays null
    }
    c.null[row] = 0;
}

void RowSet::setReal(int column, double v) {
    Column& c = columns_[column];
    const int row = rows_ - 1;
    switch (c.type) {
        case ColumnType::Real:
            c.reals[row] = v;
            break;
        case ColumnType::Integer:
            // The value is truncated toward zero, as in integer().
            c.ints[row] = qint64(v);
            break;
        case ColumnType::Boolean:
            c.ints[row] = v != 0;
            break;
        case ColumnType::Text:
            c.texts[row] = QString::number(v, 'g', 15);
            break;
        case ColumnType::Unknown:
            c.others[row] = QVariant(v);
            break;
        case ColumnType::Date:
        case ColumnType::DateTime:
            return;
    }
    c.null[row] = 0;
}

void RowSet::setText(int column, const QString& v) {
    Column& c = columns_[column];
    const int row = rows_ - 1;
    bool ok = true;
    switch (c.type) {
        case ColumnType::Text:
            c.texts[row] = v;
            break;
        case ColumnType::Unknown:
            c.others[row] = QVariant(v);
            break;
        case ColumnType::Integer:
            // Surrounding spaces are ignored, so " 42 " gives 42. "4x" fails the parse and leaves
            // the cell null.
            c.ints[row] = v.trimmed().toLongLong(&ok);
            break;
        case ColumnType::Real:
            c.reals[row] = v.trimmed().toDouble(&ok);
            break;
        case ColumnType::Boolean: {
            const QString t = v.trimmed().toLower();
            // After trimming and lowering case, only true/t/1 and false/f/0 are accepted.
            if (t == QLatin1String("true") || t == QLatin1String("t") || t == QLatin1String("1"))
                c.ints[row] = 1;
            else if (t == QLatin1String("false") || t == QLatin1String("f") ||
                     t == QLatin1String("0"))
                c.ints[row] = 0;
            else
                ok = false;
            break;
        }
        case ColumnType::Date: {
            const QDate d = ParseIsoDate(v);
            ok = d.isValid();
            if (ok)
                c.ints[row] = d.toJulianDay();
            break;
        }
        case ColumnType::DateTime: {
            const QDateTime dt = ParseIsoDateTime(v);
            ok = dt.isValid();
            if (ok)
                c.ints[row] =
                    dt.date().toJulianDay() * kMsPerDay + dt.time().msecsSinceStartOfDay();
            break;
        }
    }
    if (ok)
        c.null[row] = 0;  // a text that is no value of the column's type stays null
}

// Only a Date column stores the number directly. Any other column receives the ISO "yyyy-MM-dd"
// text and converts it through setText. A DateTime gets midnight of that day, and an Integer
// column fails the parse and stays null.
void RowSet::setDay(int column, qint64 julianDay) {
    Column& c = columns_[column];
    if (c.type != ColumnType::Date) {
        setText(column, QDate::fromJulianDay(julianDay).toString(Qt::ISODate));
        return;
    }
    c.ints[rows_ - 1] = julianDay;
    c.null[rows_ - 1] = 0;
}

void RowSet::setValue(int column, const QVariant& v) {
    // The cell is already null from addRow, so an invalid or null variant needs no write.
    if (!v.isValid() || v.isNull())
        return;
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            setInteger(column, v.toLongLong());
            return;
        case QMetaType::Bool:
            setInteger(column, v.toBool() ? 1 : 0);
            return;
        case QMetaType::Double:
            setReal(column, v.toDouble());
            return;
        case QMetaType::QDate:
            // Dates travel as ISO text, so setText's conversion rules apply for every column type.
            setText(column, v.toDate().toString(Qt::ISODate));
            return;
        case QMetaType::QDateTime:
            setText(column, v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            return;
        default:
            setText(column, v.toString());
            return;
    }
}

}  // namespace orvel
