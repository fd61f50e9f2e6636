// The designer's page "Отчет": refused on an incomplete layout, otherwise the printable report of
// the current layout on the sample rows.
#include "DesignerFixture.h"
#include "print/PreparingHost.h"
#include "print/Styles.h"
#include "ui/designer/DesignerPreview.h"

namespace orvel::test {
namespace {

// Each test gets its own host, assembly and preview. The members are built in the order listed, so
// the assembly can take the host's address and the preview can take the assembly.
struct DesignerPreviewTest : DesignerFixture {
    print::PreparingHost host;
    print::PrintAssembly assembly{&host};
    DesignerPreview preview{session, assembly};

    // The host is attached and the basic style sheet is set before any test body runs, so every
    // OpenReportPage prepares through this host with those styles.
    DesignerPreviewTest() {
        host.attach(&assembly);
        assembly.styleSheet = print::CreateBasicStyleSheet();
    }

    // Compares the whole text of every item in the host's last prepared report, so a caption
    // counts only as an exact item text, not as part of a longer one.
    bool PagesContain(const QString& text) const {
        const print::PreparedReport& r = host.report();
        for (const print::PreparedItem& it : r.items) {
            if (r.text(it) == text)
                return true;
        }
        return false;
    }
};

TEST_F(DesignerPreviewTest, NewColumnCaptionIsInThePreparedPages) {
    Open(QStringLiteral("Реестр деклараций за месяц"));
    // The caption is absent before the column is added, so the later check shows that the new
    // column reached the pages.
    ASSERT_FALSE(PagesContain(QStringLiteral("код таможни")));
    const std::optional<FieldLinkRef> link = session.fields().FindFieldLink(390);
    ASSERT_TRUE(link);
    ASSERT_EQ(session.fields().toggleItem(*link, session.editor()), fieldimage::kUsed);
    ASSERT_TRUE(preview.OpenReportPage(messenger)) << host.errors().join('\n').toStdString();
    EXPECT_TRUE(host.prepared());
    EXPECT_TRUE(PagesContain(QStringLiteral("код таможни")));
    EXPECT_TRUE(messenger.messages().empty());
}

TEST_F(DesignerPreviewTest, IncompleteDetailedLayoutIsRefused) {
    ASSERT_TRUE(session.StartNewReport(reportkind::kDetailed, {0, 1}));
    ASSERT_TRUE(session.editor().ToggleFieldColumn(*FindCatalogueEntry(358), true));
    messenger.clear();
    // With only field 358 placed, the preview is refused with exactly one attention message.
    // Adding field 500 makes the same call succeed.
    EXPECT_FALSE(preview.OpenReportPage(messenger));
    ASSERT_EQ(messenger.messages().size(), 1u);
    EXPECT_EQ(messenger.messages()[0].caption, caption::kAttention);
    EXPECT_EQ(messenger.messages()[0].text, kNoDetailArea);
    EXPECT_TRUE(messenger.messages()[0].text.contains(QStringLiteral("данныx")));  // Latin x
    ASSERT_TRUE(session.editor().ToggleFieldColumn(*FindCatalogueEntry(500), true));
    EXPECT_TRUE(preview.OpenReportPage(messenger));
}

}  // namespace
}  // namespace orvel::test
