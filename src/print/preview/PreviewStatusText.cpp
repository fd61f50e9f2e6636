/*
 * Builds the window caption and the two status panel texts from one snapshot of the preview state.
 * The designer tab shows the report's file name in the caption and hides the zoom panel; otherwise
 * the panels show the report count and either build progress or the page position. The texts come
 * through `LocalText`, with the Russian strings as fallbacks.
 */
#include "PreviewStatusText.h"

#include <QFileInfo>

#include <algorithm>

#include "support/Localization.h"

namespace orvel::preview {

QString BuildingStatusText(int pagesBuilt) {
    // Shows at least page 1, so the text counts the page being built before any page has finished.
    return LocalText(30032, QStringLiteral("Ожидайте, идет построение отчета ... ( Страница: %1 )"))
        .arg(std::max(1, pagesBuilt));
}

QString PageStatusText(int currentPage, int pageCount) {
    return LocalText(30033, QStringLiteral("Страница: %1 из %2"))
        .arg(currentPage > 0 ? currentPage : 1)
        .arg(pageCount > 0 ? pageCount : 1);
}

PreviewStatusTexts PreviewStatusText(const PreviewStatusInput& in) {
    PreviewStatusTexts out;
    if (in.designerTab) {
        // Only the file name part of the path is shown; an empty path stands for a new, unsaved
        // report.
        const QString name = in.currentReportFile.isEmpty()
                                 ? LocalText(30030, QStringLiteral("Новый отчет"))
                                 : QFileInfo(in.currentReportFile).fileName();
        out.caption = QStringLiteral("%1 - %2").arg(in.applicationTitle, name);
        out.zoomPanelVisible = false;
        // On the designer tab, panel0 and panel1 are left empty.
        return out;
    }
    out.caption = in.applicationTitle;
    out.panel0 =
        LocalText(30031, QStringLiteral("Отчеты : %1")).arg(in.hasReportList ? in.reportCount : 0);
    out.panel1 = in.runMode ? BuildingStatusText(in.pagesBuilt)
                            : PageStatusText(in.currentPage, in.pageCount);
    return out;
}

}  // namespace orvel::preview
