#pragma once

#include <QString>
#include <QVector>

#include "data/store/Schema.h"

namespace orvel {

// The outcome of translating one statement of the system's SQL dialect for SQLite.
struct SqlTranslation {
    bool ok = false;
    QString sql;                  // the statement for the engine
    QVector<ColumnInfo> columns;  // the result columns: names as the dialect gives them, types
    QString error;                // what is wrong, with the position and the token
    int errorPosition = -1;       // 0-based offset into the dialect text
    QString errorToken;           // the offending token's text; empty at the end of the text
};

// Translates one SELECT statement of the dialect the builders write, typed against the schema:
// "+" on text is concatenation that reads a null part as empty; a 'dd.mm.yyyy' text compared
// with a date becomes a date; True/False become 1/0; "= NULL" and "<> NULL" become IS [NOT]
// NULL; an unqualified column that several joined tables hold is taken from the first of them;
// a name of the select list may stand in WHERE for its expression; names that the engine
// reserves are quoted. Anything other than one SELECT (optionally ended by ";") is refused.
SqlTranslation TranslateSql(const QString& dialectSql, const Schema& schema);

}  // namespace orvel
