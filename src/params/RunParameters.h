#pragma once

// Where a run takes its condition from. The window shows the parameter dialog; the command line
// either fills the filter exactly as the dialog would and confirms it unchanged, or takes a
// condition it was given.

#include <QString>
#include <vector>

#include "params/ParamFields.h"

namespace orvel {

class FieldCatalogue;
class Messenger;

// The refusal of a run without a condition.
inline const QString kNoConditionText = QStringLiteral(
    "Не рекомендуется выполнять это отчет без параметров.\r\nПроверьте параметры отчета.");

class RunParameterSource {
public:
    virtual ~RunParameterSource() = default;

    enum class Result {
        Confirmed,    // `where` holds "WHERE <condition>"
        Cancelled,    // the user closed the dialog: nothing is said
        NoCondition,  // refused: no condition remains (the refusal has been told)
        Invalid,      // a value check failed (told)
    };

    // The report's stored level-1 text, told before the dialog opens (the window's dialog counts
    // the rows the filter selects with it).
    virtual void setReportSql(const QString& /*storedSql*/) {}

    // The report's parameter fields (catalogue ids) and its stored parameter string.
    virtual Result RunParameterDialog(const std::vector<int>& paramIds, const QString& paramString,
                                      QString& where) = 0;
};

// The stored parameters: the fields with their default conditions (`paramValue` is the setting
// ParamValue), then the stored string, confirmed as they stand.
class StoredParameters : public RunParameterSource {
public:
    StoredParameters(Messenger& messenger, const FieldCatalogue& catalogue, int paramValue,
                     ParamQuery query)
        : messenger_(messenger),
          catalogue_(catalogue),
          paramValue_(paramValue),
          query_(std::move(query)) {}

    Result RunParameterDialog(const std::vector<int>& paramIds, const QString& paramString,
                              QString& where) override;

private:
    Messenger& messenger_;
    const FieldCatalogue& catalogue_;
    int paramValue_;
    ParamQuery query_;
};

// A condition given in the system's SQL dialect, used in place of the stored parameters. It only
// ever becomes the WHERE clause of the report's single read-only SELECT: a text that would end
// that clause or hide a part behind a comment is refused (told) as invalid.
class GivenCondition : public RunParameterSource {
public:
    GivenCondition(Messenger& messenger, QString condition)
        : messenger_(messenger), condition_(std::move(condition)) {}

    Result RunParameterDialog(const std::vector<int>& paramIds, const QString& paramString,
                              QString& where) override;

private:
    Messenger& messenger_;
    QString condition_;
};

}  // namespace orvel
