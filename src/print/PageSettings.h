#pragma once

// Page rules of the report page: values from a definition's root, A4 landscape for new reports,
// the printable width, paper names, the page texts of the properties panel and the width check.

#include <QLocale>
#include <QString>
#include <utility>
#include <vector>

#include "definitions/DefinitionXml.h"
#include "definitions/ReportPage.h"
#include "print/engine/Document.h"

namespace orvel {
class Messenger;
}

namespace orvel::print {

inline constexpr int kFallbackPortraitWidth = 718;    // 190 mm
inline constexpr int kFallbackLandscapeWidth = 1046;  // 277 mm

// (paper width - left margin - right margin) x 3.77953, truncated.
int PrintableWidth(const ReportPage& page);

// Sets the page from the root's attributes in the order type, width, height, size, left, right,
// top, bottom (each with its default when absent) and returns the printable width. A standard
// paper code set after width and height replaces them; only 256 keeps a custom size.
int ApplyPageValues(Document& doc, const XmlElement& root);

// The page's values as a definition stores them (what the definition writer takes from "Page").
PageAttributes PageAttributesOf(const ReportPage& page);

// The values the page settings dialog accepted, applied in its order (orientation, width, height,
// paper code, the four margins); returns the printable width.
int ApplyPageSettings(Document& doc, const PageAttributes& values);

// A4 landscape with 10 mm margins; returns the printable width (1046).
int ApplyLandscapeA4(Document& doc);

// The name of a paper code as a printer's paper list gives it ("A4"); custom sizes and unknown
// codes are "Пользовательский".
QString PaperName(int code);

// Millimetres as centimetres: whole numbers without decimals, others with two ("29,70").
QString CentimetreText(double mm, const QLocale& locale = QLocale());

// The rows of the properties panel for the report page, caption and value, in the panel's order.
std::vector<std::pair<QString, QString>> PageTexts(const ReportPage& page,
                                                   const QLocale& locale = QLocale());

// The designer's check of the column widths: when asked to check and the focused level's content
// width less 2 exceeds the grid width, warns and returns true.
bool WidthCheck(bool check, int contentWidth, int gridWidth, Messenger& messenger);

inline const QString kWidthWarning = QStringLiteral(
    "Общая ширина полей превышает ширину печатной области отчета.\r\n"
    "Измените параметры страницы отчета или размеры некоторых полей.");

}  // namespace orvel::print
