#pragma once

#include "SheetModel.h"

#include <QString>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace orvel::sheet {

// An .xlsx workbook through libxlsxwriter in its constant-memory mode: each row goes to disk once
// the next one starts, so memory does not grow with the report. Merged ranges are registered
// without the library's own cell padding (which writes across rows and would be dropped in that
// mode); the caller writes the covered cells in row order. The file appears under its name only
// when complete.
class XlsxWriter : public WorkbookWriter {
public:
    XlsxWriter();
    ~XlsxWriter() override;

    bool open(const QString& path, const StyleTable& styles) override;
    bool addSheet(const QString& name, const std::vector<double>& columnWidths) override;
    void setDefaultRowHeight(double pixels) override;
    bool writeRow(const Row& row) override;
    bool mergeCells(const MergedRange& range) override;
    bool close() override;

    int maxRows() const override { return 1048576; }
    int maxColumns() const override { return 16384; }

private:
    lxw_format* formatOf(int style);
    bool check(int error, const QString& what);

    QString path_;
    QString partPath_;
    const StyleTable* styles_ = nullptr;
    lxw_workbook* book_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    std::vector<QString> names_;
    std::vector<lxw_format*> formats_;
    int lastRow_ = -1;
    double defaultRowHeight_ = 0;
};

}  // namespace orvel::sheet
