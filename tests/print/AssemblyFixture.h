#pragma once

// Small helpers for the assembly tests: definition texts made with the definition writer, a host
// that records what the assembly asked of it, and the cells a build made in a band.

#include <QString>
#include <optional>
#include <vector>

#include "definitions/DefinitionWriter.h"
#include "definitions/ReportDefinition.h"
#include "print/PrintAssembly.h"
#include "print/engine/DataSet.h"
#include "print/engine/Document.h"

namespace orvel::print::testing {

// Catalogue ids of the fields the tests use.
namespace field {
inline constexpr int kNumDecl = 358;     // integer
inline constexpr int kDateDecl = 359;    // date
inline constexpr int kElCopy = 360;      // boolean
inline constexpr int kF7_1 = 390;        // string
inline constexpr int kF7 = 713;          // string
inline constexpr int kNumBlanks = 388;   // computed: sheets
inline constexpr int kF12 = 447;         // float
inline constexpr int kF31_1 = 495;       // goods, computed: description
inline constexpr int kF31Places = 498;   // goods, computed: places
inline constexpr int kF33 = 500;         // goods, string
inline constexpr int kF47_1_4 = 546;     // goods, computed: box-47 taxes
inline constexpr int kF45 = 530;         // goods, float
inline constexpr int kInvoicePos = 702;  // invoice lines (third level)
inline constexpr int kInvoicePrice = 709;
inline constexpr int kUnknown = 99999;
}  // namespace field

inline ReportColumn Col(int id, int width, int align = 0, int groupIndex = -1, int sortOrder = 0,
                        int footerKind = 0, int groupFooterKind = 0) {
    ReportColumn c;
    c.id = id;
    c.width = width;
    c.align = align;
    c.groupIndex = groupIndex;
    c.sortOrder = sortOrder;
    c.visible = groupIndex < 0;
    c.footerKind = footerKind;
    c.groupFooterKind = groupFooterKind;
    return c;
}

using Columns = std::vector<ReportColumn>;

// A definition text of the kind with the views' columns; a view given as none is left out.
inline QString Def(int kind, const Columns& master,
                   const std::optional<Columns>& detail = std::nullopt,
                   const std::optional<Columns>& subDetail = std::nullopt) {
    ReportDefinition d;
    d.kind = kind;
    d.master.columns = master;
    if (detail) {
        d.detail = ReportView{};
        d.detail->columns = *detail;
    }
    if (subDetail) {
        d.subDetail = ReportView{};
        d.subDetail->columns = *subDetail;
    }
    return DefinitionText(d);
}

class RecordingHost : public PrintHost {
public:
    int runs = 0;
    bool lastProgressive = false;
    int emptyShows = 0;
    int statusRefreshes = 0;
    std::vector<bool> runModes;
    bool controlsEnabled = true;
    void setMasterControlsEnabled(bool on) override { controlsEnabled = on; }
    void runDocument(Document&, bool progressive) override {
        ++runs;
        lastProgressive = progressive;
    }
    void showEmptyDocument(Document&) override { ++emptyShows; }
    void refreshStatus() override { ++statusRefreshes; }
    void runModeChanged(bool on) override { runModes.push_back(on); }
};

// The memos a build created in a band (template memos keep their own names), in creation order.
inline std::vector<const Memo*> Cells(const Document& doc, const QString& band) {
    std::vector<const Memo*> out;
    const Band* b = doc.findBand(band);
    if (!b)
        return out;
    for (const Memo& m : b->memos)
        if (m.name.startsWith(QLatin1String("Memo")))
            out.push_back(&m);
    return out;
}

inline int MemoCount(const Document& doc) {
    int n = 0;
    for (const Band& b : doc.page.bands)
        n += int(b.memos.size());
    return n;
}

// A master data set with one row, enough for a build to run.
inline MemoryDataSet OneRowMaster() {
    MemoryDataSet ds(QStringList{QStringLiteral("declid")});
    ds.addRow({1});
    return ds;
}

}  // namespace orvel::print::testing
