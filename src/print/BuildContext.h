#pragma once

// What the builders of bands and cells need besides the document and a view's columns.

#include <QDateTime>
#include <QLocale>

#include "data/FieldCatalogue.h"
#include "definitions/ReportDefinition.h"
#include "print/engine/Document.h"
#include "support/AppSettings.h"

namespace orvel::print {

struct BuildContext {
    int reportKind = reportkind::kSimple;
    const FieldCatalogue* catalogue = nullptr;  // none: the carried catalogue
    AppSettings settings;                       // KeepGroup, RepeatedValue, EmptyDetail
    int theme = 0;                              // decides CellInset
    ReportTitles titles;                        // DatePlacement
    ValueCallback savedCallback;                // attached when a computed column is made
    QDateTime buildTime;                        // the end-of-report date; now when not set
    QLocale locale;                             // month names and time format of that date

    const FieldCatalogue& fields() const { return catalogue ? *catalogue : LoadFieldCatalogue(); }

    // The number the next cell's name tries; names are searched from here, not from 1, so a
    // build stays linear in its cells.
    mutable int nextCellNumber = 1;
};

// A memo with a fresh unique name ("Memo<n>") added to the band; valid until the band changes.
inline Memo* CreateCell(Document& doc, Band& band, const BuildContext& ctx) {
    QString name;
    do {
        name = QStringLiteral("Memo%1").arg(ctx.nextCellNumber++);
    } while (doc.findMemo(name) || doc.findBand(name));
    band.memos.emplace_back();
    band.memos.back().name = name;
    return &band.memos.back();
}

// Cell geometry shared by the builders, in report units.
inline constexpr double kCellHeight = 18.89765;              // 0.5 cm
inline constexpr double kMasterBandHeightKind2 = 39.307112;  // 1.04 cm
inline constexpr double kMasterDataTopKind2 = 19.653556;     // 0.52 cm
inline constexpr double kSummaryCellTop = 37.7953;           // 1 cm

}  // namespace orvel::print
