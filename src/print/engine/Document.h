#pragma once

// The banded print document: options, variables, data sets, procedures, styles, the value callback
// and the two pages ("Data" and the report page "Page") with their bands and memos.
// Positions and sizes are report units of 1/96 inch; paper sizes and margins are millimetres.

#include <QColor>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "definitions/ReportPage.h"
#include "print/engine/DataSet.h"

namespace orvel::print {

using ::orvel::kUnitsPerMm;  // the one unit the whole program measures pages in
constexpr double kUnitsPerCm = 37.7953;

enum class BandKind {
    ReportTitle,
    ReportSummary,
    PageHeader,
    PageFooter,
    Header,
    Footer,
    MasterData,
    DetailData,
    SubDetailData,
    GroupHeader,
    GroupFooter,
    Child,
};

enum class MemoAlign { None, Left, Right, Width, Bottom, Client };
enum class HAlign { Left = 0, Right = 1, Center = 2 };
enum class VAlign { Top = 0, Bottom = 1, Center = 2 };
enum class StretchMode { DontStretch, ActualHeight, MaxHeight };
enum class ShiftMode { DontShift, WhenOverlapped };
enum class FormatKind { None, Text, Numeric, DateTime, Boolean };

enum FrameSide : unsigned char {
    FrameLeft = 1,
    FrameRight = 2,
    FrameTop = 4,
    FrameBottom = 8,
    FrameAll = 15,
};

struct FontSpec {
    QString name = QStringLiteral("Arial");
    double pixelSize = 13;  // units (= pixels at 96 dpi)
    QColor color = Qt::black;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int charset = 1;  // kept for stored documents; text is Unicode here
    bool operator==(const FontSpec&) const = default;
};

struct Frame {
    unsigned char sides = 0;  // FrameSide bits
    QColor color = Qt::black;
    double width = 1;
    bool operator==(const Frame&) const = default;
};

struct Style {
    QString name;
    FontSpec font;
    QColor fill;  // invalid: no fill
    Frame frame;
};

// Named styles; an object naming a style takes its font, fill and frame.
class StyleSheet {
public:
    QString name = QStringLiteral("basic");
    QVector<Style> styles;

    const Style* find(const QString& name) const;
    Style* find(const QString& name);
    void clear() { styles.clear(); }
};

struct DisplayFormat {
    FormatKind kind = FormatKind::None;
    QString format;
};

struct Highlight {
    QString condition;  // empty: none
    QColor color;
};

struct Memo {
    QString name;
    double left = 0, top = 0, width = 0, height = 0;
    MemoAlign align = MemoAlign::None;
    QString text;
    bool allowExpressions = true;
    bool allowHtmlTags = false;
    QString dataSet;  // user name of the data set
    QString dataField;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    StretchMode stretchMode = StretchMode::DontStretch;
    ShiftMode shiftMode = ShiftMode::DontShift;
    bool autoWidth = false;
    bool wordWrap = true;
    double gapX = 2;
    double gapY = 1;
    double lineSpacing = 2;
    QString style;
    FontSpec font;
    bool parentFont = false;
    QColor fill;  // invalid: no fill
    Frame frame;
    QString hint;
    bool showHint = false;
    int tag = 0;
    QString onAfterData;
    DisplayFormat displayFormat;
    bool hideZeros = false;
    bool suppressRepeated = false;
    Highlight highlight;
    bool visible = true;
};

struct Band {
    QString name;
    BandKind kind = BandKind::MasterData;
    double top = 0, height = 0;
    bool stretched = false;
    bool keepChild = false;
    QString child;
    bool printChildIfInvisible = false;
    bool keepHeader = false;
    bool keepFooter = false;
    bool keepTogether = false;
    QString dataSet;
    bool printIfDetailEmpty = false;
    QString condition;
    bool reprintOnNewPage = false;
    bool startNewPage = false;
    bool visible = true;
    FontSpec font;
    // A deque: adding a memo leaves the addresses of the others as they were, so a memo handed
    // out by createMemo() stays valid while more are made.
    std::deque<Memo> memos;

    Memo* findMemo(const QString& name);
};

enum class Orientation { Portrait = 0, Landscape = 1 };

// The report page with its paper rules: a standard paper code sets width and height from the paper
// table, code 256 keeps a custom size, and turning the page turns the margins with it.
class ReportPage {
public:
    QString name = QStringLiteral("Page");
    std::vector<Band> bands;  // in top-to-bottom design order

    int paperSize() const { return paperSize_; }
    double paperWidth() const { return paperWidth_; }
    double paperHeight() const { return paperHeight_; }
    Orientation orientation() const { return orientation_; }
    double leftMargin = 10, rightMargin = 10, topMargin = 10, bottomMargin = 10;

    void setPaperSize(int code);
    void setPaperWidth(double mm);
    void setPaperHeight(double mm);
    void setOrientation(Orientation o);

    // Content area in units.
    double contentWidth() const { return (paperWidth_ - leftMargin - rightMargin) * kUnitsPerMm; }
    double contentHeight() const { return (paperHeight_ - topMargin - bottomMargin) * kUnitsPerMm; }

    Band* findBand(const QString& name);
    const Band* findBand(const QString& name) const;

private:
    int paperSize_ = 9;
    double paperWidth_ = 210, paperHeight_ = 297;
    Orientation orientation_ = Orientation::Portrait;
};

struct DocumentOptions {
    bool doublePass = false;
    bool convertNulls = true;
    bool showProgress = true;
    bool oldStyleProgress = false;
    bool silentMode = false;
    bool allowPageEditing = true;
};

struct Variable {
    QString name;  // a name beginning with a blank is a category heading
    QVariant value;
    bool isCategory() const { return name.startsWith(QLatin1Char(' ')); }
};

// The value of one memo while a band prints, as a procedure sees and may change it.
struct MemoInstance {
    const Memo* memo = nullptr;
    QString text;
    double left = 0, top = 0, width = 0, height = 0;
    double gapX = 0;
    int tag = 0;
    std::function<double(const QString&)> textWidth;  // width of a text in this memo's font
};

class ScriptContext {
public:
    QHash<QString, QVariant> variables;  // script variables, keys in lower case
    QVariant get(const QString& name) const { return variables.value(name.toLower()); }
    void set(const QString& name, const QVariant& v) { variables.insert(name.toLower(), v); }
};

using Procedure = std::function<void(MemoInstance&, ScriptContext&)>;

// Named procedures that memos name in OnAfterData; C++ handlers stand in for script procedures.
class ProcedureRegistry {
public:
    static ProcedureRegistry& builtins();
    void add(const QString& name, Procedure p) { procedures_.insert(name.toLower(), std::move(p)); }
    const Procedure* find(const QString& name) const;

private:
    QHash<QString, Procedure> procedures_;
};

// The group-header flow rule: each memo starts where the previous one's text ended.
void AfterDataRecalcPos(MemoInstance& memo, ScriptContext& script);

// Asked for names the engine does not know; may change the value slot or leave it.
using ValueCallback = std::function<void(const QString& name, QVariant& value)>;

struct ScriptVariable {
    QString name;
    QString type;
    QVariant value;
};

class Document {
public:
    Document();

    DocumentOptions options;
    QVector<Variable> variables;
    QString script;  // the stored script text (procedures resolve through the registry)
    QVector<ScriptVariable> scriptVariables;
    QStringList procedures;  // names the script declares
    StyleSheet styleSheet;
    ValueCallback valueCallback;

    // "Data" (no visible content) and "Page" (the bands).
    double dataPageWidth = 1000, dataPageHeight = 1000;
    ReportPage page;

    void clear();

    // Data sets by user name; the document does not own them.
    void addDataSet(const QString& userName, DataSet* ds);
    void clearDataSets() { dataSets_.clear(); }
    DataSet* dataSet(const QString& userName) const;
    QStringList dataSetNames() const;

    Band* findBand(const QString& name) { return page.findBand(name); }
    const Band* findBand(const QString& name) const { return page.findBand(name); }
    Memo* findMemo(const QString& name);
    const Memo* findMemo(const QString& name) const;
    // The band holding the memo, or none.
    Band* bandOfMemo(const QString& memoName);

    // A memo name not yet used in the document: "Memo1", "Memo2", ...
    QString uniqueMemoName(const QString& base = QStringLiteral("Memo")) const;
    // Adds a memo with a fresh unique name to a band; returns it (valid while the memo is in the
    // band: adding memos moves none).
    Memo* createMemo(Band& band, const QString& base = QStringLiteral("Memo"));

    void addCategory(const QString& name);
    void addVariable(const QString& name, const QVariant& value);
    int variableIndex(const QString& name) const;

    // The style sheet applied again: a memo naming a style keeps it, others lose their style name.
    void applyStyleSheet();

    ProcedureRegistry procedureRegistry;  // starts as a copy of the built-ins

private:
    struct NamedSet {
        QString name;
        DataSet* ds;
    };
    QVector<NamedSet> dataSets_;
};

// Converts a font size in points to units.
inline double PointsToUnits(double pt) {
    return pt * 96.0 / 72.0;
}

}  // namespace orvel::print
