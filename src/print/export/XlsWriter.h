#pragma once

#include "SheetModel.h"
#include "XlsSst.h"

#include <QByteArray>
#include <QTemporaryFile>
#include <array>
#include <memory>

namespace orvel::sheet {

// An Excel 97 workbook (BIFF8 in a compound document) written row by row. The sheets' cell
// records go to a temporary file as they come; the workbook globals (fonts, formats, cell
// formats, the shared strings and the sheets' offsets) only exist at the end, so they are built
// then and the document is assembled around the stored records. Memory stays bounded: the shared
// string table has a cap, past which short texts are stored in their cells.
class XlsWriter : public WorkbookWriter {
public:
    XlsWriter();
    ~XlsWriter() override;

    bool open(const QString& path, const StyleTable& styles) override;
    bool addSheet(const QString& name, const std::vector<double>& columnWidths) override;
    void setDefaultRowHeight(double pixels) override;
    bool writeRow(const Row& row) override;
    bool mergeCells(const MergedRange& range) override;
    bool close() override;

    int maxRows() const override { return 65536; }
    int maxColumns() const override { return 256; }

private:
    struct SheetInfo {
        QString name;
        std::vector<double> widths;
        qint64 bodyStart = 0;
        qint64 bodyEnd = 0;
        int firstRow = -1;
        int lastRow = -1;
        int firstColumn = -1;
        int lastColumn = -1;
        int defaultRowTwips = 255;
    };

    bool endSheet();
    bool flush();
    int xfOf(int style);
    int fontOf(const Font& font);
    int formatOf(const QString& code);
    int colorOf(uint32_t rgb);
    QByteArray globalsPrefix() const;
    QByteArray sheetHeader(const SheetInfo& sheet) const;
    void writeCell(const Cell& cell, int row, int xf);

    QString path_;
    const StyleTable* styles_ = nullptr;
    std::unique_ptr<QTemporaryFile> body_;
    QByteArray buf_;
    std::vector<SheetInfo> sheets_;
    bool sheetOpen_ = false;
    int lastRow_ = -1;
    std::vector<MergedRange> merges_;

    std::vector<int> xfOfStyle_;
    std::vector<QByteArray> xfs_;
    std::vector<Font> fonts_;
    std::vector<QString> formats_;
    std::array<uint32_t, 56> palette_{};
    std::array<bool, 56> paletteUsed_{};
    XlsSharedStrings sst_;
};

}  // namespace orvel::sheet
