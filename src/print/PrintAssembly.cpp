/*
 * Turns a definition text into a laid-out print document and keeps the print-side state between
 * builds. BuildPrintDocument drives it: ResetPrintDocument empties the document and sets a default
 * page, LoadDefinitionForPrint loads the kind's template, page values, styles and titles and
 * registers the data sets, and buildSteps adds variables, titles, data levels, group bands and the
 * summary before the host runs the layout. OnBeginDoc and OnEndDoc toggle run mode unless a clear
 * has set the suppress flag. Gallery choices rebuild; gallery previews only restyle.
 */
#include "PrintAssembly.h"

#include "definitions/DefinitionReader.h"
#include "definitions/DefinitionXml.h"
#include "print/BuildContext.h"
#include "print/DataLevels.h"
#include "print/PageSettings.h"
#include "print/Styles.h"
#include "print/Summaries.h"
#include "print/Titles.h"
#include "print/engine/TemplateLoader.h"
#include "support/SplitPart.h"

namespace orvel::print {

namespace {

// Only trailing whitespace goes; leading spaces stay with the first title part.
QString TrimTrailing(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

}  // namespace

QString SelectTemplate(int reportKind) {
    switch (reportKind) {
        case reportkind::kGrouped:
            return QStringLiteral("mgreport");
        case reportkind::kDetailed:
            return QStringLiteral("mdreport");
        default:
            return QStringLiteral("mreport");
    }
}

// Clearing first means variables the loaded template brought do not survive; varlastwidth exists
// only for the grouped kind.
void DeclarePrintVariables(Document& doc, int reportKind) {
    doc.variables.clear();
    doc.addCategory(QStringLiteral(" OrvelReport"));
    doc.addVariable(QStringLiteral("varnumblanks"), 0);
    doc.addVariable(QStringLiteral("var47tax"), 0);
    doc.addVariable(QStringLiteral("var47exsize"), 0);
    doc.addVariable(QStringLiteral("var47vat"), 0);
    doc.addVariable(QStringLiteral("varf31places"), 0);
    doc.addVariable(QStringLiteral("varf31goodname"), QStringLiteral(""));
    if (reportKind == reportkind::kGrouped)
        doc.addVariable(QStringLiteral("varlastwidth"), 0);
}

PrintAssembly::PrintAssembly(PrintHost* host) : host_(host ? host : &defaultHost_) {
    // The callback asks computedSources() at each call, so data sets and a goods-table probe set
    // after construction still reach it.
    savedCallback_ = [this](const QString& name, QVariant& value) {
        OrvelFReportGetValue(computedSources(), name, value);
    };
}

void PrintAssembly::setLevelDataSets(DataSet* master, DataSet* detail, DataSet* subDetail,
                                     bool detailIsGoodsTable) {
    master_ = master;
    detail_ = detail;
    subDetail_ = subDetail;
    detailIsGoodsTable_ = detailIsGoodsTable;
    // A fixed flag drops any earlier probe, so a probe must be set after this call, as
    // ModuleDataSets::bind does.
    goodsTableProbe_ = nullptr;
}

ComputedSources PrintAssembly::computedSources() const {
    const bool goodsTable = goodsTableProbe_ ? goodsTableProbe_() : detailIsGoodsTable_;
    return ComputedSources{master_, detail_, goodsTable, reportKind_};
}

const FieldCatalogue& PrintAssembly::fields() const {
    return catalogue ? *catalogue : LoadFieldCatalogue();
}

void PrintAssembly::ResetPrintDocument() {
    reportKind_ = reportkind::kSimple;
    styleSelection = StyleNumbers{};
    titleValues = ReportTitles{};
    tableIds_.clear();

    // The preview lets go of a build still reading the document before the document goes.
    host_->clearPreviewPages();
    doc_.clear();

    ReportPage& page = doc_.page;
    page.leftMargin = page.rightMargin = page.topMargin = page.bottomMargin = 10;
    const DefaultPaper paper = host_->defaultPaper();
    page.setOrientation(paper.orientation);
    // Codes 1 to 255 set the paper by code; zero, negative or 256 and up take the default paper's
    // width and height, e.g. code 256 with 100 x 150 sets that sheet.
    if (paper.code < 256 && paper.code > 0) {
        page.setPaperSize(paper.code);
    } else {
        page.setPaperWidth(paper.width);
        page.setPaperHeight(paper.height);
    }
    if (settings.pageOrient == 1)
        page.setOrientation(Orientation::Landscape);
    // A missing side becomes 210 or 297, and code 9 is set after both.
    if (page.paperWidth() <= 0 || page.paperHeight() <= 0) {
        if (page.paperWidth() <= 0)
            page.setPaperWidth(210);
        if (page.paperHeight() <= 0)
            page.setPaperHeight(297);
        page.setPaperSize(9);
    }
    printableWidth_ = PrintableWidth(page);
    if (printableWidth_ <= 0)
        printableWidth_ = kFallbackPortraitWidth;
    // Data sets come back only through registerDataSets after a successful load.
    doc_.clearDataSets();
}

bool PrintAssembly::LoadDefinitionForPrint(const QString& text, int kind) {
    ResetPrintDocument();
    bool ok = true;
    if (!text.isEmpty()) {
        const std::optional<XmlElement> root = ParseXmlDocument(text);
        // Only a parsed document whose root is RSchema is accepted; the kind argument is ignored
        // on this path and the root's kind child decides.
        ok = root && root->name == QLatin1String("RSchema");
        if (ok) {
            tableIds_ = CollectTableIds(ReadDefinitionElement(*root), fields());
            reportKind_ = root->childInt(QStringLiteral("kind"));
            ok = LoadTemplate(doc_, SelectTemplate(reportKind_));
        }
        if (ok) {
            printableWidth_ = ApplyPageValues(doc_, *root);
            styleSelection =
                SplitStyleNumbers(root->childText(QStringLiteral("style")), styleSelection);
            const QString title = TrimTrailing(root->childText(QStringLiteral("title")));
            // The title text is bar-separated: "Sales|Monthly|1|0|2" gives title Sales,
            // description Monthly and three normalised numbers; an all-blank title keeps the reset
            // defaults.
            if (!title.isEmpty()) {
                const QChar bar(QLatin1Char('|'));
                titleValues.title = SplitPart(title, 0, bar);
                titleValues.description = SplitPart(title, 1, bar);
                titleValues.align = NormaliseTitleNumber(SplitPart(title, 2, bar));
                titleValues.numbering = NormaliseTitleNumber(SplitPart(title, 3, bar));
                titleValues.datePlacement = NormaliseTitleNumber(SplitPart(title, 4, bar));
            }
        }
    } else {
        // With no text the caller's kind picks the template; without the landscape setting the
        // reset page and width stay.
        reportKind_ = kind;
        ok = LoadTemplate(doc_, SelectTemplate(reportKind_));
        if (ok && settings.pageOrient == 1)
            printableWidth_ = ApplyLandscapeA4(doc_);
    }
    // The sheet is restyled from the selection before the document takes its copy, so styles a
    // gallery preview left in the sheet are replaced.
    if (ok && styleSheet) {
        ApplyStyleSelection(*styleSheet, styleSelection.theme, styleSelection.color,
                            styleSelection.fontSet);
        doc_.styleSheet = *styleSheet;
        doc_.applyStyleSheet();
    }
    // A failed load leaves the document with no style sheet and no data sets.
    if (ok)
        registerDataSets();
    else
        doc_.styleSheet.clear();
    return ok;
}

void PrintAssembly::registerDataSets() {
    // A level without data is left out; the build then binds to nothing and prepares nothing.
    if (master_)
        doc_.addDataSet(QStringLiteral("rdsMaster"), master_);
    // Only the detailed kind uses the lower levels; three or more table ids also register the
    // sub-detail set.
    if (reportKind_ != reportkind::kDetailed)
        return;
    if (detail_)
        doc_.addDataSet(QStringLiteral("rdsDetail"), detail_);
    if (tableIds_.size() > 2 && subDetail_)
        doc_.addDataSet(QStringLiteral("rdsSubDetail"), subDetail_);
}

bool PrintAssembly::buildSteps(const QString& text) {
    if (!LoadDefinitionForPrint(text, reportkind::kSimple))
        return false;
    print::DeclarePrintVariables(doc_, reportKind_);

    BuildContext ctx;
    ctx.reportKind = reportKind_;
    ctx.catalogue = &fields();
    ctx.settings = settings;
    ctx.theme = styleSelection.theme;
    ctx.titles = titleValues;
    ctx.savedCallback = savedCallback_;
    ctx.buildTime = buildTime.isValid() ? buildTime : QDateTime::currentDateTime();
    ctx.locale = locale;

    // Master columns are required; the detailed kind also needs detail columns, and sub-detail
    // columns when there are more than two table ids.
    const std::vector<ReportColumn> master = ReadViewColumns(text, kMasterView);
    if (master.empty())
        return false;
    if (!ApplyTitles(doc_, titleValues) || !ApplyPageFooter(doc_, titleValues))
        return false;
    if (!BuildDataLevel(doc_, master, true, ctx))
        return false;
    if (reportKind_ == reportkind::kDetailed) {
        const std::vector<ReportColumn> detail = ReadViewColumns(text, kDetailView);
        if (detail.empty() || !BuildDataLevel(doc_, detail, false, ctx))
            return false;
        if (tableIds_.size() > 2) {
            const std::vector<ReportColumn> sub = ReadViewColumns(text, kSubDetailView);
            if (sub.empty() || !BuildSubDetailLevel(doc_, sub, ctx))
                return false;
            BuildLevelFooter(doc_, sub, true, ctx);
        }
        BuildLevelFooter(doc_, detail, false, ctx);
    }
    if (reportKind_ == reportkind::kGrouped && !BuildGroupBands(doc_, master, ctx))
        return false;
    BuildReportSummary(doc_, master, ctx);

    // Applied again so the memos the build steps added take the sheet's styles.
    doc_.applyStyleSheet();
    doc_.options.showProgress = false;
    doc_.options.oldStyleProgress = false;
    doc_.options.convertNulls = true;
    doc_.options.doublePass = true;
    // The preview component's own settings: engine errors are not shown as dialogs, and pages
    // cannot be edited in the preview.
    doc_.options.silentMode = true;
    doc_.options.allowPageEditing = false;
    return true;
}

bool PrintAssembly::BuildPrintDocument(const QString& text) {
    host_->setBusy(true);
    host_->setMasterControlsEnabled(false);
    const bool ok = buildSteps(text);
    // A failed build shows an empty document; a successful one is laid out only when the master
    // data set exists and is open, progressively for the detailed kind.
    if (!ok)
        ClearPrintDocument();
    else if (master_ && master_->isOpen())
        host_->runDocument(doc_, reportKind_ == reportkind::kDetailed);
    host_->setMasterControlsEnabled(true);
    host_->setBusy(false);
    return ok;
}

bool PrintAssembly::RebuildPrintFromDesigner(const std::function<QString()>& writeDefinition) {
    // A missing writer or an empty text returns false without building, leaving the current
    // document as it is.
    const QString text = writeDefinition ? writeDefinition() : QString();
    return !text.isEmpty() && BuildPrintDocument(text);
}

void PrintAssembly::ClearPrintDocument() {
    // Setting suppress_ first keeps events a host raises while showing the empty document from
    // changing run mode; the next attached OnEndDoc clears it.
    suppress_ = true;
    ResetPrintDocument();
    host_->showEmptyDocument(doc_);
    host_->refreshStatus();
}

bool PrintAssembly::ChooseGalleryItem(StyleGallery gallery, int item,
                                      const std::function<QString()>& writeDefinition) {
    // The selection changes even when the rebuild then fails.
    styleSelection = WithGalleryItem(styleSelection, gallery, item);
    return RebuildPrintFromDesigner(writeDefinition);
}

bool PrintAssembly::PreviewGalleryItem(StyleGallery gallery, int item) {
    if (!styleSheet || !GalleryPreviews(gallery, item, styleSelection.theme))
        return false;
    // styleSelection itself stays unchanged, so the next build restores the chosen styles.
    const StyleNumbers hovered = WithGalleryItem(styleSelection, gallery, item);
    ApplyStyleSelection(*styleSheet, hovered.theme, hovered.color, hovered.fontSet);
    doc_.styleSheet = *styleSheet;
    doc_.applyStyleSheet();
    return true;
}

void PrintAssembly::OnBeginDoc() {
    if (!eventsAttached_ || suppress_)
        return;
    runMode_ = true;
    host_->runModeChanged(true);
}

void PrintAssembly::OnEndDoc() {
    if (!eventsAttached_)
        return;
    // One attached end event clears the suppress flag, and the status is refreshed even while
    // suppressed.
    if (!suppress_) {
        runMode_ = false;
        host_->runModeChanged(false);
    }
    suppress_ = false;
    host_->refreshStatus();
}

}  // namespace orvel::print
