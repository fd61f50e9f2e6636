#pragma once

// The user guide as a PDF: Markdown chapters laid out with QTextDocument and written with
// QPdfWriter on A4, each chapter from a new page, pictures scaled to the text width, page numbers
// at the foot.

#include <QString>
#include <QStringList>

namespace orvel::guide {

struct GuideSource {
    QString markdown;      // the chapters joined, pictures named "guide-picture-N"
    QStringList pictures;  // the picture files, by N
    QStringList missing;   // pictures a chapter names that are not there (left out)
};

// Reads the chapters (UTF-8, in the order given); a picture "![text](path)" is taken relative to
// its chapter. After the first chapter comes a contents list of the other chapters' first-level
// headings.
GuideSource ReadGuide(const QStringList& chapterFiles);

// Writes the PDF; false with the reason when it cannot.
bool WriteGuidePdf(const GuideSource& source, const QString& title, const QString& pdfFile,
                   QString* error);

}  // namespace orvel::guide
