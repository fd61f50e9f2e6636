/*
 * Ties one designer report to the data module. Opening loads a definition into the layout, checks
 * the data and that each level can be read, and fetches sample rows. The layout and the row plan
 * read those rows through pointers into the module's queries. The layout calls back into
 * FetchSample when a column toggle needs fresh rows. Opening, starting and leaving clear the undo
 * stack first, so edits never carry over between reports.
 */
#include "DesignerSession.h"

#include "definitions/DefinitionWriter.h"

namespace orvel {

DesignerSession::DesignerSession(Tdm& dm, Messenger& messenger, const FieldCatalogue& catalogue)
    : dm_(dm), messenger_(messenger), layout_(messenger, catalogue), editor_(layout_) {
    layout_.setFieldList(&fields_);
    layout_.setFetch([this] { return FetchSample(false); });
}

bool DesignerSession::OpenForDesign(const QString& text) {
    editor_.clear();
    if (!dm_.CheckData()) {
        layout_.ClearLayout();
        return false;
    }
    // Each failure clears the layout, so the designer never keeps a half-loaded report.
    if (!layout_.LoadDefinitionText(text)) {
        layout_.ClearLayout();
        messenger_.show(caption::kError, kDesignLoadFailed, MessageIcon::Error);
        return false;
    }
    if (!dm_.CheckLevelsReadable(layout_.state().tableIdList)) {
        layout_.ClearLayout();
        return false;
    }
    // The fetch result is not checked: the report opens even when no sample rows come.
    FetchSample(false);
    layout_.RelayoutBands();
    return true;
}

bool DesignerSession::StartNewReport(int kind, const std::vector<int>& tables,
                                     const std::optional<PageAttributes>& page) {
    editor_.clear();
    fetched_ = false;
    // Drops the pointers to the previous report's rows before the new layout is built.
    layout_.setSampleRows(nullptr, nullptr, nullptr);
    return layout_.StartNewReport(kind, tables, page);
}

bool DesignerSession::FetchSample(bool silent) {
    dm_.SetupLevelLinks(layout_.designKind(), layout_.state().tableIdList);
    dm_.SetDetailSources(true);
    const bool ok = dm_.OpenTemplateQuery(layout_.templateLayout(), silent);
    fetched_ = ok;
    layout_.setSampleRows(dm_.qReport().open ? &dm_.qReport().rows : nullptr,
                          dm_.qDetail().open ? &dm_.qDetail().rows : nullptr,
                          dm_.qSubDetail().open ? &dm_.qSubDetail().rows : nullptr);
    return ok;
}

RowPlanInput DesignerSession::sample(const QSet<QString>& collapsed) const {
    RowPlanInput in;
    if (dm_.qReport().open)
        in.rows[0] = &dm_.qReport().rows;
    // Levels 2 and 3 are read only while linked, even when their query is open.
    if (dm_.qDetail().open && layout_.detailLinked())
        in.rows[1] = &dm_.qDetail().rows;
    if (dm_.qSubDetail().open && layout_.subDetailLinked())
        in.rows[2] = &dm_.qSubDetail().rows;
    in.collapsed = collapsed;
    return in;
}

QString DesignerSession::Save(const QString& fileName) {
    const QString text = WriteDefinition(layout_.ToDefinition(), fileName);
    // A call without a file name only yields text and keeps the undo history.
    if (!text.isEmpty() && !fileName.isEmpty())
        editor_.clear();
    return text;
}

void DesignerSession::Leave() {
    editor_.clear();
    layout_.ClearLayout();
    dm_.ConnectData();  // closes the sample queries
}

}  // namespace orvel
