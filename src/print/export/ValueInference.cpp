#include "ValueInference.h"

#include <QRegularExpression>

namespace orvel::sheet {

namespace {

bool IsGroupBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QChar(0x00A0) || c == QChar(0x202F);
}

bool InferNumber(QStringView text, ExportRun& run) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    bool negative = false;
    if (i < n && text[i] == QLatin1Char('-')) {
        negative = true;
        ++i;
    }
    QString digits;
    int groupDigits = 0;  // digits since the last group blank
    bool grouped = false;
    bool firstGroup = true;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c.isDigit() && c.unicode() < 128) {
            digits += c;
            ++groupDigits;
        } else if (IsGroupBlank(c)) {
            // The first group has 1-3 digits, the next ones exactly 3.
            if (groupDigits == 0 || groupDigits > 3 || (!firstGroup && groupDigits != 3))
                return false;
            grouped = true;
            firstGroup = false;
            groupDigits = 0;
        } else {
            break;
        }
    }
    if (digits.isEmpty() || (grouped && groupDigits != 3))
        return false;
    if (digits.size() > 1 && digits[0] == QLatin1Char('0'))
        return false;
    QString fraction;
    if (i < n && (text[i] == QLatin1Char(',') || text[i] == QLatin1Char('.'))) {
        for (++i; i < n && text[i].isDigit() && text[i].unicode() < 128; ++i)
            fraction += text[i];
        if (fraction.isEmpty())
            return false;
    }
    if (i != n)
        return false;
    if (digits.size() + fraction.size() > 15)
        return false;
    if (!grouped && fraction.isEmpty() && digits.size() >= 10)
        return false;
    bool ok = false;
    const double value =
        (digits + (fraction.isEmpty() ? QString() : QLatin1Char('.') + fraction)).toDouble(&ok);
    if (!ok)
        return false;
    run.type = RunValue::Number;
    run.number = negative ? -value : value;
    QString format = grouped ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (!fraction.isEmpty())
        format += QLatin1Char('.') + QString(fraction.size(), QLatin1Char('0'));
    run.format = format;
    return true;
}

bool InferDate(QStringView text, ExportRun& run) {
    if (text.size() < 10 || text[2] != QLatin1Char('.') || text[5] != QLatin1Char('.'))
        return false;
    static const QRegularExpression date(
        QStringLiteral(R"(^(\d{2})\.(\d{2})\.(\d{4})(?: (\d{2}):(\d{2})(?::(\d{2}))?)?$)"));
    const QRegularExpressionMatch m = date.match(text.toString());
    if (!m.hasMatch())
        return false;
    const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid())
        return false;
    QTime t(0, 0);
    QString format = QStringLiteral("dd.mm.yyyy");
    if (m.hasCaptured(4)) {
        t = QTime(m.captured(4).toInt(), m.captured(5).toInt(),
                  m.hasCaptured(6) ? m.captured(6).toInt() : 0);
        if (!t.isValid())
            return false;
        format += m.hasCaptured(6) ? QStringLiteral(" hh:nn:ss") : QStringLiteral(" hh:nn");
    }
    run.type = RunValue::Date;
    run.date = QDateTime(d, t);
    run.format = format;
    return true;
}

}  // namespace

void InferValue(QStringView text, ExportRun& run) {
    run.type = RunValue::Text;
    run.format.clear();
    if (text.isEmpty() || text.size() > 40)
        return;
    if (InferNumber(text, run))
        return;
    InferDate(text, run);
}

}  // namespace orvel::sheet
