/*
 * Routes the dialog's actions to the filter editor it owns. open fills the fields and loads the
 * stored values, confirm runs the value checks, and the mode decides whether the result is read as
 * a stored parameter string or as a WHERE clause.
 */
#include "ParamDialogModel.h"

#include "params/ParamString.h"
#include "params/ValueChecks.h"
#include "params/WhereText.h"
#include "support/Messenger.h"

namespace orvel {

QString ParamDialogModel::okCaption() const {
    return mode_ == Mode::Store ? QStringLiteral("Сохранить") : QStringLiteral("Выполнить");
}

void ParamDialogModel::open(const std::vector<int>& paramIds, const QString& paramString,
                            const FieldCatalogue& catalogue, int paramValue,
                            const ParamQuery& query) {
    FillFilterFields(editor_, fields_, paramIds, catalogue, paramValue, query);
    // Loading has to follow filling, because the stream is read against the fields just made; a
    // failed load leaves the default conditions in place.
    LoadParamString(editor_, paramString);
}

bool ParamDialogModel::confirm(Messenger& messenger) {
    return CheckFilterValues(editor_, messenger);
}

bool ParamDialogModel::confirm(Messenger& messenger, std::vector<int>& failing) {
    return CheckFilterValues(editor_, messenger, failing);
}

QString ParamDialogModel::storedParamString() {
    return SaveParamString(editor_);
}

bool ParamDialogModel::whereClause(Messenger& messenger, QString& where) const {
    where.clear();
    const QString condition = BuildWhereText(editor_);
    // An empty condition text means no row would be constrained, so the run is refused with the
    // message and `where` stays empty.
    if (condition.isEmpty()) {
        messenger.error(
            QStringLiteral("Не рекомендуется выполнять это отчет без параметров.\r\n"
                           "Проверьте параметры отчета."));
        return false;
    }
    where = QStringLiteral("WHERE %1").arg(condition);
    return true;
}

}  // namespace orvel
