/*
 * Builds the modal parameter dialog and keeps its count line in step with the filter: each
 * filterChanged runs the value checks and the WHERE builder on a copy of the editor model and
 * hands the resulting count statement to the MatchCounter, whose signals rewrite the label. accept
 * runs the model's checks with the real messenger and stays open on failure. The counter and the
 * filter control are torn down explicitly before the model they point into.
 */
#include "ParamsForm.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "params/MatchCount.h"
#include "params/ValueChecks.h"
#include "params/WhereText.h"
#include "support/Localization.h"
#include "support/Messenger.h"
#include "ui/params/FilterControl.h"

namespace orvel {

namespace {

// Holds the value checks' message instead of showing it: the count line tells why a filter does
// not count yet.
class QuietMessenger : public Messenger {
public:
    // Only the first message is kept, so the label shows the earliest complaint.
    QString first;
    MessageAnswer show(const QString&, const QString& text, MessageIcon, MessageButtons) override {
        if (first.isEmpty())
            first = text;
        return MessageAnswer::Ok;
    }
};

}  // namespace

QString MatchCountText(qint64 rows) {
    return LocalText(33060, QStringLiteral("Найдено деклараций: %1")).arg(rows);
}

TParamsForm::TParamsForm(ParamDialogModel::Mode mode, Messenger& messenger, QWidget* parent)
    : QDialog(parent), model_(mode), messenger_(messenger) {
    setObjectName(QStringLiteral("TParamsForm"));
    setWindowTitle(ParamDialogModel::title());
    setAccessibleName(windowTitle());
    setModal(true);

    // The editor is pointed at the model's fields before the FilterControl is built over it.
    model_.editor().fields = &model_.fields();
    filter_ = new FilterControl(model_.editor(), this);
    filter_->setObjectName(QStringLiteral("FilterControl"));

    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("lblMatchCount"));
    count_->setAccessibleName(LocalText(33061, QStringLiteral("Найдено деклараций")));
    count_->setTextFormat(Qt::PlainText);
    count_->setWordWrap(true);
    count_->setVisible(false);

    btnOK = new QPushButton(model_.okCaption(), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setAccessibleName(btnOK->text());
    // Neither button is a default, so Return inside the filter editor neither accepts nor cancels
    // the dialog.
    btnOK->setDefault(false);
    btnOK->setAutoDefault(false);
    btnCancel = new QPushButton(ParamDialogModel::cancelCaption(), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAccessibleName(btnCancel->text());
    btnCancel->setAutoDefault(false);
    connect(btnOK, &QPushButton::clicked, this, &TParamsForm::accept);
    connect(btnCancel, &QPushButton::clicked, this, &TParamsForm::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(count_, 1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(filter_, 1);
    layout->addLayout(buttons);

    connect(filter_, &FilterControl::filterChanged, this, &TParamsForm::recount);
    setFixedSize(760, 440);
}

TParamsForm::~TParamsForm() {
    // The worker and the editor go before the tree and the fields they show.
    counter_.reset();
    delete filter_;
    filter_ = nullptr;
}

void TParamsForm::fill(const std::vector<int>& paramIds, const QString& paramString,
                       const FieldCatalogue& catalogue, int paramValue, const ParamQuery& query) {
    filter_->reload([&] { model_.open(paramIds, paramString, catalogue, paramValue, query); });
}

void TParamsForm::setMatchCounting(MatchCounter::StoreOpener opener, const QString& reportSql) {
    reportSql_ = reportSql;
    // A second call replaces the counter; the old one's destructor stops its worker.
    counter_ = std::make_unique<MatchCounter>(std::move(opener));
    connect(counter_.get(), &MatchCounter::started, this,
            [this] { count_->setText(QStringLiteral("…")); });
    connect(counter_.get(), &MatchCounter::counted, this,
            [this](qint64 rows) { count_->setText(MatchCountText(rows)); });
    connect(counter_.get(), &MatchCounter::failed, this,
            [this](const QString& message) { count_->setText(message); });
    count_->setVisible(true);
    // Counts once for the values already filled in.
    recount();
}

void TParamsForm::recount() {
    if (!counter_)
        return;
    // The WHERE text as the run would build it: the value checks on a copy (they lower-case the
    // "(не)содержит" values and tell what is not valid yet), then BuildWhereText.
    FilterEditorModel copy = model_.editor();
    copy.takeOverPendingEdit = nullptr;
    QuietMessenger quiet;
    if (!CheckFilterValues(copy, quiet)) {
        // An empty request stops any count in progress and leaves the counter idle; the label then
        // shows only the first check message up to its first carriage return.
        counter_->request(QString());
        count_->setText(quiet.first.section(QLatin1Char('\r'), 0, 0));
        return;
    }
    const QString where = BuildWhereText(copy);
    if (where.isEmpty()) {
        counter_->request(QString());
        count_->setText(LocalText(33062, QStringLiteral("Условие отчета не задано")));
        return;
    }
    // When MatchCountSql returns an empty statement, the request idles the counter and the label
    // is cleared below.
    const QString sql = MatchCountSql(reportSql_, QStringLiteral("WHERE ") + where);
    counter_->request(sql);
    if (sql.isEmpty())
        count_->setText(QString());
}

void TParamsForm::accept() {
    std::vector<int> failing;
    // failing lists the conditions that did not pass; the focus goes to them and the dialog stays
    // open.
    if (!model_.confirm(messenger_, failing)) {
        filter_->focusCondition(failing);
        return;
    }
    QDialog::accept();
}

void TParamsForm::showEvent(QShowEvent* event) {
    // Centred on the window it belongs to (the main window), else on the screen.
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect area =
        owner ? owner->frameGeometry() : (screen() ? screen()->availableGeometry() : QRect());
    // With no owner window and no screen the area is invalid and the default position stays.
    if (area.isValid())
        move(area.center() - rect().center());
    QDialog::showEvent(event);
}

}  // namespace orvel
