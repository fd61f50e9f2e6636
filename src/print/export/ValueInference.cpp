/*
 * Reads a typed value back from printed text. InferValue() resets the run to text and skips empty
 * or long texts. It then tries a number and, only if that fails, a date. Each parser writes the
 * run's type, value and format only when it succeeds.
 */
#include "ValueInference.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace orvel::sheet {

namespace {

// Ordinary, no-break and narrow no-break spaces all separate groups of thousands.
bool IsGroupBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QChar(0x00A0) || c == QChar(0x202F);
}

// "0", "0.00", "#,##0.0", ...: made once per shape, shared by every run of that shape.
const QString& NumberFormat(bool grouped, int decimals) {
    // A 2 by 16 table built on first use, indexed by grouped or not and by 0 to 15 decimals:
    // grouped with 2 decimals gives "#,##0.00".
    static const auto formats = [] {
        std::array<std::array<QString, 16>, 2> f;
        for (int g = 0; g < 2; ++g)
            for (int d = 0; d < 16; ++d)
                f[g][d] = (g ? QStringLiteral("#,##0") : QStringLiteral("0")) +
                          (d ? QLatin1Char('.') + QString(d, QLatin1Char('0')) : QString());
        return f;
    }();
    // Decimals outside 0..15 are clamped rather than refused.
    return formats[grouped ? 1 : 0][static_cast<size_t>(std::clamp(decimals, 0, 15))];
}

bool InferNumber(QStringView text, ExportRun& run) {
    // Digits gathered as "123.45" for the conversion; texts over 40 characters never get here.
    char buffer[48];
    int length = 0;
    qsizetype i = 0;
    const qsizetype n = text.size();
    bool negative = false;
    // A leading minus is read apart and applied after the conversion.
    if (i < n && text[i] == QLatin1Char('-')) {
        negative = true;
        ++i;
    }
    int digits = 0;
    int groupDigits = 0;  // digits since the last group blank
    bool grouped = false;
    // Example: "1 234" passes with groups of 1 and 3 digits. "12 34" fails at the end check
    // because its last group has 2 digits, and "1234 567" fails at the blank.
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9') {
            buffer[length++] = static_cast<char>(c);
            ++digits;
            ++groupDigits;
        } else if (IsGroupBlank(QChar(c))) {
            // The first group has 1-3 digits, the next ones exactly 3.
            if (groupDigits == 0 || groupDigits > 3 || (grouped && groupDigits != 3))
                return false;
            grouped = true;
            groupDigits = 0;
        } else {
            break;
        }
    }
    if (digits == 0 || (grouped && groupDigits != 3))
        return false;
    // A leading zero marks a code, so "007" stays text, while "0,5" passes because its integer
    // part is a single digit.
    if (digits > 1 && buffer[0] == '0')
        return false;
    int fraction = 0;
    // A comma or a point is the decimal separator and is written as a point for from_chars; a
    // separator with no digits after it, as in "5,", keeps the text.
    if (i < n && (text[i] == QLatin1Char(',') || text[i] == QLatin1Char('.'))) {
        buffer[length++] = '.';
        for (++i; i < n && text[i].unicode() >= u'0' && text[i].unicode() <= u'9'; ++i) {
            buffer[length++] = static_cast<char>(text[i].unicode());
            ++fraction;
        }
        if (fraction == 0)
            return false;
    }
    // Anything left after the digits, such as a unit, keeps the text; the 15-digit cap keeps the
    // value within the digits a double holds exactly.
    if (i != n || digits + fraction > 15)
        return false;
    // Example: "1234567890" stays text, but "1 234 567 890" and "1234567890,5" become numbers.
    if (!grouped && fraction == 0 && digits >= 10)
        return false;
    double value = 0;
    const auto [end, error] = std::from_chars(buffer, buffer + length, value);
    if (error != std::errc() || end != buffer + length)
        return false;
    run.type = RunValue::Number;
    run.number = negative ? -value : value;
    run.format = NumberFormat(grouped, fraction);
    return true;
}

// Two or four ASCII digits at `at`, or -1.
int Digits(QStringView t, qsizetype at, int count) {
    int v = 0;
    for (int k = 0; k < count; ++k) {
        const char16_t c = t[at + k].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

bool InferDate(QStringView text, ExportRun& run) {
    // "dd.mm.yyyy", "dd.mm.yyyy hh:mm", "dd.mm.yyyy hh:mm:ss"
    const qsizetype n = text.size();
    // Only three exact lengths are accepted, with the dots at fixed positions, so "1.2.2024" stays
    // text.
    if ((n != 10 && n != 16 && n != 19) || text[2] != QLatin1Char('.') ||
        text[5] != QLatin1Char('.'))
        return false;
    // QDate takes year, month and day; an impossible day such as 31.02.2024 makes the date
    // invalid, and the text stays text.
    const QDate d(Digits(text, 6, 4), Digits(text, 3, 2), Digits(text, 0, 2));
    if (!d.isValid())
        return false;
    static const QString kDate = QStringLiteral("dd.mm.yyyy");
    static const QString kMinutes = QStringLiteral("dd.mm.yyyy hh:nn");
    static const QString kSeconds = QStringLiteral("dd.mm.yyyy hh:nn:ss");
    QTime t(0, 0);
    const QString* format = &kDate;
    if (n > 10) {
        if (text[10] != QLatin1Char(' ') || text[13] != QLatin1Char(':') ||
            (n == 19 && text[16] != QLatin1Char(':')))
            return false;
        // QTime checks the hours and minutes, and the seconds when given, so "24:00" is refused.
        t = QTime(Digits(text, 11, 2), Digits(text, 14, 2), n == 19 ? Digits(text, 17, 2) : 0);
        if (!t.isValid())
            return false;
        format = n == 19 ? &kSeconds : &kMinutes;
    }
    // The serial day straight from the date: no date-time object (and no time zone) per run.
    run.type = RunValue::Date;
    run.date = QDateTime();
    run.number = ExcelDateSerial(d, t);
    run.format = *format;
    return true;
}

}  // namespace

void InferValue(QStringView text, ExportRun& run) {
    run.type = RunValue::Text;
    run.format.clear();
    // The 40-character cap bounds the work per run and keeps the digits inside the number parser's
    // buffer.
    if (text.isEmpty() || text.size() > 40)
        return;
    if (InferNumber(text, run))
        return;
    // A text that is neither a number nor a date keeps type Text and an empty format.
    InferDate(text, run);
}

}  // namespace orvel::sheet
