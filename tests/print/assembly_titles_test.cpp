/*
 * Checks how a report's titles reach its template. ApplyTitles writes the title and description
 * into the template's title memos, and ReadTitlesFromDocument reads them back. ApplyPageFooter
 * sets the page footer frame and the date and time memos from the numbering and date placement
 * codes. The dialog helpers clean, normalise, accept and preview these values in their stored form
 * of five '|'-separated fields, and the last test builds a whole document from such a stored
 * title.
 */
#include <gtest/gtest.h>

#include "AssemblyFixture.h"
#include "TestSupport.h"
#include "print/Titles.h"
#include "print/engine/TemplateLoader.h"

namespace orvel::print::testing {
namespace {

// The arguments follow the stored order: title, description, align, numbering, date. The texts go
// through UTF-8 and the codes through Latin-1.
ReportTitles Titles(const char* title, const char* description, const char* align,
                    const char* numbering, const char* date) {
    return ReportTitles{QString::fromUtf8(title), QString::fromUtf8(description),
                        QString::fromLatin1(align), QString::fromLatin1(numbering),
                        QString::fromLatin1(date)};
}

TEST(AssemblyTitles, TitleAndDescription) {
    Document doc;
    ASSERT_TRUE(LoadTemplate(doc, "mreport"));
    // Align code "2" centres the title, and an empty description hides the lower memo.
    ASSERT_TRUE(ApplyTitles(doc, Titles("Ввоз [2026]", "", "2", "0", "0")));
    const Memo* top = doc.findMemo("mRTTop");
    EXPECT_EQ(top->text, "Ввоз [2026]");
    EXPECT_FALSE(top->allowExpressions);  // brackets print as typed
    EXPECT_EQ(top->hAlign, HAlign::Center);
    EXPECT_EQ(top->style, "title");
    EXPECT_FALSE(doc.findMemo("mRTBottom")->visible);

    // An unknown align code such as "x" falls back to left.
    ASSERT_TRUE(ApplyTitles(doc, Titles("Ввоз", "По месяцам", "x", "0", "0")));
    EXPECT_EQ(top->hAlign, HAlign::Left);
    const Memo* bottom = doc.findMemo("mRTBottom");
    EXPECT_TRUE(bottom->visible);
    EXPECT_EQ(bottom->text, "По месяцам");
    EXPECT_EQ(bottom->style, "subtitle");

    // Reading fills the title and align from the document but leaves the description as it was
    // given.
    ReportTitles read = Titles("", "keep", "0", "1", "1");
    ASSERT_TRUE(ReadTitlesFromDocument(doc, read));
    EXPECT_EQ(read.title, "Ввоз");
    EXPECT_EQ(read.align, "0");
    EXPECT_EQ(read.description, "keep");
    Document empty;
    // A document without the title memos reads as a failure, while applying titles to it still
    // succeeds.
    EXPECT_FALSE(ReadTitlesFromDocument(empty, read));
    EXPECT_TRUE(ApplyTitles(empty, read));  // missing memos are skipped
}

TEST(AssemblyTitles, PageFooterByNumberingAndDatePlacement) {
    struct Case {
        const char* numbering;
        const char* date;
        const char* footer;
        bool datesOnPages;
    };
    // Numbering 0 prints the page number and 1 prints "page из total". Numbering 7 with date
    // placement 1 leaves the frame empty and puts [DATE] and [TIME] on every page. An unknown
    // numbering falls back to the page number, and placement 2 keeps dates off the pages.
    for (const Case c :
         {Case{"0", "0", "[PAGE#]", false}, Case{"1", "0", "[PAGE#] из [TOTALPAGES#]", false},
          Case{"7", "1", "", true}, Case{"x", "2", "[PAGE#]", false}}) {
        Document doc;
        ASSERT_TRUE(LoadTemplate(doc, "mreport"));
        ASSERT_TRUE(ApplyPageFooter(doc, Titles("t", "", "0", c.numbering, c.date)));
        const Memo* frame = doc.findMemo("mPageFooterFrame");
        EXPECT_EQ(frame->text, QString::fromUtf8(c.footer));
        EXPECT_EQ(frame->hAlign, HAlign::Center);
        EXPECT_EQ(frame->vAlign, VAlign::Bottom);
        EXPECT_EQ(frame->style, "footer");
        const Memo* date = doc.findMemo("mRDate");
        const Memo* time = doc.findMemo("mRTime");
        EXPECT_EQ(date->text, c.datesOnPages ? "[DATE]" : "");
        EXPECT_EQ(time->text, c.datesOnPages ? "[TIME]" : "");
        if (c.datesOnPages) {
            EXPECT_EQ(date->align, MemoAlign::Left);
            EXPECT_EQ(time->align, MemoAlign::Right);
            EXPECT_EQ(time->vAlign, VAlign::Bottom);
            EXPECT_EQ(time->style, "footer");
        }
    }
}

TEST(AssemblyTitles, DialogTextsAndStoredForm) {
    // The stored form's '|' separator is removed and the ends are trimmed, but inner spaces stay,
    // so "Ввоз | 2026" keeps two spaces.
    EXPECT_EQ(CleanTitleText(QStringLiteral("Ввоз | 2026")), "Ввоз  2026");
    EXPECT_EQ(CleanTitleText(QStringLiteral("  |a||b|  ")), "ab");
    // The defaults are stored as five '|'-separated fields.
    EXPECT_EQ(FormatTitleValues(ReportTitles{}), "Новый отчет||0|0|0");
    // Codes are trimmed, and a value that is not a number becomes "0".
    EXPECT_EQ(NormaliseTitleNumber(" 2"), "2");
    EXPECT_EQ(NormaliseTitleNumber("x"), "0");
}

TEST(AssemblyTitles, DialogRules) {
    EXPECT_TRUE(TitleEditorAcceptsEnter("Ввоз"));
    // A title that already holds a line break no longer accepts Enter.
    EXPECT_FALSE(TitleEditorAcceptsEnter("Ввоз\r\nза год"));
    // The title and description are cleaned the same way as above, so "|" alone becomes an empty
    // description, and the numeric codes become strings.
    EXPECT_EQ(AcceptedTitles(" Ввоз | 2026 ", "|", 2, 1, 0),
              Titles("Ввоз  2026", "", "2", "1", "0"));
    const QDateTime now(QDate(2026, 12, 13), QTime(1, 2, 3));
    // The preview uses 10 as the total page count; numbering 2 leaves the middle empty.
    const FooterPreview numbered = TitlesFooterPreview(1, 0, now, QLocale::c());
    EXPECT_EQ(numbered.middle, "1 из 10");
    EXPECT_TRUE(numbered.left.isEmpty() && numbered.right.isEmpty());
    const FooterPreview dated = TitlesFooterPreview(0, 1, now, QLocale::c());
    EXPECT_EQ(dated.left, "13 Dec 2026");
    EXPECT_EQ(dated.middle, "1");
    EXPECT_EQ(dated.right, "01:02:03");
    EXPECT_TRUE(TitlesFooterPreview(2, 2, now, QLocale::c()).middle.isEmpty());
}

TEST(AssemblyTitles, StoredTitleDrivesTheBuild) {
    // Title fields 3 to 5 are 2, 7 and 1: centred title, no page number, date on every page, none
    // at the end.
    PrintAssembly a;
    ASSERT_TRUE(a.BuildPrintDocument(QStringLiteral(
        "<RSchema><kind>0</kind><title>Отчет|Описание|2|7|1</title><MasterView><column><id>713</id>"
        "<width>100</width><groupindex>-1</groupindex></column></MasterView></RSchema>")));
    const Document& doc = a.document();
    EXPECT_EQ(doc.findMemo("mRTTop")->hAlign, HAlign::Center);
    EXPECT_EQ(doc.findMemo("mRTBottom")->text, "Описание");
    EXPECT_TRUE(doc.findMemo("mPageFooterFrame")->text.isEmpty());
    EXPECT_EQ(doc.findMemo("mRDate")->text, "[DATE]");
    EXPECT_TRUE(doc.findMemo("mEReportDate")->text.isEmpty());
}

}  // namespace
}  // namespace orvel::print::testing
