#pragma once

#include <QDateTime>
#include <QString>

namespace orvel {

// The rows of the report properties dialog's "Общие" tab, as texts; a row that could not be read
// stays empty.
struct ReportInfoRows {
    QString name;         // "Название :"
    QString kindCaption;  // "Тип :"
    QString description;  // "Описание :"
    QString created;      // "Создан :"
    QString modified;     // "Изменен :"
};

// The kind group caption: "Простые отчеты", "Группированные отчеты", "Детализированные отчеты".
QString ReportKindGroupCaption(int kind);
// "dd.mm.yyyy hh:nn:ss" of a local time; empty for an invalid time.
QString ReportInfoTime(const QDateTime& time);
// The creation time as shown: the last-write time when the creation time is later (a copied
// file); empty when the file system gives no creation time.
QString ReportCreatedText(const QDateTime& created, const QDateTime& modified);
// Reads the rows from a report file: the name from the file name (every ".xml" removed, any
// case), kind and description from the definition, the times from the file system.
ReportInfoRows ReadReportInfo(const QString& path);

}  // namespace orvel
