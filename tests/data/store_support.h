#pragma once

#include <QString>

namespace orvel::test {

// A demo database of a few hundred declarations (seed 7), written once per test program into a
// temporary folder; the folder holds declarations.sqlite.
QString SharedDemoFolder();
QString SharedDemoFile();

// A fresh copy of the shared database in its own temporary folder, for tests that lock, damage
// or change permissions of their file. The folder lives as long as the test program.
QString CopyOfDemoFolder();

}  // namespace orvel::test
