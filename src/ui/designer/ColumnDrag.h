#pragma once

#include <QMimeData>
#include <QString>

namespace orvel {

// What a dragged column header carries: its level, its field, and whether it was dragged out of
// the group-by panel.
struct ColumnDragData {
    int level = 0;
    int fieldId = 0;
    bool fromGroupPanel = false;
};

inline const QString kColumnMimeType = QStringLiteral("application/x-orvel-grid-column");

inline QMimeData* MakeColumnMime(const ColumnDragData& d) {
    auto* mime = new QMimeData;
    mime->setData(kColumnMimeType, QStringLiteral("%1:%2:%3")
                                       .arg(d.level)
                                       .arg(d.fieldId)
                                       .arg(d.fromGroupPanel ? 1 : 0)
                                       .toLatin1());
    return mime;
}

// False when the data is not a column drag.
inline bool ReadColumnMime(const QMimeData* mime, ColumnDragData* out) {
    if (!mime || !mime->hasFormat(kColumnMimeType))
        return false;
    const QStringList parts = QString::fromLatin1(mime->data(kColumnMimeType)).split(u':');
    if (parts.size() != 3)
        return false;
    out->level = parts[0].toInt();
    out->fieldId = parts[1].toInt();
    out->fromGroupPanel = parts[2] == QLatin1String("1");
    return out->level >= 1 && out->level <= 3;
}

}  // namespace orvel
