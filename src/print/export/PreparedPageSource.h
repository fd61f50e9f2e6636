#pragma once

#include "PageExport.h"
#include "print/engine/PreparedReport.h"

#include <vector>

namespace orvel::sheet {

// The print engine's prepared pages as export pages: each printed item is a run with its look
// (font, fill, frame, alignment) and the typed value its text was formatted from: numbers and dates
// keep their values and display formats, everything else (texts, codes, captions, yes/no) stays
// the printed text. The runs' texts point into the report, which must outlive their use.
class PreparedPageSource : public PageSource {
public:
    explicit PreparedPageSource(const print::PreparedReport& report);

    int pageCount() const override { return report_.pageCount(); }
    bool pageRuns(int page, std::vector<ExportRun>& runs, QString* error) const override;
    bool pageBoxes(int page, std::vector<RunBox>& boxes, QString* error) const override;

    static CellStyle CellStyleOf(const print::VisualStyle& style);

private:
    void ValueOf(const print::PreparedItem& item, ExportRun& run) const;

    const print::PreparedReport& report_;
    std::vector<CellStyle> styles_;
};

}  // namespace orvel::sheet
