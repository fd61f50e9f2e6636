// Every kind of WHERE text this folder builds, run on a small demo declaration database through the
// store, and checked against the rows read back by hand.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>

#include "TestSupport.h"
#include "data/FieldCatalogue.h"
#include "data/demo/DemoDatabase.h"
#include "data/store/DeclarationStore.h"
#include "params/DatePeriod.h"
#include "params/FilterText.h"
#include "params/ParamDialogModel.h"
#include "params/WhereText.h"
#include "support/DateFormat.h"
#include "support/Messenger.h"

using namespace orvel;

namespace {

// Shared by every test below: one demo database built once per suite, the declaration store opened
// over it, and the decl table read once as the reference that Expect walks by hand.
class WhereOnDemo : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // The temporary folder holds the generated database files and is deleted last in
        // TearDownTestSuite, after the store that uses them.
        folder_ = new QTemporaryDir;
        DemoOptions options;
        options.outFolder = folder_->path();
        options.declarations = 300;
        options.seed = 11;
        const DemoResult result = WriteDemoDatabase(options);
        ASSERT_TRUE(result.ok) << result.message.toStdString();
        // release() hands the store to the raw static pointer, and TearDownTestSuite deletes it.
        store_ = OpenDeclarationStore(folder_->path()).release();
        // The whole decl table is read once; decl_ keeps a copy of these rows so the expected sets
        // never depend on the SQL under test.
        QueryOutcome decl = store_->readRows(QStringLiteral("decl"), {}, {});
        ASSERT_TRUE(decl.ok()) << decl.message.toStdString();
        decl_ = new RowSet(decl.rows);
    }
    static void TearDownTestSuite() {
        // Deleted in reverse order of creation: the row copy, then the store, then the folder
        // whose files the store used.
        delete decl_;
        delete store_;
        delete folder_;
    }

    // The declaration ids the WHERE text selects, as the report's master query would.
    static std::set<qint64> Select(const QString& where) {
        // The joins mirror the master query so WHERE texts naming f2 or goods columns resolve; a
        // declaration with several goods rows comes back several times, and the std::set folds the
        // repeats into one id.
        const QString sql = QStringLiteral(
                                "SELECT decl.declid\r\nFROM decl\r\n"
                                "LEFT JOIN f2 ON (decl.declid = f2.declid)\r\n"
                                "LEFT JOIN goods ON (decl.declid = goods.declid)\r\n%1")
                                .arg(where);
        const QueryOutcome q = store_->query(sql);
        // EXPECT rather than ASSERT because the function returns a value; a failing query records
        // the SQL and its message and yields an empty set.
        EXPECT_TRUE(q.ok()) << sql.toStdString() << "\n" << q.message.toStdString();
        std::set<qint64> ids;
        for (int r = 0; r < q.rows.rowCount(); ++r)
            ids.insert(q.rows.integer(r, 0));
        return ids;
    }

    // The declarations whose header row passes the predicate.
    static std::set<qint64> Expect(const std::function<bool(int row)>& keep) {
        // Visits every reference row in order and keeps the id of each row the predicate accepts;
        // the predicate receives a row index into decl_.
        std::set<qint64> ids;
        const int id = decl_->columnIndex(QStringLiteral("declid"));
        for (int r = 0; r < decl_->rowCount(); ++r)
            if (keep(r))
                ids.insert(decl_->integer(r, id));
        return ids;
    }
    // Looks a column up by name in the reference rows; the index feeds isNull, text, date and the
    // other readers.
    static int Col(const char* name) { return decl_->columnIndex(QString::fromLatin1(name)); }

    // A run-mode dialog over the parameters, with the given default.
    struct Run {
        ProcessDateFormat dateFormat;
        ParamDialogModel dialog{ParamDialogModel::Mode::Run};
        // With paramValue 1 every condition starts as "is not blank" (see NotBlankDefaults); tests
        // that pass 0 set op and value themselves before reading where().
        Run(const std::vector<int>& ids, int paramValue) {
            dialog.open(ids, QString(), LoadFieldCatalogue(), paramValue, StoreParamQuery(*store_));
        }
        // Top-level conditions follow the order of the ids passed in, so at(0) belongs to the
        // first parameter; it is returned by reference, so edits land in the dialog's tree.
        FilterCondition& at(int i) { return dialog.editor().root.children[i].condition; }
        QString where() {
            RecordingMessenger m;
            QString w;
            // whereClause reports problems through the messenger; on failure every recorded text
            // is joined with "|" into the test output.
            EXPECT_TRUE(dialog.whereClause(m, w)) << m.texts().join("|").toStdString();
            return w;
        }
    };

    static QTemporaryDir* folder_;
    static DeclarationStore* store_;
    static RowSet* decl_;
};

QTemporaryDir* WhereOnDemo::folder_ = nullptr;
DeclarationStore* WhereOnDemo::store_ = nullptr;
RowSet* WhereOnDemo::decl_ = nullptr;

}  // namespace

TEST_F(WhereOnDemo, NotBlankDefaults) {
    Run run({390, 359}, 1);  // f7_1, datedecl
    EXPECT_EQ(run.where(), "WHERE (f7_1 IS NOT NULL) AND (datedecl IS NOT NULL)");
    // Rows are compared as id sets, so the ids repeated by the LEFT JOINs do not matter.
    EXPECT_EQ(Select(run.where()), Expect([](int r) {
                  return !decl_->isNull(r, Col("f7_1")) && !decl_->isNull(r, Col("datedecl"));
              }));
}

TEST_F(WhereOnDemo, ConsigneeLikeWithAndWithoutShortening) {
    // A fragment of a real consignee name, in another case.
    const int n1 = Col("f8_name1"), n2 = Col("f8_name2");
    QString fragment;
    // The loop stops at the first row whose name yields a non-empty fragment; mid(1, 4) skips the
    // first character, so "Abcdef" gives "bcde", and a one-character name gives an empty string
    // and is passed over.
    for (int r = 0; r < decl_->rowCount() && fragment.isEmpty(); ++r)
        fragment = decl_->text(r, n1).mid(1, 4);
    ASSERT_FALSE(fragment.isEmpty());
    // Wrapped in % and upper-cased, so the checks run by confirm must both accept the LIKE form
    // and lower-case it.
    const QString pattern = QLatin1Char('%') + fragment.toUpper() + QLatin1Char('%');

    Run whole({399}, 0);
    whole.at(0).op = filter_op::Like;
    whole.at(0).value = FilterValue::text(pattern);
    RecordingMessenger m;
    // confirm runs the value checks, which lower-case the LIKE text in place; that is why the
    // expected WHERE uses the lower-case fragment although an upper-case pattern was entered.
    ASSERT_TRUE(whole.dialog.confirm(m));
    const QString lower = fragment.toLower();
    // With no "is not blank" condition present, the consignee name stays the concatenation of both
    // parts.
    EXPECT_EQ(whole.where(),
              QStringLiteral("WHERE (LOWER(f8_name1+f8_name2) LIKE '%%1%')").arg(lower));
    const std::set<qint64> both = Select(whole.where());
    EXPECT_FALSE(both.empty());
    // The hand check does the same: both parts joined, lower-cased and searched for the fragment.
    EXPECT_EQ(both, Expect([&](int r) {
                  return (decl_->text(r, n1) + decl_->text(r, n2)).toLower().contains(lower);
              }));

    // f7_1 under paramValue 1 is an "is not blank" condition, which shortens the name expression
    // to f8_name1 alone, so the expected rows search only the first part.
    Run shortened({399, 390}, 1);
    shortened.at(0).op = filter_op::Like;
    // Already lower-case, since this run's where() is read without confirm.
    shortened.at(0).value = FilterValue::text(QStringLiteral("%%1%").arg(lower));
    EXPECT_EQ(
        shortened.where(),
        QStringLiteral("WHERE (LOWER(f8_name1) LIKE '%%1%') AND (f7_1 IS NOT NULL)").arg(lower));
    EXPECT_EQ(Select(shortened.where()), Expect([&](int r) {
                  return decl_->text(r, n1).toLower().contains(lower) &&
                         !decl_->isNull(r, Col("f7_1"));
              }));
}

TEST_F(WhereOnDemo, ElcopyFalseCountsEmptyFlags) {
    Run run({360}, 0);
    run.at(0).value = FilterValue::boolean(false);
    EXPECT_EQ(run.where(), "WHERE (elcopy = False OR elcopy IS NULL)");
    const int c = Col("elcopy");
    const std::set<qint64> got = Select(run.where());
    // A false flag matches stored false and empty flags alike, as the OR ... IS NULL in the text
    // says.
    EXPECT_EQ(got, Expect([&](int r) { return decl_->isNull(r, c) || !decl_->boolean(r, c); }));
    EXPECT_FALSE(got.empty());
}

TEST_F(WhereOnDemo, DatesNumbersListsAndPeriods) {
    const int dateCol = Col("datedecl"), numCol = Col("numdecl");
    // The newest declaration date anchors the clock, so the periods select real rows.
    QDate newest;
    // newest starts invalid; the assertion after the loop stops the test if no row gave a valid
    // date.
    for (int r = 0; r < decl_->rowCount(); ++r)
        newest = std::max(newest, decl_->date(r, dateCol));
    ASSERT_TRUE(newest.isValid());
    // Today becomes the day after the newest date, so Yesterday selects exactly the newest
    // declarations and InPast covers every dated row.
    ScopedFilterToday today(newest.addDays(1));

    const auto inPeriod = [&](int op) {
        // DatePeriodBounds has no bounds for non-period operators, but the loop below passes only
        // period operators, so the dereference holds.
        const DatePeriod p = *DatePeriodBounds(op, FilterClock::today());
        return Expect([&, p](int r) {
            const QDate d = decl_->date(r, dateCol);
            // first is inclusive and after exclusive; a missing bound leaves that side open, as
            // InPast has no first and InFuture no after. Rows with invalid dates never match.
            return d.isValid() && (!p.first || d >= *p.first) && (!p.after || d < *p.after);
        });
    };
    // Relies on the period operators being numbered contiguously from Yesterday to InFuture.
    for (int op = filter_op::Yesterday; op <= filter_op::InFuture; ++op) {
        Run run({359}, 0);
        run.at(0).op = op;
        EXPECT_EQ(Select(run.where()), inPeriod(op)) << op;
    }

    const QDate from = newest.addDays(-60);
    Run between({359, 358}, 0);
    between.at(0).op = filter_op::Between;
    between.at(0).value = FilterValue::list({FilterValue::date(from), FilterValue::date(newest)});
    between.at(1).op = filter_op::NotInList;
    between.at(1).value = FilterValue::list({FilterValue::integer(1), FilterValue::integer(2)});
    // BETWEEN includes both ends; NOT IN drops rows whose numdecl is empty as well as those equal
    // to 1 or 2, hence the isNull check.
    EXPECT_EQ(Select(between.where()), Expect([&](int r) {
                  const QDate d = decl_->date(r, dateCol);
                  const qint64 n = decl_->integer(r, numCol);
                  return d >= from && d <= newest && !decl_->isNull(r, numCol) && n != 1 && n != 2;
              }));

    Run compare({365}, 0);  // ecu_course, a floating-point field
    compare.at(0).op = filter_op::Greater;
    compare.at(0).value = FilterValue::real(90.5);
    const int ecu = Col("ecu_course");
    // Empty ecu_course rows are left out, as in SQL, where a comparison with NULL is never true.
    EXPECT_EQ(Select(compare.where()),
              Expect([&](int r) { return !decl_->isNull(r, ecu) && decl_->real(r, ecu) > 90.5; }));
}

TEST_F(WhereOnDemo, DeclarationTypeAndComposites) {
    Run run({372, 713, 384}, 1);  // f1 (typeid), f7, f2_name2
    // Editor.items of the first field holds the values offered for typeid; the first item's value
    // serves both as the integer condition and in the expected text.
    const EditorSettings& types = run.dialog.fields().item(0)->Editor;
    ASSERT_FALSE(types.items.empty());
    const DescribedValue chosen = types.items.front();
    run.at(0).op = filter_op::Equal;
    run.at(0).value = FilterValue::integer(chosen.value.toLongLong());
    run.at(1).op = filter_op::Like;
    // f2_name2 keeps its "is not blank" default and, with shortening in force, appears as
    // LOWER(f2.f2_name1) in the expected text.
    run.at(1).value = FilterValue::text(QStringLiteral("%/%"));
    const QString where = run.where();
    EXPECT_TRUE(where.startsWith(QStringLiteral("WHERE (typeid = %1) AND ((f7_1 + '/' + f7_2 + "
                                                "'/' + f7_3) LIKE '%/%') AND (LOWER(f2.f2_name1) "
                                                "IS NOT NULL)")
                                     .arg(chosen.value)))
        << where.toStdString();
    // Every selected declaration has the chosen type, a number and an additional participant.
    const int t = Col("typeid");
    const std::set<qint64> ofType =
        Expect([&](int r) { return decl_->integer(r, t) == chosen.value.toLongLong(); });
    const std::set<qint64> got = Select(where);
    EXPECT_FALSE(ofType.empty());
    // Only a subset is checked, since the f7 pattern and the f2 join are not recomputed from
    // decl_; std::includes needs sorted ranges, which std::set provides.
    EXPECT_TRUE(std::includes(ofType.begin(), ofType.end(), got.begin(), got.end()));
}

// Every operator on every kind of parameter field, with the shortening rewrite in force and inside
// NOT groups, runs through the dialect translator.
TEST_F(WhereOnDemo, EveryOperatorOnEveryFieldKindRuns) {
    // numdecl, datedecl, elcopy, ecu_course, f1, f2_name1, f2_name2, f8_name, f31_1, f46, f54_fio,
    // f7, f7_1
    const std::vector<int> ids = {358, 359, 360, 365, 372, 381, 384, 399, 495, 544, 685, 713, 390};
    // Values per field kind: the integer is 99997 for n = 1; floats alternate between 1.5e20 and
    // -0.000125, both of which need exponent notation; month 1 + n keeps n up to 3 within April;
    // text carries an apostrophe and is wrapped in % for LIKE operators.
    const auto valueFor = [](const TFilterItem& item, int op, int n) -> FilterValue {
        switch (item.ValueKind) {
            case ValueKind::Integer:
                return FilterValue::integer(n * 100000 - 3);
            case ValueKind::Float:
                return n % 2 ? FilterValue::real(1.5e20) : FilterValue::real(-0.000125);
            case ValueKind::Boolean:
                return FilterValue::boolean(n % 2);
            case ValueKind::DateTime:
                return FilterValue::date(QDate(2025, 1 + n, 28));
            default:
                return FilterValue::text(op == filter_op::Like || op == filter_op::NotLike
                                             ? QStringLiteral("%о'к %1%").arg(n)
                                             : QStringLiteral("O'Kay «%1»").arg(n));
        }
    };
    int ran = 0;
    for (size_t i = 0; i < ids.size(); ++i) {
        for (int op = 0; op <= filter_op::kLast; ++op) {
            // Each run pairs the field with 399 under paramValue 1, so at(1) is an "is not blank"
            // condition and the shortening rewrite is active.
            Run run({ids[i], 399}, 1);
            const TFilterItem& item = *run.dialog.fields().item(0);
            FilterCondition& c = run.at(0);
            c.op = op;
            // Range operators get two values, list operators three, and the other operators below
            // Yesterday one; period operators get none.
            if (IsRangeOperator(op))
                c.value = FilterValue::list({valueFor(item, op, 1), valueFor(item, op, 2)});
            else if (IsListOperator(op))
                c.value = FilterValue::list(
                    {valueFor(item, op, 1), valueFor(item, op, 2), valueFor(item, op, 3)});
            else if (op < filter_op::Yesterday)
                c.value = valueFor(item, op, 1);
            // The same condition again inside a NOT OR group.
            const FilterCondition first = c, second = run.at(1);
            // first and second are copies, so the NOT OR group holds its own conditions rather
            // than the references c and run.at(1) into root's children.
            FilterGroup& negated = run.dialog.editor().root.addGroup(FilterJoin::NotOr);
            negated.addCondition(first);
            negated.addCondition(second);
            const QString where = run.where();
            ASSERT_FALSE(where.isEmpty());
            // The result is ignored; Select's own expectation fails if the store rejects the SQL.
            Select(where);
            ++ran;
        }
    }
    // 13 is the size of ids; 34 must equal filter_op::kLast + 1 for the count to hold.
    EXPECT_EQ(ran, 13 * 34);

    // A declaration type chosen from the list as its text.
    Run type({372}, 0);
    // The same typeid condition with its value given as text instead of an integer must still
    // select rows.
    type.at(0).value = FilterValue::text(type.dialog.fields().item(0)->Editor.items.at(0).value);
    EXPECT_FALSE(Select(type.where()).empty());
}
