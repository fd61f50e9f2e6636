#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace orvel {

// The kinds of value a declaration column holds, as the program reads them back.
enum class ColumnType {
    Unknown,  // no declared type (an expression the engine could not type)
    Text,
    Integer,
    Real,
    Boolean,   // stored 0/1
    Date,      // stored as ISO "yyyy-mm-dd" text
    DateTime,  // stored as ISO "yyyy-mm-dd hh:mm:ss" text
};

// The kind named by an engine's declared column type ("TEXT", "INTEGER", "BOOLEAN", "DATE", ...).
ColumnType ColumnTypeFromDeclared(const QString& declared);
QString ColumnTypeName(ColumnType type);

struct ColumnInfo {
    QString name;
    ColumnType type = ColumnType::Unknown;
};

struct TableInfo {
    QString name;
    QVector<ColumnInfo> columns;

    // Index of a column by name, without regard to case; -1 when missing.
    int columnIndex(const QString& column) const;
    const ColumnInfo* column(const QString& name) const;
};

// The tables of a store with their columns, as the translator types names against them.
struct Schema {
    QVector<TableInfo> tables;

    const TableInfo* table(const QString& name) const;  // without regard to case
    bool isEmpty() const { return tables.isEmpty(); }
};

}  // namespace orvel
