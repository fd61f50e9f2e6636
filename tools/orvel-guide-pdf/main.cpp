// orvel-guide-pdf --out FILE --title TEXT CHAPTER.md...: the user guide as a PDF (a build tool).
#include <QGuiApplication>
#include <QStringList>
#include <cstdio>

#include "GuidePdf.h"

int main(int argc, char** argv) {
    // Fonts and painting need a GUI application, no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    // Drops the program path, so only options and chapter files remain.
    arguments.removeFirst();
    QString out;
    QString title = QStringLiteral("Orvel Reports");
    QStringList chapters;
    // Anything that is not --out or --title with a following value is taken as a chapter,
    // including a trailing option that has no value.
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("--out") && i + 1 < arguments.size())
            out = arguments.at(++i);
        else if (arguments.at(i) == QLatin1String("--title") && i + 1 < arguments.size())
            title = arguments.at(++i);
        else
            chapters << arguments.at(i);
    }
    // The tool exits with 2 for usage errors, 1 when writing fails and 0 on success.
    if (out.isEmpty() || chapters.isEmpty()) {
        std::fputs("usage: orvel-guide-pdf --out FILE [--title TEXT] CHAPTER.md...\n", stderr);
        return 2;
    }
    // Missing pictures are only warned about; the PDF is still written without them.
    const orvel::guide::GuideSource source = orvel::guide::ReadGuide(chapters);
    for (const QString& missing : source.missing)
        std::fprintf(stderr, "orvel-guide-pdf: no picture %s (left out)\n", qPrintable(missing));
    QString error;
    if (!orvel::guide::WriteGuidePdf(source, title, out, &error)) {
        std::fprintf(stderr, "orvel-guide-pdf: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
