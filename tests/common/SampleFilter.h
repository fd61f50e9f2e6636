#pragma once

// A filter over one field of every editor kind, with nested groups, built directly on the model.
// The model tests hold its stream; the widget tests build the same filter by keys and mouse and
// compare what the dialog stores with it.

#include <QDate>
#include <QStringList>
#include <functional>
#include <vector>

#include "params/FilterEditing.h"
#include "params/ParamFields.h"

namespace orvel::test {

// The parameters, in order: consignee name (text, lower case), reference number (whole number),
// total customs value (calculator), declaration date (date), completed flag (check box),
// declaration type (list of described values), customs code (text).
inline const std::vector<int> kSampleParamIds = {399, 358, 447, 359, 360, 372, 390};

// Two declaration types for the list.
inline ParamQuery SampleTypeQuery() {
    return [](const QString&, const std::function<void(const QStringList&)>& row) {
        row({QStringLiteral("ИМ"), QStringLiteral("40"), QStringLiteral(" "), QString(),
             QStringLiteral("1")});
        row({QStringLiteral("ЭК"), QStringLiteral("10"), QString(), QString(),
             QStringLiteral("2")});
        return true;
    };
}

// The filter over the default conditions ("пустое значение" on every field):
//   И
//     получатель содержит %ромашка%
//     справочный номер в диапазоне 10 и 500
//     общая таможенная стоимость > 2000        (typed as 1000*2)
//     дата декларации = 05.03.2024
//     оформленная = True
//     тип декларации = ИМ 40
//     код таможни в списке 10005; 10210
//     ИЛИ
//       дата декларации В прошлом месяце
//       НЕ И
//         справочный номер непустое значение
inline void BuildSampleFilter(FilterEditorModel& editor) {
    FilterGroup& root = editor.root;
    const auto at = [&](int i) -> FilterCondition& { return root.children[size_t(i)].condition; };
    ApplyOperatorChoice(at(0), filter_op::Like);
    SetConditionValue(at(0), FilterValue::text(QStringLiteral("%ромашка%")));
    ApplyOperatorChoice(at(1), filter_op::Between);
    SetConditionValue(at(1),
                      FilterValue::list({FilterValue::integer(10), FilterValue::integer(500)}));
    ApplyOperatorChoice(at(2), filter_op::Greater);
    SetConditionValue(at(2), FilterValue::real(2000));
    SetConditionValue(at(3), FilterValue::date(QDate(2024, 3, 5)));
    SetConditionValue(at(4), FilterValue::boolean(true));
    SetConditionValue(at(5), FilterValue::integer(1));
    ApplyOperatorChoice(at(6), filter_op::InList);
    SetConditionValue(at(6), FilterValue::list({FilterValue::text(QStringLiteral("10005")),
                                                FilterValue::text(QStringLiteral("10210"))}));
    const TFilterItem* date = editor.fields->item(3);
    const TFilterItem* number = editor.fields->item(1);
    const FilterPath group = *AddGroupAt(root, {}, FilterJoin::Or, date);
    ApplyOperatorChoice(NodeAt(root, {7, 0})->condition, filter_op::LastMonth);
    const FilterPath inner = *AddGroupAt(root, group, FilterJoin::NotAnd, number);
    ApplyOperatorChoice(NodeAt(root, {7, 1, 0})->condition, op_choice::IsNotBlank);
    (void)inner;
}

}  // namespace orvel::test

namespace orvel::test {
// The parameter string of the sample filter (after the value checks).
inline const QString kSampleParamString = QStringLiteral(
    "/v///wAIAAAAAERYQUZNVAYJAAAAJfDu7OD46uAlAAAAAAsAAABGaWx0ZXJJdGVtMQYJJfDu7OD4\r\n"
    "6uAlAERYQUZNVAgIAAAAMTAg6CA1MDABAAAACwAAAEZpbHRlckl0ZW0yAQICAgoD9AEARFhBRk1U\r\n"
    "BAQAAAAyMDAwAgAAAAsAAABGaWx0ZXJJdGVtMwUAAAAAAAAA+glAAERYQUZNVAAKAAAAMDUuMDMu\r\n"
    "MjAyNAMAAAALAAAARmlsdGVySXRlbTQRAAAAAIAl5kAARFhBRk1UAAQAAABUcnVlBAAAAAsAAABG\r\n"
    "aWx0ZXJJdGVtNQkARFhBRk1UAAcAAADIzCA0MCAgBQAAAAsAAABGaWx0ZXJJdGVtNgIBAERYQUZN\r\n"
    "VAoMAAAAMTAwMDU7IDEwMjEwBgAAAAsAAABGaWx0ZXJJdGVtNwECAgYFMTAwMDUGBTEwMjEwAQEC\r\n"
    "AAAAAERYQUZNVBQAAAAAAwAAAAsAAABGaWx0ZXJJdGVtNAABAgEAAAAARFhBRk1UAQQAAABOVUxM\r\n"
    "AQAAAAsAAABGaWx0ZXJJdGVtMgA=");
}  // namespace orvel::test
