#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVector>
#include <cstdint>
#include <vector>

#include "Schema.h"

namespace orvel {

// The rows of one query or table read: named, typed columns stored column by column (integers,
// reals, dates as day numbers, texts), with null kept apart from empty and zero.
class RowSet {
public:
    RowSet() = default;
    explicit RowSet(const QVector<ColumnInfo>& columns);

    int rowCount() const { return rows_; }
    int columnCount() const { return int(columns_.size()); }
    const QVector<ColumnInfo>& columns() const { return info_; }
    QString columnName(int column) const { return info_.value(column).name; }
    ColumnType columnType(int column) const { return info_.value(column).type; }
    // Index of the first column of that name, without regard to case; -1 when missing.
    int columnIndex(const QString& name) const;

    bool isNull(int row, int column) const;
    // The value as its type: qlonglong, double, bool, QDate, QDateTime or QString; an invalid
    // QVariant for null (and for positions outside the set).
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString& column) const { return value(row, columnIndex(column)); }
    // Conversions for readers that want one kind whatever the column's type; null reads as
    // 0, false, an invalid date or an empty text.
    qint64 integer(int row, int column) const;
    double real(int row, int column) const;
    bool boolean(int row, int column) const;
    QDate date(int row, int column) const;
    QString text(int row, int column) const;

    // Building: a new row starts with every value null; the setters fill the last row. A setter
    // whose kind differs from the column's converts the value to the column's type.
    void addRow();
    void setInteger(int column, qint64 v);
    void setReal(int column, double v);
    void setText(int column, const QString& v);
    void setDay(int column, qint64 julianDay);  // a date as its Julian day
    void setValue(int column, const QVariant& v);

private:
    struct Column {
        ColumnType type = ColumnType::Unknown;
        std::vector<uint8_t> null;
        std::vector<qint64> ints;      // Integer, Boolean, Date (Julian day), DateTime (ms)
        std::vector<double> reals;     // Real
        std::vector<QString> texts;    // Text
        std::vector<QVariant> others;  // Unknown
    };
    bool valid(int row, int column) const;
    void store(int column, const QVariant& v);

    QVector<ColumnInfo> info_;
    std::vector<Column> columns_;
    int rows_ = 0;
};

}  // namespace orvel
