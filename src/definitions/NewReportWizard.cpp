/*
 * Holds the new-report wizard's state without any widget: a kind, a table list with marked,
 * enabled and shown flags, the current page and the summary rows. setKind resets the marks for the
 * chosen kind, and press keeps to the rules on which tables may be marked together. next moves
 * forward only with enough marks, then builds the summary through a caller-supplied check of each
 * table. resultKind and chosenTables hand back the outcome. The constructor calls setKind, so the
 * marks start in the Simple layout.
 */
#include "definitions/NewReportWizard.h"

#include "support/Localization.h"

namespace orvel {

namespace {
// The third-level tables (containers, invoices) belong to detailed reports only.
bool IsThirdLevel(int id) {
    return id == 6 || id == 7;
}
}  // namespace

NewReportWizardModel::NewReportWizardModel(const QStringList& tableList) {
    int id = 0;
    for (const QString& line : tableList) {
        Table t;
        t.id = id++;
        // The caption is everything after the first ';', so a caption that itself holds ';' stays
        // whole; the leading number is ignored and the position gives the id.
        t.caption = line.section(QLatin1Char(';'), 1);
        tables_.push_back(t);
    }
    // Needed for the initial flags: without it the third-level tables would keep their default
    // shown and enabled values of true.
    setKind(Simple);
}

QString NewReportWizardModel::KindName(int kind) {
    return kind == Detailed ? LocalText(36001, QStringLiteral("Детализированный"))
                            : LocalText(36000, QStringLiteral("Простой"));
}

QString NewReportWizardModel::KindCaption(int kind) {
    if (kind == Detailed)
        return LocalText(
            36003,
            QStringLiteral("Детализированный\r\n\r\nПредставляет собой отношение данных один ко "
                           "многим. Состоит из двух источников данных. На каждую мастер-запись из "
                           "первого источника данных приходится несколько детализированных строк "
                           "из второго источника данных. Например (Декларация - Товары)"));
    return LocalText(36002, QStringLiteral("Простой\r\n\r\nОтчет, представленный данными из "
                                           "нескольких источников. С возможностью группировок "
                                           "данных по определенному признаку, вычислению "
                                           "промежуточных и основных итогов. "));
}

void NewReportWizardModel::setKind(int kind) {
    // Any value other than Detailed is folded into Simple, so kind_ only ever holds one of the
    // two.
    kind_ = kind == Detailed ? Detailed : Simple;
    for (Table& t : tables_) {
        t.marked = false;
        t.enabled = true;
        // Only third-level tables ever change shown; every other table keeps its default of true.
        if (IsThirdLevel(t.id)) {
            t.enabled = kind_ == Detailed;
            t.shown = kind_ == Detailed;
        }
    }
    // In a detailed report the first table is the master: it is marked and disabled, so press
    // ignores it and it cannot be unmarked.
    if (kind_ == Detailed && !tables_.empty()) {
        tables_[0].marked = true;
        tables_[0].enabled = false;
    }
}

void NewReportWizardModel::press(int index) {
    // Out-of-range and disabled entries are ignored, which is what keeps the locked detailed
    // master marked.
    if (index < 0 || index >= static_cast<int>(tables_.size()) || !tables_[index].enabled)
        return;
    Table& pressed = tables_[index];
    pressed.marked = !pressed.marked;
    const int count = static_cast<int>(tables_.size());
    // The loop starts at 1, so the master at index 0 is never cleared, and every other mark except
    // the pressed one is dropped; marking a third-level table then also marks table 1, so pressing
    // id 6 leaves 0, 1 and 6 marked.
    if (kind_ == Detailed) {
        for (int i = 1; i < count; ++i)
            if (i != index)
                tables_[i].marked = false;
        if (IsThirdLevel(pressed.id) && pressed.marked && count > 1)
            tables_[1].marked = true;
        return;
    }
    // Read after the flip, so a press on table 0 itself decides whether it counts. Only the
    // pressed table and a marked table 0 survive: with 0 marked, pressing 4 leaves 0 and 4; with 0
    // unmarked, pressing 4 leaves nothing marked.
    const bool declMarked = !tables_.empty() && tables_[0].marked;
    for (int i = 0; i < count; ++i) {
        if (i == index || (declMarked && i == 0))
            continue;
        tables_[i].marked = false;
    }
    // Participants and transport cannot stand without the declarations.
    if (!declMarked)
        for (int i : {4, 5})
            if (i < count)
                tables_[i].marked = false;
}

int NewReportWizardModel::markedCount() const {
    int n = 0;
    for (const Table& t : tables_)
        n += t.marked ? 1 : 0;
    return n;
}

QString NewReportWizardModel::infoText() const {
    switch (page_) {
        case KindPage:
            return LocalText(
                36004, QStringLiteral("Выберите тип нового отчета и перейдите к следующему шагу"));
        case TablesPage:
            return LocalText(36005, QStringLiteral("Выберите источники данных (не более двух), на "
                                                   "основании которых будет построен шаблон "
                                                   "нового отчета"));
        default:
            return LocalText(36006, QStringLiteral("Конфигурация шаблона"));
    }
}

QString NewReportWizardModel::nextCaption() const {
    return page_ == SummaryPage ? LocalText(36007, QStringLiteral("Создать"))
                                : QStringLiteral(">>");
}

bool NewReportWizardModel::next(const std::function<bool(int)>& canOpen) {
    if (page_ == KindPage) {
        page_ = TablesPage;
        return true;
    }
    if (page_ == TablesPage) {
        // Detailed needs the master plus at least one more table; Simple needs at least one.
        if (markedCount() < (kind_ == Detailed ? 2 : 1))
            return false;
        page_ = SummaryPage;
        // Rebuilt on every entry to the summary, so going back and forward checks the tables
        // again.
        buildSummary(canOpen);
        return true;
    }
    return false;
}

void NewReportWizardModel::back() {
    if (page_ == KindPage)
        return;
    // Relies on the Page values being consecutive. Next is re-enabled because a failed summary may
    // have disabled it.
    --page_;
    nextEnabled_ = true;
}

void NewReportWizardModel::buildSummary(const std::function<bool(int)>& canOpen) {
    summary_.clear();
    summary_.push_back({LocalText(36008, QStringLiteral("Шаблон")),
                        QStringLiteral("%1: %2").arg(LocalText(36009, QStringLiteral("тип отчета")),
                                                     KindName(kind_)),
                        NoIcon});
    const QString sources = LocalText(36010, QStringLiteral("Источники данных"));
    bool allOpen = true;
    for (const Table& t : tables_) {
        if (!t.marked)
            continue;
        // Without a check function every table counts as opening.
        const bool opens = canOpen ? canOpen(t.id) : true;
        allOpen = allOpen && opens;
        summary_.push_back({sources, t.caption, opens ? TableOpens : TableFails});
    }
    if (!allOpen)
        summary_.push_back(
            {LocalText(36011, QStringLiteral("Причина ошибки")),
             LocalText(36012, QStringLiteral(
                                  "Недостаточнo данных. Продолжение создания отчета невозможно.")),
             NoIcon});
    // "Создать" stays disabled when any marked table failed the check.
    nextEnabled_ = allOpen;
}

std::vector<int> NewReportWizardModel::chosenTables() const {
    std::vector<int> ids;
    for (const Table& t : tables_)
        if (t.marked)
            ids.push_back(t.id);
    return ids;
}

}  // namespace orvel
