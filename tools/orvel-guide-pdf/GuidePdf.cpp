/*
 * Turns Markdown chapter files into a paginated A4 PDF. ReadGuide rewrites each picture link to a
 * generated resource name, collects the resolved picture paths in the same order, and appends a
 * numbered contents list to the first chapter. WriteGuidePdf loads those pictures as document
 * resources under the same names, so the number in each name must equal the picture's position in
 * source.pictures. It then breaks pages before every later level-one heading, scales each picture,
 * lays the document out once and paints it page by page with a numbered footer.
 */
#include "GuidePdf.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>

namespace orvel::guide {

namespace {

// Pixels per inch of the PDF device; all page geometry below is in these device pixels.
constexpr int kResolution = 300;
// Unit in which QTextImageFormat widths and heights are read, used to convert page pixels to
// image-format sizes.
constexpr double kScreenDpi = 96.0;

// WriteGuidePdf parses the number after the last '-' back as the index into its loaded images.
QString PictureName(int index) {
    return QStringLiteral("guide-picture-%1").arg(index);
}

// Returns the trimmed text of the first line beginning with "# "; MultilineOption lets ^ and $
// match at each line. With no such line it returns empty, and the contents entry shows only its
// number.
QString FirstHeading(const QString& markdown) {
    static const QRegularExpression heading(QStringLiteral("^# +(.+)$"),
                                            QRegularExpression::MultilineOption);
    return heading.match(markdown).captured(1).trimmed();
}

}  // namespace

GuideSource ReadGuide(const QStringList& chapterFiles) {
    GuideSource source;
    // Capture 1 is the alt text, capture 2 the target, which may not contain spaces or ')'.
    static const QRegularExpression picture(QStringLiteral("!\\[([^\\]]*)\\]\\(([^)\\s]+)\\)"));
    QStringList chapters;
    for (const QString& path : chapterFiles) {
        QFile file(path);
        // An unreadable chapter is dropped without a report, so later chapters move up one in the
        // contents numbering.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QString text = QString::fromUtf8(file.readAll());
        const QDir folder = QFileInfo(path).absoluteDir();
        QString rewritten;
        qsizetype last = 0;
        for (auto it = picture.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // Copies the text between the previous match and this one; moving last past the match
            // removes a skipped picture's link entirely.
            rewritten += text.mid(last, m.capturedStart() - last);
            last = m.capturedEnd();
            // The target is resolved against the chapter's own folder; an absolute target is kept
            // as it is.
            const QString file = QDir::cleanPath(folder.filePath(m.captured(2)));
            // A missing picture is recorded and its link dropped, with no placeholder left in the
            // text.
            if (!QFileInfo(file).isFile()) {
                source.missing << file;
                continue;
            }
            // The name is taken before the append, so numbering runs across all chapters, e.g. the
            // third picture found overall becomes guide-picture-2.
            rewritten += QStringLiteral("![%1](%2)")
                             .arg(m.captured(1), PictureName(int(source.pictures.size())));
            source.pictures << file;
        }
        rewritten += text.mid(last);
        chapters << rewritten;
    }
    // A single chapter gets no contents. Numbering starts with the second chapter: three files
    // give "1. <heading of file 2>" and "2. <heading of file 3>".
    if (chapters.size() > 1) {
        QString contents = QStringLiteral("\n\n## Содержание\n\n");
        for (int i = 1; i < chapters.size(); ++i)
            contents += QStringLiteral("%1. %2\n").arg(i).arg(FirstHeading(chapters.at(i)));
        chapters[0] += contents;
    }
    source.markdown = chapters.join(QStringLiteral("\n\n"));
    return source;
}

bool WriteGuidePdf(const GuideSource& source, const QString& title, const QString& pdfFile,
                   QString* error) {
    // The result of mkpath is not checked; a folder that cannot be made shows up when the painter
    // fails to begin.
    QDir().mkpath(QFileInfo(pdfFile).absolutePath());
    QPdfWriter pdf(pdfFile);
    pdf.setResolution(kResolution);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(20, 16, 18, 14), QPageLayout::Millimeter);
    pdf.setTitle(title);
    pdf.setCreator(QStringLiteral("Orvel Reports"));

    QTextDocument doc;
    // Lets the layout measure fonts at the PDF's resolution, so the laid-out text matches what is
    // painted.
    doc.documentLayout()->setPaintDevice(&pdf);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(10.5);
    doc.setDefaultFont(font);
    doc.setDefaultStyleSheet(QStringLiteral("h1 { color: #1f5f99; } h2 { color: #1f5f99; }"));
    // All pictures are loaded before painting starts; one unreadable picture makes the whole call
    // fail.
    std::vector<QImage> images;
    for (int i = 0; i < source.pictures.size(); ++i) {
        const QImage image(source.pictures.at(i));
        if (image.isNull()) {
            *error = QStringLiteral("cannot read the picture %1").arg(source.pictures.at(i));
            return false;
        }
        images.push_back(image);
    }
    doc.setMarkdown(source.markdown, QTextDocument::MarkdownDialectGitHub);
    // Added after the text: setting the text clears the document's resources.
    for (int i = 0; i < int(images.size()); ++i)
        doc.addResource(QTextDocument::ImageResource, QUrl(PictureName(i)), images.at(i));

    // The printable area in device pixels, margins excluded; for A4 with these margins it is about
    // 2031 by 3153.
    const QRect paint = pdf.pageLayout().paintRectPixels(kResolution);
    // 0.35 inch, i.e. 105 pixels, reserved under the text of each page.
    const double footer = kResolution * 0.35;  // room for the page number
    const QSizeF page(paint.width(), paint.height() - footer);

    // Each chapter from a new page; pictures at their printed size, never wider than the text
    // nor taller than half a page.
    bool firstChapter = true;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        // Level-one headings start chapters; the first gets no break, so the PDF does not begin
        // with a blank page.
        if (block.blockFormat().headingLevel() == 1) {
            if (!firstChapter) {
                QTextCursor cursor(block);
                QTextBlockFormat format;
                format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                cursor.mergeBlockFormat(format);
            }
            firstChapter = false;
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !fragment.charFormat().isImageFormat())
                continue;
            QTextImageFormat format = fragment.charFormat().toImageFormat();
            const QString name = format.name();
            // Takes the number after the last '-', e.g. "guide-picture-12" gives 12; out-of-range
            // numbers leave the format unchanged.
            const int index = name.section(QLatin1Char('-'), -1).toInt();
            if (index < 0 || index >= int(images.size()))
                continue;
            // Image sizes are given in screen pixels; the layout scales them to the device.
            const QSizeF size = images.at(index).size();
            const double toScreen = kScreenDpi / kResolution;
            // With a text area of about 2031 by 3048, toScreen is 0.32, so the limits are about
            // 649 wide and 488 tall. A 1300 by 800 image gets min(1, 0.499, 0.61) = 0.499 and
            // becomes about 649 by 399. A smaller image keeps its pixel count, printed at 96 dpi.
            const double scale = std::min({1.0, (page.width() - 4) * toScreen / size.width(),
                                           page.height() * 0.5 * toScreen / size.height()});
            format.setWidth(size.width() * scale);
            format.setHeight(size.height() * scale);
            // Selects exactly the fragment's range and replaces its format with the resized one.
            QTextCursor cursor(&doc);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(format);
        }
    }

    // Laid out once, whole, after the formats are final.
    doc.setPageSize(page);
    // Forces the full layout, so pageCount reflects the final formats and page size.
    doc.documentLayout()->documentSize();
    QPainter painter;
    if (!painter.begin(&pdf)) {
        *error = QStringLiteral("cannot write %1").arg(pdfFile);
        return false;
    }
    const int pages = doc.pageCount();
    QFont numberFont = font;
    numberFont.setPointSizeF(9);
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            pdf.newPage();
        painter.save();
        // Moves page i's slice of the document to the top of the device. For example, i = 1 draws
        // y from 3048 to 6096 at 0.
        painter.translate(0, -i * page.height());
        doc.drawContents(&painter, QRectF(0, i * page.height(), page.width(), page.height()));
        painter.restore();
        // Drawn after restore, so the footer uses unshifted coordinates in the strip reserved
        // below the text.
        painter.setFont(numberFont);
        painter.setPen(QColor(0x5b, 0x6b, 0x7d));
        painter.drawText(QRectF(0, page.height(), page.width(), footer),
                         Qt::AlignRight | Qt::AlignBottom,
                         QStringLiteral("%1 — %2").arg(title).arg(i + 1));
    }
    // end() tells whether the PDF was finished; error is left untouched when it fails here.
    return painter.end();
}

}  // namespace orvel::guide
