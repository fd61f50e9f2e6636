/*
 * Keeps the page rules that report pages share. A table of standard papers gives sizes and names
 * by system code, sizes are rounded to eight decimals, and turning the page swaps width and height
 * while rotating the margins. ReportPage's setters apply these rules: a width or height makes the
 * paper custom, a known code resets the size for the current orientation, and an orientation
 * change turns size and margins. ApplyPageAttributes replays stored attributes through those
 * setters in a fixed order and returns the printable width at 3.77953 units per millimetre.
 */
#include "ReportPage.h"

#include <QLocale>
#include <cmath>

namespace orvel {

namespace {

struct Paper {
    int code;
    double width;
    double height;
    const char* name;
};

// The standard papers this program knows, by their system codes, in portrait.
constexpr Paper kPapers[] = {
    {1, 215.9, 279.4, "Letter"}, {3, 279.4, 431.8, "Tabloid"},
    {5, 215.9, 355.6, "Legal"},  {7, 184.15, 266.7, "Executive"},
    {8, 297, 420, "A3"},         {9, 210, 297, "A4"},
    {11, 148, 210, "A5"},        {12, 250, 354, "B4"},
    {13, 182, 257, "B5"},
};

}  // namespace

bool StandardPaperSize(int code, double* width, double* height) {
    for (const Paper& p : kPapers) {
        if (p.code == code) {
            *width = p.width;
            *height = p.height;
            return true;
        }
    }
    return false;
}

QString StandardPaperName(int code) {
    for (const Paper& p : kPapers)
        if (p.code == code)
            return QString::fromLatin1(p.name);
    return {};
}

double PaperMillimetres(double mm) {
    // Example: 210.123456789 becomes 210.12345679.
    return std::round(mm * 1e8) / 1e8;
}

bool OrientedPaperSize(int code, bool landscape, double* width, double* height) {
    // Codes of 256 and over are never looked up, and on false width and height are left as they
    // were, so setPaperSize with an unknown code keeps the current size.
    if (code >= kCustomPaper || !StandardPaperSize(code, width, height))
        return false;
    if (landscape)
        std::swap(*width, *height);
    return true;
}

void TurnPage(bool toLandscape, double& width, double& height, double& left, double& right,
              double& top, double& bottom) {
    // Turning to landscape and back restores the margins: left 10, right 15, top 20, bottom 25
    // become 20, 25, 15, 10, and the portrait branch maps those back to 10, 15, 20, 25.
    std::swap(width, height);
    const double l = left, r = right, t = top, b = bottom;
    if (toLandscape) {
        left = t;
        right = b;
        top = r;
        bottom = l;
    } else {
        left = b;
        right = t;
        top = l;
        bottom = r;
    }
}

void ReportPage::setOrientation(int orientation) {
    orientation = orientation == 1 ? 1 : 0;  // anything but landscape is portrait
    // Only a real change turns the page, so setting the same orientation twice leaves margins
    // where they are.
    if (orientation == orientation_)
        return;
    TurnPage(orientation == 1, width_, height_, left_, right_, top_, bottom_);
    orientation_ = orientation;
}

void ReportPage::setPaperWidth(double mm) {
    width_ = PaperMillimetres(mm);
    paperSize_ = kCustomPaper;
}

void ReportPage::setPaperHeight(double mm) {
    height_ = PaperMillimetres(mm);
    paperSize_ = kCustomPaper;
}

void ReportPage::setPaperSize(int code) {
    paperSize_ = code;
    OrientedPaperSize(code, orientation_ == 1, &width_, &height_);
}

void ReportPage::setMargins(double left, double right, double top, double bottom) {
    left_ = left;
    right_ = right;
    top_ = top;
    bottom_ = bottom;
}

PageAttributes ReportPage::attributes() const {
    return PageAttributes{orientation_, paperSize_, width_, height_, left_, right_, top_, bottom_};
}

int PrintableWidth(const ReportPage& page) {
    // Example: A4 portrait with 10 mm margins gives 190 x 3.77953 = 718.11, truncated to 718, the
    // same value as the fallback.
    const double units = (page.paperWidth() - page.leftMargin() - page.rightMargin()) * kUnitsPerMm;
    // A NaN, an infinity or a magnitude past 1e9 would make the int conversion undefined, so the
    // fallback is returned instead.
    if (!std::isfinite(units) || std::fabs(units) > 1e9)
        return kFallbackPrintableWidth;
    return static_cast<int>(std::trunc(units));
}

int ApplyPageAttributes(ReportPage& page, const PageAttributes& a) {
    // The order matters: width and height mark the paper custom, then a standard size code
    // replaces them with the table size for the orientation just set, while 256 keeps the typed
    // size.
    page.setOrientation(a.type);
    page.setPaperWidth(a.width);
    page.setPaperHeight(a.height);
    page.setPaperSize(a.size);
    page.setMargins(a.left, a.right, a.top, a.bottom);
    return PrintableWidth(page);
}

QString FormatPageReal(double value) {
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

bool ParsePageReal(const QString& text, double* value) {
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

}  // namespace orvel
