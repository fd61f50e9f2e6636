#include "RunParameters.h"

#include "data/sql/SqlTokenizer.h"
#include "params/ParamDialogModel.h"
#include "support/Messenger.h"

namespace orvel {

namespace {

// What the tokenizer passes over besides comments.
bool IsBlank(QChar c) {
    return c.isSpace() || c.unicode() < 0x20;
}

// Why a given text is not a lone condition, or empty when it is one. It is put after "WHERE" in
// the report's statement, so it may not end that clause (a semicolon, an unmatched bracket, ORDER
// BY, UNION, ...) nor hide text behind a comment; sub-queries inside brackets stay allowed.
QString ConditionFault(const QString& condition) {
    using sql::Keyword;
    const sql::TokenizeResult t = sql::Tokenize(condition);
    if (!t.error.isEmpty())
        return t.error;
    int depth = 0;
    int covered = 0;  // the text up to here is tokens or blanks
    for (const sql::Token& token : t.tokens) {
        if (token.kind == sql::TokenKind::End)
            break;
        for (int i = covered; i < token.position; ++i)
            if (!IsBlank(condition[i]))
                return QStringLiteral("comments are not allowed");
        covered = token.position + token.length;
        if (token.isSymbol(";"))
            return QStringLiteral("\";\" ends the statement");
        if (token.isSymbol("("))
            ++depth;
        else if (token.isSymbol(")") && --depth < 0)
            return QStringLiteral("\")\" without \"(\"");
        if (depth == 0 && token.kind == sql::TokenKind::Keyword) {
            switch (token.keyword) {
                case Keyword::Select:
                case Keyword::From:
                case Keyword::Where:
                case Keyword::Group:
                case Keyword::Having:
                case Keyword::Order:
                case Keyword::Union:
                case Keyword::Intersect:
                case Keyword::Except:
                case Keyword::Limit:
                    return QStringLiteral("%1 has no place in a condition").arg(token.text);
                default:
                    break;
            }
        }
    }
    for (int i = covered; i < condition.size(); ++i)
        if (!IsBlank(condition[i]))
            return QStringLiteral("comments are not allowed");
    if (depth != 0)
        return QStringLiteral("\"(\" without \")\"");
    return {};
}

}  // namespace

RunParameterSource::Result StoredParameters::RunParameterDialog(const std::vector<int>& paramIds,
                                                                const QString& paramString,
                                                                QString& where) {
    where.clear();
    ParamDialogModel dialog(ParamDialogModel::Mode::Run);
    dialog.open(paramIds, paramString, catalogue_, paramValue_, query_);
    if (!dialog.confirm(messenger_))
        return Result::Invalid;
    return dialog.whereClause(messenger_, where) ? Result::Confirmed : Result::NoCondition;
}

RunParameterSource::Result GivenCondition::RunParameterDialog(const std::vector<int>& /*paramIds*/,
                                                              const QString& /*paramString*/,
                                                              QString& where) {
    where.clear();
    const QString condition = condition_.trimmed();
    if (condition.isEmpty()) {
        messenger_.error(kNoConditionText);
        return Result::NoCondition;
    }
    const QString fault = ConditionFault(condition);
    if (!fault.isEmpty()) {
        messenger_.error(QStringLiteral("The condition of --where is refused: %1").arg(fault));
        return Result::Invalid;
    }
    where = QStringLiteral("WHERE %1").arg(condition);
    return Result::Confirmed;
}

}  // namespace orvel
