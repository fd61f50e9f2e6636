// The parameter string and the WHERE text of a large filter: 200 conditions over 20 fields, in
// nested groups, with texts, numbers, dates and lists.
#include <benchmark/benchmark.h>

#include "params/FilterObject.h"
#include "params/ParamString.h"
#include "params/WhereText.h"

using namespace orvel;

namespace {

// Builds 200 conditions over 20 fields: 20 groups of 10 conditions each. Field i is built from
// names[i % 5], so fields 0, 5, 10 and 15 all use "f8_name".
struct LargeFilter {
    TFilterObject fields;
    FilterEditorModel editor;
    LargeFilter() {
        // The editor points at this object's own field list, so every condition below and every
        // later load resolve their fields against it.
        editor.fields = &fields;
        const char* names[] = {"f8_name", "f7_1", "datedecl", "numdecl", "elcopy"};
        for (int i = 0; i < 20; ++i)
            fields.AddFilterField(QStringLiteral("Поле %1").arg(i), ParamExpression(names[i % 5]),
                                  1, EditorKind::Text);
        for (int g = 0; g < 20; ++g) {
            // Groups alternate their join: even g gives And, odd g gives Or, so there are 10 of
            // each.
            FilterGroup& group = editor.root.addGroup(g % 2 ? FilterJoin::Or : FilterJoin::And);
            for (int i = 0; i < 10; ++i) {
                FilterCondition c;
                // Field (g + i) % 20 wraps at the end; for example, group 15, condition 7 takes
                // field 2.
                c.field = fields.item((g + i) % 20);
                // i % 5 picks the kind, so each group holds exactly two conditions of each of the
                // five kinds.
                switch (i % 5) {
                    case 0:
                        c.op = 6;
                        c.value = FilterValue::text(QStringLiteral("%ромашка %1%").arg(i));
                        break;
                    case 1:
                        c.op = 8;
                        c.value = FilterValue::list(
                            {FilterValue::integer(i), FilterValue::integer(i * 1000)});
                        break;
                    case 2:
                        c.op = 0;
                        // Only i = 2 and i = 7 reach this case, which gives the months March and
                        // August of 2026.
                        c.value = FilterValue::date(QDate(2026, 1 + i, 1));
                        break;
                    case 3:
                        c.op = 1;  // is not blank
                        break;
                    default:
                        c.op = 20;  // last month
                        break;
                }
                // In the last two cases the value is left at its default, and its text is stored
                // just the same.
                c.displayText = c.value.toText();
                group.addCondition(c);
            }
        }
    }
};

void BM_SaveParamString(benchmark::State& state) {
    LargeFilter f;
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveParamString(f.editor));
}
BENCHMARK(BM_SaveParamString);

void BM_LoadParamString(benchmark::State& state) {
    LargeFilter f;
    // The text is saved once, outside the loop, so only parsing is timed. Each pass loads it into
    // a fresh editor bound to the same field list.
    const QString text = SaveParamString(f.editor);
    state.counters["chars"] = static_cast<double>(text.size());
    for (auto _ : state) {
        FilterEditorModel editor;
        editor.fields = &f.fields;
        benchmark::DoNotOptimize(LoadParamString(editor, text));
    }
}
BENCHMARK(BM_LoadParamString);

void BM_BuildWhereText(benchmark::State& state) {
    LargeFilter f;
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildWhereText(f.editor, QDate(2026, 12, 13)));
}
BENCHMARK(BM_BuildWhereText);

}  // namespace

BENCHMARK_MAIN();
