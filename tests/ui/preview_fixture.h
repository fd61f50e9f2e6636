#pragma once

// A preview pane over a report built in code: a title, a page header, one row per record and a
// page footer with the page count, on small pages, so builds of hundreds of pages are quick.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>
#include <memory>

#include "../print/engine_fixture.h"
#include "print/PrintAssembly.h"
#include "ui/preview/PageView.h"
#include "ui/preview/PreviewHost.h"
#include "ui/preview/PreviewPane.h"

namespace orvel::preview::test {

using namespace orvel::print;
using namespace orvel::print::test;

// Page 600 units high: title 40, header 20, footer 20, rows 20: 26 rows on the first page, 28 on
// the others.
inline void FillDocument(Document& doc, MemoryDataSet* rows) {
    SetContentHeight(doc, 600, 400);
    doc.addDataSet("rdsMaster", rows);
    AddMemo(AddBand(doc, "ReportTitle", BandKind::ReportTitle, 40), "mTitle", "Реестр");
    AddMemo(AddBand(doc, "PageHeader", BandKind::PageHeader, 20), "mHead", "Номер");
    Band& master = AddBand(doc, "MasterData", BandKind::MasterData, 20);
    master.dataSet = "rdsMaster";
    AddField(master, "mN", "rdsMaster", "n");
    Memo& name = AddField(master, "mName", "rdsMaster", "name", 120, 150);
    name.hint = QStringLiteral("Наименование строки");
    name.showHint = true;
    AddMemo(AddBand(doc, "PageFooter", BandKind::PageFooter, 20), "mFoot",
            "[PAGE#] из [TOTALPAGES#]");
}

inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 20000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

class PreviewFixture : public testing::Test {
protected:
    void SetUpRows(int n) {
        rows_ = Numbered(n);
        FillDocument(assembly_.document(), rows_.get());
        pane_.resize(800, 600);
    }
    // Starts a build of the document as the assembly does.
    void Run(bool progressive) { pane_.host()->runDocument(assembly_.document(), progressive); }
    bool WaitBuilt() {
        return WaitUntil([this] { return !pane_.host()->building(); });
    }
    int ExpectedPages() {
        Document& doc = assembly_.document();
        return Prepare(doc).pageCount();
    }

    PreviewPane pane_;
    PrintAssembly assembly_{pane_.host()};
    std::unique_ptr<MemoryDataSet> rows_;
};

}  // namespace orvel::preview::test
