#include "StatusTexts.h"

#include <QFileInfo>

#include "support/Localization.h"

namespace orvel {

StatusTexts PreviewStatusText(const StatusInput& in) {
    StatusTexts out;
    if (in.tab == RibbonTab::Edit) {
        const QString name = in.currentReportFile.isEmpty()
                                 ? LocalText(30030, QStringLiteral("Новый отчет"))
                                 : QFileInfo(in.currentReportFile).fileName();
        out.caption = QStringLiteral("%1 - %2").arg(kApplicationTitle, name);
        out.zoomPanelVisible = false;
        return out;
    }
    out.caption = kApplicationTitle;
    out.panel0 = LocalText(30031, QStringLiteral("Отчеты : %1")).arg(in.listEntries);
    if (in.runMode)
        out.panel1 =
            LocalText(30032,
                      QStringLiteral("Ожидайте, идет построение отчета ... ( Страница: %1 )"))
                .arg(std::max(1, in.pagesBuilt));
    else
        out.panel1 = LocalText(30033, QStringLiteral("Страница: %1 из %2"))
                         .arg(in.currentPage > 0 ? in.currentPage : 1)
                         .arg(in.pageCount > 0 ? in.pageCount : 1);
    return out;
}

bool CanShowDesignerReport(int masterColumns, bool detailLinked, int detailColumns) {
    return masterColumns >= 1 && (!detailLinked || detailColumns >= 1);
}

bool AcceptFieldPanelWidth(int width) {
    return width >= kFieldPanelMinWidth && width <= kFieldPanelMaxWidth;
}

bool AcceptReportListWidth(int width) {
    return width <= kReportListMaxWidth;
}

}  // namespace orvel
