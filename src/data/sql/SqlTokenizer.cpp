/*
 * Turns statement text into a flat list of tokens in one left-to-right pass. Each turn of the loop
 * either skips a blank, a control character or a comment, or reads one name, quoted name, text
 * literal, number or symbol and records its offset and length. KeywordOf's table is what tells
 * keywords apart from names. The first character that starts no token stops the scan with a
 * message and its offset, and the tokens read so far are kept. Every result, failed or not, ends
 * with an End token placed at the text's length, so a reader can always look one token ahead.
 */
#include "SqlTokenizer.h"

#include <QHash>

namespace orvel::sql {

// The table is built once, on the first call, and shared by all later calls. The word is
// upper-cased before the lookup, so its own spelling never has to match.
Keyword KeywordOf(const QString& word) {
    static const QHash<QString, Keyword> table = {
        {QStringLiteral("SELECT"), Keyword::Select},
        {QStringLiteral("DISTINCT"), Keyword::Distinct},
        {QStringLiteral("ALL"), Keyword::All},
        {QStringLiteral("FROM"), Keyword::From},
        {QStringLiteral("WHERE"), Keyword::Where},
        {QStringLiteral("GROUP"), Keyword::Group},
        {QStringLiteral("BY"), Keyword::By},
        {QStringLiteral("HAVING"), Keyword::Having},
        {QStringLiteral("ORDER"), Keyword::Order},
        {QStringLiteral("ASC"), Keyword::Asc},
        {QStringLiteral("DESC"), Keyword::Desc},
        {QStringLiteral("AS"), Keyword::As},
        {QStringLiteral("LEFT"), Keyword::Left},
        {QStringLiteral("RIGHT"), Keyword::Right},
        {QStringLiteral("FULL"), Keyword::Full},
        {QStringLiteral("INNER"), Keyword::Inner},
        {QStringLiteral("OUTER"), Keyword::Outer},
        {QStringLiteral("CROSS"), Keyword::Cross},
        {QStringLiteral("JOIN"), Keyword::Join},
        {QStringLiteral("ON"), Keyword::On},
        {QStringLiteral("AND"), Keyword::And},
        {QStringLiteral("OR"), Keyword::Or},
        {QStringLiteral("NOT"), Keyword::Not},
        {QStringLiteral("LIKE"), Keyword::Like},
        {QStringLiteral("ESCAPE"), Keyword::Escape},
        {QStringLiteral("BETWEEN"), Keyword::Between},
        {QStringLiteral("IN"), Keyword::In},
        {QStringLiteral("IS"), Keyword::Is},
        {QStringLiteral("NULL"), Keyword::Null},
        {QStringLiteral("TRUE"), Keyword::True},
        {QStringLiteral("FALSE"), Keyword::False},
        {QStringLiteral("CAST"), Keyword::Cast},
        {QStringLiteral("EXISTS"), Keyword::Exists},
        {QStringLiteral("UNION"), Keyword::Union},
        {QStringLiteral("INTERSECT"), Keyword::Intersect},
        {QStringLiteral("EXCEPT"), Keyword::Except},
        {QStringLiteral("LIMIT"), Keyword::Limit},
    };
    return table.value(word.toUpper(), Keyword::None);
}

namespace {

// A digit or "$" may follow the first character of a name but cannot start one, so "1abc" goes to
// the number branch and is rejected there.
bool IsNameStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}

bool IsNamePart(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Numbers are written in ASCII digits; other scripts' digits would reach the engine unread.
bool IsDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

}  // namespace

TokenizeResult Tokenize(const QString& text) {
    TokenizeResult out;
    const int n = int(text.size());
    int i = 0;
    // Only records the error. Each caller breaks out of the loop right after it, so the first
    // fault found is the one reported.
    auto fail = [&](const QString& message, int at) {
        out.error = message;
        out.errorPosition = at;
    };
    while (i < n) {
        const QChar c = text[i];
        // Characters below 0x20 count as blanks even where Qt would not call them spaces.
        if (c.isSpace() || c.unicode() < 0x20) {
            ++i;
            continue;
        }
        // A line comment stops before the line break, which the next turn skips as a blank. With
        // no line break, the comment runs to the end of the text.
        if (c == QLatin1Char('-') && i + 1 < n && text[i + 1] == QLatin1Char('-')) {
            while (i < n && text[i] != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && text[i + 1] == QLatin1Char('*')) {
            const int end = int(text.indexOf(QStringLiteral("*/"), i + 2));
            if (end < 0) {
                fail(QStringLiteral("Unclosed comment"), i);
                break;
            }
            i = end + 2;
            continue;
        }
        Token t;
        t.position = i;
        if (IsNameStart(c)) {
            int j = i + 1;
            while (j < n && IsNamePart(text[j]))
                ++j;
            t.text = text.mid(i, j - i);
            // The token's text keeps the spelling as written, for keywords too; only the keyword
            // field ignores case.
            t.keyword = KeywordOf(t.text);
            t.kind = t.keyword == Keyword::None ? TokenKind::Name : TokenKind::Keyword;
            i = j;
        } else if (c == QLatin1Char('"')) {
            int j = i + 1;
            QString name;
            bool closed = false;
            while (j < n) {
                // A doubled quote inside the name stands for one quote, so "a""b" reads as the
                // name a"b.
                if (text[j] == QLatin1Char('"')) {
                    if (j + 1 < n && text[j + 1] == QLatin1Char('"')) {
                        name += QLatin1Char('"');
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                name += text[j++];
            }
            // An empty "" is rejected. Both errors point at the opening quote.
            if (!closed || name.isEmpty()) {
                fail(closed ? QStringLiteral("Empty quoted name")
                            : QStringLiteral("Unclosed quoted name"),
                     i);
                break;
            }
            t.kind = TokenKind::QuotedName;
            t.text = name;
            i = j;
        } else if (c == QLatin1Char('\'')) {
            int j = i + 1;
            QString value;
            bool closed = false;
            while (j < n) {
                // Doubling works the same way here, but '' is accepted and gives an empty text
                // value, unlike an empty quoted name.
                if (text[j] == QLatin1Char('\'')) {
                    if (j + 1 < n && text[j + 1] == QLatin1Char('\'')) {
                        value += QLatin1Char('\'');
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                value += text[j++];
            }
            if (!closed) {
                fail(QStringLiteral("Unclosed text literal"), i);
                break;
            }
            t.kind = TokenKind::String;
            t.text = value;
            i = j;
        } else if (IsDigit(c) || (c == QLatin1Char('.') && i + 1 < n && IsDigit(text[i + 1]))) {
            int j = i;
            while (j < n && IsDigit(text[j]))
                ++j;
            if (j < n && text[j] == QLatin1Char('.')) {
                ++j;
                while (j < n && IsDigit(text[j]))
                    ++j;
            }
            // The exponent is taken only when at least one digit follows, with an optional sign,
            // so "2e+5" is one token. In "2e", j stays on the "e", which the check below then
            // rejects.
            if (j < n && (text[j] == QLatin1Char('e') || text[j] == QLatin1Char('E'))) {
                int k = j + 1;
                if (k < n && (text[k] == QLatin1Char('+') || text[k] == QLatin1Char('-')))
                    ++k;
                if (k < n && IsDigit(text[k])) {
                    while (k < n && IsDigit(text[k]))
                        ++k;
                    j = k;
                }
            }
            // A name character glued to the number, as in "12ab" or "3.5x", makes it malformed
            // instead of splitting it into two tokens.
            if (j < n && IsNamePart(text[j])) {
                fail(QStringLiteral("Malformed number"), i);
                break;
            }
            t.kind = TokenKind::Number;
            t.text = text.mid(i, j - i);
            i = j;
        } else {
            // The two-character symbols are tried first, so "<=" becomes one token and not "<"
            // then "=". A "!" with no "=" after it is no symbol.
            static const char* const two[] = {"<>", "!=", "<=", ">=", "||"};
            QString sym;
            for (const char* s : two)
                if (text.mid(i, 2) == QLatin1String(s))
                    sym = QLatin1String(s);
            if (sym.isEmpty() && QStringLiteral("(),.;*+-/=<>").contains(c))
                sym = c;
            if (sym.isEmpty()) {
                fail(QStringLiteral("Unexpected character \"%1\"").arg(c), i);
                break;
            }
            t.kind = TokenKind::Symbol;
            t.text = sym;
            i += int(sym.size());
        }
        // The length counts source characters, so 'it''s' takes 7 while its text holds the 4
        // characters it's.
        t.length = i - t.position;
        out.tokens.append(t);
    }
    // The End token has empty text and sits at the text's length. It is appended after an error
    // too.
    Token end;
    end.position = n;
    out.tokens.append(end);
    return out;
}

}  // namespace orvel::sql
