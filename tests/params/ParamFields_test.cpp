/*
 * Tests turning catalogue ids into filter fields with editors, expressions and default conditions,
 * and how those defaults and stored strings become WHERE text. Report parameters are added,
 * removed and reordered, first against a fake field list whose groups are plain id vectors, then
 * against the real field list through its adapter. Adding clears a stored parameter string
 * silently, while removing and reordering warn when something was stored. The dialog model runs in
 * store mode to produce a parameter string and in run mode to turn it back into a WHERE clause.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "data/FieldCatalogue.h"
#include "data/FieldList.h"
#include "params/FieldListParameters.h"
#include "params/FilterObject.h"
#include "params/ParamDialogModel.h"
#include "params/ParamFields.h"
#include "params/ParamString.h"
#include "params/ReportParameters.h"
#include "params/WhereText.h"
#include "support/DateFormat.h"
#include "support/Messenger.h"

using namespace orvel;

namespace {

// Holds the pieces that FillFilterFields fills. The query callback records each SQL text and hands
// every canned row to the row callback. Only after that does it report failure when typeQueryFails
// is set, so a failed query still delivers its rows.
struct Dialog {
    ProcessDateFormat dateFormat;
    TFilterObject fields;
    FilterEditorModel editor;
    std::vector<QStringList> typeRows;
    bool typeQueryFails = false;
    QStringList queries;

    void fill(const std::vector<int>& ids, int paramValue) {
        ParamQuery query = [this](const QString& sql,
                                  const std::function<void(const QStringList&)>& row) {
            queries << sql;
            for (const QStringList& r : typeRows)
                row(r);
            return !typeQueryFails;
        };
        FillFilterFields(editor, fields, ids, LoadFieldCatalogue(), paramValue, query);
    }
};

}  // namespace

// Filling stops at the unknown id, so 390 after it is never added and eight fields remain. With
// parameter value 1, each default condition is a not-blank test shown as NULL.
TEST(ParamFields, EditorsExpressionsAndDefaults) {
    ASSERT_FALSE(LoadFieldCatalogue().isEmpty());
    Dialog d;
    d.typeRows = {{"ИМ ", "40", " ЭД", "", "3"}, {"ЭК", "10", "ЭД", "2", "7"}};
    // numdecl, datedecl, elcopy, f7, f8_name, f31_1, f46, f1, then an unknown id ends the filling.
    d.fill({358, 359, 360, 713, 399, 495, 544, 372, 99999, 390}, 1);

    struct Expected {
        const char* expression;
        EditorKind kind;
        ValueKind value;
        bool lowerCase;
    };
    const Expected expected[] = {
        {"numdecl", EditorKind::WholeNumber, ValueKind::Integer, false},
        {"datedecl", EditorKind::Date, ValueKind::DateTime, false},
        {"elcopy", EditorKind::CheckBox, ValueKind::Boolean, false},
        {"(f7_1 + '/' + f7_2 + '/' + f7_3)", EditorKind::Text, ValueKind::Text, false},
        {"LOWER(f8_name1+f8_name2)", EditorKind::Text, ValueKind::Text, true},
        {"LOWER(f31_1+f31_2+f31_3+f31_4+f31_5+f31_6+f31_7)", EditorKind::Text, ValueKind::Text,
         true},
        {"f46", EditorKind::Calculator, ValueKind::Float, false},
        {"typeid", EditorKind::DescribedList, ValueKind::Integer, false},
    };
    ASSERT_EQ(d.fields.count(), 8);
    ASSERT_EQ(d.editor.root.children.size(), 8u);
    EXPECT_EQ(d.editor.root.join, FilterJoin::And);
    EXPECT_EQ(d.editor.dateFormat, "dd.MM.yyyy");
    for (int i = 0; i < 8; ++i) {
        const TFilterItem* item = d.fields.item(i);
        EXPECT_EQ(item->FieldName, expected[i].expression) << i;
        EXPECT_EQ(item->Editor.kind, expected[i].kind) << i;
        EXPECT_EQ(item->ValueKind, expected[i].value) << i;
        EXPECT_EQ(item->Editor.lowerCase, expected[i].lowerCase) << i;
        // Item names number the fields from 1 in fill order.
        EXPECT_EQ(item->ItemName, QStringLiteral("FilterItem%1").arg(i + 1));
        const FilterCondition& c = d.editor.root.children[i].condition;
        EXPECT_EQ(c.field, item);
        EXPECT_TRUE(c.isNotBlankTest());
        EXPECT_EQ(c.displayText, "NULL");
    }
    EXPECT_EQ(d.fields.item(0)->Caption, FindCatalogueEntry(358)->fldcaption);
    EXPECT_EQ(d.fields.item(0)->Editor.maxValue, 2147483647);
    EXPECT_EQ(d.fields.item(3)->Editor.maxLength, 100);

    // The described list is fed by one distinct query over decl. The expectations show each row's
    // first four columns trimmed and joined by single blanks as the description, and the fifth
    // column as the value, so the empty fourth column of the first row leaves a trailing blank.
    const EditorSettings& types = d.fields.item(7)->Editor;
    EXPECT_EQ(d.queries, QStringList{"SELECT distinct f1_1,f1_2,f1_3,f1_4,typeid FROM decl"});
    EXPECT_EQ(types.clearKey, "Alt+C");
    const std::vector<DescribedValue> items = {{"ИМ 40 ЭД ", "3"}, {"ЭК 10 ЭД 2", "7"}};
    EXPECT_EQ(types.items, items);
}

// The query reports failure after delivering one row, and that row is kept as the list's only
// item. With parameter value 0, the default conditions are blank tests instead.
TEST(ParamFields, FailedTypeQueryKeepsWhatItRead) {
    Dialog d;
    d.typeRows = {{"ИМ", "40", "ЭД", "", "3"}};
    d.typeQueryFails = true;
    d.fill({372, 359}, 0);
    ASSERT_EQ(d.fields.count(), 2);
    EXPECT_EQ(d.fields.item(0)->Editor.items.size(), 1u);
    EXPECT_TRUE(d.editor.root.children[1].condition.isBlankTest());
}

// Value 1 gives one IS NOT NULL per field, joined by AND. Value 0 gives blank tests, which here
// leave the WHERE text empty.
TEST(ParamFields, DefaultConditionsBecomeTheWhereText) {
    Dialog withValue;
    withValue.fill({390, 359}, 1);  // f7_1, datedecl
    EXPECT_EQ(BuildWhereText(withValue.editor), "(f7_1 IS NOT NULL) AND (datedecl IS NOT NULL)");

    Dialog empty;
    empty.fill({390, 359}, 0);
    EXPECT_EQ(BuildWhereText(empty.editor), "");

    // A stored filter replaces the defaults; a stored string that does not load keeps them.
    Dialog stored;
    stored.fill({390, 359}, 1);
    // Only the first condition is changed before saving, so the reload shows the stored equality
    // beside the untouched default.
    stored.editor.root.children[0].condition.op = filter_op::Equal;
    stored.editor.root.children[0].condition.value = FilterValue::text("10702020");
    const QString paramString = SaveParamString(stored.editor);
    Dialog again;
    again.fill({390, 359}, 1);
    ASSERT_TRUE(LoadParamString(again.editor, paramString));
    EXPECT_EQ(BuildWhereText(again.editor), "(f7_1 = '10702020') AND (datedecl IS NOT NULL)");
    Dialog broken;
    broken.fill({390, 359}, 1);
    // A leading blank makes the string non-canonical, so the load is refused and the defaults
    // survive.
    EXPECT_FALSE(LoadParamString(broken.editor, QStringLiteral(" ") + paramString));
    EXPECT_EQ(BuildWhereText(broken.editor), "(f7_1 IS NOT NULL) AND (datedecl IS NOT NULL)");
}

namespace {

// A field list with groups of ids; the active group and its selection are set by the test.
class FakeFieldList : public ParameterFieldList {
public:
    // Group 0 holds three catalogue ids and the parameters group starts empty. appendParameter and
    // the removal edit these vectors directly.
    std::map<int, std::vector<int>> groups{{kParameterGroupTag, {}}, {0, {358, 359, 399}}};
    std::optional<int> active;
    std::optional<int> selected;

    std::optional<int> activeGroupTag() const override { return active; }
    bool hasParameterGroup() const override { return groups.count(kParameterGroupTag) > 0; }
    int parameterCount() const override {
        return static_cast<int>(groups.at(kParameterGroupTag).size());
    }
    std::optional<int> selectedItemId() const override { return selected; }
    QString selectedItemCaption() const override {
        // The caption has blanks on both sides, and the duplicate warning is expected to trim
        // them.
        return selected ? QStringLiteral(" Графа %1 : поле ").arg(*selected) : QString();
    }
    bool parameterGroupHolds(int id) const override {
        const auto& p = groups.at(kParameterGroupTag);
        return std::find(p.begin(), p.end(), id) != p.end();
    }
    void appendParameter(int id) override { groups[kParameterGroupTag].push_back(id); }
    // Uses active and selected without checks, so it may only be called with both set and with the
    // selected id present in the active group. It clears the selection afterwards.
    void removeSelectedLink() override {
        auto& g = groups[*active];
        g.erase(std::find(g.begin(), g.end(), *selected));
        selected.reset();
    }
    const std::vector<int>& params() const { return groups.at(kParameterGroupTag); }
};

// The warning shown when a change discards stored parameter values.
const QString kResetText = QStringLiteral(
    "Произошли изменения в настройках параметров.\r\nЗначения параметров установлены по "
    "умолчанию.");

}  // namespace

// Trace: with nothing active, and then with nothing selected, adding fails. Two adds from group 0
// append 399 then 358 and clear the string silently. Adding 358 again warns and keeps both the
// list and the string, and adding from the parameters group or removing outside it fails. Removing
// 399 with a stored string warns; removing 358 with nothing stored does not.
TEST(ReportParameters, AddRemoveReorder) {
    FakeFieldList list;
    RecordingMessenger m;
    QString paramString = QStringLiteral("stored");

    // Nothing active or nothing selected: nothing happens.
    EXPECT_FALSE(AddReportParameter(list, paramString, m));
    list.active = 0;
    EXPECT_FALSE(AddReportParameter(list, paramString, m));

    // Adding resets stored values without a message.
    list.selected = 399;
    EXPECT_TRUE(AddReportParameter(list, paramString, m));
    list.selected = 358;
    EXPECT_TRUE(AddReportParameter(list, paramString, m));
    EXPECT_EQ(list.params(), (std::vector<int>{399, 358}));
    EXPECT_EQ(paramString, "");
    EXPECT_TRUE(m.messages().empty());

    // A field that is already a parameter is refused with a warning.
    paramString = QStringLiteral("stored");
    EXPECT_FALSE(AddReportParameter(list, paramString, m));
    ASSERT_EQ(m.messages().size(), 1u);
    EXPECT_EQ(m.messages()[0].caption, "Внимание");
    EXPECT_EQ(m.messages()[0].icon, MessageIcon::Warning);
    EXPECT_EQ(m.messages()[0].text, "Графа 358 : поле\r\nуже добавлена в параметры отчета !");
    EXPECT_EQ(list.params().size(), 2u);
    EXPECT_EQ(paramString, "stored");

    // Adding from the parameters group itself, or removing outside it, does nothing.
    m.clear();
    list.active = kParameterGroupTag;
    list.selected = 359;
    EXPECT_FALSE(AddReportParameter(list, paramString, m));
    list.active = 0;
    EXPECT_FALSE(RemoveReportParameter(list, paramString, m));

    // Removing with stored values warns; without them it is silent.
    list.active = kParameterGroupTag;
    list.selected = 399;
    EXPECT_TRUE(RemoveReportParameter(list, paramString, m));
    EXPECT_EQ(list.params(), std::vector<int>{358});
    EXPECT_EQ(paramString, "");
    EXPECT_EQ(m.texts(), QStringList{kResetText});
    m.clear();
    list.selected = 358;
    EXPECT_TRUE(RemoveReportParameter(list, paramString, m));
    EXPECT_TRUE(m.messages().empty());

    // A completed reorder resets with the warning.
    paramString = QStringLiteral("stored");
    ParametersReordered(paramString, m);
    EXPECT_EQ(paramString, "");
    EXPECT_EQ(m.texts(), QStringList{kResetText});
    ResetParamValues(paramString, false, m);  // nothing stored: no second message
    EXPECT_EQ(m.messages().size(), 1u);
}

// With an empty parameters group the check fails with one warning. After one id is appended it
// passes and adds no message.
TEST(ReportParameters, EditingNeedsParameters) {
    FakeFieldList list;
    RecordingMessenger m;
    EXPECT_FALSE(ReportHasParameters(list, m));
    ASSERT_EQ(m.messages().size(), 1u);
    EXPECT_EQ(m.messages()[0].caption, "Внимание");
    EXPECT_EQ(m.messages()[0].text, "Не определены параметры отчета !");
    list.appendParameter(358);
    EXPECT_TRUE(ReportHasParameters(list, m));
    EXPECT_EQ(m.messages().size(), 1u);
}

// Store mode saves the entered values as a string, and run mode reads it back with parameter value
// 1. The LIKE text is lower-cased to match the name field's lower-case expression, and the false
// boolean also accepts NULL. With no stored string and value 0 the defaults are blank tests, so
// the clause stays empty and is refused with an error.
TEST(ParamDialogModel, RunAndStore) {
    ProcessDateFormat dateFormat;
    RecordingMessenger m;
    const std::vector<int> params = {399, 360};  // consignee name, elcopy

    // Store mode: values entered become the parameter string.
    ParamDialogModel store(ParamDialogModel::Mode::Store);
    EXPECT_EQ(store.okCaption(), "Сохранить");
    store.open(params, QString(), LoadFieldCatalogue(), 0, {});
    FilterCondition& name = store.editor().root.children[0].condition;
    name.op = filter_op::Like;
    name.value = FilterValue::text(QStringLiteral("%Ромашка%"));
    store.editor().root.children[1].condition.value = FilterValue::boolean(false);
    ASSERT_TRUE(store.confirm(m));
    const QString paramString = store.storedParamString();
    EXPECT_FALSE(paramString.isEmpty());

    // Run mode: the stored values come back and make the WHERE clause.
    ParamDialogModel run(ParamDialogModel::Mode::Run);
    EXPECT_EQ(run.okCaption(), "Выполнить");
    run.open(params, paramString, LoadFieldCatalogue(), 1, {});
    ASSERT_TRUE(run.confirm(m));
    QString where;
    ASSERT_TRUE(run.whereClause(m, where));
    EXPECT_EQ(where,
              "WHERE (LOWER(f8_name1+f8_name2) LIKE '%ромашка%') AND "
              "(elcopy = False OR elcopy IS NULL)");
    EXPECT_TRUE(m.messages().empty());

    // No condition left: refused with the message.
    ParamDialogModel none(ParamDialogModel::Mode::Run);
    none.open(params, QString(), LoadFieldCatalogue(), 0, {});
    ASSERT_TRUE(none.confirm(m));
    EXPECT_FALSE(none.whereClause(m, where));
    EXPECT_EQ(where, "");
    ASSERT_EQ(m.messages().size(), 1u);
    EXPECT_EQ(m.messages()[0].caption, "Ошибка");
    EXPECT_EQ(
        m.messages()[0].text,
        "Не рекомендуется выполнять это отчет без параметров.\r\nПроверьте параметры отчета.");
}

// The real field list is built from groups 0 and 1 and wrapped by FieldListParameters, so the same
// functions act on its links. addFrom selects a field's link in its own group before adding, which
// is the case in which adding succeeds.
TEST(ReportParameters, OnTheFieldListModel) {
    FieldList list;
    ASSERT_TRUE(list.BuildFieldList({0, 1}));
    FieldListParameters params(list);
    RecordingMessenger m;
    QString paramString = QStringLiteral("stored");

    // Select numdecl (358) in the decl group and add it, then datedecl.
    const auto addFrom = [&](int id) {
        const std::optional<FieldLinkRef> link = list.FindFieldLink(id);
        EXPECT_TRUE(link);
        list.selectLink(*link);
        return AddReportParameter(params, paramString, m);
    };
    EXPECT_TRUE(addFrom(358));
    EXPECT_TRUE(addFrom(359));
    EXPECT_EQ(list.groupIds(kParamsGroupTag), (std::vector<int>{358, 359}));
    EXPECT_EQ(paramString, "");
    EXPECT_TRUE(m.messages().empty());

    // Again: refused with the item's caption, blanks trimmed.
    EXPECT_FALSE(addFrom(358));
    ASSERT_EQ(m.messages().size(), 1u);
    const QString caption = list.item(*list.FindFieldLink(358)).caption.trimmed();
    EXPECT_TRUE(caption.startsWith(QStringLiteral("Графа")));
    EXPECT_EQ(m.messages()[0].text, caption + "\r\nуже добавлена в параметры отчета !");

    // Reorder, then remove from the parameters group.
    m.clear();
    paramString = QStringLiteral("stored");
    // Moving position 1 to 0 swaps the two parameters and, with a string stored, clears it with
    // one warning. Moving to position 5, past the end, fails.
    EXPECT_TRUE(MoveReportParameter(list, 1, 0, paramString, m));
    EXPECT_EQ(list.groupIds(kParamsGroupTag), (std::vector<int>{359, 358}));
    EXPECT_EQ(paramString, "");
    EXPECT_EQ(m.messages().size(), 1u);
    EXPECT_FALSE(MoveReportParameter(list, 0, 5, paramString, m));

    // After the swap the second link of the parameters group holds 358, so removing it leaves 359.
    // The string is already empty, so no message is added.
    const int group = list.FieldPanelGroup(kParamsGroupTag);
    list.selectLink({group, 1});
    EXPECT_EQ(params.selectedItemId(), 358);
    EXPECT_TRUE(RemoveReportParameter(params, paramString, m));
    EXPECT_EQ(list.groupIds(kParamsGroupTag), std::vector<int>{359});
    EXPECT_EQ(m.messages().size(), 1u);  // nothing was stored: no message
    EXPECT_TRUE(ReportHasParameters(params, m));
}
