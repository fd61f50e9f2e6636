#pragma once

#include <QByteArray>
#include <QString>

#include "params/FilterTree.h"

namespace orvel {

class TFilterObject;

// The binary filter stream kept inside the parameter string: a version marker, then the root group,
// children depth-first. All integers little-endian, texts windows-1251 with their length in front.
namespace filter_stream {
constexpr int32_t kVersion3 = -2;  // written
constexpr int32_t kVersion2 = -1;  // read: no field names
inline const char kConditionMark[] = "DXAFMT";
inline const QString kReadError = QStringLiteral("Stream read error");
constexpr int kMaxDepth = 64;  // nesting of groups and of lists; deeper streams are refused
}  // namespace filter_stream

// Writes the tree; each condition's field number and name come from the fields' criteria.
QByteArray WriteFilterStream(const FilterGroup& root, const TFilterObject& fields);

struct FilterStreamResult {
    bool ok = false;
    QString error;  // "Stream read error" when !ok
    FilterGroup root;
};

// Reads a stream and binds each condition to the field whose ItemName equals the stored name
// without regard to case (a version-2 stream, which has no names, binds by field number).
// Conditions without a field, or whose value does not fit their operator, are dropped, and so is
// every group left without children (the root stays).
FilterStreamResult ReadFilterStream(const QByteArray& bytes, const TFilterObject& fields);

// Value bodies on their own (one code byte and its payload).
void WriteFilterValue(QByteArray& out, const FilterValue& value);

}  // namespace orvel
