#pragma once

// The report title, the description and the page footer texts put into the print document.

#include <QDateTime>
#include <QLocale>

#include "definitions/ReportDefinition.h"
#include "print/engine/Document.h"

namespace orvel::print {

// A decimal text as an integer, 0 when it is not a number.
int TitleNumber(const QString& text);

// `mRTTop` gets the title, its alignment and the style "title"; `mRTBottom` the description and
// the style "subtitle", visible only with a description. Missing memos are skipped.
bool ApplyTitles(Document& doc, const ReportTitles& titles);

// `mPageFooterFrame` gets the page number ("[PAGE#]" or "[PAGE#] из [TOTALPAGES#]" or nothing);
// with date placement 1 `mRDate` and `mRTime` get the date and the time of the run.
bool ApplyPageFooter(Document& doc, const ReportTitles& titles);

// The title text and alignment as the document's `mRTTop` holds them; `titles` is unchanged when
// the memo is missing. False when it is missing.
bool ReadTitlesFromDocument(const Document& doc, ReportTitles& titles);

// A title or description as the titles dialog stores it: every "|" removed, then the outer blanks.
QString CleanTitleText(const QString& text);

// The five values as the definition's `title` stores them ("%s|%s|%s|%s|%s").
QString FormatTitleValues(const ReportTitles& titles);

// What the titles dialog needs besides its widgets.
inline constexpr int kTitleMaxLength = 50;
inline constexpr int kDescriptionMaxLength = 200;

// The editors take no new line once their text has two lines or more.
bool TitleEditorAcceptsEnter(const QString& text);

// The five values the accepted dialog gives: both texts cleaned, the three choices as numbers.
ReportTitles AcceptedTitles(const QString& title, const QString& description, int align,
                            int numbering, int datePlacement);

// The three panels of the dialog's footer preview (left, middle, right): "1" or "1 из 10" in the
// middle by numbering; with date placement 1 the date ("dd mmm yyyy") on the left and the time on
// the right, otherwise both empty.
struct FooterPreview {
    QString left, middle, right;
};
FooterPreview TitlesFooterPreview(int numbering, int datePlacement, const QDateTime& now,
                                  const QLocale& locale = QLocale());

// A number of a stored title (alignment, page numbering, date placement) as loading reads it:
// the number written back, anything else "0".
QString NormaliseTitleNumber(const QString& text);

}  // namespace orvel::print
