/*
 * Supplies an eight-column data set whose values are all computed from the current row number, so
 * any row count costs no memory for the data itself. The cursor is a plain int: first resets it,
 * next advances it, and eof holds once it reaches the count given to the constructor, so a count
 * of zero yields no rows at all. value switches on the index that fieldIndex returns for a column
 * name. The free functions are also called directly by the bare spreadsheet loop, which must stay
 * in step with value.
 */
#pragma once

// The rows of the one-level benchmark report (eight columns), made from their number so the data
// itself costs no memory. The engine and export benchmarks print them; the bare spreadsheet loop
// writes the same values straight from the functions.

#include <QDate>
#include <QString>
#include <QStringList>

#include "print/engine/DataSet.h"

namespace orvel::bench {

inline const QString kSenders[5] = {
    QStringLiteral("ООО «Балтийская торговая компания»"), QStringLiteral("АО Северный порт"),
    QStringLiteral("Kestrin Logistics GmbH"), QStringLiteral("ИП Смирнов А. В."),
    QStringLiteral("ЗАО «Транзит-Сервис»")};
inline const QString kCountries[4] = {QStringLiteral("Германия"), QStringLiteral("Китай"),
                                      QStringLiteral("Италия"), QStringLiteral("Турция")};

// The middle part runs from 100000 to 999999 and the last is i mod 9999 padded to seven digits, so
// i = 12345 gives …/112345/0002346.
inline QString Number(int i) {
    return QStringLiteral("10130010/%1/%2")
        .arg(100000 + i % 900000)
        .arg(i % 9999, 7, 10, QChar('0'));
}
inline QDate DateOf(int i) {
    // Dates repeat every 365 rows, starting on the first day of 2023.
    return QDate(2023, 1, 1).addDays(i % 365);
}
inline QString Code(int i) {
    // As % binds tighter than +, the product is reduced modulo 99999999 before the base is added,
    // so i = 1 gives 8400007919.
    return QString::number(8400000000LL + i * 7919LL % 99999999LL);
}
inline double Weight(int i) {
    return 10.5 + (i % 1000) * 0.25;
}
inline double Amount(int i) {
    return 1000.0 + (i % 5000) * 13.37;
}

class GeneratedRows : public print::DataSet {
public:
    explicit GeneratedRows(int rows) : rows_(rows) {}
    void first() override { pos_ = 0; }
    void next() override { ++pos_; }
    bool eof() const override { return pos_ >= rows_; }
    // An unknown name gives -1, as QStringList::indexOf does. A name's position in this list is
    // the index that value switches on.
    int fieldIndex(const QString& f) const override {
        static const QStringList names{"declid",  "num",  "datedecl", "sender",
                                       "country", "code", "weight",   "amount"};
        return int(names.indexOf(f));
    }
    QVariant value(int f) const override {
        const int i = pos_;
        switch (f) {
            case 0:
                // declid counts from 1, while the cursor and recordNo count from 0.
                return i + 1;
            case 1:
                return Number(i);
            case 2:
                return DateOf(i);
            case 3:
                // Senders cycle every 5 rows and countries every 4, so a sender–country pair
                // repeats every 20 rows.
                return kSenders[i % 5];
            case 4:
                return kCountries[i % 4];
            case 5:
                return Code(i);
            case 6:
                return Weight(i);
            case 7:
                return Amount(i);
            default:
                return {};
        }
    }
    int recordNo() const override { return pos_; }

private:
    int rows_;
    int pos_ = 0;
};

}  // namespace orvel::bench
