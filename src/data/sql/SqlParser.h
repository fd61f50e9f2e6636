#pragma once

#include <QString>
#include <memory>

#include "SqlAst.h"
#include "SqlTokenizer.h"

namespace orvel::sql {

// A fault in a statement: what is wrong, where (offset in the text) and the token found there.
struct SqlError {
    QString message;
    int position = 0;
    QString token;  // the text of the offending token; empty at the end of the text
};

// Parses exactly one SELECT statement, optionally followed by one ";". Throws SqlError, which
// the translator's entry point turns into its error value.
std::unique_ptr<Select> ParseStatement(const QString& text, const QVector<Token>& tokens);

}  // namespace orvel::sql
