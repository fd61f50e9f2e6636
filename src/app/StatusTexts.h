#pragma once

#include <QString>

#include "CommandRules.h"

namespace orvel {

inline const QString kApplicationTitle = QStringLiteral("Отчеты OrvelPro");

// What the window shows of its state: the caption and the status panels 0 and 1, and whether
// panel 2 (the page and zoom bar) is shown.
struct StatusTexts {
    QString caption;
    QString panel0;
    QString panel1;
    bool zoomPanelVisible = true;
    bool operator==(const StatusTexts&) const = default;
};

struct StatusInput {
    RibbonTab tab = RibbonTab::Main;
    QString currentReportFile;  // full path; empty for a new report
    int listEntries = 0;
    bool runMode = false;
    int pagesBuilt = 0;
    int currentPage = 0;
    int pageCount = 0;
};

// The window's state told through the preview's one status-text rule.
StatusTexts PreviewStatusText(const StatusInput& input);

// The designer's page "Отчет" may be shown when the master view has a column and, when the detail
// level is linked, the detail view has one too.
bool CanShowDesignerReport(int masterColumns, bool detailLinked, int detailColumns);

// The field panel splitter accepts these widths only; the report list pane grows to this at most.
inline constexpr int kFieldPanelMinWidth = 350;
inline constexpr int kFieldPanelMaxWidth = 400;
inline constexpr int kReportListMaxWidth = 400;
bool AcceptFieldPanelWidth(int width);
bool AcceptReportListWidth(int width);

}  // namespace orvel
