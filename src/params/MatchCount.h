#pragma once

#include <QString>

namespace orvel {

// The statement that counts the master rows a report's query would give under a WHERE clause:
// the report's level-1 text with its select list replaced by count(*), then the clause. The
// level-1 text is the stored one (select list, FROM and joins); a DISTINCT select list, or a
// text without a top-level FROM, cannot be counted so and gives an empty text.
QString MatchCountSql(const QString& reportSql, const QString& whereClause);

}  // namespace orvel
