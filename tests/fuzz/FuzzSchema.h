/*
 * Builds a two-table schema, decl and goods, once on first call and hands every caller a reference
 * to that same object, so the SQL fuzz targets all type against identical column names and types.
 */
#pragma once

#include "data/store/Schema.h"

namespace orvel::fuzz {

// A small declaration schema for the SQL targets: the names the translator types against.
inline const Schema& DeclarationSchema() {
    // A function-local static is initialised only once and stays alive until exit, so the returned
    // reference never dangles.
    static const Schema schema = [] {
        Schema s;
        TableInfo decl{QStringLiteral("decl"),
                       {{QStringLiteral("declid"), ColumnType::Integer},
                        {QStringLiteral("f7_1"), ColumnType::Text},
                        {QStringLiteral("datedecl"), ColumnType::Date},
                        {QStringLiteral("elcopy"), ColumnType::Boolean},
                        {QStringLiteral("summa"), ColumnType::Real},
                        {QStringLiteral("f5"), ColumnType::Text}}};
        // goods repeats decl's Integer column declid next to its own columns.
        TableInfo goods{QStringLiteral("goods"),
                        {{QStringLiteral("declid"), ColumnType::Integer},
                         {QStringLiteral("goodid"), ColumnType::Integer},
                         {QStringLiteral("f31"), ColumnType::Text},
                         {QStringLiteral("f38"), ColumnType::Real},
                         {QStringLiteral("stamp"), ColumnType::DateTime}}};
        s.tables = {decl, goods};
        return s;
    }();
    return schema;
}

}  // namespace orvel::fuzz
