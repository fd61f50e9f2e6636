/*
 * Strips forbidden and control characters, trims the rest and cuts it to 31 characters, then
 * appends a numbered suffix while the name is taken.
 */
#include "SheetNames.h"

namespace orvel::sheet {

QString UniqueSheetName(const QString& wanted, const QStringList& taken) {
    QString base;
    for (const QChar c : wanted)
        if (!QStringLiteral("[]:*?/\\").contains(c) && c.unicode() >= 0x20)
            base += c;
    base = base.trimmed().left(31);
    if (base.isEmpty())
        base = QStringLiteral("Лист%1").arg(taken.size() + 1);
    QString name = base;
    // The base is shortened to make room for the suffix: a 31-character name that is already taken
    // becomes its first 27 characters plus " (2)".
    for (int n = 2; taken.contains(name, Qt::CaseInsensitive); ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        name = base.left(31 - suffix.size()) + suffix;
    }
    return name;
}

}  // namespace orvel::sheet
