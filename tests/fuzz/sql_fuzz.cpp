// Feeds arbitrary UTF-8 text to the SQL dialect's tokenizer, parser and translator. What the
// translator accepts must itself be one statement the tokenizer reads whole.
#include <cstdint>
#include <cstdlib>

#include "FuzzSchema.h"
#include "data/sql/SqlParser.h"
#include "data/sql/SqlTokenizer.h"
#include "data/sql/TranslateSql.h"

using namespace orvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const sql::TokenizeResult tokens = sql::Tokenize(text);
    if (tokens.error.isEmpty()) {
        try {
            (void)sql::ParseStatement(text, tokens.tokens);
        } catch (const sql::SqlError&) {
        }
    }
    const SqlTranslation t = TranslateSql(text, fuzz::DeclarationSchema());
    if (t.ok) {
        if (t.sql.isEmpty() || !sql::Tokenize(t.sql).error.isEmpty())
            std::abort();
    } else if (t.error.isEmpty()) {
        std::abort();  // a refusal always says why
    }
    return 0;
}
