/*
 * Writes a demo SQLite database of customs declarations generated from a seed. WriteDemoDatabase
 * creates a temporary file, applies the embedded schema, lets a Generator insert every row in one
 * transaction, then adds indexes and renames the file over the target. The Generator draws each
 * value from one splitmix64 stream, so the same seed and the same order of draws give the same
 * rows. For each declaration it writes the goods lines first, summing their values and packages,
 * then the decl row from those totals, then documents, payments, participants, transport and
 * containers. Insert binds values left to right and rejects a row with the wrong count.
 */
#include "DemoDatabase.h"

#include <sqlite3.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "DemoTables.h"
#include "data/store/DeclarationStore.h"

namespace orvel {

namespace {

using namespace demo;

// splitmix64: small, fast and the same on every platform and compiler (the standard library's
// distributions are not), so a seed always gives the same database.
class Rng {
public:
    // The whole state is one 64-bit counter, so two generators with the same seed give the same
    // sequence.
    explicit Rng(quint64 seed) : s_(seed) {}
    quint64 next() {
        quint64 z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // The top 53 bits scaled by 2^-53 give a value in [0, 1), never 1.
    double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    // Both ends are included: range(1, 3) takes next() % 3 and yields 1, 2 or 3.
    int range(int lo, int hi) { return lo + int(next() % quint64(hi - lo + 1)); }  // inclusive
    bool chance(double p) { return uniform() < p; }
    template <class T>
    const T& pick(const T* items, int count) {
        // count must be positive; the element is returned by reference, so it lives as long as the
        // array.
        return items[next() % quint64(count)];
    }

private:
    quint64 s_;
};

double Round2(double v) {
    return std::round(v * 100.0) / 100.0;
}

std::string Format(const char* fmt, auto... args) {
    char buf[256];
    // Output longer than the 256-byte buffer is cut to 255 bytes, and a formatting error gives an
    // empty string.
    const int n = std::snprintf(buf, sizeof buf, fmt, args...);
    return std::string(buf, size_t(n < 0 ? 0 : std::min(n, int(sizeof buf) - 1)));
}

std::string IsoDate(const QDate& d) {
    return Format("%04d-%02d-%02d", d.year(), d.month(), d.day());
}

// A long name or address goes into two columns of about 35 characters each, split at a blank
// (the form has two lines); a short one leaves the second column empty or null.
struct TwoLines {
    std::string first;
    std::string second;
};

// Lengths count UTF-16 units, so a Cyrillic letter counts as one. A text of 35 or fewer units is
// kept whole, with an empty second part.
TwoLines SplitTwo(const char* text) {
    const QString t = QString::fromUtf8(text);
    if (t.size() <= 35)
        return {text, {}};
    // The last blank at or before position 35 ends the first line; when there is none, or it is at
    // position 0, the text is cut at 35. The second line drops the blank and any surrounding
    // spaces.
    int cut = t.lastIndexOf(QLatin1Char(' '), 35);
    if (cut <= 0)
        cut = 35;
    return {t.left(cut).toStdString(), t.mid(cut).trimmed().toStdString()};
}

struct Party {
    TwoLines name;
    TwoLines address;
};

// One Party per company, in table order, so a party index matches the company index.
std::vector<Party> Parties(const Company* companies, int count) {
    std::vector<Party> out;
    for (int i = 0; i < count; ++i)
        out.push_back({SplitTwo(companies[i].name), SplitTwo(companies[i].address)});
    return out;
}

// A prepared INSERT that binds its values left to right.
class Insert {
public:
    // An INSERT of a whole row: as many values as the table has columns.
    Insert(sqlite3* db, const char* table) {
        std::string sql = std::string("SELECT count(*) FROM pragma_table_info('") + table + "')";
        sqlite3_stmt* q = nullptr;
        int columns = 0;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &q, nullptr) == SQLITE_OK &&
            sqlite3_step(q) == SQLITE_ROW)
            columns = sqlite3_column_int(q, 0);
        // Finalizing happens even when prepare failed. A missing or empty table leaves columns at
        // 0 and the Insert not ok.
        sqlite3_finalize(q);
        sql = std::string("INSERT INTO ") + table + " VALUES (";
        for (int i = 0; i < columns; ++i)
            sql += i ? ",?" : "?";
        sql += ")";
        columns_ = columns;
        ok_ = columns > 0 && sqlite3_prepare_v2(db, sql.c_str(), -1, &s_, nullptr) == SQLITE_OK;
    }
    ~Insert() { sqlite3_finalize(s_); }
    bool ok() const { return ok_; }
    Insert& text(const std::string& v) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so a temporary string may be passed.
        sqlite3_bind_text(s_, ++i_, v.data(), int(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Insert& text(const char* v) {
        // SQLITE_STATIC makes SQLite keep the pointer without copying, so the text must stay alive
        // until the statement runs or is rebound.
        sqlite3_bind_text(s_, ++i_, v, -1, SQLITE_STATIC);
        return *this;
    }
    Insert& textOrNull(const std::string& v, bool null) { return null ? this->null() : text(v); }
    Insert& integer(qint64 v) {
        sqlite3_bind_int64(s_, ++i_, v);
        return *this;
    }
    Insert& real(double v) {
        sqlite3_bind_double(s_, ++i_, v);
        return *this;
    }
    Insert& null() {
        sqlite3_bind_null(s_, ++i_);
        return *this;
    }
    bool run() {
        if (i_ != columns_) {  // a row must bind every column, in order
            // A row with the wrong count is not written and marks the Insert not ok for good.
            sqlite3_reset(s_);
            i_ = 0;
            ok_ = false;
            return false;
        }
        // The statement is reset after every step so it can take the next row; any result other
        // than SQLITE_DONE also marks it not ok.
        const int rc = sqlite3_step(s_);
        sqlite3_reset(s_);
        i_ = 0;
        if (rc != SQLITE_DONE)
            ok_ = false;
        return rc == SQLITE_DONE;
    }

private:
    sqlite3_stmt* s_ = nullptr;
    // The number of values bound to the current row, which is also the index of the last one,
    // since parameters count from 1.
    int i_ = 0;
    int columns_ = 0;
    bool ok_ = false;
};

QString ResourceText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

bool Exec(sqlite3* db, const QString& sql, QString* error) {
    char* err = nullptr;
    // sqlite3_exec runs every statement of the text in turn, so a whole schema script goes in one
    // call.
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err) == SQLITE_OK)
        return true;
    *error = QString::fromUtf8(err ? err : sqlite3_errmsg(db));
    sqlite3_free(err);
    return false;
}

// Exchange rates that drift with the date, in roubles.
double Rate(const char* currency, int dayIndex) {
    // The drift stays within plus or minus 10 percent: at most 0.08 plus 0.02.
    const double wave = std::sin(dayIndex / 97.0) * 0.08 + std::sin(dayIndex / 23.0) * 0.02;
    const std::string c = currency;
    if (c == "USD")
        return Round2(88.0 * (1 + wave) * 10000) / 10000;
    if (c == "EUR")
        return Round2(96.0 * (1 + wave) * 10000) / 10000;
    if (c == "CNY")
        return Round2(12.2 * (1 + wave) * 10000) / 10000;
    return 1.0;
}

// The customs fee of a declaration by its customs value.
double CustomsFee(double value) {
    // The fee rises in steps with the value: 300000 falls in the second step and gives 1550.
    if (value <= 200000)
        return 775;
    if (value <= 450000)
        return 1550;
    if (value <= 1200000)
        return 3100;
    if (value <= 2700000)
        return 8530;
    if (value <= 4200000)
        return 12000;
    if (value <= 5500000)
        return 15500;
    if (value <= 10000000)
        return 20000;
    return 30000;
}

// Inserts the rows of all declarations through one Insert per table and one random stream. The
// order of every rng_ call is part of the output, so moving or adding a draw changes all later
// rows of a seed.
class Generator {
public:
    // The Insert members are prepared here, against tables the schema must already have created;
    // serials_ starts at zero for each post.
    Generator(sqlite3* db, const DemoOptions& o)
        : db_(db),
          o_(o),
          rng_(o.seed),
          russian_(Parties(kRussianCompanies, kRussianCompanyCount)),
          foreign_(Parties(kForeignCompanies, kForeignCompanyCount)),
          carriers_(Parties(kCarriers, kCarrierCount)),
          decl_(db, "decl"),
          goods_(db, "goods"),
          f44_(db, "f44"),
          fb_(db, "fb"),
          f2_(db, "f2"),
          f1821_(db, "f1821"),
          atz_(db, "atzpage"),
          invoice_(db, "invoice"),
          serials_(kPostCount, 0) {}

    // False when any table's INSERT could not be prepared; WriteDemoDatabase checks this before
    // run().
    bool prepared() const {
        return decl_.ok() && goods_.ok() && f44_.ok() && fb_.ok() && f2_.ok() && f1821_.ok() &&
               atz_.ok() && invoice_.ok();
    }

    bool run(QString* error) {
        const int n = std::max(0, o_.declarations);
        for (int i = 0; i < n; ++i) {
            // The first failing declaration stops the run. Its rows already inserted stay in the
            // open transaction, which the caller then leaves uncommitted.
            if (!declaration(i, n)) {
                *error = QString::fromUtf8(sqlite3_errmsg(db_));
                return false;
            }
        }
        return true;
    }

    qint64 goodsLines() const { return goodsLines_; }

private:
    const DeclType& declType() {
        // A weighted draw: each type is chosen in proportion to its weight. With weights 3 and 1,
        // r in 0..2 picks the first type and r = 3 the second.
        int total = 0;
        for (int i = 0; i < kDeclTypeCount; ++i)
            total += kDeclTypes[i].weight;
        int r = rng_.range(0, total - 1);
        for (int i = 0; i < kDeclTypeCount; ++i) {
            if (r < kDeclTypes[i].weight)
                return kDeclTypes[i];
            r -= kDeclTypes[i].weight;
        }
        return kDeclTypes[0];
    }

    // About ten lines on average, from 1 to 30.
    int goodsCount() {
        const double u = rng_.uniform();
        // An exponential draw with a mean near 9.5; u*0.999 keeps the logarithm finite. With u =
        // 0.5 the count is 1 + int(6.58) = 7, and the largest draws exceed 30 and are capped.
        const int n = 1 + int(-std::log(1.0 - u * 0.999) * 9.5);
        return std::min(30, n);
    }

    std::string person() {
        return rng_.chance(0.5) ? rng_.pick(kMaleNames, kMaleNameCount)
                                : rng_.pick(kFemaleNames, kFemaleNameCount);
    }

    std::string vehicle() {
        static const char* letters[] = {"А", "В", "Е", "К", "М", "Н", "О", "Р", "С", "Т", "У", "Х"};
        auto l = [&] { return std::string(rng_.pick(letters, 12)); };
        return l() + Format("%03d", rng_.range(1, 999)) + l() + l() +
               Format("%d", rng_.range(10, 199)) + "/" + l() + l() +
               Format("%04d", rng_.range(1, 9999)) + Format("%d", rng_.range(10, 199));
    }

    bool declaration(int index, int total) {
        const qint64 declid = index + 1;
        // Three years of declarations, the newest last.
        const int dayIndex = total > 1 ? int(qint64(index) * 1095 / total) : 0;
        // dayIndex spreads the declarations evenly over 1095 days: with 1000 declarations, index
        // 499 lands on day 546. A single declaration gets day 0.
        const QDate date = QDate(2022, 1, 10).addDays(dayIndex);
        const DeclType& type = declType();
        // Every type whose part1 is not "ЭК" counts as an import, which swaps sender and consignee
        // below and sets the dispatch and destination countries.
        const bool import = std::string(type.part1) != "ЭК";
        const int post = rng_.range(0, kPostCount - 1);
        const int serial = ++serials_[post];
        const Country& country = rng_.pick(kCountries, kCountryCount);
        const Party& foreign = foreign_[rng_.next() % foreign_.size()];
        const Party& local = russian_[rng_.next() % russian_.size()];
        // Seventy percent of declarants are the local party; the rest are drawn again and may
        // still be the same company.
        const Party& declarant = rng_.chance(0.7) ? local : russian_[rng_.next() % russian_.size()];
        const Party& carrier = carriers_[rng_.next() % carriers_.size()];
        const Party& sender = import ? foreign : local;
        const Party& consignee = import ? local : foreign;
        const char* currency = country.currency;
        const double rate = Rate(currency, dayIndex);
        const bool container = rng_.chance(0.35);
        const bool hasInvoice = rng_.chance(0.5);
        const int lines = goodsCount();

        double customsValue = 0, invoiceValue = 0;
        qint64 places = 0;
        // The goods lines go in before the decl row because the decl row carries their totals:
        // value, line count and packages.
        for (int line = 1; line <= lines; ++line) {
            if (!goodsLine(declid, line, date, rate, country, import, hasInvoice, &customsValue,
                           &invoiceValue, &places))
                return false;
        }
        goodsLines_ += lines;

        const std::string f7_2 =
            Format("%02d%02d%02d", date.day(), date.month(), date.year() % 100);
        // One draw decides the flag, so the three outcomes cost a single value of the stream.
        const double elcopyDraw = rng_.uniform();
        // The decl binds must follow the decl table's column order exactly; run() checks only the
        // count, not the order.
        decl_.integer(declid)
            .integer(type.typeId)
            .text(type.part1)
            .text(type.part2)
            .text(type.part3)
            .text(type.part4);
        if (elcopyDraw < 0.7)
            decl_.integer(1);
        else if (elcopyDraw < 0.9)
            decl_.integer(0);
        else
            decl_.null();  // never marked either way: counts as not completed
        decl_.text(IsoDate(date))
            .integer(serial)
            .text(kPosts[post].code)
            .text(f7_2)
            .text(Format("%07d", serial));
        // Each party fills four columns: two for the name, two for the address.
        party(decl_, sender);
        decl_.integer(lines).integer(places);
        party(decl_, consignee);
        party(decl_, declarant);
        // Imports take the country's code for dispatch and "643" for destination; exports take the
        // reverse.
        const char* dispatch = import ? country.numeric : "643";
        const char* destination = import ? "643" : country.numeric;
        decl_.real(Round2(customsValue))
            .text(dispatch)
            .text(rng_.chance(0.9) ? country.numeric : "000")
            .text(destination);
        // Only container shipments can go by sea. Sea transport uses a vessel name and the
        // country's codes, the rest a vehicle plate and "RUS".
        const bool sea = container && rng_.chance(0.6);
        const std::string transport = sea ? rng_.pick(kVessels, kVesselCount) : vehicle();
        decl_.text(transport)
            .text(sea ? country.alpha3 : "RUS")
            .integer(container ? 1 : 0)
            .text(rng_.pick(kDeliveryTerms, kDeliveryTermCount));
        if (rng_.chance(0.3))
            decl_.text(IsoDate(date.addDays(-rng_.range(5, 60))));
        else
            decl_.null();
        decl_.text(country.city).text(transport).text(sea ? country.alpha3 : "RUS");
        decl_.real(Rate("EUR", dayIndex))
            .text(currency)
            .real(Round2(invoiceValue))
            .real(rate)
            .text(rng_.chance(0.9) ? "010" : "020")
            .text(sea ? "10" : "30")
            .text(sea ? "10" : "30")
            .text(kPosts[(post + 3) % kPostCount].code);
        if (rng_.chance(0.6))
            decl_.text(
                Format("10%03d/%s/%07d", rng_.range(1, 720), f7_2.c_str(), rng_.range(1, 99999)));
        else
            decl_.null();
        party(decl_, carrier);
        decl_.textOrNull(person(), rng_.chance(0.03));
        if (!decl_.run())
            return false;

        // The decl row is inserted before the rows that refer to it by declid.
        return documentsAndPayments(declid, date, lines, customsValue, container, sea, country,
                                    foreign, transport);
    }

    // An empty second name or address line is stored as empty text or as null, half each, so both
    // forms occur.
    void party(Insert& ins, const Party& p) {
        ins.text(p.name.first);
        if (p.name.second.empty())
            ins.textOrNull(std::string(), rng_.chance(0.5));
        else
            ins.text(p.name.second);
        ins.text(p.address.first);
        if (p.address.second.empty())
            ins.textOrNull(std::string(), rng_.chance(0.5));
        else
            ins.text(p.address.second);
    }

    // Inserts one goods line with its documents and invoice positions, and adds its customs value,
    // invoice value and packages to the declaration's totals.
    bool goodsLine(qint64 declid, int line, const QDate& date, double rate, const Country& country,
                   bool import, bool hasInvoice, double* customsTotal, double* invoiceTotal,
                   qint64* placesTotal) {
        const Commodity& c = rng_.pick(kCommodities, kCommodityCount);
        const char* brand = rng_.pick(kBrands, kBrandCount);
        const int model = rng_.range(100, 9999);
        // exp(u*7) spans 1 to about 1096; u = 0.5 gives 33.
        const double quantity = std::max(1, int(std::exp(rng_.uniform() * 7.0)));
        const double net = Round2(quantity * c.kgPerUnit * (0.9 + rng_.uniform() * 0.2));
        const double gross = Round2(net * (1.03 + rng_.uniform() * 0.1));
        const double invoice = Round2(quantity * c.pricePerUnit * (0.8 + rng_.uniform() * 0.4));
        // The customs value is the invoice value at the day's rate, raised by up to 5 percent.
        const double customs = Round2(invoice * rate * (1.0 + rng_.uniform() * 0.05));
        // Packages hold about 50 kg each and at least one unit: at 2 kg a unit, 33 units make
        // int(33/25) = 1 package; at 100 kg a unit, 33 packages.
        const int places = std::max(1, int(quantity / std::max(1.0, 50.0 / c.kgPerUnit)));
        *customsTotal += customs;
        *invoiceTotal += invoice;
        *placesTotal += places;

        goods_.integer(declid).integer(line).text(c.name).text(c.detail);
        goods_.text(Format("ПРОИЗВОДИТЕЛЬ: %s",
                           kForeignCompanies[rng_.next() % kForeignCompanyCount].name));
        goods_.text(rng_.chance(0.8) ? Format("ТОВАРНЫЙ ЗНАК: %s", brand)
                                     : std::string("ТОВАРНЫЙ ЗНАК: ОТСУТСТВУЕТ"));
        goods_.textOrNull(Format("МАРКА: %s", brand), rng_.chance(0.2));
        goods_.textOrNull(Format("МОДЕЛЬ: %s-%d", brand, model), rng_.chance(0.3));
        if (rng_.chance(0.4))
            goods_.text(Format("АРТИКУЛ: %d%04d", model, rng_.range(0, 9999)));
        else if (rng_.chance(0.5))
            goods_.text("");
        else
            goods_.null();
        goods_.real(quantity);
        if (rng_.chance(0.05))
            goods_.text("");  // goods carried in bulk: no packages
        else
            goods_.text(std::to_string(places));
        goods_.text(c.unit).text(c.code).text(import ? country.alpha2 : "RU").real(gross);
        goods_.text("ОО").text("ОО").text(rng_.chance(0.8) ? "ОО" : "");
        goods_.text(import ? "40" : "10").text("00").text("000").real(net);
        if (rng_.chance(0.08))
            goods_.text(kPosts[rng_.next() % kPostCount].code)
                .text(Format("%s/%02d%02d%02d/%07d", kPosts[rng_.next() % kPostCount].code,
                             date.day(), date.month(), (date.year() - 1) % 100,
                             rng_.range(1, 99999)));
        else
            goods_.null().null();
        goods_.real(quantity).real(invoice).real(customs).real(Round2(customs / 1000.0));

        // Box 47: the fee on the first line, then duty, excise and VAT.
        struct Payment {
            int type;
            double amount;
        };
        // The box-47 payments fill seven type columns, then seven amount columns, with unused
        // slots null. At most five entries arise: fee, duty, excise, VAT and type 150.
        std::vector<Payment> pay;
        if (line == 1)
            pay.push_back({1, CustomsFee(customs)});
        if (import) {
            const double duty = Round2(customs * c.dutyRate);
            pay.push_back({2, duty});
            double excise = 0;
            if (c.exciseType == 7)
                excise = Round2(quantity * 31);
            else if (c.exciseType == 27)
                excise = Round2(quantity * 150 * 64);
            if (excise > 0)
                pay.push_back({c.exciseType, excise});
            // VAT is charged on value plus duty plus excise: with customs 100000, duty rate 0.05
            // and VAT rate 0.2, the duty is 5000 and the VAT 21000.
            if (c.vatRate > 0)
                pay.push_back({127, Round2((customs + duty + excise) * c.vatRate)});
            if (rng_.chance(0.02))
                pay.push_back({150, Round2(customs * 0.01)});  // not a tax: outside 1..127
        } else if (rng_.chance(0.1)) {
            pay.push_back({3, Round2(customs * 0.1)});  // export duty
        }
        for (int i = 0; i < 7; ++i)
            if (i < int(pay.size()))
                goods_.integer(pay[i].type);
            else
                goods_.null();
        for (int i = 0; i < 7; ++i)
            if (i < int(pay.size()))
                goods_.real(pay[i].amount);
            else
                goods_.null();
        if (!goods_.run())
            return false;

        // Documents of the line: the invoice always, certificates now and then.
        const int docs = 1 + (rng_.chance(0.5) ? 1 : 0) + (line == 1 ? 1 : 0);
        for (int d = 0; d < docs; ++d) {
            const Document& doc = d == 0
                                      ? kLineDocuments[0]
                                      : kLineDocuments[1 + rng_.next() % (kLineDocumentCount - 1)];
            // f44Id_ is shared with documentsAndPayments, so f44 ids are unique across the whole
            // database.
            f44_.integer(++f44Id_).integer(declid).integer(line).text(doc.code);
            f44_.text(Format("%s%d", doc.prefix, rng_.range(1000, 99999)));
            if (rng_.chance(0.05))
                f44_.null();
            else
                f44_.text(IsoDate(date.addDays(-rng_.range(1, 90))));
            f44_.text(doc.name);
            if (!f44_.run())
                return false;
        }

        if (hasInvoice) {
            const int positions = rng_.range(1, 3);
            for (int p = 1; p <= positions; ++p) {
                // Each position gets the same rounded share of the quantity, at least one, and the
                // unit price of the whole line: quantity 10 in three positions gives 3 each.
                const double q = std::max(1.0, std::round(quantity / positions));
                const double unit = Round2(invoice / quantity);
                invoice_.integer(declid).integer(line).integer(p).text(c.name);
                invoice_.text(Format("%c%c-%05d", 'A' + int(rng_.next() % 26),
                                     'A' + int(rng_.next() % 26), rng_.range(1, 99999)));
                invoice_.text(kForeignCompanies[rng_.next() % kForeignCompanyCount].name);
                invoice_.textOrNull(brand, rng_.chance(0.15)).integer(qint64(q));
                invoice_.real(unit).real(Round2(unit * q)).text(c.unit).real(q);
                if (!invoice_.run())
                    return false;
            }
        }
        return true;
    }

    bool documentsAndPayments(qint64 declid, const QDate& date, int lines, double customsValue,
                              bool container, bool sea, const Country& country,
                              const Party& foreign, const std::string& transport) {
        // The contract and the transport document, on line 1.
        f44_.integer(++f44Id_).integer(declid).integer(1).text("03011");
        f44_.text(Format("%d/%02d-ИМ", rng_.range(1, 999), date.year() % 100 - 1));
        f44_.text(IsoDate(date.addDays(-rng_.range(60, 400)))).text("ВНЕШНЕТОРГОВЫЙ КОНТРАКТ");
        if (!f44_.run())
            return false;
        f44_.integer(++f44Id_).integer(declid).integer(1).text(sea ? "02011" : "02015");
        f44_.text(sea ? Format("%s%07d", country.alpha2, rng_.range(1, 9999999))
                      : Format("CMR %d", rng_.range(100000, 999999)));
        f44_.text(IsoDate(date.addDays(-rng_.range(2, 40))))
            .text(sea ? "КОНОСАМЕНТ" : "МЕЖДУНАРОДНАЯ ТОВАРНО-ТРАНСПОРТНАЯ НАКЛАДНАЯ");
        if (!f44_.run())
            return false;

        // Box B: the fee, the duties and VAT as paid.
        static const char* kinds[] = {"1010", "2010", "5010"};
        // One to three payments in fixed kind order. The first carries 0.2 percent of the value
        // plus 775, the next 6 and 20 percent: at a value of 1000000 they are 2775, 60000 and
        // 200000.
        const int payments = rng_.range(1, 3);
        for (int p = 0; p < payments; ++p) {
            const double share = p == 0 ? 0.002 : (p == 1 ? 0.06 : 0.2);
            fb_.integer(++fbId_).integer(declid).text(kinds[p]);
            fb_.real(Round2(customsValue * share + (p == 0 ? 775 : 0))).text("643");
            if (rng_.chance(0.1))
                fb_.null();
            else
                fb_.text(IsoDate(date.addDays(-rng_.range(0, 10))));
            if (!fb_.run())
                return false;
        }

        // Additional participants now and then.
        if (rng_.chance(0.3)) {
            // One or two participants; the first is always the declaration's foreign party.
            const int k = rng_.range(1, 2);
            for (int p = 0; p < k; ++p) {
                const Party& who = p == 0 ? foreign : russian_[rng_.next() % russian_.size()];
                f2_.integer(++f2Id_).integer(declid);
                party(f2_, who);
                if (!f2_.run())
                    return false;
            }
        }

        // Transport at departure (18) and at the border (21).
        f1821_.integer(++f1821Id_)
            .integer(declid)
            .integer(18)
            .text(sea ? country.alpha2 : "RU")
            .text(transport);
        if (!f1821_.run())
            return false;
        if (rng_.chance(0.5)) {
            f1821_.integer(++f1821Id_)
                .integer(declid)
                .integer(21)
                .text(sea ? country.alpha2 : "RU")
                .text(transport);
            if (!f1821_.run())
                return false;
        }

        // Containers, one page per goods line carried in them (up to three).
        if (container) {
            for (int line = 1; line <= std::min(lines, 3); ++line) {
                atz_.integer(declid).integer(line).integer(1);
                atz_.text(Format("%s%07d", rng_.pick(kContainerPrefixes, kContainerPrefixCount),
                                 rng_.range(0, 9999999)));
                atz_.textOrNull(Format("%02d", rng_.range(1, 99)), rng_.chance(0.3));
                atz_.text(Format("%06d", rng_.range(1, 999999)));
                atz_.text(kCarriers[rng_.next() % kCarrierCount].name);
                atz_.text(IsoDate(date.addDays(-rng_.range(1, 30))));
                if (!atz_.run())
                    return false;
            }
        }
        return true;
    }

    sqlite3* db_;
    // A reference to the caller's options, which must outlive the Generator.
    const DemoOptions& o_;
    Rng rng_;
    std::vector<Party> russian_, foreign_, carriers_;
    Insert decl_, goods_, f44_, fb_, f2_, f1821_, atz_, invoice_;
    std::vector<int> serials_;
    qint64 f44Id_ = 0, fbId_ = 0, f2Id_ = 0, f1821Id_ = 0;
    qint64 goodsLines_ = 0;
};

}  // namespace

DemoResult WriteDemoDatabase(const DemoOptions& options) {
    DemoResult result;
    // A negative count is refused before any file is touched.
    if (options.declarations < 0) {
        result.message = QStringLiteral("The number of declarations cannot be negative");
        return result;
    }
    if (!QDir().mkpath(options.outFolder)) {
        result.message = QStringLiteral("Cannot create the folder \"%1\"").arg(options.outFolder);
        return result;
    }
    const QString target = QDir(options.outFolder).absoluteFilePath(kSqliteDatabaseFileName);
    // Everything is written to a ".part" file beside the target, so a failure leaves the earlier
    // database in place. A stale ".part" from an earlier failure is removed first.
    const QString temp = target + QStringLiteral(".part");
    QFile::remove(temp);

    const QString schema = ResourceText(QStringLiteral(":/schema/declarations.sql"));
    const QString indexes = ResourceText(QStringLiteral(":/schema/indexes.sql"));
    if (schema.isEmpty() || indexes.isEmpty()) {
        result.message = QStringLiteral("The embedded database schema is missing");
        return result;
    }

    sqlite3* db = nullptr;
    // The handle is closed even when opening fails, since SQLite can return one together with the
    // error.
    if (sqlite3_open_v2(QFile::encodeName(temp).constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        result.message = QStringLiteral("Cannot create \"%1\": %2")
                             .arg(temp, QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_close_v2(db);
        return result;
    }
    QString error;
    qint64 lines = 0;
    // Journaling and syncing are off while writing, because a failed file is deleted anyway. All
    // rows go in the one transaction opened here.
    bool ok = Exec(db,
                   QStringLiteral("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;"
                                  "PRAGMA cache_size = -65536; PRAGMA page_size = 4096;"),
                   &error) &&
              Exec(db, schema, &error) && Exec(db, QStringLiteral("BEGIN"), &error);
    if (ok) {
        Generator generator(db, options);
        ok = generator.prepared();
        if (!ok)
            error = QString::fromUtf8(sqlite3_errmsg(db));
        ok = ok && generator.run(&error);
        lines = generator.goodsLines();
    }
    // Indexes are created after COMMIT, once over the full data. ANALYZE then gathers statistics,
    // and the journal mode returns to DELETE for later use of the file.
    ok = ok && Exec(db, QStringLiteral("COMMIT"), &error) && Exec(db, indexes, &error) &&
         Exec(db, QStringLiteral("ANALYZE; PRAGMA journal_mode = DELETE;"), &error);
    sqlite3_close_v2(db);
    if (!ok) {
        QFile::remove(temp);
        result.message = QStringLiteral("Cannot write the demo database: %1").arg(error);
        return result;
    }
    // Replace the earlier database only once the new one is complete (rename replaces at once).
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) !=
        0) {
        QFile::remove(temp);
        result.message = QStringLiteral("Cannot move the database into \"%1\"").arg(target);
        return result;
    }
    result.ok = true;
    result.databaseFile = target;
    result.goodsLines = lines;
    return result;
}

}  // namespace orvel
