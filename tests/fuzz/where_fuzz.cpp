// Feeds arbitrary UTF-8 text to the command line's --where checks. An accepted condition must keep
// the report's statement a single SELECT: after "WHERE" it may neither end the statement nor start
// another one.
#include <cstdint>
#include <cstdlib>

#include "FuzzSchema.h"
#include "params/RunParameters.h"
#include "data/sql/SqlTokenizer.h"
#include "data/sql/TranslateSql.h"
#include "support/Messenger.h"

using namespace orvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    RecordingMessenger messenger;
    GivenCondition condition(messenger, text);
    QString where;
    const auto result = condition.RunParameterDialog({358}, QString(), where);
    if (result == RunParameterSource::Result::Confirmed) {
        if (!where.startsWith(QStringLiteral("WHERE ")))
            std::abort();
        const QString statement = QStringLiteral("SELECT declid FROM decl ") + where;
        (void)TranslateSql(statement, fuzz::DeclarationSchema());
        // Read whole, the statement holds one SELECT at its outer level and no ";".
        const sql::TokenizeResult t = sql::Tokenize(statement);
        if (!t.error.isEmpty())
            std::abort();
        int depth = 0;
        int selects = 0;
        for (const sql::Token& token : t.tokens) {
            if (token.isSymbol(";"))
                std::abort();
            if (token.isSymbol("("))
                ++depth;
            else if (token.isSymbol(")"))
                --depth;
            else if (depth == 0 && token.kind == sql::TokenKind::Keyword &&
                     token.keyword == sql::Keyword::Select)
                ++selects;
        }
        if (selects != 1 || depth != 0)
            std::abort();
    } else if (messenger.messages().empty()) {
        std::abort();  // a refusal is told
    }
    return 0;
}
