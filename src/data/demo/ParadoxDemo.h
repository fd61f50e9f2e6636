#pragma once

#include "DemoDatabase.h"

namespace orvel {

// Copies the eight declaration tables of an SQLite declaration database into Paradox tables
// (<table>.db) in a folder, with the same rows in the same order: INTEGER columns become long
// integers, REAL numbers, BOOLEAN logicals, DATE dates, TEXT alpha fields as wide as the column's
// longest value in windows-1251. Each table is written under a temporary name and renamed at the
// end. An empty message on success.
QString CopySqliteToParadox(const QString& sqliteFile, const QString& outFolder);

// The demo data of WriteDemoDatabase written as a Paradox data folder: the same options give the
// same rows as the SQLite demo database.
DemoResult WriteDemoParadoxFolder(const DemoOptions& options);

}  // namespace orvel
