#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "definitions/NewReportWizard.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTreeWidget;

namespace orvel {

// The new-report wizard `TWizardForm` ("Новый отчет"): an information line over three pages whose
// tabs are hidden (the kind, the tables, the summary) and the buttons "<<", ">>"/"Создать" and
// "Отмена". Every rule lives in NewReportWizardModel; the dialog shows its state.
class TWizardForm : public QDialog {
    Q_OBJECT
public:
    // canOpen tells whether a table id can be opened (the summary's check); none: all can.
    TWizardForm(const QStringList& tableList, std::function<bool(int)> canOpen,
                QWidget* parent = nullptr);

    NewReportWizardModel& model() { return model_; }
    QLabel* infoLine() const { return info_; }
    QRadioButton* kindButton(int kind) const { return kinds_[kind == 1 ? 1 : 0]; }
    QCheckBox* tableEntry(int index) const { return entries_.at(index); }
    QTreeWidget* summaryView() const { return summary_; }
    QPushButton* backButton() const { return back_; }
    QPushButton* nextButton() const { return next_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    void chooseKind(int kind);
    void pressEntry(int index);
    void goNext();
    void goBack();
    void showState();
    void fillSummary();

    NewReportWizardModel model_;
    std::function<bool(int)> canOpen_;
    QLabel* info_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QRadioButton* kinds_[2] = {nullptr, nullptr};
    std::vector<QCheckBox*> entries_;
    QTreeWidget* summary_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

// Shows the wizard modally over `parent`. On "Создать" appends the chosen table ids to
// tableIdList (which the caller has emptied) and returns the kind (0 or 2); -1 when cancelled.
int RunNewReportWizard(const QStringList& tableList, std::vector<int>& tableIdList,
                       std::function<bool(int)> canOpen = {}, QWidget* parent = nullptr);

}  // namespace orvel
