/*
 * Supplies the values of the computed print variables. OrvelFReportGetValue dispatches on the
 * variable name, and each handler reads the current row of the level-1 or level-2 data set through
 * Field, then converts it with TextToInt, AsInt or AsDouble. When a field or a convertible value
 * is missing, SheetCount, Places and PaymentTotal return without writing the slot, while GoodsName
 * keeps the parts it has already appended.
 */
#include "ComputedValues.h"

namespace orvel::print {

namespace {

// A field value of the current row; false when the set lacks the field.
bool Field(const DataSet* ds, const QString& name, QVariant* out) {
    if (!ds || ds->eof())
        return false;
    const int i = ds->fieldIndex(name);
    if (i < 0)
        return false;
    *out = ds->value(i);
    return true;
}

// A value read as text and converted: 0 when it is not a number.
int TextToInt(const QVariant& v) {
    bool ok = false;
    // " 12 " gives 12, while "1.5" or an empty text gives 0.
    const int n = v.toString().trimmed().toInt(&ok);
    return ok ? n : 0;
}

// A value read as an integer; false when it does not convert (an empty value reads as 0).
bool AsInt(const QVariant& v, int* out) {
    if (v.isNull()) {
        *out = 0;
        return true;
    }
    bool ok = false;
    // Converts through double and truncates: 3.7 gives 3, so a value stored as a real number still
    // reads.
    const double d = v.toDouble(&ok);
    if (!ok)
        return false;
    *out = int(d);
    return true;
}

bool AsDouble(const QVariant& v, double* out) {
    if (v.isNull()) {
        *out = 0;
        return true;
    }
    bool ok = false;
    *out = v.toDouble(&ok);
    return ok;
}

void SheetCount(const ComputedSources& s, QVariant& value) {
    QVariant v;
    if (!Field(s.master, QStringLiteral("numblanks"), &v))
        return;
    // Goes through TextToInt, so a missing number counts as 0 goods and gives one sheet.
    value = DeclarationSheets(TextToInt(v));
}

void Places(const ComputedSources& s, QVariant& value) {
    QVariant v;
    int n = 0;
    if (s.reportKind != 2) {
        if (Field(s.master, QStringLiteral("f31_places"), &v) && AsInt(v, &n))
            value = n;
        return;
    }
    if (!Field(s.detail, QStringLiteral("f31_places"), &v))
        return;
    // The goods table's places are read as text, so a non-number writes 0 instead of leaving the
    // slot unchanged.
    if (s.detailIsGoodsTable)
        value = TextToInt(v);
    else if (AsInt(v, &n))
        value = n;
}

void GoodsName(const ComputedSources& s, QVariant& value) {
    QVariant v;
    if (s.reportKind != 2) {
        if (Field(s.master, QStringLiteral("f31_1"), &v))
            value = v.toString().trimmed();
        return;
    }
    if (!s.detailIsGoodsTable) {
        if (Field(s.detail, QStringLiteral("f31_1"), &v))
            value = v.toString().trimmed();
        return;
    }
    // Each of the seven parts followed by one blank, appended to what the slot holds.
    for (int i = 1; i <= 7; ++i) {
        // A missing part stops the loop with the earlier parts already appended. Parts "A" and "B"
        // followed by five empty parts give "A B " plus five more blanks.
        if (!Field(s.detail, QStringLiteral("f31_%1").arg(i), &v))
            return;
        value = value.toString() + v.toString().trimmed() + QLatin1Char(' ');
    }
}

void PaymentTotal(const ComputedSources& s, const QString& name, QVariant& value) {
    const DataSet* row = s.reportKind == 2 ? s.detail : s.master;
    // "var47tax" gives "tax", which counts every type from 1 to 127; "var47vat" counts only type
    // 127, and "var47exsize" counts types 7 and 27.
    const QString ending = name.mid(5);
    const bool vat = ending == QLatin1String("vat");
    const bool excise = ending == QLatin1String("exsize");
    double total = 0;
    for (int i = 1; i <= 7; ++i) {
        QVariant typeValue;
        int type = 0;
        if (!Field(row, QStringLiteral("F47_%1_calctype").arg(i), &typeValue) ||
            !AsInt(typeValue, &type))
            return;
        // Types outside 1..127, such as an empty type read as 0, are skipped without reading the
        // amount.
        if (type < 1 || type > 127)
            continue;
        const bool counts = vat ? type == 127 : excise ? (type == 7 || type == 27) : true;
        if (!counts)
            continue;
        QVariant amountValue;
        double amount = 0;
        if (!Field(row, QStringLiteral("F47_%1_4").arg(i), &amountValue) ||
            !AsDouble(amountValue, &amount))
            return;
        total += amount;
    }
    value = total;
}

}  // namespace

int DeclarationSheets(int goodsCount) {
    // 0 or 1 goods give 1 sheet, 2 to 4 give 2, and 5 to 7 give 3; for 5 goods, 2 + (5 - 2) / 3 =
    // 3.
    return goodsCount <= 1 ? 1 : 2 + (goodsCount - 2) / 3;
}

void OrvelFReportGetValue(const ComputedSources& s, const QString& name, QVariant& value) {
    if (!s.master || !s.master->isOpen())
        return;
    // The first three names match in any case; the var47 prefix is case-sensitive.
    if (name.compare(QLatin1String("varnumblanks"), Qt::CaseInsensitive) == 0)
        SheetCount(s, value);
    else if (name.compare(QLatin1String("varf31places"), Qt::CaseInsensitive) == 0)
        Places(s, value);
    else if (name.compare(QLatin1String("varf31goodname"), Qt::CaseInsensitive) == 0)
        GoodsName(s, value);
    else if (name.startsWith(QLatin1String("var47")))
        PaymentTotal(s, name, value);
}

}  // namespace orvel::print
