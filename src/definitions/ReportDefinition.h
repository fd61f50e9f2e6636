#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "definitions/ReportPage.h"
#include "support/AppSettings.h"

namespace orvel {

// Report kinds (`kind`): they choose the print template and whether levels 2 and 3 exist.
namespace reportkind {
inline constexpr int kSimple = 0;
inline constexpr int kGrouped = 1;
inline constexpr int kDetailed = 2;
}  // namespace reportkind

// Element names of the three views.
inline const QString kMasterView = QStringLiteral("MasterView");
inline const QString kDetailView = QStringLiteral("DetailView");
inline const QString kSubDetailView = QStringLiteral("SubDetailView");

// Summary kinds of `fkind` and `gfkind`.
namespace summarykind {
inline constexpr int kNone = 0;
inline constexpr int kSum = 1;
inline constexpr int kMin = 2;
inline constexpr int kMax = 3;
inline constexpr int kCount = 4;
inline constexpr int kAverage = 5;
}  // namespace summarykind

// One `column` of a view.
struct ReportColumn {
    int id = 0;           // catalogue id of the field
    int width = 0;        // screen pixels
    int align = 0;        // 0 left, 1 right, 2 centre
    int groupIndex = -1;  // position among the grouping columns; -1 does not group
    int sortOrder = 0;    // 0 none, 1 ascending, 2 descending
    bool visible = true;
    QString footerFormat;  // `fformat`
    int footerKind = summarykind::kNone;
    QString groupFooterFormat;  // `gfformat`
    int groupFooterKind = summarykind::kNone;

    // A `summary` element is written only then.
    bool hasSummary() const {
        return footerKind != summarykind::kNone || groupFooterKind != summarykind::kNone;
    }
    bool operator==(const ReportColumn&) const = default;
};

// One view element (`MasterView`, `DetailView`, `SubDetailView`). `sql`, `params` and `paramString`
// belong to the master view only; the writer ignores them elsewhere.
struct ReportView {
    QString sql;
    bool footer = false;
    bool groupByBox = false;
    int groupFooters = 0;     // 0 never, 1 when expanded, 2 always
    std::vector<int> params;  // catalogue ids of the report's parameters, in their order
    QString paramString;      // the stored filter (Base64)
    std::vector<ReportColumn> columns;
    bool operator==(const ReportView&) const = default;
};

// The five parts of `title`, as texts. The defaults are those of a new report.
struct ReportTitles {
    QString title = QStringLiteral("Новый отчет");
    QString description;
    QString align = QStringLiteral("0");
    QString numbering = QStringLiteral("0");
    QString datePlacement = QStringLiteral("0");
    bool operator==(const ReportTitles&) const = default;
};

// The whole report definition as a plain value: what the designer saves and the loaders read.
struct ReportDefinition {
    std::optional<PageAttributes> page;  // no page: no attributes are written
    int kind = reportkind::kSimple;
    int freq = 0;  // 0 daily ... 5 yearly; only a label
    StyleNumbers style;
    ReportTitles titles;
    ReportView master;
    std::optional<ReportView> detail;     // written only when kind is 2
    std::optional<ReportView> subDetail;  // written only together with the detail view
    bool operator==(const ReportDefinition&) const = default;
};

// The kind the designer's state gives: detailed when level 2 is linked, else grouped when the
// level-1 view has a grouping column, else simple.
int DeriveReportKind(bool detailLinked, const ReportView& master);

}  // namespace orvel
