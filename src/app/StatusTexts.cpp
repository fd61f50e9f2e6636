/*
 * Maps the window's state onto the preview's status-text rule, and holds the checks for showing
 * the designer page and for pane widths.
 */
#include "StatusTexts.h"

#include "print/preview/PreviewStatusText.h"

namespace orvel {

StatusTexts PreviewStatusText(const StatusInput& in) {
    preview::PreviewStatusInput p;
    // Only the Edit ribbon tab counts as the designer tab; the preview's result is copied field by
    // field back into StatusTexts.
    p.designerTab = in.tab == RibbonTab::Edit;
    p.applicationTitle = kApplicationTitle;
    p.currentReportFile = in.currentReportFile;
    p.reportCount = in.listEntries;
    p.runMode = in.runMode;
    p.pagesBuilt = in.pagesBuilt;
    p.currentPage = in.currentPage;
    p.pageCount = in.pageCount;
    const preview::PreviewStatusTexts t = preview::PreviewStatusText(p);
    return {t.caption, t.panel0, t.panel1, t.zoomPanelVisible};
}

bool CanShowDesignerReport(int masterColumns, bool detailLinked, int detailColumns) {
    // With no master column the answer is false; an unlinked detail level ignores detailColumns,
    // e.g. (1, false, 0) is true but (1, true, 0) is false.
    return masterColumns >= 1 && (!detailLinked || detailColumns >= 1);
}

bool AcceptFieldPanelWidth(int width) {
    // Both ends inclusive: 350 and 400 pass, 349 and 401 do not.
    return width >= kFieldPanelMinWidth && width <= kFieldPanelMaxWidth;
}

bool AcceptReportListWidth(int width) {
    // Only an upper bound: zero and negative widths pass too.
    return width <= kReportListMaxWidth;
}

}  // namespace orvel
