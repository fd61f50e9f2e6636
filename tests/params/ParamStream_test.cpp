/*
 * Tests the binary filter stream that parameter strings carry, and the pieces beneath it. Le32 and
 * Text32 build expected bytes from little-endian 32-bit integers and length-prefixed texts. Fields
 * supplies a filter object of text fields with an editor bound to it, and Cond places an operator
 * and value on a condition exactly as given. The stream tests pin the record layout, value codes,
 * nesting, field binding and the refusal of damaged input. The 80-bit float conversion is checked
 * against known forms and, on x86, against the FPU, before the Base64 wrapping and whole parameter
 * strings are round-tripped, random trees included.
 */
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <cfloat>
#include <cstring>

#include "TestSupport.h"
#include "params/Extended80.h"
#include "params/FilterObject.h"
#include "params/FilterStream.h"
#include "params/ParamBase64.h"
#include "params/ParamString.h"

using namespace orvel;

namespace {

QByteArray Hex(const char* hex) {
    return QByteArray::fromHex(QByteArray(hex));
}

// Shifts the value as unsigned so that a negative writes its two's complement. The low byte comes
// first, so Le32(1) is 01 00 00 00.
QByteArray Le32(int32_t v) {
    QByteArray b;
    for (int i = 0; i < 4; ++i)
        b.append(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
    return b;
}

// Prefixes the byte count, so Text32("abc") is Le32(3) followed by the three bytes.
QByteArray Text32(const QByteArray& bytes) {
    return Le32(static_cast<int32_t>(bytes.size())) + bytes;
}

// A filter object with text fields named A, B, ...
struct Fields {
    TFilterObject object;
    FilterEditorModel editor;
    // Field i gets caption 'A' + i and expression f<i>. editor.fields points at this object's own
    // member, so a copied Fields would still point at the original.
    explicit Fields(int n = 2) {
        for (int i = 0; i < n; ++i)
            object.AddFilterField(QString(QChar('A' + i)), QStringLiteral("f%1").arg(i), 1,
                                  EditorKind::Text);
        editor.fields = &object;
    }
    const TFilterItem* at(int i) const { return object.item(i); }
};

// Fills the condition directly, bypassing ApplyOperatorChoice, so any operator and value pair
// reaches the stream exactly as given.
FilterCondition Cond(const TFilterItem* field, int op, FilterValue value, QString display = {}) {
    FilterCondition c;
    c.field = field;
    c.op = op;
    c.value = std::move(value);
    c.displayText = std::move(display);
    return c;
}

// Writes a single value with no record around it, so each case sees only the value's own bytes.
QByteArray ValueBytes(const FilterValue& v) {
    QByteArray out;
    WriteFilterValue(out, v);
    return out;
}

}  // namespace

// The expectation reads in order: version header, root join byte, child count and kind byte. Then
// come the marker text, operator byte, display text, field position and item name, and finally the
// value.
TEST(FilterStream, OneEqualConditionByteForByte) {
    Fields f;
    f.editor.root.addCondition(Cond(f.at(0), filter_op::Equal, FilterValue::text("abc"), "abc"));
    const QByteArray expected = Le32(-2) + Hex("00") + Le32(1) + Hex("00") + "DXAFMT" + Hex("00") +
                                Text32("abc") + Le32(0) + Text32("FilterItem1") + Hex("0603") +
                                "abc";
    EXPECT_EQ(WriteFilterStream(f.editor.root, f.object), expected);
}

// Every value starts with a code byte. The integer cases sit on the edges between widths (127 and
// -128, 200, -32769 and 2^31), so each change of width is pinned. Reals use the same 10-byte
// extended form that Extended80 produces.
TEST(FilterStream, ValueCodes) {
    struct Case {
        FilterValue value;
        const char* hex;
    };
    const Case cases[] = {
        {FilterValue::integer(200), "03c800"},
        {FilterValue::integer(-1), "02ff"},
        {FilterValue::integer(100000), "04a0860100"},
        {FilterValue::integer(127), "027f"},
        {FilterValue::integer(-128), "0280"},
        {FilterValue::integer(-32769), "04ff7fffff"},
        {FilterValue::integer(int64_t{1} << 31), "130000008000000000"},
        {FilterValue::null(), "00"},
        {FilterValue::unassigned(), "0d"},
        {FilterValue::boolean(false), "08"},
        {FilterValue::boolean(true), "09"},
        {FilterValue::real(1.0),
         "05"
         "0000000000000080ff3f"},
        {FilterValue::real(-2.5),
         "05"
         "00000000000000a000c0"},
        {FilterValue::single(1.0f),
         "0f"
         "0000803f"},
        {FilterValue::currencyUnits(12345),
         "10"
         "3930000000000000"},
        // 1 January 2000 is day 36526.
        {FilterValue::date(QDate(2000, 1, 1)),
         "11"
         "00000000c0d5e140"},
        {FilterValue::text(QStringLiteral("Ая")), "0602c0ff"},
        {FilterValue::text(QStringLiteral("€")), "060188"},
        // A character windows-1251 lacks is kept as a wide text.
        {FilterValue::text(QStringLiteral("a\u4e2d")),
         "12"
         "02000000"
         "61002d4e"},
        {FilterValue::list({FilterValue::integer(5), FilterValue::integer(200)}),
         "01"
         "0202"
         "0205"
         "03c800"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValueBytes(c.value).toHex(), QByteArray(c.hex)) << c.hex;

    // Texts longer than 255 bytes take code 12 with a 4-byte length.
    const QByteArray longText = ValueBytes(FilterValue::text(QString(300, QChar('x'))));
    EXPECT_EQ(longText.left(5).toHex(), QByteArray("0c2c010000"));
    EXPECT_EQ(longText.size(), 5 + 300);
    EXPECT_EQ(ValueBytes(FilterValue::text(QString(255, QChar('x')))).left(2).toHex(),
              QByteArray("06ff"));
}

TEST(FilterStream, BetweenStoresAListOfTwo) {
    Fields f;
    f.editor.root.addCondition(
        Cond(f.at(1), filter_op::Between,
             FilterValue::list({FilterValue::integer(10), FilterValue::integer(20)}), "10 и 20"));
    const QByteArray bytes = WriteFilterStream(f.editor.root, f.object);
    // Only the tail is compared: the field position, the item name and the two-item list value.
    EXPECT_TRUE(bytes.endsWith(Le32(1) + Text32("FilterItem2") + Hex("010202020a0214")));
}

// The inner group's whole record, its condition included, comes before the root's second child. A
// group child differs from a condition in its kind byte, which is followed by the nested join and
// count.
TEST(FilterStream, GroupsNestDepthFirst) {
    Fields f;
    f.editor.root.join = FilterJoin::Or;
    FilterGroup& inner = f.editor.root.addGroup(FilterJoin::NotAnd);
    inner.addCondition(Cond(f.at(0), filter_op::NotEqual, FilterValue::null(), "NULL"));
    f.editor.root.addCondition(Cond(f.at(1), filter_op::Today, FilterValue::null()));
    const QByteArray bytes = WriteFilterStream(f.editor.root, f.object);
    const QByteArray expected =
        Le32(-2) + Hex("01") + Le32(2) + Hex("01") + Hex("02") + Le32(1) + Hex("00") + "DXAFMT" +
        Hex("01") + Text32("NULL") + Le32(0) + Text32("FilterItem1") + Hex("00") + Hex("00") +
        "DXAFMT" + Hex("0d") + Text32("") + Le32(1) + Text32("FilterItem2") + Hex("00");
    EXPECT_EQ(bytes, expected);
}

TEST(Extended80, KnownForms) {
    // 0.1 has no exact binary form, so the round trip must return the identical double.
    EXPECT_EQ(ExtendedToDouble(DoubleToExtended(0.1)), 0.1);
    const Extended80 one = DoubleToExtended(1.0);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(one.data()), 10).toHex(),
              QByteArray("0000000000000080ff3f"));
    // 1 + 2^-63: the bits beyond the double round to nearest even (down to 1.0).
    EXPECT_EQ(ExtendedToDouble({1, 0, 0, 0, 0, 0, 0, 0x80, 0xff, 0x3f}), 1.0);
    // 1 + 2^-53 + 2^-63: just above half, rounds up.
    EXPECT_EQ(ExtendedToDouble({1, 4, 0, 0, 0, 0, 0, 0x80, 0xff, 0x3f}), 1.0 + DBL_EPSILON);
    // Far beyond the double's range: infinity and zero.
    EXPECT_EQ(ExtendedToDouble({0, 0, 0, 0, 0, 0, 0, 0x80, 0xfe, 0x7f}), HUGE_VAL);
    EXPECT_EQ(ExtendedToDouble({0, 0, 0, 0, 0, 0, 0, 0x80, 0x01, 0x00}), 0.0);
    // NaN, negative infinity, the smallest subnormal and the sign of negative zero all survive the
    // round trip. The subnormal fits because the extended exponent reaches further down.
    EXPECT_TRUE(std::isnan(ExtendedToDouble(DoubleToExtended(std::nan("")))));
    EXPECT_EQ(ExtendedToDouble(DoubleToExtended(-HUGE_VAL)), -HUGE_VAL);
    EXPECT_EQ(ExtendedToDouble(DoubleToExtended(DBL_TRUE_MIN)), DBL_TRUE_MIN);
    EXPECT_TRUE(std::signbit(ExtendedToDouble(DoubleToExtended(-0.0))));
}

#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
// The FPU's own conversions are the reference on x86.
TEST(Extended80, MatchesTheFpu) {
    // A fixed seed makes the draws repeatable. Here long double is the 80-bit format in its first
    // 10 bytes, so copying those bytes yields the hardware's own conversion to compare with.
    QRandomGenerator rng(7);
    for (int i = 0; i < 200000; ++i) {
        uint64_t bits = rng.generate64();
        // The mask keeps the sign and fraction and sets the exponent field to 0, 1 or 2, giving
        // subnormals and the smallest normals.
        if (i % 4 == 0)  // subnormals and values near them
            bits &= 0x800FFFFFFFFFFFFFull | (static_cast<uint64_t>(rng.bounded(3)) << 52);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        if (std::isnan(d))
            continue;
        const long double ld = d;
        Extended80 fpu{};
        std::memcpy(fpu.data(), &ld, 10);
        // Both directions must agree with the hardware: double to extended byte for byte, and back
        // to the same double.
        ASSERT_EQ(DoubleToExtended(d), fpu) << d;
        ASSERT_EQ(ExtendedToDouble(fpu), d);

        // Arbitrary valid extended patterns, rounding included.
        Extended80 ext{};
        const uint64_t sig = rng.generate64();
        int exponent = static_cast<int>(rng.bounded(0x7FFF));
        if (i % 3 == 0)  // near the double's range ends
            exponent = 16383 + static_cast<int>(rng.bounded(2200)) - 1100;
        // With exponent 0 the explicit integer bit is cleared, and otherwise it is set, so only
        // valid encodings are drawn.
        const uint64_t s = exponent == 0 ? (sig >> 1) : (sig | (uint64_t{1} << 63));
        std::memcpy(ext.data(), &s, 8);
        const unsigned se = static_cast<unsigned>(exponent) | (rng.bounded(2) ? 0x8000u : 0u);
        ext[8] = static_cast<uint8_t>(se);
        ext[9] = static_cast<uint8_t>(se >> 8);
        long double ref;
        // long double may be wider than 10 bytes, so the padding is zeroed before the bytes are
        // copied in.
        std::memset(&ref, 0, sizeof ref);
        std::memcpy(&ref, ext.data(), 10);
        const double want = static_cast<double>(ref);
        const double got = ExtendedToDouble(ext);
        // Comparing bytes rather than values also tells +0 from -0 and checks the rounding bit for
        // bit.
        ASSERT_EQ(std::memcmp(&want, &got, sizeof got), 0)
            << QByteArray(reinterpret_cast<const char*>(ext.data()), 10).toHex().constData();
    }
}
#endif

// A 76-character Base64 line holds 57 input bytes, so the sizes sit around one, two and more full
// lines. The expected form breaks after every full line, including the last when it is exactly
// full, and adds nothing after a short one. For example, 57 bytes give one line plus CRLF, and 58
// give a line, CRLF and a 4-character tail.
TEST(ParamBase64, LinesOf76WithCrLf) {
    for (int n : {0, 1, 2, 3, 56, 57, 58, 114, 509, 510, 511, 1020, 1500}) {
        QByteArray bytes;
        for (int i = 0; i < n; ++i)
            bytes.append(static_cast<char>(i * 37 + 11));
        const QByteArray plain = bytes.toBase64();
        QByteArray expected;
        for (qsizetype i = 0; i < plain.size(); i += 76) {
            expected += plain.mid(i, 76);
            if (plain.mid(i, 76).size() == 76)
                expected += "\r\n";
        }
        EXPECT_EQ(EncodeParamBase64(bytes), expected) << n;
        EXPECT_EQ(DecodeParamBase64(expected), bytes) << n;
    }
}

TEST(ParamString, LongStreamSpansLinesAndReadsBack) {
    // Three Like conditions make a stream long enough for at least three lines. Every line but the
    // last has exactly 76 characters, and equal counts of CR and LF fit breaks written as CRLF.
    // Clearing the root before loading makes the equality prove the tree was rebuilt from the
    // text.
    Fields f(3);
    for (int i = 0; i < 3; ++i)
        f.editor.root.addCondition(Cond(
            f.at(i), filter_op::Like, FilterValue::text(QStringLiteral("%ромашка%")), "%ромашка%"));
    const QString text = SaveParamString(f.editor);
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 3);
    for (int i = 0; i + 1 < lines.size(); ++i)
        EXPECT_EQ(lines[i].size(), 76);
    EXPECT_LE(lines.last().size(), 76);
    EXPECT_EQ(text.count(QLatin1Char('\r')), text.count(QLatin1Char('\n')));

    const FilterGroup saved = f.editor.root;
    f.editor.root.clear();
    ASSERT_TRUE(LoadParamString(f.editor, text));
    EXPECT_EQ(f.editor.root, saved);
}

TEST(ParamString, OnlyTheCanonicalEncodingLoads) {
    Fields f;
    f.editor.root.addCondition(Cond(f.at(0), filter_op::Equal, FilterValue::text("abc"), "abc"));
    for (int i = 0; i < 3; ++i)
        f.editor.root.addCondition(Cond(f.at(1), filter_op::Greater, FilterValue::integer(i)));
    const QString text = SaveParamString(f.editor);
    // Four conditions push the text past 80 characters, so it carries at least one line break.
    ASSERT_GT(text.size(), 80);
    const FilterGroup saved = f.editor.root;

    // Each candidate loads into a fresh editor that already holds one condition, so a refused load
    // can be seen to leave that condition untouched.
    auto loads = [&](const QString& candidate) {
        Fields g;
        g.editor.root.addCondition(Cond(g.at(1), filter_op::NotEqual, FilterValue::null(), "NULL"));
        const FilterGroup before = g.editor.root;
        const bool ok = LoadParamString(g.editor, candidate);
        if (!ok) {
            EXPECT_EQ(g.editor.root, before);  // a refused string leaves the editor alone
        }
        return ok;
    };
    EXPECT_TRUE(loads(text));
    // A blank inside, bare LF breaks and a trailing blank each depart from the canonical form, so
    // each is refused.
    QString blank = text;
    blank.insert(10, QLatin1Char(' '));
    EXPECT_FALSE(loads(blank));
    QString lf = text;
    lf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_FALSE(loads(lf));
    EXPECT_FALSE(loads(text + QLatin1Char(' ')));
    EXPECT_FALSE(loads(QStringLiteral("Zm9v")));  // canonical Base64, but not a filter stream
    // Without the final line break it is still the beginning of the canonical form.
    QString chopped = text;
    while (chopped.endsWith(QLatin1Char('\n')) || chopped.endsWith(QLatin1Char('\r')))
        chopped.chop(1);
    EXPECT_TRUE(loads(chopped));
    EXPECT_FALSE(loads(QString()));

    Fields empty;
    EXPECT_EQ(SaveParamString(empty.editor), QString());  // an empty filter
    empty.editor.root.addCondition(Cond(empty.at(0), 34, FilterValue::null()));
    EXPECT_EQ(SaveParamString(empty.editor), QString());  // an operator the stream has no code for
}

// Conditions carry their field's item name, which numbers fields by position. Reading with the
// captions reversed therefore moves each value onto the other caption.
TEST(ParamString, BindsByPositionWithoutRegardToCase) {
    // Written with the parameters A, B; read with B, A: the conditions change fields.
    Fields ab;
    ab.editor.root.addCondition(Cond(ab.at(0), filter_op::Equal, FilterValue::text("a"), "a"));
    ab.editor.root.addCondition(Cond(ab.at(1), filter_op::Equal, FilterValue::text("b"), "b"));
    const QString text = SaveParamString(ab.editor);

    TFilterObject ba;
    ba.AddFilterField("B", "fb", 1, EditorKind::Text);
    ba.AddFilterField("A", "fa", 1, EditorKind::Text);
    FilterEditorModel editor;
    editor.fields = &ba;
    ASSERT_TRUE(LoadParamString(editor, text));
    ASSERT_EQ(editor.root.children.size(), 2u);
    EXPECT_EQ(editor.root.children[0].condition.field->Caption, "B");
    EXPECT_EQ(editor.root.children[0].condition.value, FilterValue::text("a"));
    EXPECT_EQ(editor.root.children[1].condition.field->Caption, "A");

    // Stored names bind without regard to case; a name no field has is dropped, and so is the
    // group it leaves empty.
    Fields f;
    // This stream is built by hand. The first condition names FILTERITEM2 while its position field
    // holds 7, past both fields, yet it binds to the second field by name. The group's only
    // condition names FilterItem9, so both that condition and the group vanish.
    const QByteArray cond = QByteArray("DXAFMT") + Hex("00") + Text32("x") + Le32(7);
    const QByteArray stream = Le32(-2) + Hex("00") + Le32(2) + Hex("00") + cond +
                              Text32("FILTERITEM2") + Hex("0601") + "x" + Hex("01") + Hex("01") +
                              Le32(1) + Hex("00") + cond + Text32("FilterItem9") + Hex("00");
    const FilterStreamResult read = ReadFilterStream(stream, f.object);
    ASSERT_TRUE(read.ok);
    ASSERT_EQ(read.root.children.size(), 1u);
    EXPECT_EQ(read.root.children[0].condition.field, f.at(1));
}

TEST(FilterStream, AListInsideARangeIsDropped) {
    // BETWEEN whose first bound is itself a list: no SQL form, so the condition does not load.
    Fields f;
    const QByteArray head = Le32(-2) + Hex("00") + Le32(1) + Hex("00") + "DXAFMT" + Hex("08") +
                            Text32("") + Le32(0) + Text32("FilterItem1");
    const FilterStreamResult nested = ReadFilterStream(head + Hex("010202"
                                                                  "0102020201020202"
                                                                  "0203"),
                                                       f.object);
    // Reading still succeeds and only the condition is discarded, while a flat list of two loads
    // unchanged.
    ASSERT_TRUE(nested.ok);
    EXPECT_TRUE(nested.root.children.empty());
    const FilterStreamResult flat = ReadFilterStream(head + Hex("010202"
                                                                "0201"
                                                                "0203"),
                                                     f.object);
    ASSERT_TRUE(flat.ok);
    ASSERT_EQ(flat.root.children.size(), 1u);
    EXPECT_EQ(flat.root.children[0].condition.value,
              FilterValue::list({FilterValue::integer(1), FilterValue::integer(3)}));
}

TEST(FilterStream, VersionTwoBindsByNumber) {
    Fields f;
    // Version -1 records have no item name, so the condition binds by its stored position, 1, to
    // the second field.
    const QByteArray stream = Le32(-1) + Hex("00") + Le32(1) + Hex("00") + "DXAFMT" + Hex("04") +
                              Text32("5") + Le32(1) + Hex("0205");
    const FilterStreamResult read = ReadFilterStream(stream, f.object);
    ASSERT_TRUE(read.ok);
    ASSERT_EQ(read.root.children.size(), 1u);
    EXPECT_EQ(read.root.children[0].condition.field, f.at(1));
    EXPECT_EQ(read.root.children[0].condition.op, filter_op::Greater);
    EXPECT_EQ(read.root.children[0].condition.value, FilterValue::integer(5));
}

TEST(FilterStream, BadStreamsAreReadErrors) {
    Fields f;
    f.editor.root.addCondition(
        Cond(f.at(0), filter_op::Between,
             FilterValue::list({FilterValue::real(1.5), FilterValue::real(2)}), "x"));
    const QByteArray good = WriteFilterStream(f.editor.root, f.object);
    ASSERT_TRUE(ReadFilterStream(good, f.object).ok);

    // Every truncation fails cleanly.
    for (qsizetype n = 0; n < good.size(); ++n) {
        const FilterStreamResult r = ReadFilterStream(good.left(n), f.object);
        EXPECT_FALSE(r.ok) << n;
        EXPECT_EQ(r.error, "Stream read error");
    }
    // An unknown value code.
    QByteArray unknown = good;
    unknown[unknown.size() - 11 - 11 - 1] = 7;  // the list's code byte
    EXPECT_EQ(ReadFilterStream(unknown, f.object).error, "Stream read error");
    // Unknown join operator, operator code and version.
    QByteArray join = good;
    // Offset 4 is the root join byte, right after the 4-byte version.
    join[4] = 4;
    EXPECT_FALSE(ReadFilterStream(join, f.object).ok);
    QByteArray op = good;
    // The version (4), join (1), count (4), kind (1) and 6-character marker put the operator byte
    // at offset 16.
    op[4 + 1 + 4 + 1 + 6] = 34;
    EXPECT_FALSE(ReadFilterStream(op, f.object).ok);
    // Replacing the version with 0 gives a header that the reader refuses.
    EXPECT_FALSE(ReadFilterStream(Le32(0) + good.mid(4), f.object).ok);
    // Absurd nesting is refused instead of exhausting the stack.
    QByteArray deep = Le32(-2);
    // Each repetition is a join byte, a child count of 1 and a group kind byte, so this opens
    // 10000 nested groups.
    for (int i = 0; i < 10000; ++i)
        deep += Hex("00") + Le32(1) + Hex("01");
    EXPECT_FALSE(ReadFilterStream(deep, f.object).ok);
}

TEST(FilterStream, RandomTreesRoundTrip) {
    Fields f(4);
    QRandomGenerator rng(42);
    std::function<FilterValue(int)> randomValue = [&](int depth) -> FilterValue {
        // Below the top level only codes 0 to 9 are drawn, so lists never hold lists.
        switch (rng.bounded(depth > 0 ? 10 : 11)) {
            case 0:
                return FilterValue::null();
            case 1:
                return FilterValue::boolean(rng.bounded(2));
            case 2:
                // An arithmetic shift of 0 to 63 bits spreads the integers across every stored
                // width.
                return FilterValue::integer(static_cast<int64_t>(rng.generate64()) >>
                                            rng.bounded(64));
            case 3: {
                double d;
                const uint64_t bits = rng.generate64();
                std::memcpy(&d, &bits, sizeof d);
                // NaN is replaced because it never compares equal, which would fail the tree
                // comparison.
                return FilterValue::real(std::isnan(d) ? 0.25 : d);
            }
            case 4:
                return FilterValue::single(static_cast<float>(rng.generateDouble() * 1e6));
            case 5:
                return FilterValue::currencyUnits(static_cast<int64_t>(rng.generate64()));
            case 6:
                return FilterValue::dateTime(rng.bounded(80000) + rng.generateDouble());
            case 7: {
                QString s;
                // Lengths are either short or 250 to 269, straddling the 255-byte limit of the
                // short text form.
                const int n = rng.bounded(2) ? rng.bounded(20) : 250 + rng.bounded(20);
                for (int i = 0; i < n; ++i)
                    s += QChar(rng.bounded(3) ? 0x430 + rng.bounded(32) : 0x20 + rng.bounded(90));
                return FilterValue::text(s);
            }
            case 8:
                // ω and ∞ lie outside the windows-1251 characters, so these texts take the wide
                // form.
                return FilterValue::text(QStringLiteral("ω ∞ %1").arg(rng.bounded(100)));
            case 9:
                return FilterValue::unassigned();
            default: {
                std::vector<FilterValue> items;
                for (int i = rng.bounded(4); i > 0; --i)
                    items.push_back(randomValue(depth + 1));
                return FilterValue::list(std::move(items));
            }
        }
    };
    std::function<void(FilterGroup&, int)> fill = [&](FilterGroup& g, int depth) {
        g.join = static_cast<FilterJoin>(rng.bounded(4));
        // Groups nest up to depth 3, and each group gets one to four children.
        for (int i = 1 + rng.bounded(4); i > 0; --i) {
            if (depth < 3 && rng.bounded(4) == 0) {
                fill(g.addGroup(FilterJoin::And), depth + 1);
                continue;
            }
            FilterCondition c = Cond(f.at(rng.bounded(4)), filter_op::Equal, randomValue(0),
                                     QStringLiteral("показ %1").arg(i));
            // The operator is chosen to fit the value: two items give Between, none give Today,
            // and other lists give InList. A scalar takes a random code from 0 to 7.
            c.op = c.value.isList() ? (c.value.items().size() == 2 ? filter_op::Between
                                       : c.value.items().empty()   ? filter_op::Today
                                                                   : filter_op::InList)
                                    : static_cast<int>(rng.bounded(8));
            g.addCondition(std::move(c));
        }
    };
    // Each round saves a random tree, clears the root and loads the text, so equality proves the
    // stream kept every join, field, operator, value and display text.
    for (int round = 0; round < 300; ++round) {
        f.editor.root.clear();
        fill(f.editor.root, 0);
        const QString text = SaveParamString(f.editor);
        const FilterGroup saved = f.editor.root;
        f.editor.root.clear();
        ASSERT_TRUE(LoadParamString(f.editor, text)) << round;
        ASSERT_EQ(f.editor.root, saved) << round;
    }
}

// Days count from day 0. Fractions are the time of day and are dropped when turning back into a
// date, towards zero for negatives, and NaN or huge counts give an invalid date.
TEST(FilterValue, StoredDays) {
    EXPECT_EQ(DaysFromDate(QDate(1899, 12, 30)), 0.0);
    EXPECT_EQ(DaysFromDate(QDate(2000, 1, 1)), 36526.0);
    EXPECT_EQ(DateFromDays(36526.75), QDate(2000, 1, 1));  // the time part does not move the day
    EXPECT_EQ(DateFromDays(-1.25), QDate(1899, 12, 29));   // whole part towards zero
    EXPECT_FALSE(DateFromDays(std::nan("")).isValid());
    EXPECT_FALSE(DateFromDays(1e300).isValid());
}
