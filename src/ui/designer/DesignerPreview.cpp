#include "DesignerPreview.h"

namespace orvel {

bool CanShowReportPage(const GridLayout& layout) {
    if (layout.columnCount(1) == 0)
        return false;
    return !layout.detailLinked() || layout.columnCount(2) > 0;
}

DesignerPreview::DesignerPreview(DesignerSession& session, print::PrintAssembly& assembly)
    : session_(session),
      assembly_(assembly),
      levels_(session.data().master(), session.data().detail(), session.data().subDetail()) {}

bool DesignerPreview::OpenReportPage(Messenger& messenger) {
    if (!CanShowReportPage(session_.layout())) {
        messenger.show(caption::kAttention, kNoDetailArea, MessageIcon::Warning);
        return false;
    }
    return RebuildPrintFromDesigner();
}

bool DesignerPreview::RebuildPrintFromDesigner() {
    // The sample rows are the levels' current source; style, titles and page come with the text.
    levels_.bind(assembly_);
    return assembly_.RebuildPrintFromDesigner([this] { return session_.Save(QString()); });
}

}  // namespace orvel
