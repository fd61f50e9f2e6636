/*
 * Converts an SQLite declaration database into a folder of Paradox tables, and builds the demo
 * Paradox folder by writing the SQLite demo database into a hidden work folder and converting it.
 * CopySqliteToParadox walks DeclarationTableNames in order and hands each table to CopyTable.
 * CopyTable reads the column names and declared types from SQLite, sizes the alpha fields, creates
 * a ParadoxTableWriter and copies the rows in rowid order. Each table goes to <table>.db.part
 * first. The renames to <table>.db happen only once every table copied without error, and the
 * .part files are removed afterwards.
 */
#include "ParadoxDemo.h"

// pxlib's header declares its functions without C linkage.
extern "C" {
#include <paradox.h>
}
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "data/paradox/ParadoxFolder.h"
#include "data/paradox/ParadoxWriter.h"
#include "support/Cp1251.h"

namespace orvel {

namespace {

// One SQLite column: its name and its declared type in upper case. For TEXT columns, width is the
// windows-1251 byte length of the longest value; it starts at 1, so an all-null or all-empty
// column still gets a one-byte alpha field.
struct Column {
    QString name;
    QString declared;
    int width = 1;
};

// The last error message of the connection, read right after a failed open or prepare.
QString SqliteError(sqlite3* db) {
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// Copies one table into a new Paradox file at target and returns an empty string on success, else
// the first error. It makes three passes over SQLite: table_info for the columns, one SELECT per
// TEXT column to measure its width, then every row into the writer.
QString CopyTable(sqlite3* db, const QString& table, const QString& target) {
    QVector<Column> columns;
    {
        sqlite3_stmt* s = nullptr;
        // Columns 1 and 2 of table_info are the column name and its declared type. An unknown
        // table yields no rows rather than an error, which the isEmpty check below turns into a
        // message.
        const QByteArray sql = QStringLiteral("PRAGMA table_info(\"%1\")").arg(table).toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr) != SQLITE_OK)
            return SqliteError(db);
        while (sqlite3_step(s) == SQLITE_ROW)
            columns.append(
                {QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1))),
                 QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 2)))
                     .toUpper()});
        sqlite3_finalize(s);
    }
    if (columns.isEmpty())
        return QStringLiteral("No table \"%1\" in the database").arg(table);
    // Alpha widths: the longest value of each text column, in windows-1251 bytes.
    for (Column& c : columns) {
        if (c.declared != QStringLiteral("TEXT"))
            continue;
        sqlite3_stmt* s = nullptr;
        const QByteArray sql = QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"%1\" IS NOT NULL")
                                   .arg(c.name, table)
                                   .toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr) != SQLITE_OK)
            return SqliteError(db);
        while (sqlite3_step(s) == SQLITE_ROW) {
            // Width counts encoded bytes, not characters: "Москва" is 12 bytes in UTF-8 but 6 in
            // windows-1251, so it needs width 6. Longer values still cap the width at 255.
            const int n =
                int(EncodeCp1251(
                        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                                          sqlite3_column_bytes(s, 0)))
                        .size());
            c.width = qMax(c.width, qMin(255, n));
        }
        sqlite3_finalize(s);
    }
    QVector<ParadoxFieldSpec> fields;
    for (const Column& c : columns) {
        ParadoxFieldSpec f;
        f.name = c.name.toLatin1();
        // Declared types map to Paradox field types with fixed lengths. Anything other than
        // INTEGER, REAL, BOOLEAN or DATE becomes an alpha field of the width measured above.
        if (c.declared == QStringLiteral("INTEGER")) {
            f.type = pxfLong;
            f.length = 4;
        } else if (c.declared == QStringLiteral("REAL")) {
            f.type = pxfNumber;
            f.length = 8;
        } else if (c.declared == QStringLiteral("BOOLEAN")) {
            f.type = pxfLogical;
            f.length = 1;
        } else if (c.declared == QStringLiteral("DATE")) {
            f.type = pxfDate;
            f.length = 4;
        } else {
            f.type = pxfAlpha;
            f.length = c.width;
        }
        fields.append(f);
    }
    ParadoxTableWriter writer;
    if (!writer.create(target, fields))
        return writer.error();
    sqlite3_stmt* s = nullptr;
    const QByteArray sql =
        QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table).toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr) != SQLITE_OK)
        return SqliteError(db);
    QString error;
    // The loop ends at the first append failure. A NULL value gets no set call for its field.
    while (error.isEmpty() && sqlite3_step(s) == SQLITE_ROW) {
        for (int i = 0; i < fields.size(); ++i) {
            if (sqlite3_column_type(s, i) == SQLITE_NULL)
                continue;
            switch (fields[i].type) {
                case pxfLong:
                    writer.setInteger(i, sqlite3_column_int64(s, i));
                    break;
                case pxfNumber:
                    writer.setReal(i, sqlite3_column_double(s, i));
                    break;
                case pxfLogical:
                    writer.setBool(i, sqlite3_column_int(s, i) != 0);
                    break;
                case pxfDate:
                    // DATE values are yyyy-mm-dd text, which QDate parses in ISO form.
                    writer.setDate(
                        i, QDate::fromString(QString::fromUtf8(reinterpret_cast<const char*>(
                                                 sqlite3_column_text(s, i))),
                                             Qt::ISODate));
                    break;
                default:
                    writer.setText(i, QString::fromUtf8(
                                          reinterpret_cast<const char*>(sqlite3_column_text(s, i)),
                                          sqlite3_column_bytes(s, i)));
                    break;
            }
        }
        if (!writer.append())
            error = writer.error();
    }
    sqlite3_finalize(s);
    // close runs even after an error. Its failure is reported only when nothing failed before, so
    // the first error is the one returned.
    if (!writer.close() && error.isEmpty())
        error = QStringLiteral("Cannot write \"%1\"").arg(target);
    return error;
}

}  // namespace

QString CopySqliteToParadox(const QString& sqliteFile, const QString& outFolder) {
    sqlite3* db = nullptr;
    // SQLite hands back a handle even when the open fails, so the message is read from it before
    // it is closed.
    if (sqlite3_open_v2(QFile::encodeName(sqliteFile).constData(), &db, SQLITE_OPEN_READONLY,
                        nullptr) != SQLITE_OK) {
        const QString e = SqliteError(db);
        sqlite3_close_v2(db);
        return e;
    }
    QString error;
    const QDir out(outFolder);
    // Stops at the first failing table; the tables after it get no .part file.
    for (const QString& t : DeclarationTableNames()) {
        error = CopyTable(db, t, out.filePath(t + QStringLiteral(".db.part")));
        if (!error.isEmpty())
            break;
    }
    sqlite3_close_v2(db);
    // Renames run only while no error is set, so a failure skips the renames that follow it. Each
    // .part file is deleted either way; after a successful rename the remove finds nothing.
    for (const QString& t : DeclarationTableNames()) {
        const QString part = out.filePath(t + QStringLiteral(".db.part"));
        if (error.isEmpty() &&
            std::rename(QFile::encodeName(part).constData(),
                        QFile::encodeName(out.filePath(t + QStringLiteral(".db"))).constData()) !=
                0)
            error = QStringLiteral("Cannot move the table into \"%1\"").arg(outFolder);
        QFile::remove(part);
    }
    return error;
}

// Builds the SQLite demo database in a QTemporaryDir inside the output folder and converts it into
// Paradox tables in the output folder. The work folder is deleted when work goes out of scope.
DemoResult WriteDemoParadoxFolder(const DemoOptions& options) {
    DemoResult result;
    if (!QDir().mkpath(options.outFolder)) {
        result.message = QStringLiteral("Cannot create the folder \"%1\"").arg(options.outFolder);
        return result;
    }
    QTemporaryDir work(QDir(options.outFolder).filePath(QStringLiteral(".demo-XXXXXX")));
    if (!work.isValid()) {
        result.message =
            QStringLiteral("Cannot create a work folder in \"%1\"").arg(options.outFolder);
        return result;
    }
    // Only the folder changes, so the seed and count give the same rows as the SQLite demo
    // database.
    DemoOptions sqliteOptions = options;
    sqliteOptions.outFolder = work.path();
    const DemoResult sqlite = WriteDemoDatabase(sqliteOptions);
    // A failed SQLite build is returned with its own message unchanged.
    if (!sqlite.ok)
        return sqlite;
    const QString error = CopySqliteToParadox(sqlite.databaseFile, options.outFolder);
    if (!error.isEmpty()) {
        result.message = QStringLiteral("Cannot write the Paradox tables: %1").arg(error);
        return result;
    }
    result.ok = true;
    // databaseFile names the decl table, the file IsParadoxDataFolder looks for.
    result.databaseFile = QDir(options.outFolder).absoluteFilePath(QStringLiteral("decl.db"));
    result.goodsLines = sqlite.goodsLines;
    return result;
}

}  // namespace orvel
