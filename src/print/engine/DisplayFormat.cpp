/*
 * Turns values into display text: FormatValue picks a path by the format kind, sending numbers to
 * a general form, a %-style spec or a digit picture, dates through a translation of stored date
 * letters into Qt patterns, and booleans through a "false,true" text pair. Conversions use the
 * expression module's helpers, and any value a format cannot handle falls back to its plain text.
 * Dates and plain numbers share one day count starting on 30 December 1899.
 */
#include "DisplayFormat.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <cmath>

#include "print/engine/Expression.h"

namespace orvel::print {

QString FormatGeneral(double v, const QLocale& locale) {
    if (std::isnan(v) || std::isinf(v))
        return {};
    // Example: 1e-5 prints here as "1e-05"; the exponent loses its sign and leading zero and is
    // rebuilt as "1E-5", while 1e20 becomes "1E20".
    QString s = QString::number(v, 'g', 15);
    const int e = s.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        QString exp = s.mid(e + 1);
        const bool negative = exp.startsWith(QLatin1Char('-'));
        exp.remove(QLatin1Char('+')).remove(QLatin1Char('-'));
        while (exp.size() > 1 && exp.startsWith(QLatin1Char('0')))
            exp.remove(0, 1);
        s = s.left(e) + QLatin1Char('E') + (negative ? QStringLiteral("-") : QString()) + exp;
    }
    // The 'g' form always writes '.', which is swapped for the locale's separator; the result has
    // no group separators.
    return s.replace(QLatin1Char('.'), locale.decimalPoint());
}

namespace {

QString Fixed(double v, int decimals, bool groups, const QLocale& locale) {
    QLocale l = locale;
    // Copying the locale lets the group option change for this call only; the caller's locale
    // keeps its options.
    l.setNumberOptions(groups ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
    return l.toString(v, 'f', decimals);
}

constexpr int kMaxFieldChars = 255;

// Format-style "%[width][.prec]type" with the surrounding text kept.
QString PercentFormat(const QString& fmt, const QVariant& v, const QLocale& locale) {
    QString out;
    for (int i = 0; i < fmt.size(); ++i) {
        // A lone '%' as the last character is copied as text.
        if (fmt[i] != QLatin1Char('%') || i + 1 >= fmt.size()) {
            out += fmt[i];
            continue;
        }
        if (fmt[i + 1] == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        int j = i + 1;
        int width = -1, prec = -1;
        QString num;
        while (j < fmt.size() && fmt[j].isDigit())
            num += fmt[j++];
        // A stored format is outside input: a width or precision of millions would ask for
        // gigabytes, so both are held to what a printed cell can show.
        if (!num.isEmpty())
            width = std::min(num.toInt(), kMaxFieldChars);
        if (j < fmt.size() && fmt[j] == QLatin1Char('.')) {
            ++j;
            num.clear();
            while (j < fmt.size() && fmt[j].isDigit())
                num += fmt[j++];
            prec = num.isEmpty() ? 0 : std::min(num.toInt(), kMaxFieldChars);
        }
        // A spec cut off before its type letter ends the output at that point, dropping the spec.
        if (j >= fmt.size())
            break;
        const QChar type = fmt[j].toLower();
        // 'd' rounds to the nearest whole number; 'f', 'n' and 'm' default to two decimals and 'e'
        // to fifteen; 'n' and 'm' add group separators; any other letter prints in the general
        // form.
        const double d = ToNumber(v);
        QString piece;
        switch (type.unicode()) {
            case 'd':
                piece = QString::number(std::llround(d));
                break;
            case 'f':
                piece = Fixed(d, prec < 0 ? 2 : prec, false, locale);
                break;
            case 'n':
            case 'm':
                piece = Fixed(d, prec < 0 ? 2 : prec, true, locale);
                break;
            case 'e':
                piece = QString::number(d, 'E', prec < 0 ? 15 : prec)
                            .replace(QLatin1Char('.'), locale.decimalPoint());
                break;
            case 's':
                piece = ValueToText(v, locale);
                break;
            default:  // 'g'
                piece = FormatGeneral(d, locale);
                break;
        }
        // Example: "%8.2f" with 3.14159 reads width 8 and precision 2, formats "3.14" and pads it
        // on the left to "    3.14"; a piece already as wide as the width is left as it is.
        if (width > piece.size())
            piece = QString(width - piece.size(), QLatin1Char(' ')) + piece;
        out += piece;
        i = j;
    }
    return out;
}

// Pictures such as "0.00" or "#,##0.00".
QString PictureFormat(const QString& fmt, double d, const QLocale& locale) {
    const int dot = fmt.indexOf(QLatin1Char('.'));
    int decimals = 0;
    // Decimals count the '0' and '#' characters straight after the dot: "#,##0.00" gives 2
    // decimals with group separators, "0" gives none; a comma anywhere turns grouping on.
    if (dot >= 0)
        for (int i = dot + 1; i < fmt.size() && (fmt[i] == '0' || fmt[i] == '#'); ++i)
            ++decimals;
    return Fixed(d, decimals, fmt.contains(QLatin1Char(',')), locale);
}

QDateTime ToDateTime(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::QDate:
            return QDateTime(v.toDate(), QTime(0, 0));
        case QMetaType::QDateTime:
            return v.toDateTime();
        case QMetaType::QTime:
            // A bare time sits on the day-count origin, so it converts like a number below 1.
            return QDateTime(QDate(1899, 12, 30), v.toTime());
        case QMetaType::QString: {
            QDateTime dt = QDateTime::fromString(v.toString(), Qt::ISODate);
            // Text is tried as ISO first, then as day.month.year; text matching neither gives an
            // invalid value, and FormatValue then prints it unformatted.
            if (!dt.isValid())
                dt = QDateTime(QDate::fromString(v.toString(), QStringLiteral("dd.MM.yyyy")),
                               QTime(0, 0));
            return dt;
        }
        default:
            if (IsNumeric(v)) {  // days since 30.12.1899
                const double d = v.toDouble();
                // Whole days and the fraction are split: 1.5 becomes 31 December 1899 plus
                // 43,200,000 ms, that is 12:00.
                return QDateTime(QDate(1899, 12, 30).addDays(qint64(std::floor(d))), QTime(0, 0))
                    .addMSecs(qint64((d - std::floor(d)) * 86400000.0));
            }
            return {};
    }
}

}  // namespace

QString DateLettersToQt(const QString& f) {
    QString out;
    bool afterHour = false;
    for (int i = 0; i < f.size();) {
        const QChar c = f[i].toLower();
        int n = 1;
        // Letters are read in runs of the same letter, ignoring case, and each run maps as a
        // whole.
        while (i + n < f.size() && f[i + n].toLower() == c)
            ++n;
        switch (c.unicode()) {
            case 'd':
                out += QString(qMin(n, 4), QLatin1Char('d'));
                break;
            case 'm':
                // "mm" right after an hour means minutes, as in the stored formats.
                out += (afterHour && n <= 2) ? QString(n, QLatin1Char('m'))
                                             : QString(qMin(n, 4), QLatin1Char('M'));
                afterHour = false;
                break;
            case 'y':
                // One or two y's give a two-digit year, three or more the full year.
                out += n <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
                break;
            case 'h':
                out += QString(qMin(n, 2), QLatin1Char('H'));
                afterHour = true;
                break;
            case 'n':
                // 'n' is the stored letter for minutes, so a run of n's becomes Qt's lower-case m.
                out += QString(qMin(n, 2), QLatin1Char('m'));
                break;
            case 's':
                out += QString(qMin(n, 2), QLatin1Char('s'));
                break;
            case 'z':
                out += QString(qMin(n, 3), QLatin1Char('z'));
                break;
            default:
                // Other letters are quoted so Qt prints them as they are instead of reading them
                // as pattern letters; other characters pass through.
                if (c.isLetter())
                    out += QLatin1Char('\'') + f.mid(i, n) + QLatin1Char('\'');
                else
                    out += f.mid(i, n);
                break;
        }
        // The hour flag survives ':' and other non-letters, so in "hh:mm" the m's read as minutes
        // while in "dd.mm.yyyy" they read as month; any other letter clears it.
        if (c != QLatin1Char('h') && c != QLatin1Char(':') && c != QLatin1Char('m'))
            afterHour = afterHour && !c.isLetter();
        i += n;
    }
    return out;
}

bool IsZeroValue(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return true;
    switch (v.typeId()) {
        case QMetaType::QDate:
            // The day-count origin 30.12.1899 counts as an empty date.
            return !v.toDate().isValid() || v.toDate() == QDate(1899, 12, 30);
        case QMetaType::QDateTime:
            return !v.toDateTime().isValid() ||
                   v.toDateTime() == QDateTime(QDate(1899, 12, 30), {});
        case QMetaType::QString: {
            bool ok = false;
            const double d = ToNumber(v, &ok);
            // A blank text is not a zero; "0" or " 0,0 " is, and text that reads as no number is
            // not.
            return ok && d == 0 && !v.toString().trimmed().isEmpty();
        }
        default:
            return IsNumeric(v) && v.toDouble() == 0;
    }
}

QString FormatValue(const QVariant& v, const DisplayFormat& format, const QLocale& locale) {
    if (!v.isValid() || v.isNull())
        return {};
    switch (format.kind) {
        case FormatKind::Numeric: {
            bool ok = false;
            const double d = ToNumber(v, &ok);
            if (!ok)
                return ValueToText(v, locale);
            if (format.format.isEmpty())
                return FormatGeneral(d, locale);
            // Any '%' makes the whole text a %-style format; otherwise it is read as a picture.
            if (format.format.contains(QLatin1Char('%')))
                return PercentFormat(format.format, v, locale);
            return PictureFormat(format.format, d, locale);
        }
        case FormatKind::DateTime: {
            const QDateTime dt = ToDateTime(v);
            if (!dt.isValid())
                return ValueToText(v, locale);
            if (format.format.isEmpty())
                return ValueToText(v, locale);
            return locale.toString(dt, DateLettersToQt(format.format));
        }
        case FormatKind::Boolean: {
            const int comma = format.format.indexOf(QLatin1Char(','));
            if (comma < 0)
                return ValueToText(v, locale);
            // Example: format "No,Yes" prints "Yes" for a true value and "No" for a false one;
            // only the first comma splits.
            return ToBool(v) ? format.format.mid(comma + 1) : format.format.left(comma);
        }
        default:
            return ValueToText(v, locale);
    }
}

}  // namespace orvel::print
