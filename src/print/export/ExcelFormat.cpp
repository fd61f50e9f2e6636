/*
 * Turns the report's display formats into Excel number format codes. ExcelNumberFormat returns a
 * picture without '%' unchanged. Otherwise it reads a printf-like placeholder (width digits, an
 * optional '.precision' and a type letter), maps the letter to a code, and wraps any text before
 * and after the placeholder in quotes. ExcelDateFormat keeps the date letters and only turns "nn"
 * minutes into "mm".
 */
#include "ExcelFormat.h"

namespace orvel::sheet {

namespace {

QString Quoted(const QString& literal) {
    if (literal.isEmpty())
        return {};
    QString s = literal;
    // Double quotes inside the literal are removed rather than escaped, so the wrapped text stays
    // a single quoted run.
    s.replace(QLatin1Char('"'), QString());
    return QLatin1Char('"') + s + QLatin1Char('"');
}

QString Decimals(int count) {
    return count > 0 ? QStringLiteral(".") + QString(count, QLatin1Char('0')) : QString();
}

}  // namespace

QString ExcelNumberFormat(const QString& displayFormat) {
    const QString f = displayFormat.trimmed();
    if (f.isEmpty())
        return {};
    const int percent = f.indexOf(QLatin1Char('%'));
    if (percent < 0)
        return f;  // a picture
    // Width digits are skipped and ignored: in "%10.3f", j passes over "10" and stops at '.'.
    int j = percent + 1;
    while (j < f.size() && f[j].isDigit())
        ++j;
    int precision = -1;
    if (j < f.size() && f[j] == QLatin1Char('.')) {
        const int from = ++j;
        while (j < f.size() && f[j].isDigit())
            ++j;
        // A dot with no digits gives precision 0, so "%.f" yields "0".
        precision = f.mid(from, j - from).toInt();
    }
    // A placeholder without a type letter yields an empty string, meaning General.
    if (j >= f.size())
        return {};
    QString code;
    switch (f[j].toLower().unicode()) {
        case 'd':
            code = QStringLiteral("0");
            break;
        case 'f':
            code = QStringLiteral("0") + Decimals(precision < 0 ? 2 : precision);
            break;
        case 'n':
        case 'm':
            code = QStringLiteral("#,##0") + Decimals(precision < 0 ? 2 : precision);
            break;
        case 'e':
            code = QStringLiteral("0") + Decimals(precision < 0 ? 2 : precision) +
                   QStringLiteral("E+00");
            break;
        default:
            code = QStringLiteral("General");
            break;
    }
    const QString before = f.left(percent), after = f.mid(j + 1);
    if (before.isEmpty() && after.isEmpty())
        return code == QStringLiteral("General") ? QString() : code;
    return Quoted(before) + code + Quoted(after);
}

QString ExcelDateFormat(const QString& displayFormat) {
    const QString f = displayFormat.trimmed();
    if (f.isEmpty())
        return QStringLiteral("DD.MM.YYYY");
    QString out = f;
    // Every "nn" pair, in either case, becomes "mm", so "hh:nn" becomes "hh:mm".
    out.replace(QStringLiteral("nn"), QStringLiteral("mm"), Qt::CaseInsensitive);
    return out;
}

}  // namespace orvel::sheet
