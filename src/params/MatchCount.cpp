/*
 * Derives the counting statement from the report's SQL by tokenizing it, finding the first FROM
 * outside parentheses and putting "SELECT count(*)" in front of everything from that FROM on.
 */
#include "MatchCount.h"

#include "data/sql/SqlTokenizer.h"

namespace orvel {

QString MatchCountSql(const QString& reportSql, const QString& whereClause) {
    const sql::TokenizeResult t = sql::Tokenize(reportSql);
    if (!t.error.isEmpty() || t.tokens.isEmpty() || !t.tokens.front().is(sql::Keyword::Select))
        return {};
    int depth = 0;
    // Starts after SELECT; depth counts open parentheses, so a FROM inside a subquery or function
    // call in the select list is passed over.
    for (int i = 1; i < t.tokens.size(); ++i) {
        const sql::Token& token = t.tokens[i];
        if (token.kind == sql::TokenKind::End)
            break;
        if (i == 1 && (token.is(sql::Keyword::Distinct)))
            return {};  // count(*) would count the duplicates the report folds
        if (token.isSymbol("("))
            ++depth;
        else if (token.isSymbol(")"))
            --depth;
        else if (depth == 0 && token.is(sql::Keyword::From)) {
            // token.position indexes into reportSql, so the original text from FROM on is kept as
            // written; trailing line breaks and blanks are cut before the clause is appended.
            QString text = QStringLiteral("SELECT count(*)\r\n") + reportSql.mid(token.position);
            while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')) ||
                   text.endsWith(QLatin1Char(' ')))
                text.chop(1);
            if (!whereClause.isEmpty())
                text += QStringLiteral("\r\n") + whereClause;
            return text;
        }
    }
    return {};
}

}  // namespace orvel
