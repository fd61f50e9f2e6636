#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace orvel {

// The new-report wizard's rules without a display: the kind choice, the table marks, the three
// pages and the summary. The dialog only shows this state and forwards presses to it.
class NewReportWizardModel {
public:
    enum Kind { Simple = 0, Detailed = 1 };  // the kind choice's values
    enum Page { KindPage = 0, TablesPage = 1, SummaryPage = 2 };
    enum RowIcon { NoIcon, TableOpens, TableFails };

    struct Table {
        int id = 0;  // the line's position in the table list
        QString caption;
        bool marked = false;
        bool enabled = true;
        bool shown = true;
    };
    struct SummaryRow {
        QString category;  // "Шаблон", "Источники данных", "Причина ошибки"
        QString text;
        RowIcon icon = NoIcon;
    };

    // The table list: "%d;%s" lines; a line's position is its table's id.
    explicit NewReportWizardModel(const QStringList& tableList);

    int kind() const { return kind_; }
    // The kind choice; every change (and the dialog's opening) resets the marks.
    void setKind(int kind);
    // A press on an enabled entry: flips its mark and applies the kind's marking rules.
    void press(int index);
    const std::vector<Table>& tables() const { return tables_; }
    int markedCount() const;

    int page() const { return page_; }
    QString infoText() const;
    QString nextCaption() const;  // ">>", or "Создать" on the summary
    bool backEnabled() const { return page_ != KindPage; }
    bool nextEnabled() const { return nextEnabled_; }
    // ">>": page 1 to 2; page 2 to 3 only with enough marks (the summary is then built, each
    // marked table checked through canOpen). Returns true when the page changed.
    bool next(const std::function<bool(int)>& canOpen);
    void back();
    const std::vector<SummaryRow>& summary() const { return summary_; }

    // The result: 2 for "Детализированный", else 0; the marked ids in list order.
    int resultKind() const { return kind_ == Detailed ? 2 : 0; }
    std::vector<int> chosenTables() const;

    static QString KindCaption(int kind);  // the two-paragraph caption of a choice
    static QString KindName(int kind);     // "Простой" or "Детализированный"

private:
    void buildSummary(const std::function<bool(int)>& canOpen);

    std::vector<Table> tables_;
    std::vector<SummaryRow> summary_;
    int kind_ = Simple;
    int page_ = KindPage;
    bool nextEnabled_ = true;
};

}  // namespace orvel
