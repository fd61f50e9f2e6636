#pragma once

// Small documents built in code for the layout tests: fixed band heights on a page whose content
// height is given in units, so page breaks can be counted by hand.

#include <QDateTime>
#include <QLocale>

#include <memory>
#include <ostream>

#include "print/engine/Document.h"
#include "print/engine/Layout.h"
#include "print/engine/Output.h"

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace orvel::print::test {

inline void SetContentHeight(Document& doc, double units, double widthUnits = 400) {
    doc.page.leftMargin = doc.page.rightMargin = doc.page.topMargin = doc.page.bottomMargin = 0;
    doc.page.setPaperWidth(widthUnits / kUnitsPerMm);
    doc.page.setPaperHeight(units / kUnitsPerMm);
}

inline Band& AddBand(Document& doc, const QString& name, BandKind kind, double height) {
    Band b;
    b.name = name;
    b.kind = kind;
    b.height = height;
    doc.page.bands.push_back(std::move(b));
    return doc.page.bands.back();
}

inline Memo& AddMemo(Band& band, const QString& name, const QString& text, double left = 0,
                     double width = 100, double height = -1) {
    Memo m;
    m.name = name;
    m.text = text;
    m.left = left;
    m.width = width;
    m.height = height < 0 ? band.height : height;
    band.memos.push_back(std::move(m));
    return band.memos.back();
}

inline Memo& AddField(Band& band, const QString& name, const QString& ds, const QString& field,
                      double left = 0, double width = 100) {
    Memo& m = AddMemo(band, name, QString(), left, width);
    m.dataSet = ds;
    m.dataField = field;
    return m;
}

inline std::unique_ptr<MemoryDataSet> Numbered(int rows, const QString& group = QString(),
                                               int perGroup = 0) {
    auto ds = std::make_unique<MemoryDataSet>(QStringList{"n", "name", "grp", "amount"});
    for (int i = 1; i <= rows; ++i)
        ds->addRow(
            {i, QStringLiteral("row%1").arg(i),
             perGroup ? QVariant(group + QString::number((i - 1) / perGroup + 1)) : QVariant(group),
             double(i)});
    return ds;
}

inline PreparedReport Prepare(Document& doc, QStringList* errors = nullptr) {
    LayoutEngine engine(doc);
    engine.setLocale(QLocale(QLocale::Russian));
    engine.setRunDateTime(QDateTime(QDate(2024, 5, 17), QTime(14, 30, 5)));
    EXPECT_TRUE(engine.run());
    if (errors)
        *errors = engine.errors();
    else
        EXPECT_TRUE(engine.errors().isEmpty()) << engine.errors().join('\n').toStdString();
    return engine.takeResult();
}

// Names of the bands printed on a page, in print order.
inline QStringList BandsOnPage(const PreparedReport& r, int page) {
    QStringList out;
    const PreparedPage& pg = r.pages[size_t(page)];
    for (uint32_t b = pg.firstBand; b < pg.firstBand + pg.bandCount; ++b)
        out << r.bandName(r.bands[b]);
    return out;
}

// Texts of a band's items on a page in print order, joined by "|" per band and "," per band list.
inline QStringList TextsOfBand(const PreparedReport& r, int page, const QString& band) {
    QStringList out;
    const PreparedPage& pg = r.pages[size_t(page)];
    for (uint32_t b = pg.firstBand; b < pg.firstBand + pg.bandCount; ++b) {
        const PreparedBand& pb = r.bands[b];
        if (r.bandName(pb) != band)
            continue;
        QStringList texts;
        for (uint32_t i = pb.firstItem; i < pb.firstItem + pb.itemCount; ++i)
            texts << r.text(r.items[i]).toString();
        out << texts.join('|');
    }
    return out;
}

}  // namespace orvel::print::test
