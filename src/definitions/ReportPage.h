#pragma once

#include <QString>

namespace orvel {

// The page attributes of a definition's root (millimetres for the reals). The defaults are those a
// reader uses for an absent attribute.
struct PageAttributes {
    int type = 0;  // orientation: 0 portrait, 1 landscape
    int size = 9;  // paper code; 9 is A4, 256 a custom size
    double width = 210;
    double height = 297;
    double left = 10;
    double right = 10;
    double top = 10;
    double bottom = 10;
    bool operator==(const PageAttributes&) const = default;
};

inline constexpr int kCustomPaper = 256;
inline constexpr double kUnitsPerMm = 3.77953;
inline constexpr int kFallbackPrintableWidth = 718;  // A4 portrait, 10 mm margins

// The report page with the rules the page keeps between its values: a width or height makes the
// paper custom (256); a standard code takes that paper's size, turned with the orientation; a new
// orientation turns size and margins with the page.
class ReportPage {
public:
    int orientation() const { return orientation_; }
    int paperSize() const { return paperSize_; }
    double paperWidth() const { return width_; }
    double paperHeight() const { return height_; }
    double leftMargin() const { return left_; }
    double rightMargin() const { return right_; }
    double topMargin() const { return top_; }
    double bottomMargin() const { return bottom_; }

    void setOrientation(int orientation);
    void setPaperWidth(double mm);
    void setPaperHeight(double mm);
    void setPaperSize(int code);
    void setMargins(double left, double right, double top, double bottom);

    // The page's values as definition attributes (what the writer stores).
    PageAttributes attributes() const;

private:
    int orientation_ = 0;
    int paperSize_ = 9;
    double width_ = 210;
    double height_ = 297;
    double left_ = 10;
    double right_ = 10;
    double top_ = 10;
    double bottom_ = 10;
};

// Width and height of a standard paper code in portrait; false for codes the table does not know.
bool StandardPaperSize(int code, double* width, double* height);
// Its name as a printer's paper list gives it ("A4"); empty for codes the table does not know.
QString StandardPaperName(int code);

// The page rules every page of the program keeps (the definition's page here, the print
// document's page in the engine):
// a paper size typed in millimetres, kept to eight decimals;
double PaperMillimetres(double mm);
// a standard code's size turned with the orientation (false for a code the table does not know);
bool OrientedPaperSize(int code, bool landscape, double* width, double* height);
// turning the page swaps width and height and turns the margins with the paper.
void TurnPage(bool toLandscape, double& width, double& height, double& left, double& right,
              double& top, double& bottom);

// (paper width - left - right) x 3.77953, truncated.
int PrintableWidth(const ReportPage& page);

// Applies attributes in the readers' order (type, width, height, size, left, right, top, bottom)
// and returns the printable width of the result.
int ApplyPageAttributes(ReportPage& page, const PageAttributes& attributes);

// A real as the writer stores it: the shortest decimal form, "." as separator (297, 7.5).
QString FormatPageReal(double value);

// Reads a real written with "." or "," as separator; false when it is not a number.
bool ParsePageReal(const QString& text, double* value);

}  // namespace orvel
