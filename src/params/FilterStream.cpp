/*
 * Turns a filter tree into the binary stream and back. Writing emits the version marker, then
 * PutGroup recurses: each group is a join byte, a child count and the children; each condition is
 * the mark, operator byte, display text, field number, field name and a tagged value from
 * WriteFilterValue. Reading goes through Reader, which advances a position over the bytes and sets
 * a failed flag on short or malformed data. ReadFilterStream checks the marker, then Reader::group
 * rebuilds the tree, binding each condition to a field and dropping conditions that do not bind
 * and groups left empty.
 */
#include "FilterStream.h"

#include <cstring>
#include <limits>

#include "params/Extended80.h"
#include "params/FilterObject.h"
#include "support/Cp1251.h"

namespace orvel {

namespace {

namespace code {
// One tag byte precedes every value; the reader accepts exactly these tags and fails on any other.
enum : uint8_t {
    Null = 0,
    List = 1,
    Int8 = 2,
    Int16 = 3,
    Int32 = 4,
    Extended = 5,
    String = 6,
    False = 8,
    True = 9,
    LString = 12,
    Nil = 13,
    Single = 15,
    Currency = 16,
    Date = 17,
    WString = 18,
    Int64 = 19,
};
}  // namespace code

// ---------------------------------------------------------------------------------------------
// Writing

void PutRaw(QByteArray& out, const void* data, int size) {
    out.append(static_cast<const char*>(data), size);
}

// Emits the bytes least significant first through the unsigned type, so negatives come out in
// two's complement: int16 -2 becomes FE FF.
template <typename T>
void PutLE(QByteArray& out, T value) {
    using U = std::make_unsigned_t<T>;
    U u = static_cast<U>(value);
    for (size_t i = 0; i < sizeof(T); ++i)
        out.append(static_cast<char>((u >> (8 * i)) & 0xFF));
}

void PutByte(QByteArray& out, uint8_t b) {
    out.append(static_cast<char>(b));
}

// The length prefix counts encoded bytes.
void PutText32(QByteArray& out, const QString& text) {
    const QByteArray bytes = EncodeCp1251(text);
    PutLE<int32_t>(out, static_cast<int32_t>(bytes.size()));
    out.append(bytes);
}

// Asks the code page lookup about every code point; one without a byte sends the text out as a
// wide string.
bool FitsCp1251(const QString& text) {
    for (const char32_t ch : text.toUcs4()) {
        bool ok = false;
        Cp1251Byte(ch, &ok);
        if (!ok)
            return false;
    }
    return true;
}

// Uses the narrowest tag that holds the value: 100 takes Int8, 200 Int16, 40000 Int32, 3000000000
// Int64. The reader turns every width back into the same integer.
void PutInteger(QByteArray& out, int64_t v) {
    if (v >= -128 && v <= 127) {
        PutByte(out, code::Int8);
        PutLE<int8_t>(out, static_cast<int8_t>(v));
    } else if (v >= -32768 && v <= 32767) {
        PutByte(out, code::Int16);
        PutLE<int16_t>(out, static_cast<int16_t>(v));
    } else if (v >= std::numeric_limits<int32_t>::min() &&
               v <= std::numeric_limits<int32_t>::max()) {
        PutByte(out, code::Int32);
        PutLE<int32_t>(out, static_cast<int32_t>(v));
    } else {
        PutByte(out, code::Int64);
        PutLE<int64_t>(out, v);
    }
}

// Copies the bit pattern through memcpy, so the float's bits are stored unchanged.
template <typename F, typename I>
I BitsOf(F value) {
    static_assert(sizeof(F) == sizeof(I));
    I bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

void PutGroup(QByteArray& out, const FilterGroup& group, const TFilterObject& fields);

// A condition whose field is null or not in the list is written with number -1 and an empty name,
// which will not bind on reading.
void PutCondition(QByteArray& out, const FilterCondition& c, const TFilterObject& fields) {
    out.append(filter_stream::kConditionMark, 6);
    PutByte(out, static_cast<uint8_t>(c.op));
    PutText32(out, c.displayText);
    PutLE<int32_t>(out, fields.Criteria().ItemIdOf(c.field));
    PutText32(out, fields.Criteria().NameOf(c.field));
    WriteFilterValue(out, c.value);
}

// A flag byte before each child, 1 for a group and 0 for a condition, tells the reader which body
// follows.
void PutGroup(QByteArray& out, const FilterGroup& group, const TFilterObject& fields) {
    PutByte(out, static_cast<uint8_t>(group.join));
    PutLE<int32_t>(out, static_cast<int32_t>(group.children.size()));
    for (const FilterNode& child : group.children) {
        PutByte(out, child.isGroup ? 1 : 0);
        if (child.isGroup)
            PutGroup(out, child.group, fields);
        else
            PutCondition(out, child.condition, fields);
    }
}

// ---------------------------------------------------------------------------------------------
// Reading

// Reads from bytes that must outlive it.
class Reader {
public:
    // withNames says whether each condition carries a field name after its number, which is the
    // case in version 3 streams only.
    Reader(const QByteArray& bytes, const TFilterObject& fields, bool withNames)
        : data_(reinterpret_cast<const uint8_t*>(bytes.constData())),
          size_(bytes.size()),
          fields_(fields),
          withNames_(withNames) {}

    bool failed() const { return failed_; }

    // Like every reader below, returns false on short data, with need having set the failed flag.
    bool byte(uint8_t& b) {
        if (!need(1))
            return false;
        b = data_[pos_++];
        return true;
    }

    // Assembles the value least significant byte first, the mirror of PutLE.
    template <typename T>
    bool le(T& value) {
        if (!need(sizeof(T)))
            return false;
        std::make_unsigned_t<T> u = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            u |= static_cast<std::make_unsigned_t<T>>(data_[pos_ + i]) << (8 * i);
        pos_ += sizeof(T);
        value = static_cast<T>(u);
        return true;
    }

    // A negative length, as from a corrupt prefix, fails instead of reading.
    bool bytes(qsizetype n, QByteArray& out) {
        if (n < 0 || !need(n))
            return fail();
        out = QByteArray(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        return true;
    }

    // A negative or too large 32-bit length fails inside bytes.
    bool text32(QString& out) {
        int32_t n = 0;
        QByteArray raw;
        if (!le(n) || !bytes(n, raw))
            return false;
        out = DecodeCp1251(raw);
        return true;
    }

    // depth counts the nesting of lists so that kMaxDepth bounds the recursion.
    bool value(FilterValue& out, int depth) {
        uint8_t c = 0;
        if (!byte(c))
            return false;
        switch (c) {
            case code::Null:
                out = FilterValue::null();
                return true;
            case code::Nil:
                out = FilterValue::unassigned();
                return true;
            case code::False:
            case code::True:
                out = FilterValue::boolean(c == code::True);
                return true;
            // All four widths become the same Integer kind, so the stored width is not kept;
            // writing again picks the narrowest.
            case code::Int8: {
                int8_t v;
                return le(v) && (out = FilterValue::integer(v), true);
            }
            case code::Int16: {
                int16_t v;
                return le(v) && (out = FilterValue::integer(v), true);
            }
            case code::Int32: {
                int32_t v;
                return le(v) && (out = FilterValue::integer(v), true);
            }
            case code::Int64: {
                int64_t v;
                return le(v) && (out = FilterValue::integer(v), true);
            }
            // Ten raw bytes of extended precision, converted to a double by ExtendedToDouble.
            case code::Extended: {
                if (!need(10))
                    return false;
                Extended80 ext;
                std::memcpy(ext.data(), data_ + pos_, 10);
                pos_ += 10;
                out = FilterValue::real(ExtendedToDouble(ext));
                return true;
            }
            case code::Single: {
                uint32_t bits;
                if (!le(bits))
                    return false;
                float f;
                std::memcpy(&f, &bits, sizeof f);
                out = FilterValue::single(f);
                return true;
            }
            // Currency keeps the raw 64-bit unit count, which WriteFilterValue writes back from
            // asInteger.
            case code::Currency: {
                int64_t v;
                return le(v) && (out = FilterValue::currencyUnits(v), true);
            }
            // The date is the raw bit pattern of a double, copied back unchanged.
            case code::Date: {
                uint64_t bits;
                if (!le(bits))
                    return false;
                double d;
                std::memcpy(&d, &bits, sizeof d);
                out = FilterValue::dateTime(d);
                return true;
            }
            // Short text: a one-byte length, so at most 255 encoded bytes.
            case code::String: {
                uint8_t n;
                QByteArray raw;
                if (!byte(n) || !bytes(n, raw))
                    return false;
                out = FilterValue::text(DecodeCp1251(raw));
                return true;
            }
            case code::LString: {
                QString s;
                if (!text32(s))
                    return false;
                out = FilterValue::text(s);
                return true;
            }
            // Little-endian UTF-16 code units, the count being units; doubling in qsizetype keeps
            // a large count from overflowing int32.
            case code::WString: {
                int32_t n;
                QByteArray raw;
                if (!le(n) || n < 0 || !bytes(qsizetype{n} * 2, raw))
                    return fail();
                QString s(n, Qt::Uninitialized);
                for (int32_t i = 0; i < n; ++i)
                    s[i] =
                        QChar(static_cast<char16_t>(static_cast<uint8_t>(raw[2 * i]) |
                                                    (static_cast<uint8_t>(raw[2 * i + 1]) << 8)));
                out = FilterValue::text(s);
                return true;
            }
            // The element count is itself a tagged value and must be a non-negative Integer.
            case code::List: {
                if (depth >= filter_stream::kMaxDepth)
                    return fail();
                FilterValue count;
                if (!value(count, depth + 1))
                    return false;
                if (count.kind() != FilterValue::Kind::Integer || count.asInteger() < 0)
                    return fail();
                std::vector<FilterValue> items;
                // Every element takes at least one byte, so the loop ends with the data.
                for (int64_t i = 0; i < count.asInteger(); ++i) {
                    FilterValue item;
                    if (!value(item, depth + 1))
                        return false;
                    items.push_back(std::move(item));
                }
                out = FilterValue::list(std::move(items));
                return true;
            }
            default:
                return fail();
        }
    }

    // Reads the whole condition before judging it, so a condition that does not bind still leaves
    // the position at the next node and reading goes on.
    bool condition(FilterCondition& out, bool& bound) {
        QByteArray mark;
        if (!bytes(6, mark) || mark != QByteArray(filter_stream::kConditionMark, 6))
            return fail();
        uint8_t op;
        int32_t number;
        QString name;
        if (!byte(op) || !text32(out.displayText) || !le(number))
            return false;
        if (withNames_ && !text32(name))
            return false;
        if (!value(out.value, 0))
            return false;
        // An operator code above filter_op::kLast fails the whole stream, not just this condition.
        if (op > filter_op::kLast)
            return fail();
        out.op = op;
        // Version 3 binds by name without regard to case; version 2 binds by the stored number
        // through ItemById.
        out.field =
            withNames_ ? fields_.itemByNameNoCase(name) : fields_.Criteria().ItemById(number);
        bound = out.field != nullptr && out.valueFitsOperator();
        return true;
    }

    // The root is depth 0, so up to kMaxDepth levels of nested groups below it are accepted.
    bool group(FilterGroup& out, int depth) {
        if (depth > filter_stream::kMaxDepth)
            return fail();
        uint8_t join;
        int32_t count;
        if (!byte(join) || !le(count))
            return false;
        // Join codes above 3 or a negative child count make the stream unreadable.
        if (join > 3 || count < 0)
            return fail();
        out.join = static_cast<FilterJoin>(join);
        for (int32_t i = 0; i < count; ++i) {
            uint8_t isGroup;
            if (!byte(isGroup))
                return false;
            if (isGroup > 1)
                return fail();
            FilterNode node;
            node.isGroup = isGroup == 1;
            if (node.isGroup) {
                if (!group(node.group, depth + 1))
                    return false;
                // A subgroup with no children, including one emptied because every condition in it
                // was dropped, is skipped; the root itself is never dropped.
                if (node.group.children.empty())
                    continue;
            } else {
                bool bound = false;
                if (!condition(node.condition, bound))
                    return false;
                if (!bound)
                    continue;
            }
            out.children.push_back(std::move(node));
        }
        return true;
    }

private:
    // Compares against the bytes left rather than adding n to pos_, so a huge n cannot overflow.
    bool need(qsizetype n) {
        if (n < 0 || size_ - pos_ < n)
            return fail();
        return true;
    }
    bool fail() {
        failed_ = true;
        return false;
    }

    // Points into the caller's QByteArray, which must outlive the Reader.
    const uint8_t* data_;
    qsizetype size_;
    qsizetype pos_ = 0;
    const TFilterObject& fields_;
    bool withNames_;
    bool failed_ = false;
};

}  // namespace

// Each value kind maps to one tag. A list writes its count as a tagged integer and then each item
// recursively, which is the shape the reader's List case expects.
void WriteFilterValue(QByteArray& out, const FilterValue& value) {
    using K = FilterValue::Kind;
    switch (value.kind()) {
        case K::Null:
            PutByte(out, code::Null);
            break;
        case K::Unassigned:
            PutByte(out, code::Nil);
            break;
        case K::Boolean:
            PutByte(out, value.asBool() ? code::True : code::False);
            break;
        case K::Integer:
            PutInteger(out, value.asInteger());
            break;
        case K::Double: {
            PutByte(out, code::Extended);
            const Extended80 ext = DoubleToExtended(value.asDouble());
            PutRaw(out, ext.data(), 10);
            break;
        }
        case K::Single:
            PutByte(out, code::Single);
            PutLE<uint32_t>(out, BitsOf<float, uint32_t>(value.asSingle()));
            break;
        case K::Currency:
            PutByte(out, code::Currency);
            PutLE<int64_t>(out, value.asInteger());
            break;
        case K::DateTime:
            PutByte(out, code::Date);
            PutLE<uint64_t>(out, BitsOf<double, uint64_t>(value.asDouble()));
            break;
        case K::Text: {
            const QString& text = value.asText();
            if (!FitsCp1251(text)) {
                // Characters the code page lacks would be lost: keep them as a wide text.
                PutByte(out, code::WString);
                PutLE<int32_t>(out, static_cast<int32_t>(text.size()));
                for (const QChar ch : text)
                    PutLE<uint16_t>(out, ch.unicode());
                break;
            }
            const QByteArray bytes = EncodeCp1251(text);
            // 255 encoded bytes still fit the short form's length byte; 300 bytes take LString
            // with a 32-bit length.
            if (bytes.size() <= 255) {
                PutByte(out, code::String);
                PutByte(out, static_cast<uint8_t>(bytes.size()));
            } else {
                PutByte(out, code::LString);
                PutLE<int32_t>(out, static_cast<int32_t>(bytes.size()));
            }
            out.append(bytes);
            break;
        }
        case K::List:
            PutByte(out, code::List);
            PutInteger(out, static_cast<int64_t>(value.items().size()));
            for (const FilterValue& item : value.items())
                WriteFilterValue(out, item);
            break;
    }
}

// Always writes the version 3 marker, so these streams carry field names.
QByteArray WriteFilterStream(const FilterGroup& root, const TFilterObject& fields) {
    QByteArray out;
    PutLE<int32_t>(out, filter_stream::kVersion3);
    PutGroup(out, root, fields);
    return out;
}

// Fewer than 4 bytes leaves version at 0, which matches neither marker and gives the read error.
FilterStreamResult ReadFilterStream(const QByteArray& bytes, const TFilterObject& fields) {
    FilterStreamResult result;
    int32_t version = 0;
    if (bytes.size() >= 4) {
        Reader probe(bytes, fields, true);
        probe.le(version);
    }
    if (version != filter_stream::kVersion3 && version != filter_stream::kVersion2) {
        result.error = filter_stream::kReadError;
        return result;
    }
    // The body after the marker goes to a fresh reader; bytes after the root group are not
    // checked.
    const QByteArray body = bytes.mid(4);
    Reader reader(body, fields, version == filter_stream::kVersion3);
    if (!reader.group(result.root, 0)) {
        // The partly read tree is discarded, so a failed read returns an empty root with the
        // error.
        result.root = {};
        result.error = filter_stream::kReadError;
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace orvel
