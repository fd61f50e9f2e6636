// Undo and redo of design changes: one command per change, and any sequence undone gives the
// starting definition back byte for byte.
#include <QDir>
#include <QFile>
#include <random>

#include "GridFixture.h"
#include "grid/GridUndo.h"
#include "support/Cp1251.h"

namespace orvel::test {
namespace {

// A GridEditor is paired with the fixture's layout. The base GridFixture is built before this
// member, so layout already exists when the editor takes it.
struct GridUndo : GridFixture {
    GridEditor editor{layout};

    GridUndo() {}

    // One random edit among the designer's kinds of change.
    void RandomEdit(std::mt19937& rng) {
        // Candidates cover levels 1 to 3, so some edits are refused by the level rules.
        const std::vector<int> candidates = {358, 359, 372, 390, 399, 713, 447,
                                             360, 500, 530, 495, 703, 708};
        // Returns a number from 0 to n-1. max(n, 1) keeps the modulus at least 1 when n is 0.
        auto pick = [&](int n) { return int(rng() % unsigned(std::max(n, 1))); };
        // Picks a level only among those currently linked.
        const int level = 1 + pick(layout.detailLinked() ? (layout.subDetailLinked() ? 3 : 2) : 1);
        const GridView& v = layout.view(level);
        // If the level has no columns, -1 is passed on as the field id.
        const int column = v.columns.empty() ? -1 : v.columns[pick(int(v.columns.size()))].fieldId;
        // Twelve choices: 0 and 1 both toggle a field, so toggling is twice as likely, and 11
        // falls through to the group-by box.
        switch (pick(12)) {
            case 0:
            case 1: {
                const int id = candidates[pick(int(candidates.size()))];
                // Switches the field on or off depending on whether it is already used, so each
                // toggle asks for a real change.
                const bool shown = std::find(layout.usedFields().begin(), layout.usedFields().end(),
                                             id) != layout.usedFields().end();
                editor.ToggleFieldColumn(Entry(id), !shown);
                break;
            }
            case 2:
                editor.MoveColumn(level, column, 0, pick(5));
                break;
            case 3:
                editor.GroupColumn(column, pick(4));
                break;
            case 4:
                editor.UngroupColumn(column, pick(5));
                break;
            case 5:
                editor.ClickSort(level, column, pick(2) == 1, pick(4) == 0);
                break;
            case 6:
                editor.SetColumnWidth(level, column, 30 + pick(200));
                break;
            case 7:
                editor.SetFooterSummary(level, column, pick(6));
                break;
            case 8:
                editor.SetGroupFooterSummary(level, column, pick(6));
                break;
            case 9:
                editor.SetFooterShown(level, pick(2) == 1);
                break;
            case 10:
                if (pick(2) == 1)
                    editor.AddParameter(candidates[pick(6)]);
                else
                    editor.MoveParameter(pick(3), pick(3));
                break;
            default:
                editor.SetGroupByBoxShown(pick(2) == 1);
                break;
        }
    }
};

// Only accepted changes push a command, and each pushes one. Undo runs in reverse order:
// parameter, footer, column 500. The field list's marks follow both undo and redo.
TEST_F(GridUndo, EachChangeIsOneCommandAndRefusalsPushNothing) {
    NewReport(2, {0, 1}, {358});
    // The stack is cleared so the count starts from the edits below.
    editor.clear();
    EXPECT_TRUE(editor.ToggleFieldColumn(Entry(500), true));
    EXPECT_EQ(editor.stack().count(), 1);
    // This removal is refused because 500 fills level 2.
    EXPECT_FALSE(editor.ToggleFieldColumn(Entry(358), false));  // refused
    EXPECT_EQ(editor.stack().count(), 1);
    EXPECT_TRUE(editor.SetFooterShown(1, true));
    EXPECT_TRUE(editor.AddParameter(359));
    EXPECT_EQ(editor.stack().count(), 3);
    editor.stack().undo();
    EXPECT_TRUE(layout.state().params.empty());
    EXPECT_TRUE(fields.groupIds(kParamsGroupTag).empty());
    editor.stack().undo();
    editor.stack().undo();
    EXPECT_EQ(Ids(2), std::vector<int>{});
    // The field list's marks follow.
    EXPECT_EQ(fields.item(*fields.FindFieldLink(500)).image, fieldimage::kUnused);
    editor.stack().redo();
    EXPECT_EQ(Ids(2), std::vector<int>{500});
    EXPECT_EQ(fields.item(*fields.FindFieldLink(500)).image, fieldimage::kUsed);
}

// Each sample file gets four rounds of 40 random edits from a fixed seed, so runs repeat. The
// generator keeps running across files and rounds. Undoing everything must give the file's exact
// bytes, and redoing everything must give the edited text again.
TEST_F(GridUndo, AnySequenceUndoneGivesTheStartingDefinitionByteForByte) {
    const QDir dir(SampleLibrary());
    const QStringList files = dir.entryList({QStringLiteral("*.xml")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    std::mt19937 rng(7);
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        for (int round = 0; round < 4; ++round) {
            // Each round reloads the file, because the previous round ended in the redone, edited
            // state.
            ASSERT_TRUE(layout.LoadDefinitionText(DecodeCp1251(bytes)));
            editor.clear();
            for (int i = 0; i < 40; ++i)
                RandomEdit(rng);
            const QString edited = layout.DefinitionText();
            // More than five commands must be pushed, so the round actually tests undo.
            EXPECT_GT(editor.stack().count(), 5);
            while (editor.stack().canUndo())
                editor.stack().undo();
            EXPECT_EQ(EncodeCp1251(layout.DefinitionText()), bytes);
            while (editor.stack().canRedo())
                editor.stack().redo();
            EXPECT_EQ(layout.DefinitionText(), edited);
        }
    }
}

}  // namespace
}  // namespace orvel::test
