#pragma once

#include <QDialog>
#include <memory>
#include <vector>

#include "params/DecimalPoint.h"
#include "params/ParamDialogModel.h"
#include "ui/params/MatchCounter.h"

class QLabel;
class QPushButton;

namespace orvel {

class FieldCatalogue;
class FilterControl;
class Messenger;

// The parameter dialog "Параметры отчета": the filter editor over the report's parameter fields,
// the match count under it, and "Выполнить" (run mode) or "Сохранить" (store mode) with "Отмена".
// While it exists, number texts use "." as decimal separator. "Выполнить"/"Сохранить" runs the
// value checks and keeps the dialog open on the first failing condition, with the focus on it.
class TParamsForm : public QDialog {
    Q_OBJECT
public:
    TParamsForm(ParamDialogModel::Mode mode, Messenger& messenger, QWidget* parent = nullptr);
    ~TParamsForm() override;

    // The parameter fields with their default conditions, then the stored values.
    void fill(const std::vector<int>& paramIds, const QString& paramString,
              const FieldCatalogue& catalogue, int paramValue, const ParamQuery& query);

    // The match count line: counts on a worker with a store of its own, over the report's
    // level-1 text (select list, FROM, joins). Without it the line stays hidden.
    void setMatchCounting(MatchCounter::StoreOpener opener, const QString& reportSql);

    ParamDialogModel& model() { return model_; }
    FilterControl* filterControl() const { return filter_; }
    QLabel* countLabel() const { return count_; }
    MatchCounter* counter() const { return counter_.get(); }

    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    void accept() override;  // the value checks first

protected:
    void showEvent(QShowEvent* event) override;

private:
    void recount();

    ScopedDecimalPoint decimalPoint_;  // first made, last undone
    ParamDialogModel model_;
    Messenger& messenger_;
    FilterControl* filter_ = nullptr;
    QLabel* count_ = nullptr;
    std::unique_ptr<MatchCounter> counter_;
    QString reportSql_;
};

// The texts of the count line.
QString MatchCountText(qint64 rows);  // "Найдено деклараций: N"

}  // namespace orvel
