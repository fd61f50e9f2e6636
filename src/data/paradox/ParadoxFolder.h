#pragma once

#include <QString>
#include <QStringList>

namespace orvel {

// The eight declaration tables in table-number order (decl is table 0).
const QStringList& DeclarationTableNames();

// The path of a file in a folder found without regard to case ("DECL.DB" for "decl.db"), as
// folders copied from Windows keep their own case; empty when there is none.
QString FindFileNoCase(const QString& folder, const QString& name);

// True when the folder holds a Paradox declaration table (decl.db in any case).
bool IsParadoxDataFolder(const QString& folder);

// The lock files the Paradox engine keeps in the data folder while a program works on its tables:
// the directory lock PDOXUSRS.LCK (it names the network control file of the sessions using the
// folder), the exclusive directory lock PARADOX.LCK, and a table's own <table>.LCK. The engine
// removes them when the last session leaves. The first one found, as a file name; empty when
// none is there.
QString FindEngineLockFile(const QString& dataFolder);

}  // namespace orvel
