#pragma once

// The parameter dialog's entry points for the window: the run road asks for the WHERE clause
// (AskReportWhere, or DialogParameterSource where the run takes a RunParameterSource), the
// designer stores default values with the report (EditParamValues).

#include <QString>
#include <vector>

#include "params/RunParameters.h"
#include "params/ParamFields.h"
#include "ui/params/MatchCounter.h"

class QWidget;

namespace orvel {

class FieldCatalogue;
class Messenger;
class ParameterFieldList;

// What every opening of the dialog needs from the window.
struct ParamsDialogSetup {
    QWidget* parent = nullptr;  // the main window: the dialog is centred on it
    Messenger* messenger = nullptr;
    const FieldCatalogue* catalogue = nullptr;  // the loaded field catalogue
    int paramValue = 0;                         // the ParamValue setting
    ParamQuery query;  // the data module's spare query (the declaration types)
    // The match count: a read-only store of its own for the worker, opened on the worker thread
    // (for example OpenDeclarationStore of the data folder). Empty: no count line.
    MatchCounter::StoreOpener countStore;
};

// Run mode: the dialog over the parameter fields (catalogue ids) filled from the stored string.
// Confirmed with a condition: "WHERE <condition>" in `where`. Cancelled: nothing is said. No
// condition left: the refusal is told. The stored string is never changed here. `reportSql` is
// the report's level-1 text, for the count line.
RunParameterSource::Result RunParamsDialog(const ParamsDialogSetup& setup,
                                           const std::vector<int>& paramIds,
                                           const QString& paramString, const QString& reportSql,
                                           QString& where);

// The same as a yes/no: true with "WHERE <condition>", false on cancel or refusal.
bool AskReportWhere(const ParamsDialogSetup& setup, const std::vector<int>& paramIds,
                    const QString& paramString, QString& where,
                    const QString& reportSql = QString());

// The designer's "Параметры отчета": with no parameters it says "Не определены параметры отчета !"
// and stops; otherwise the dialog in store mode over the parameter fields, and on "Сохранить"
// `paramString` becomes the new stored string (true). Cancel leaves it as it was (false).
bool EditParamValues(const ParamsDialogSetup& setup, const ParameterFieldList& list,
                     const std::vector<int>& paramIds, QString& paramString,
                     const QString& reportSql = QString());

// The window's run takes its condition from the dialog.
class DialogParameterSource : public RunParameterSource {
public:
    explicit DialogParameterSource(ParamsDialogSetup setup) : setup_(std::move(setup)) {}
    void setReportSql(const QString& storedSql) override { reportSql_ = storedSql; }
    Result RunParameterDialog(const std::vector<int>& paramIds, const QString& paramString,
                              QString& where) override;

private:
    ParamsDialogSetup setup_;
    QString reportSql_;
};

}  // namespace orvel
