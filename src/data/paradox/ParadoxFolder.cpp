/*
 * Finds the declaration tables and the Paradox engine's lock files in a data folder, matching file
 * names regardless of case.
 */
#include "ParadoxFolder.h"

#include <QDir>
#include <QFileInfo>

namespace orvel {

const QStringList& DeclarationTableNames() {
    // The copy and snapshot code both walk the tables in this order.
    static const QStringList names = {QStringLiteral("decl"),    QStringLiteral("goods"),
                                      QStringLiteral("f44"),     QStringLiteral("fb"),
                                      QStringLiteral("f2"),      QStringLiteral("f1821"),
                                      QStringLiteral("atzpage"), QStringLiteral("invoice")};
    return names;
}

QString FindFileNoCase(const QString& folder, const QString& name) {
    if (folder.isEmpty())
        return {};
    const QDir dir(folder);
    // The exact name is tried first, so the folder is listed only when the case on disk differs.
    const QString exact = dir.filePath(name);
    if (QFileInfo(exact).isFile())
        return exact;
    // Hidden and system files are included in the case-insensitive search.
    const QStringList all = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& f : all)
        if (f.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(f);
    return {};
}

bool IsParadoxDataFolder(const QString& folder) {
    return !FindFileNoCase(folder, QStringLiteral("decl.db")).isEmpty();
}

QString FindEngineLockFile(const QString& dataFolder) {
    QStringList names = {QStringLiteral("PDOXUSRS.LCK"), QStringLiteral("PARADOX.LCK")};
    for (const QString& t : DeclarationTableNames())
        names << t + QStringLiteral(".lck");
    const QStringList all = QDir(dataFolder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    // Names are tried in list order, so PDOXUSRS.LCK is reported before PARADOX.LCK and the table
    // locks. The name is returned as spelled on disk, without the folder.
    for (const QString& n : names)
        for (const QString& f : all)
            if (f.compare(n, Qt::CaseInsensitive) == 0)
                return f;
    return {};
}

}  // namespace orvel
