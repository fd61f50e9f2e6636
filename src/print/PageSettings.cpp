/*
 * Moves the report page between a definition's attributes, the page settings dialog and the
 * designer's display. Root attributes are read with fallbacks into the document's page, dialog
 * values are applied in the same order or produced from the page, and each route ends with
 * PrintableWidth so the caller gets the width in print units. PaperName, CentimetreText and
 * PageTexts only read the page to build the properties panel rows. WidthCheck compares a level's
 * content width with the grid's.
 */
#include "PageSettings.h"

#include <cmath>

#include "support/Messenger.h"

namespace orvel::print {

namespace {

// A missing attribute and text that is not an integer after trimming, such as "abc", both yield
// the fallback.
int ReadInt(const XmlElement& root, const char* name, int fallback) {
    const QString* text = root.attribute(QString::fromLatin1(name));
    if (!text)
        return fallback;
    bool ok = false;
    const int v = text->trimmed().toInt(&ok);
    return ok ? v : fallback;
}

// The fallback stands when the attribute is absent or ParsePageReal rejects its text.
double ReadReal(const XmlElement& root, const char* name, double fallback) {
    const QString* text = root.attribute(QString::fromLatin1(name));
    double v = fallback;
    if (text && ParsePageReal(*text, &v))
        return v;
    return fallback;
}

}  // namespace

// Worked example: A4 landscape with 10 mm margins gives (297 - 20) x 3.77953 = 1046.93, truncated
// to 1046; portrait gives 190 x 3.77953 = 718.11, hence 718. Margins wider than the paper give
// zero or less.
int PrintableWidth(const ReportPage& page) {
    return int(std::trunc((page.paperWidth() - page.leftMargin - page.rightMargin) * kUnitsPerMm));
}

int ApplyPageValues(Document& doc, const XmlElement& root) {
    ReportPage& page = doc.page;
    page.setOrientation(ReadInt(root, "type", 0) == 1 ? Orientation::Landscape
                                                      : Orientation::Portrait);
    page.setPaperWidth(ReadReal(root, "width", 210));
    page.setPaperHeight(ReadReal(root, "height", 297));
    page.setPaperSize(ReadInt(root, "size", 9));
    page.leftMargin = ReadReal(root, "left", 10);
    page.rightMargin = ReadReal(root, "right", 10);
    page.topMargin = ReadReal(root, "top", 10);
    page.bottomMargin = ReadReal(root, "bottom", 10);
    // Margins that leave no width fall back to 718 rather than a zero or negative width.
    const int width = PrintableWidth(page);
    return width > 0 ? width : kFallbackPortraitWidth;
}

PageAttributes PageAttributesOf(const ReportPage& page) {
    PageAttributes a;
    a.type = page.orientation() == Orientation::Landscape ? 1 : 0;
    a.size = page.paperSize();
    a.width = page.paperWidth();
    a.height = page.paperHeight();
    a.left = page.leftMargin;
    a.right = page.rightMargin;
    a.top = page.topMargin;
    a.bottom = page.bottomMargin;
    return a;
}

int ApplyPageSettings(Document& doc, const PageAttributes& v) {
    ReportPage& page = doc.page;
    page.setOrientation(v.type == 1 ? Orientation::Landscape : Orientation::Portrait);
    page.setPaperWidth(v.width);
    page.setPaperHeight(v.height);
    page.setPaperSize(v.size);
    page.leftMargin = v.left;
    page.rightMargin = v.right;
    page.topMargin = v.top;
    page.bottomMargin = v.bottom;
    // Unlike ApplyPageValues, a width of zero or less is returned as it is.
    return PrintableWidth(page);
}

int ApplyLandscapeA4(Document& doc) {
    ReportPage& page = doc.page;
    page.setOrientation(Orientation::Landscape);
    page.setPaperWidth(297);
    page.setPaperHeight(210);
    page.setPaperSize(9);
    page.leftMargin = page.rightMargin = page.topMargin = page.bottomMargin = 10;
    return PrintableWidth(page);
}

QString PaperName(int code) {
    struct Name {
        int code;
        const char* name;
    };
    static const Name names[] = {
        {1, "Letter"}, {5, "Legal"}, {8, "A3"}, {9, "A4"}, {11, "A5"}, {12, "B4"}, {13, "B5"},
    };
    for (const Name& n : names)
        if (n.code == code)
            return QString::fromLatin1(n.name);
    // Any code outside the seven listed, zero and negative codes included, gets the custom-size
    // name.
    return QStringLiteral("Пользовательский");
}

QString CentimetreText(double mm, const QLocale& locale) {
    const double cm = mm / 10.0;
    // Whole within the precision the page keeps (eight decimals of a millimetre).
    if (std::fabs(cm - std::round(cm)) < 1e-9)
        return locale.toString(qint64(std::llround(cm)));
    // Fractional values drop the group separator; 297 mm gives 29.7 cm, printed with two decimals
    // and the locale's decimal sign.
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(cm, 'f', 2);
}

// The paper name comes from the code alone, so a custom width and height under a standard code
// still shows the standard name.
std::vector<std::pair<QString, QString>> PageTexts(const ReportPage& page, const QLocale& locale) {
    return {
        {QStringLiteral("размер"), PaperName(page.paperSize())},
        {QStringLiteral("ориентация"), page.orientation() == Orientation::Landscape
                                           ? QStringLiteral("альбомная")
                                           : QStringLiteral("книжная")},
        {QStringLiteral("ширина, см"), CentimetreText(page.paperWidth(), locale)},
        {QStringLiteral("высота, см"), CentimetreText(page.paperHeight(), locale)},
        {QStringLiteral("левое поле"), CentimetreText(page.leftMargin, locale)},
        {QStringLiteral("правое поле"), CentimetreText(page.rightMargin, locale)},
        {QStringLiteral("верхнее поле"), CentimetreText(page.topMargin, locale)},
        {QStringLiteral("нижнее поле"), CentimetreText(page.bottomMargin, locale)},
    };
}

bool WidthCheck(bool check, int contentWidth, int gridWidth, Messenger& messenger) {
    // The 2-unit allowance lets a content width of 720 against a grid of 718 pass, while 721
    // warns; with check false nothing shows whatever the widths.
    if (!check || contentWidth - 2 <= gridWidth)
        return false;
    messenger.show(caption::kAttention, kWidthWarning, MessageIcon::Warning);
    return true;
}

}  // namespace orvel::print
