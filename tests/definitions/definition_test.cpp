/*
 * Pins the report-definition format from both ends. The writer turns a ReportDefinition into exact
 * text, with CRLF line ends, two spaces of indent per level and a windows-1251 declaration, and
 * ParseDefinition reads it back; the round trip must give the same text again, also through the
 * CP1251 byte form. The run-time readers pull one part (kind, view SQL, parameters, columns, level
 * table) straight from text and give empty results on malformed, truncated or deeply nested input.
 * CheckDefinitionLoadable, CollectTableIds and LoadDefinitionFields judge a definition against the
 * field catalogue, and WriteDefinition and ReadDefinitionFile move it to and from disk.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "definitions/DefinitionFields.h"
#include "definitions/DefinitionReader.h"
#include "definitions/DefinitionWriter.h"
#include "support/Cp1251.h"

namespace orvel {
namespace {

// A column with only its field id set; every other member keeps its default.
ReportColumn Column(int id) {
    ReportColumn c;
    c.id = id;
    return c;
}

// A detailed three-level report touching every element the writer knows.
ReportDefinition DetailedReport() {
    ReportDefinition d;
    // In order: orientation type, paper size, width, height, then left, right, top and bottom
    // margins, as they appear on the RSchema element below.
    d.page = PageAttributes{1, 256, 297, 210, 7.5, 10, 12.25, 10};
    d.kind = reportkind::kDetailed;
    d.freq = 3;
    d.style = StyleNumbers{2, 1, 4};
    // The title holds <, > and &, which must be written as entities.
    d.titles =
        ReportTitles{QStringLiteral("Ввоз <товаров> & сборы"), QStringLiteral("Квартальный отчет"),
                     QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("0")};
    // Leading and trailing spaces are trimmed on write, and a tab follows each line break.
    d.master.sql = QStringLiteral("  SELECT decl.declid, numdecl\r\nFROM decl  ");
    d.master.footer = true;
    d.master.groupFooters = 2;
    d.master.params = {359, 390};
    // The parameter string is carried through unchanged.
    d.master.paramString = QStringLiteral("AAEC+w==");
    // In order: id, width, align, group index, sort order, visible, footer format, footer kind,
    // group-footer format, group-footer kind. A summary element is written only when a column has
    // a non-zero kind or a format; inside it empty formats are left out while both kinds are
    // written.
    d.master.columns = {
        ReportColumn{358, 80, 1, -1, 1, true, QStringLiteral("#,##0"), 4, {}, 0},
        ReportColumn{399, 140, 0, 0, 0, false, {}, 0, QStringLiteral("0.00"), 1},
    };
    ReportView detail;
    detail.groupByBox = true;
    detail.columns = {ReportColumn{500, 70, 0, -1, 0, true, {}, 0, {}, 0},
                      ReportColumn{530, 90, 1, -1, 2, true, {}, 1, {}, 0}};
    d.detail = detail;
    ReportView sub;
    // Field 526 in the sub-detail view brings a third table into play.
    sub.columns = {ReportColumn{526, 100, 2, -1, 0, true, {}, 0, {}, 0}};
    d.subDetail = sub;
    return d;
}

// The exact writer output: views with empty SQL get no sql element, while footer, groupbybox and
// groupfooters are written for each view even at their defaults.
const char* const kDetailedText =
    "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
    "<RSchema type=\"1\" size=\"256\" width=\"297\" height=\"210\" left=\"7.5\" right=\"10\" "
    "top=\"12.25\" bottom=\"10\">\r\n"
    "  <version>1.0</version>\r\n"
    "  <kind>2</kind>\r\n"
    "  <freq>3</freq>\r\n"
    "  <style>2,1,4</style>\r\n"
    "  <title>Ввоз &lt;товаров&gt; &amp; сборы|Квартальный отчет|1|2|0</title>\r\n"
    "  <MasterView>\r\n"
    "    <sql>SELECT decl.declid, numdecl\r\n\tFROM decl</sql>\r\n"
    "    <footer>1</footer>\r\n"
    "    <groupbybox>0</groupbybox>\r\n"
    "    <groupfooters>2</groupfooters>\r\n"
    "    <param>\r\n"
    "      <id>359</id>\r\n"
    "    </param>\r\n"
    "    <param>\r\n"
    "      <id>390</id>\r\n"
    "    </param>\r\n"
    "    <paramstr>AAEC+w==</paramstr>\r\n"
    "    <column>\r\n"
    "      <id>358</id>\r\n"
    "      <width>80</width>\r\n"
    "      <align>1</align>\r\n"
    "      <groupindex>-1</groupindex>\r\n"
    "      <sortorder>1</sortorder>\r\n"
    "      <visible>1</visible>\r\n"
    "      <summary>\r\n"
    "        <fformat>#,##0</fformat>\r\n"
    "        <fkind>4</fkind>\r\n"
    "        <gfkind>0</gfkind>\r\n"
    "      </summary>\r\n"
    "    </column>\r\n"
    "    <column>\r\n"
    "      <id>399</id>\r\n"
    "      <width>140</width>\r\n"
    "      <align>0</align>\r\n"
    "      <groupindex>0</groupindex>\r\n"
    "      <sortorder>0</sortorder>\r\n"
    "      <visible>0</visible>\r\n"
    "      <summary>\r\n"
    "        <fkind>0</fkind>\r\n"
    "        <gfformat>0.00</gfformat>\r\n"
    "        <gfkind>1</gfkind>\r\n"
    "      </summary>\r\n"
    "    </column>\r\n"
    "  </MasterView>\r\n"
    "  <DetailView>\r\n"
    "    <footer>0</footer>\r\n"
    "    <groupbybox>1</groupbybox>\r\n"
    "    <groupfooters>0</groupfooters>\r\n"
    "    <column>\r\n"
    "      <id>500</id>\r\n"
    "      <width>70</width>\r\n"
    "      <align>0</align>\r\n"
    "      <groupindex>-1</groupindex>\r\n"
    "      <sortorder>0</sortorder>\r\n"
    "      <visible>1</visible>\r\n"
    "    </column>\r\n"
    "    <column>\r\n"
    "      <id>530</id>\r\n"
    "      <width>90</width>\r\n"
    "      <align>1</align>\r\n"
    "      <groupindex>-1</groupindex>\r\n"
    "      <sortorder>2</sortorder>\r\n"
    "      <visible>1</visible>\r\n"
    "      <summary>\r\n"
    "        <fkind>1</fkind>\r\n"
    "        <gfkind>0</gfkind>\r\n"
    "      </summary>\r\n"
    "    </column>\r\n"
    "  </DetailView>\r\n"
    "  <SubDetailView>\r\n"
    "    <footer>0</footer>\r\n"
    "    <groupbybox>0</groupbybox>\r\n"
    "    <groupfooters>0</groupfooters>\r\n"
    "    <column>\r\n"
    "      <id>526</id>\r\n"
    "      <width>100</width>\r\n"
    "      <align>2</align>\r\n"
    "      <groupindex>-1</groupindex>\r\n"
    "      <sortorder>0</sortorder>\r\n"
    "      <visible>1</visible>\r\n"
    "    </column>\r\n"
    "  </SubDetailView>\r\n"
    "</RSchema>\r\n";

QString DetailedText() {
    return QString::fromUtf8(kDetailedText);
}

// A one-level report as a new one is saved: no page, no parameters string.
ReportDefinition SimpleReport() {
    // No page attributes are set, so the RSchema tag is written bare.
    ReportDefinition d;
    d.master.params = {358};
    d.master.columns = {ReportColumn{358, 70, 1, -1, 0, true, {}, 0, {}, 0},
                        ReportColumn{399, 200, 0, -1, 0, true, {}, 0, {}, 0}};
    return d;
}

TEST(DefinitionWrite, ProducesTheDocumentByteForByte) {
    EXPECT_EQ(DefinitionText(DetailedReport()), DetailedText());
}

TEST(DefinitionWrite, ReadAndWrittenAgainIsIdentical) {
    for (const QString& text : {DetailedText(), DefinitionText(SimpleReport())}) {
        const std::optional<ReportDefinition> read = ParseDefinition(text);
        ASSERT_TRUE(read);
        EXPECT_EQ(DefinitionText(*read), text);
        // Through the file form too (windows-1251 bytes).
        EXPECT_EQ(DefinitionText(*ParseDefinition(DecodeCp1251(EncodeCp1251(text)))), text);
    }
    const ReportDefinition read = *ParseDefinition(DetailedText());
    ReportDefinition expected = DetailedReport();
    // Reading keeps the stored SQL, trimmed and with a tab after the line break, so the parsed
    // definition equals the built one only once this field holds that form.
    expected.master.sql = QStringLiteral("SELECT decl.declid, numdecl\r\n\tFROM decl");
    EXPECT_EQ(read, expected);
}

TEST(DefinitionWrite, SimpleReportHasKindZeroAndNoDetailView) {
    ReportDefinition d = SimpleReport();
    // With no linked detail and no grouped column the kind is 0.
    d.kind = DeriveReportKind(false, d.master);
    d.detail = ReportView{};  // not linked: never written without kind 2
    const QString text = DefinitionText(d);
    EXPECT_TRUE(text.contains(QStringLiteral("  <kind>0</kind>\r\n")));
    EXPECT_FALSE(text.contains(QStringLiteral("DetailView")));
    EXPECT_FALSE(text.contains(QStringLiteral("<sql")));
    EXPECT_FALSE(text.contains(QStringLiteral("paramstr")));
    EXPECT_FALSE(text.contains(QStringLiteral("summary")));
    // Without page attributes the root tag has no attributes.
    EXPECT_TRUE(text.startsWith(
        QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<RSchema>\r\n")));
    // Both columns carry groupindex -1 and visible 1 explicitly.
    EXPECT_EQ(text.count(QStringLiteral("<groupindex>-1</groupindex>")), 2);
    EXPECT_EQ(text.count(QStringLiteral("<visible>1</visible>")), 2);
    // No paramstr element means an empty parameter string.
    EXPECT_EQ(ReadParamString(text, kMasterView), QString());

    // One column with group index 0 makes the report Grouped; a linked detail makes it Detailed
    // regardless.
    d.master.columns[1].groupIndex = 0;
    EXPECT_EQ(DeriveReportKind(false, d.master), reportkind::kGrouped);
    EXPECT_EQ(DeriveReportKind(true, d.master), reportkind::kDetailed);
}

TEST(DefinitionWrite, TextsOutsideTheCodePageSurviveASave) {
    ReportDefinition d = SimpleReport();
    // Characters outside windows-1251, here a Chinese character and an emoji, must survive as
    // numeric references by code point, 20013 and 128230 in the expected text, while the control
    // characters are dropped, leaving "ab".
    d.titles.title = QStringLiteral("Отчёт 中 \U0001F4E6 №5");
    d.titles.description = QStringLiteral("a\001b\037");  // control characters XML cannot hold
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.xml"));
    const QString text = WriteDefinition(d, path);
    // The other three title parts keep their default 0.
    EXPECT_TRUE(
        text.contains(QStringLiteral("<title>Отчёт &#20013; &#128230; №5|ab|0|0|0</title>")));
    const std::optional<ReportDefinition> read = ParseDefinition(ReadDefinitionFile(path));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->titles.title, d.titles.title);
    EXPECT_EQ(read->titles.description, QStringLiteral("ab"));
    // Written again from what was read, the text is unchanged.
    EXPECT_EQ(DefinitionText(*read), text);
}

TEST(DefinitionWrite, StoredSqlHasATabAfterEveryLineBreak) {
    // Trace: the leading and trailing spaces go, each CRLF or LF gains one tab, and the line that
    // already starts with a tab gets no second one.
    EXPECT_EQ(StoredSqlText(QStringLiteral(" SELECT a\r\nFROM b\nWHERE c\r\n\tORDER BY 1 \r\n")),
              QStringLiteral("SELECT a\r\n\tFROM b\n\tWHERE c\r\n\tORDER BY 1"));
    ReportDefinition d = SimpleReport();
    d.master.sql = QStringLiteral("SELECT a\r\nFROM b");
    EXPECT_EQ(ReadViewSql(DefinitionText(d), kMasterView), QStringLiteral("SELECT a\r\n\tFROM b"));
}

TEST(DefinitionWrite, ParameterDocument) {
    EXPECT_EQ(WriteParameterDocument({358, 360}, QStringLiteral("xyz")),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
                             "<RSchema>\r\n"
                             "  <MasterView>\r\n"
                             "    <param>\r\n"
                             "      <id>358</id>\r\n"
                             "    </param>\r\n"
                             "    <param>\r\n"
                             "      <id>360</id>\r\n"
                             "    </param>\r\n"
                             "    <paramstr>xyz</paramstr>\r\n"
                             "  </MasterView>\r\n"
                             "</RSchema>\r\n"));
    // ReadParamFields reads the ids back from the master view's param elements.
    EXPECT_EQ(*ReadParamFields(WriteParameterDocument({358, 360}, {})),
              (std::vector<int>{358, 360}));
    // With nothing to write the master view is self-closing, and reading it gives an empty list,
    // not an absent value.
    EXPECT_EQ(WriteParameterDocument({}, {}),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
                             "<RSchema>\r\n  <MasterView/>\r\n</RSchema>\r\n"));
    EXPECT_EQ(*ReadParamFields(WriteParameterDocument({}, {})), std::vector<int>{});
}

// Attributes are placed straight after "RSchema", so callers include the leading space.
QString Wrap(const QString& body, const QString& attributes = {}) {
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<RSchema%1>%2"
               "</RSchema>")
        .arg(attributes, body);
}

TEST(DefinitionRead, ColumnDefaultsAndLenientValues) {
    // Every value is off-format: a non-numeric kind, "true" and "yes" as flags, a width with
    // letters and a padded paramstr.
    const QString text = Wrap(
        QStringLiteral("<kind>x</kind><MasterView><footer>true</footer><groupbybox>yes</groupbybox>"
                       "<column><id>358</id></column>"
                       "<column><id>359</id><groupindex>-1</groupindex><width>12a</width></column>"
                       "<column><id>360</id><groupindex>2</groupindex><visible>1</visible></column>"
                       "<paramstr>abc \r\n </paramstr></MasterView>"));
    const ReportDefinition d = *ParseDefinition(text);
    // A non-numeric kind reads as 0; footer accepts "true" while groupbybox rejects "yes".
    EXPECT_EQ(d.kind, 0);
    EXPECT_TRUE(d.master.footer);
    EXPECT_FALSE(d.master.groupByBox);
    ASSERT_EQ(d.master.columns.size(), 3u);
    EXPECT_EQ(d.master.columns[0].groupIndex, 0);  // absent: groups first, so hidden
    EXPECT_FALSE(d.master.columns[0].visible);
    // With groupindex -1 and no visible element the column is shown, so the default visibility
    // follows the group index; the width "12a" reads as 0.
    EXPECT_EQ(d.master.columns[1].groupIndex, -1);
    EXPECT_TRUE(d.master.columns[1].visible);
    EXPECT_EQ(d.master.columns[1].width, 0);
    EXPECT_EQ(d.master.columns[2].groupIndex, 2);
    EXPECT_EQ(d.master.columns[0].footerKind, 0);
    // paramstr is trimmed of spaces and line breaks.
    EXPECT_EQ(d.master.paramString, QStringLiteral("abc"));
    EXPECT_EQ(ReadParamString(text, kMasterView), QStringLiteral("abc"));
    // The run-time column reader agrees with the full parse on the same text.
    EXPECT_EQ(ReadViewColumns(text, kMasterView), d.master.columns);
    EXPECT_TRUE(ReadViewColumns(text, kDetailView).empty());
}

TEST(DefinitionRead, TitleAndStyleParts) {
    struct Case {
        const char* title;
        ReportTitles expected;
    };
    const ReportTitles defaults;
    const QString a = QStringLiteral("A"), b = QStringLiteral("B");
    // Title parts split on |: one part fills all five, two parts repeat the second into the last
    // three, five map one to one, and an empty title keeps the defaults.
    const Case cases[] = {
        {"Итоги",
         {QStringLiteral("Итоги"), QStringLiteral("Итоги"), QStringLiteral("Итоги"),
          QStringLiteral("Итоги"), QStringLiteral("Итоги")}},
        {"A|B", {a, b, b, b, b}},
        {"T|D|1|2|0",
         {QStringLiteral("T"), QStringLiteral("D"), QStringLiteral("1"), QStringLiteral("2"),
          QStringLiteral("0")}},
        {"", defaults},
    };
    for (const Case& c : cases) {
        const QString text =
            Wrap(QStringLiteral("<title>%1</title>").arg(QString::fromUtf8(c.title)));
        EXPECT_EQ(ParseDefinition(text)->titles, c.expected) << c.title;
    }
    EXPECT_EQ(defaults.title, QStringLiteral("Новый отчет"));
    // "3,x": the unreadable part becomes 0 and the missing third repeats it, giving 3,0,0; an
    // empty style keeps the defaults.
    EXPECT_EQ(ParseDefinition(Wrap(QStringLiteral("<style>3,x</style>")))->style,
              (StyleNumbers{3, 0, 0}));
    EXPECT_EQ(ParseDefinition(Wrap(QStringLiteral("<style></style>")))->style, StyleNumbers{});
    // Missing parts repeat the last one, in the design and the print reader alike.
    for (auto parse : {&ParseDefinition, &ParseDefinitionForPrint}) {
        EXPECT_EQ(parse(Wrap(QStringLiteral("<style>3,4</style>")))->style,
                  (StyleNumbers{3, 4, 4}));
        EXPECT_EQ(parse(Wrap(QStringLiteral("<style>5</style>")))->style, (StyleNumbers{5, 5, 5}));
    }
}

TEST(DefinitionRead, PrintTitlesAreNormalised) {
    const ReportTitles keep{
        QStringLiteral("K"), {}, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")};
    // A blank title leaves the kept titles untouched.
    EXPECT_EQ(SplitPrintTitles(QStringLiteral("   "), keep), keep);
    // The print form trims, turns a non-numeric or empty flag part into "0", and fills missing
    // parts with "0" rather than repeating: "x" and "" become 0, "2  " becomes 2.
    EXPECT_EQ(SplitPrintTitles(QStringLiteral("T|D|x||2  "), keep),
              (ReportTitles{QStringLiteral("T"), QStringLiteral("D"), QStringLiteral("0"),
                            QStringLiteral("0"), QStringLiteral("2")}));
    EXPECT_EQ(SplitPrintTitles(QStringLiteral("A|B"), keep),
              (ReportTitles{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("0"),
                            QStringLiteral("0"), QStringLiteral("0")}));
    const std::optional<ReportDefinition> d =
        ParseDefinitionForPrint(Wrap(QStringLiteral("<kind>1</kind><title>T|D|01|2|x</title>")));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->kind, 1);
    EXPECT_EQ(d->titles.align, QStringLiteral("1"));
    EXPECT_EQ(d->titles.datePlacement, QStringLiteral("0"));
    // A document without the RSchema root gives no definition.
    EXPECT_FALSE(ParseDefinitionForPrint(QStringLiteral("<x/>")));
}

TEST(DefinitionRead, PageAttributesDefaultsOrderAndPrintableWidth) {
    struct Case {
        const char* attributes;
        double width, height;
        int size;
        int printable;
    };
    // Defaults are portrait, size 9, 210 by 297; type 1 swaps to 297 by 210. Width and height are
    // honoured only with size 256, wherever size stands among the attributes; a comma decimal is
    // accepted and an unreadable width keeps 210. The printable width falls with the margins: 718
    // at the defaults, 604 with 25 on each side.
    const Case cases[] = {
        {"", 210, 297, 9, 718},
        {" type=\"1\"", 297, 210, 9, 1046},
        {" size=\"9\" width=\"100\" height=\"100\"", 210, 297, 9, 718},
        {" size=\"256\" width=\"100\" height=\"100\"", 100, 100, 256, 302},
        {" left=\"25\" right=\"25\"", 210, 297, 9, 604},
        {" width=\"7,5\" size=\"256\" left=\"0\" right=\"0\"", 7.5, 297, 256, 28},
        {" width=\"oops\" size=\"256\"", 210, 297, 256, 718},
    };
    for (const Case& c : cases) {
        const std::optional<XmlElement> root =
            ParseXmlDocument(Wrap({}, QString::fromLatin1(c.attributes)));
        ASSERT_TRUE(root);
        const PageAttributes attributes = ReadPageAttributes(*root).value_or(PageAttributes{});
        // ReadPageAttributes gives a value only when the root carries attributes.
        EXPECT_EQ(ReadPageAttributes(*root).has_value(), *c.attributes != 0) << c.attributes;
        ReportPage page;
        // ApplyPageAttributes returns the printable width.
        EXPECT_EQ(ApplyPageAttributes(page, attributes), c.printable) << c.attributes;
        EXPECT_DOUBLE_EQ(page.paperWidth(), c.width) << c.attributes;
        EXPECT_DOUBLE_EQ(page.paperHeight(), c.height) << c.attributes;
        EXPECT_EQ(page.paperSize(), c.size) << c.attributes;
    }
    // Whole numbers drop the decimal point, and an inexact sum is written in full: 0.1 + 0.2 as
    // 0.30000000000000004.
    EXPECT_EQ(FormatPageReal(297), QStringLiteral("297"));
    EXPECT_EQ(FormatPageReal(7.5), QStringLiteral("7.5"));
    EXPECT_EQ(FormatPageReal(0.1 + 0.2), QStringLiteral("0.30000000000000004"));
}

TEST(DefinitionRead, OrientationTurnsTheMargins) {
    ReportPage page;
    page.setMargins(20, 10, 15, 5);
    // Turning to landscape swaps paper width and height and rotates the margins: left 20, right
    // 10, top 15, bottom 5 become left 15, right 5, top 10, bottom 20.
    page.setOrientation(1);
    EXPECT_EQ(page.attributes(), (PageAttributes{1, 9, 297, 210, 15, 5, 10, 20}));
    page.setOrientation(1);  // unchanged
    EXPECT_EQ(page.attributes(), (PageAttributes{1, 9, 297, 210, 15, 5, 10, 20}));
    // Turning back restores the original margins exactly.
    page.setOrientation(0);
    EXPECT_EQ(page.attributes(), (PageAttributes{0, 9, 210, 297, 20, 10, 15, 5}));
}

TEST(DefinitionRead, RunTimeReaders) {
    const QString text = DetailedText();
    EXPECT_EQ(ReadReportKind(text), 2);
    EXPECT_EQ(ReadViewSql(text, kMasterView),
              QStringLiteral("SELECT decl.declid, numdecl\r\n\tFROM decl"));
    EXPECT_EQ(ReadViewSql(text, kDetailView), QString());
    EXPECT_EQ(ReadParamString(text, kMasterView), QStringLiteral("AAEC+w=="));
    EXPECT_EQ(*ReadParamFields(text), (std::vector<int>{359, 390}));
    EXPECT_EQ(ReadViewColumns(text, kDetailView).size(), 2u);
    EXPECT_EQ(ReadLevelTableId(text, kMasterView), -1);  // only decl fields
    // Detail fields 500 and 530 belong to table 1, sub-detail field 526 to table 2.
    EXPECT_EQ(ReadLevelTableId(text, kDetailView), 1);
    EXPECT_EQ(ReadLevelTableId(text, kSubDetailView), 2);
    EXPECT_EQ(ReadLevelTableId(DefinitionText(SimpleReport()), kDetailView), -1);
    // Table ids come from the catalogue passed in; an empty one knows no field, so the result is
    // -1.
    EXPECT_EQ(ReadLevelTableId(text, kDetailView, FieldCatalogue()), -1);

    // Not a definition: every reader gives its empty result.
    for (const QString& bad :
         {QString(), QStringLiteral("<other><MasterView/></other>"),
          QStringLiteral("<RSchema><kind>2</kind>"), QStringLiteral("\xFF\xFE junk")}) {
        // Empty, wrong-root, unclosed and non-XML input all give each reader's empty value, and
        // the loadability check reports NoRoot.
        EXPECT_EQ(ReadReportKind(bad), 0);
        EXPECT_EQ(ReadViewSql(bad, kMasterView), QString());
        EXPECT_EQ(ReadParamString(bad, kMasterView), QString());
        EXPECT_TRUE(ReadViewColumns(bad, kMasterView).empty());
        EXPECT_FALSE(ReadParamFields(bad).has_value());
        EXPECT_EQ(ReadLevelTableId(bad, kDetailView), -1);
        EXPECT_FALSE(ParseDefinition(bad).has_value());
        EXPECT_EQ(CheckDefinitionLoadable(bad), DefinitionProblem::NoRoot);
    }
    // A definition without a MasterView has no parameter list, unlike an empty MasterView, which
    // gives an empty list.
    EXPECT_FALSE(ReadParamFields(Wrap(QStringLiteral("<kind>1</kind>"))).has_value());
}

TEST(DefinitionRead, TruncatedAtEveryOffsetNeverCrashes) {
    const QByteArray bytes = EncodeCp1251(DetailedText());
    int parsed = 0;
    // Every prefix of the CP1251 bytes, from empty to whole, goes through every reader; a crash
    // anywhere fails the test.
    for (qsizetype n = 0; n <= bytes.size(); ++n) {
        const QString text = DecodeCp1251(bytes.left(n));
        ReadReportKind(text);
        ReadViewSql(text, kMasterView);
        ReadParamString(text, kMasterView);
        ReadViewColumns(text, kDetailView);
        ReadParamFields(text);
        ReadLevelTableId(text, kSubDetailView);
        CheckDefinitionLoadable(text);
        if (ParseDefinition(text))
            ++parsed;
    }
    // Only the whole document (with or without its last line break) is well-formed.
    EXPECT_GE(parsed, 1);
    EXPECT_LE(parsed, 3);

    // Markup characters planted all over the document: still no crash, and most texts fail.
    int stillParsed = 0;
    // Six characters are planted at every third byte, about two attempts per byte, so fewer parses
    // than bytes means fewer than half the damaged texts parse.
    for (qsizetype n = 0; n < bytes.size(); n += 3) {
        for (char planted : {'<', '>', '&', '"', '\0', '\xFF'}) {
            QByteArray mutated = bytes;
            mutated[n] = planted;
            const QString text = DecodeCp1251(mutated);
            ReadViewColumns(text, kMasterView);
            ReadLevelTableId(text, kDetailView);
            if (ParseDefinition(text))
                ++stillParsed;
        }
    }
    EXPECT_LT(stillParsed, bytes.size());
}

TEST(DefinitionRead, DeeplyNestedElementsAreRefusedNotACrash) {
    // A damaged or hostile file in the library: nesting far beyond what a definition has.
    const int depth = 400000;
    QString text = QStringLiteral("<RSchema><kind>1</kind><MasterView>");
    // Each level adds "<x>" and "</x>", seven characters, so the room is reserved once up front.
    text.reserve(text.size() + depth * 7 + 64);
    for (int i = 0; i < depth; ++i)
        text += QStringLiteral("<x>");
    for (int i = 0; i < depth; ++i)
        text += QStringLiteral("</x>");
    text += QStringLiteral("</MasterView></RSchema>");
    // Nesting this far beyond a definition must make every reader give its empty value and the
    // loadability check report NoRoot.
    EXPECT_EQ(ReadReportKind(text), 0);
    EXPECT_TRUE(ReadViewColumns(text, kMasterView).empty());
    EXPECT_FALSE(ParseDefinition(text).has_value());
    EXPECT_EQ(CheckDefinitionLoadable(text), DefinitionProblem::NoRoot);
}

TEST(DefinitionRead, CollectTableIdsInViewOrderWithoutDuplicates) {
    // Ids come in order of first appearance across master, detail and sub-detail views.
    EXPECT_EQ(CollectTableIds(DetailedReport()), (std::vector<int>{0, 1, 2}));
    ReportDefinition d = DetailedReport();
    d.master.columns.push_back(Column(526));  // f44 appears first now
    EXPECT_EQ(CollectTableIds(d), (std::vector<int>{0, 2, 1}));
    // One unknown field empties the whole result rather than being skipped.
    d.detail->columns.push_back(Column(9999));
    EXPECT_TRUE(CollectTableIds(d).empty());
    // A default definition has no columns and so no tables.
    EXPECT_TRUE(CollectTableIds(ReportDefinition{}).empty());
}

TEST(DefinitionRead, WhatMakesADefinitionUnloadable) {
    using P = DefinitionProblem;
    EXPECT_EQ(CheckDefinitionLoadable(DetailedText()), P::None);
    EXPECT_EQ(CheckDefinitionLoadable(DefinitionText(SimpleReport())), P::None);

    struct Case {
        const char* name;
        void (*change)(ReportDefinition&);
        DefinitionProblem expected;
    };
    // Each case starts from DetailedReport: master fields 358 and 399, detail 500 and 530,
    // sub-detail 526; ids 1 and 4 are not in the catalogue.
    const Case cases[] = {
        {"no master columns", [](ReportDefinition& d) { d.master.columns.clear(); },
         P::NoMasterColumns},
        {"unknown master id", [](ReportDefinition& d) { d.master.columns[0].id = 1; },
         P::UnknownField},
        {"detail missing", [](ReportDefinition& d) { d.detail.reset(); }, P::NoDetailColumns},
        {"detail empty", [](ReportDefinition& d) { d.detail->columns.clear(); },
         P::NoDetailColumns},
        {"unknown detail id", [](ReportDefinition& d) { d.detail->columns[1].id = 4; },
         P::UnknownField},
        {"sub-detail missing with three tables",
         [](ReportDefinition& d) {
             d.subDetail.reset();
             // Field 526 in the master brings a third table into play, which then needs a
             // sub-detail view.
             d.master.columns.push_back(Column(526));
         },
         P::NoSubDetailColumns},
        {"two tables need no sub-detail",
         [](ReportDefinition& d) {
             d.subDetail.reset();
             // Keeping only field 358 leaves two tables, so a missing sub-detail is allowed.
             d.master.columns.resize(1);
         },
         P::None},
        {"kind 0 ignores the detail view",
         [](ReportDefinition& d) {
             // Kind 0 does not look at the detail view at all.
             d.kind = 0;
             d.detail->columns.clear();
         },
         P::None},
    };
    for (const Case& c : cases) {
        ReportDefinition d = DetailedReport();
        c.change(d);
        EXPECT_EQ(CheckDefinitionLoadable(d), c.expected) << c.name;
    }
    // Without a MasterView element at all.
    EXPECT_EQ(CheckDefinitionLoadable(Wrap(QStringLiteral("<kind>0</kind>"))), P::NoMasterColumns);
}

TEST(DefinitionFile, WrittenInWindows1251AndReadBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Отчет.xml"));
    const QString text = WriteDefinition(DetailedReport(), path);
    EXPECT_EQ(text, DetailedText());
    // The file holds the CP1251 encoding of the text, and reading decodes it back.
    EXPECT_EQ(test::ReadFileBytes(path), EncodeCp1251(DetailedText()));
    EXPECT_EQ(ReadDefinitionFile(path), DetailedText());
    // A missing file reads as an empty string.
    EXPECT_EQ(ReadDefinitionFile(dir.filePath(QStringLiteral("missing.xml"))), QString());
    EXPECT_EQ(WriteDefinition(DetailedReport()), DetailedText());  // no file name: text only
}

TEST(DefinitionFile, AFailedWriteLeavesTheOldFileAndNoStrayFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.xml"));
    const QByteArray old = EncodeCp1251(DefinitionText(SimpleReport()));
    ASSERT_TRUE(test::WriteFileBytes(path, old));
    // A target that is a folder, and one whose folder path runs through a regular file.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("b.xml")));
    // An empty string marks the failed write.
    EXPECT_EQ(WriteDefinition(DetailedReport(), dir.filePath(QStringLiteral("b.xml"))), QString());
    EXPECT_EQ(WriteDefinition(DetailedReport(), path + QStringLiteral("/c.xml")), QString());
    EXPECT_EQ(test::ReadFileBytes(path), old);
    // The listing includes hidden entries, so a leftover temporary file would show up here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{QStringLiteral("a.xml"), QStringLiteral("b.xml")}));
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("b.xml"))).isEmpty());
}

}  // namespace
}  // namespace orvel

namespace orvel {
namespace {

TEST(DefinitionFields, ColumnsMarkedAndParametersListedOnce) {
    ReportDefinition d;
    d.kind = reportkind::kDetailed;
    // 390 is listed twice and 4242 is not in the catalogue.
    d.master.params = {390, 359, 390, 500, 4242};  // a goods field is listed too; 4242 is not
    ReportColumn c;
    c.id = 358;
    d.master.columns = {c};
    c.id = 500;
    d.detail = ReportView{};
    d.detail->columns = {c};
    FieldList list;
    std::vector<int> tables;
    // The tables output lists the tables the columns use: 0 for field 358 and 1 for field 500.
    ASSERT_TRUE(LoadDefinitionFields(d, list, &tables));
    EXPECT_EQ(tables, (std::vector<int>{0, 1}));
    EXPECT_EQ(list.groups().size(), 4u);
    EXPECT_EQ(list.groupIds(kReportFieldsGroupTag), (std::vector<int>{358, 500}));
    // Parameters keep first-seen order; the repeated 390 and the unknown 4242 are dropped while
    // the goods field 500 stays.
    EXPECT_EQ(list.groupIds(kParamsGroupTag), (std::vector<int>{390, 359, 500}));
    // The goods field gets image 1 and the declaration field 359 image 0.
    EXPECT_EQ(list.item(*list.FindFieldLink(500)).image, 1);
    EXPECT_EQ(list.item(*list.FindFieldLink(359)).image, 0);

    d.detail->columns[0].id = 1;  // not in the catalogue
    // One unknown column id fails the whole load, and both outputs are left empty rather than half
    // filled.
    EXPECT_FALSE(LoadDefinitionFields(d, list, &tables));
    EXPECT_TRUE(tables.empty());
    EXPECT_TRUE(list.groups().empty());
}

}  // namespace
}  // namespace orvel
