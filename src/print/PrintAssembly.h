#pragma once

// The print side of the main window: the print document with its state (report kind, style
// selection, titles, printable width, style sheet, value callback, run mode) and the assembly of a
// document from a definition text.

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "data/FieldCatalogue.h"
#include "definitions/ReportDefinition.h"
#include "print/ComputedValues.h"
#include "print/Styles.h"
#include "print/engine/DataSet.h"
#include "print/engine/Document.h"
#include "support/AppSettings.h"

namespace orvel::print {

// The template of a report kind: "mreport" for 0 and any unknown kind, "mgreport" for 1,
// "mdreport" for 2.
QString SelectTemplate(int reportKind);

// Replaces every variable of the document by the print variables of the kind.
void DeclarePrintVariables(Document& doc, int reportKind);

// The paper the page takes on a reset (the default printer's, where there is one).
struct DefaultPaper {
    int code = 9;
    double width = 210;
    double height = 297;
    Orientation orientation = Orientation::Portrait;
};

// What happens around a build outside the document: the window's cursor, the grid following the
// level-1 rows, the preview, the status texts and the commands that depend on `RunMode`. Every
// member does nothing by default.
class PrintHost {
public:
    virtual ~PrintHost() = default;
    virtual void setBusy(bool /*busy*/) {}
    virtual void setMasterControlsEnabled(bool /*enabled*/) {}
    // Prepares and shows the document. Progressive (report kind 2): shown at once while the pages
    // are prepared; otherwise shown only after a successful preparation.
    virtual void runDocument(Document& /*doc*/, bool /*progressive*/) {}
    // Shows the (empty) document with the previous pages cleared.
    virtual void showEmptyDocument(Document& /*doc*/) {}
    virtual void clearPreviewPages() {}
    virtual void refreshStatus() {}
    virtual void runModeChanged(bool /*on*/) {}
    virtual DefaultPaper defaultPaper() const { return {}; }
};

class PrintAssembly {
public:
    explicit PrintAssembly(PrintHost* host = nullptr);
    PrintAssembly(const PrintAssembly&) = delete;
    PrintAssembly& operator=(const PrintAssembly&) = delete;

    Document& document() { return doc_; }
    const Document& document() const { return doc_; }

    // State of the print side.
    int reportKind() const { return reportKind_; }
    StyleNumbers styleSelection;
    ReportTitles titleValues;
    int printableWidth() const { return printableWidth_; }
    const std::vector<int>& tableIds() const { return tableIds_; }
    bool runMode() const { return runMode_; }
    bool suppressFlag() const { return suppress_; }

    // The window's style sheet; none when it could not be created (documents then have no styles).
    std::optional<StyleSheet> styleSheet;
    AppSettings settings;
    const FieldCatalogue* catalogue = nullptr;  // none: the carried catalogue
    // The moment the end-of-report date shows; the time of each build when invalid.
    QDateTime buildTime;
    QLocale locale;

    // The data of the three levels the data sets "rdsMaster", "rdsDetail", "rdsSubDetail" stand
    // for. The assembly does not own them. `detailIsGoodsTable`: level 2 is the goods table.
    void setLevelDataSets(DataSet* master, DataSet* detail, DataSet* subDetail,
                          bool detailIsGoodsTable = false);
    // Asked each time a computed value is wanted, when level 2 may change its source between
    // builds (the designer's sample query, the run's table).
    void setDetailIsGoodsTable(std::function<bool()> probe) { goodsTableProbe_ = std::move(probe); }
    // The value callback the window saved at its creation.
    const ValueCallback& savedValueCallback() const { return savedCallback_; }
    ComputedSources computedSources() const;

    void ResetPrintDocument();
    bool LoadDefinitionForPrint(const QString& text, int kind);
    void DeclarePrintVariables(int kind) { print::DeclarePrintVariables(doc_, kind); }
    bool BuildPrintDocument(const QString& text);
    // Builds from the designer's current definition text; false when the text is empty or the
    // build failed.
    bool RebuildPrintFromDesigner(const std::function<QString()>& writeDefinition);
    void ClearPrintDocument();

    // A gallery choice: the member of the selection changes and the document is built again from
    // the designer's definition text.
    bool ChooseGalleryItem(StyleGallery gallery, int item,
                           const std::function<QString()>& writeDefinition);
    // The live preview of a hovered gallery item, without a rebuild: the sheet takes the hovered
    // selection, the document a copy of it, and every memo its style again. False when the
    // gallery does not preview in the current state or there is no sheet.
    bool PreviewGalleryItem(StyleGallery gallery, int item);

    // The document's begin-of-build and end-of-build events; ignored while detached (the designer).
    void OnBeginDoc();
    void OnEndDoc();
    void setBuildEventsAttached(bool attached) { eventsAttached_ = attached; }

private:
    bool buildSteps(const QString& text);
    void registerDataSets();
    const FieldCatalogue& fields() const;

    PrintHost defaultHost_;
    PrintHost* host_;
    Document doc_;
    int reportKind_ = reportkind::kSimple;
    int printableWidth_ = 718;
    std::vector<int> tableIds_;
    bool runMode_ = false;
    bool suppress_ = false;
    bool eventsAttached_ = true;
    DataSet* master_ = nullptr;
    DataSet* detail_ = nullptr;
    DataSet* subDetail_ = nullptr;
    bool detailIsGoodsTable_ = false;
    std::function<bool()> goodsTableProbe_;
    ValueCallback savedCallback_;
};

}  // namespace orvel::print
