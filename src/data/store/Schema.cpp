/*
 * Turns a declared SQL column type into a ColumnType by checking the text in order, gives each
 * type a lower-case name, and looks up tables and columns by name without regard to case. Lookups
 * return pointers into the vectors or null, and indexes or -1.
 */
#include "Schema.h"

namespace orvel {

ColumnType ColumnTypeFromDeclared(const QString& declared) {
    const QString t = declared.trimmed().toUpper();
    if (t.isEmpty())
        return ColumnType::Unknown;
    // The checks run in order, so the dates come before the INT test. "DATETIME2" gives DateTime,
    // but only the exact text "DATE" gives Date.
    if (t.startsWith(QLatin1String("BOOL")) || t == QLatin1String("LOGICAL"))
        return ColumnType::Boolean;
    if (t.startsWith(QLatin1String("DATETIME")) || t.startsWith(QLatin1String("TIMESTAMP")))
        return ColumnType::DateTime;
    if (t == QLatin1String("DATE"))
        return ColumnType::Date;
    // The affinity rules of SQL engines: INT anywhere is integer, text-like names are text,
    // floating names are real.
    if (t.contains(QLatin1String("INT")))
        return ColumnType::Integer;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("TEXT")) ||
        t.contains(QLatin1String("CLOB")))
        return ColumnType::Text;
    // "DECIMAL(10,2)" and "DOUBLE PRECISION" give Real. A name matching none of the tests, such as
    // "BLOB", stays Unknown.
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) ||
        t.contains(QLatin1String("DOUB")) || t.contains(QLatin1String("NUMERIC")) ||
        t.contains(QLatin1String("DECIMAL")) || t.contains(QLatin1String("MONEY")) ||
        t.contains(QLatin1String("CURRENCY")))
        return ColumnType::Real;
    return ColumnType::Unknown;
}

QString ColumnTypeName(ColumnType type) {
    switch (type) {
        case ColumnType::Text:
            return QStringLiteral("text");
        case ColumnType::Integer:
            return QStringLiteral("integer");
        case ColumnType::Real:
            return QStringLiteral("real");
        case ColumnType::Boolean:
            return QStringLiteral("boolean");
        case ColumnType::Date:
            return QStringLiteral("date");
        case ColumnType::DateTime:
            return QStringLiteral("datetime");
        case ColumnType::Unknown:
            break;
    }
    return QStringLiteral("unknown");
}

// With repeated names, the first match wins.
int TableInfo::columnIndex(const QString& columnName) const {
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(columnName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The pointer refers into columns and stays usable only while that vector is unchanged.
const ColumnInfo* TableInfo::column(const QString& columnName) const {
    const int i = columnIndex(columnName);
    return i < 0 ? nullptr : &columns[i];
}

// The table name is matched without regard to case. The result is null when no table matches, and
// otherwise a pointer into tables.
const TableInfo* Schema::table(const QString& name) const {
    for (const TableInfo& t : tables)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

}  // namespace orvel
