#pragma once

#include <QString>
#include <QVector>

namespace orvel::sql {

// The words the dialect reserves. Any other word is a name, so column names such as "case",
// "number" or "name" stay names.
enum class Keyword {
    None,
    Select,
    Distinct,
    All,
    From,
    Where,
    Group,
    By,
    Having,
    Order,
    Asc,
    Desc,
    As,
    Left,
    Right,
    Full,
    Inner,
    Outer,
    Cross,
    Join,
    On,
    And,
    Or,
    Not,
    Like,
    Escape,
    Between,
    In,
    Is,
    Null,
    True,
    False,
    Cast,
    Exists,
    Union,
    Intersect,
    Except,
    Limit,
};

enum class TokenKind {
    End,
    Name,        // a plain word that is no keyword
    QuotedName,  // "a name" in double quotes
    Keyword,
    String,  // 'text' with '' for a quote; text holds the value
    Number,
    Symbol,  // ( ) , . ; * + - / = <> != < <= > >= ||
};

struct Token {
    TokenKind kind = TokenKind::End;
    Keyword keyword = Keyword::None;
    QString text;      // the value: the name, the string without quotes, the symbol
    int position = 0;  // offset of the token's first character in the text
    int length = 0;    // characters the token takes in the text

    bool isSymbol(const char* s) const {
        return kind == TokenKind::Symbol && text == QLatin1String(s);
    }
    bool is(Keyword k) const { return kind == TokenKind::Keyword && keyword == k; }
};

struct TokenizeResult {
    QVector<Token> tokens;  // ends with an End token
    QString error;          // empty when every character made a token
    int errorPosition = -1;
};

// Splits a statement into tokens. Blanks, tabs and line breaks (also the CR LF + tab of stored
// texts) and comments ("-- ..." to the end of the line, "/* ... */") separate tokens.
TokenizeResult Tokenize(const QString& text);

// The keyword a word spells, without regard to case; None for a name.
Keyword KeywordOf(const QString& word);

}  // namespace orvel::sql
