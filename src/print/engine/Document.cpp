/*
 * Implements the document model's lookups and edits: bands, memos, styles, variables and data sets
 * are found by name regardless of letter case, taking the first match in stored order. The report
 * page keeps its paper code, dimensions and orientation consistent through its setters, and the
 * document builds memo names that no band or memo already uses. Built-in procedures live in one
 * shared registry that each new document copies.
 */
#include "Document.h"

#include <cmath>
#include <vector>

namespace orvel::print {

const Style* StyleSheet::find(const QString& n) const {
    for (const Style& s : styles)
        if (s.name.compare(n, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

Style* StyleSheet::find(const QString& n) {
    for (Style& s : styles)
        if (s.name.compare(n, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

Memo* Band::findMemo(const QString& n) {
    for (Memo& m : memos)
        if (m.name.compare(n, Qt::CaseInsensitive) == 0)
            return &m;
    return nullptr;
}

void ReportPage::setPaperSize(int code) {
    paperSize_ = code;
    // Width and height come from OrientedPaperSize for the code and the current orientation.
    OrientedPaperSize(code, orientation_ == Orientation::Landscape, &paperWidth_, &paperHeight_);
}

void ReportPage::setPaperWidth(double mm) {
    paperWidth_ = PaperMillimetres(mm);
    // Setting either side by hand marks the paper as custom.
    paperSize_ = kCustomPaper;
}

void ReportPage::setPaperHeight(double mm) {
    paperHeight_ = PaperMillimetres(mm);
    paperSize_ = kCustomPaper;
}

void ReportPage::setOrientation(Orientation o) {
    // Returning early keeps the sides and margins from being turned a second time when the
    // orientation is set to its current value.
    if (o == orientation_)
        return;
    TurnPage(o == Orientation::Landscape, paperWidth_, paperHeight_, leftMargin, rightMargin,
             topMargin, bottomMargin);
    orientation_ = o;
}

Band* ReportPage::findBand(const QString& n) {
    for (Band& b : bands)
        if (b.name.compare(n, Qt::CaseInsensitive) == 0)
            return &b;
    return nullptr;
}

const Band* ReportPage::findBand(const QString& n) const {
    // The const lookup reuses the non-const one; it changes nothing, so the cast only shares the
    // loop.
    return const_cast<ReportPage*>(this)->findBand(n);
}

ProcedureRegistry& ProcedureRegistry::builtins() {
    // Built once on first use as a function-local static, then shared by every caller.
    static ProcedureRegistry registry = [] {
        ProcedureRegistry r;
        r.add(QStringLiteral("AfterDataRecalcPos"), AfterDataRecalcPos);
        return r;
    }();
    return registry;
}

const Procedure* ProcedureRegistry::find(const QString& name) const {
    // add() stores keys in lower case, so lowering the name makes lookup ignore letter case.
    auto it = procedures_.constFind(name.toLower());
    return it == procedures_.constEnd() ? nullptr : &it.value();
}

void AfterDataRecalcPos(MemoInstance& m, ScriptContext& script) {
    // Without a width function the text counts as zero wide, so memos only advance by their gaps.
    const double textWidth = m.textWidth ? m.textWidth(m.text) : 0;
    // Example: a tag-0 memo with text 40 units wide starts at 0 and stores 45; a following memo
    // with text 30 wide and gap 2 goes to left 45 and stores 77.
    if (m.tag == 0) {
        m.left = 0;
        m.gapX = 5;
        script.set(QStringLiteral("varlastwidth"), textWidth + m.gapX);
    } else {
        const double last = script.get(QStringLiteral("varlastwidth")).toDouble();
        m.left = last;
        script.set(QStringLiteral("varlastwidth"), last + textWidth + m.gapX);
    }
}

// Each document starts with its own copy of the built-in procedures, so adding to it leaves the
// shared registry unchanged.
Document::Document() : procedureRegistry(ProcedureRegistry::builtins()) {}

void Document::clear() {
    // Resets the content but keeps the value callback, the Data page size and the procedure
    // registry.
    options = DocumentOptions{};
    variables.clear();
    script.clear();
    scriptVariables.clear();
    procedures.clear();
    styleSheet.clear();
    page = ReportPage{};
    dataSets_.clear();
}

void Document::addDataSet(const QString& userName, DataSet* ds) {
    for (NamedSet& s : dataSets_) {
        if (s.name.compare(userName, Qt::CaseInsensitive) == 0) {
            // An existing name gets the new pointer but keeps the spelling it was first added
            // with.
            s.ds = ds;
            return;
        }
    }
    dataSets_.push_back({userName, ds});
}

DataSet* Document::dataSet(const QString& userName) const {
    for (const NamedSet& s : dataSets_)
        if (s.name.compare(userName, Qt::CaseInsensitive) == 0)
            return s.ds;
    return nullptr;
}

QStringList Document::dataSetNames() const {
    QStringList out;
    for (const NamedSet& s : dataSets_)
        out << s.name;
    return out;
}

Memo* Document::findMemo(const QString& n) {
    for (Band& b : page.bands)
        if (Memo* m = b.findMemo(n))
            return m;
    return nullptr;
}

const Memo* Document::findMemo(const QString& n) const {
    return const_cast<Document*>(this)->findMemo(n);
}

Band* Document::bandOfMemo(const QString& n) {
    for (Band& b : page.bands)
        if (b.findMemo(n))
            return &b;
    return nullptr;
}

namespace {

// The number n when `name` reads base + QString::number(n) (letter case aside), else 0.
qsizetype NumberAfterBase(const QString& name, const QString& base) {
    if (name.size() <= base.size() || !name.startsWith(base, Qt::CaseInsensitive))
        return 0;
    const QStringView digits = QStringView(name).mid(base.size());
    // A leading zero is refused so "Memo01" never counts as 1, matching exactly what
    // QString::number produces; more than 18 digits could overflow the count and so read as no
    // number.
    if (digits.front() == QLatin1Char('0') || digits.size() > 18)
        return 0;
    qsizetype n = 0;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        n = n * 10 + (c.unicode() - '0');
    }
    return n;
}

}  // namespace

QString Document::uniqueMemoName(const QString& base) const {
    // One pass over the names in use: with k names taken, one of base1 .. base(k+1) is free, so
    // the lowest free number is found without searching the document once per candidate.
    qsizetype names = page.bands.size();
    for (const Band& b : page.bands)
        names += b.memos.size();
    // Two extra slots: index 0 is never used, and index names + 1 is the highest number that can
    // be the answer; larger numbers are ignored because they cannot be the lowest free one.
    std::vector<bool> taken(names + 2, false);
    auto mark = [&](const QString& name) {
        const qsizetype n = NumberAfterBase(name, base);
        if (n > 0 && n < qsizetype(taken.size()))
            taken[n] = true;
    };
    for (const Band& b : page.bands) {
        mark(b.name);
        for (const Memo& m : b.memos)
            mark(m.name);
    }
    qsizetype i = 1;
    // Example: with Memo1 and Memo3 among three names, slots 1 and 3 are marked and "Memo2" is
    // returned; band names count too.
    while (taken[i])
        ++i;
    return base + QString::number(i);
}

Memo* Document::createMemo(Band& band, const QString& base) {
    Memo m;
    m.name = uniqueMemoName(base);
    band.memos.push_back(std::move(m));
    return &band.memos.back();
}

void Document::addCategory(const QString& name) {
    // A heading is stored as a variable whose name starts with a blank, and is added on every call
    // even when the same heading exists.
    variables.push_back({name.startsWith(QLatin1Char(' ')) ? name : QLatin1Char(' ') + name, {}});
}

void Document::addVariable(const QString& name, const QVariant& value) {
    const int i = variableIndex(name);
    // An existing variable keeps its position and only takes the new value; a new one goes at the
    // end of the list.
    if (i >= 0)
        variables[i].value = value;
    else
        variables.push_back({name, value});
}

int Document::variableIndex(const QString& name) const {
    // Category headings are skipped, so a heading never matches a variable name.
    for (int i = 0; i < variables.size(); ++i)
        if (!variables[i].isCategory() && variables[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void Document::applyStyleSheet() {
    // A style name the sheet does not hold is cleared, so no memo keeps naming a missing style.
    for (Band& b : page.bands)
        for (Memo& m : b.memos)
            if (!m.style.isEmpty() && !styleSheet.find(m.style))
                m.style.clear();
}

}  // namespace orvel::print
