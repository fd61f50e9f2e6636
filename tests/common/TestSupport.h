#pragma once

#include <QByteArray>
#include <QRect>
#include <QString>
#include <QTemporaryDir>
#include <ostream>

// Readable Qt values in GoogleTest's failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QByteArray& b, std::ostream* os) {
    *os << '"' << b.toStdString() << "\" (" << b.size() << " bytes)";
}
inline void PrintTo(const QRect& r, std::ostream* os) {
    *os << "QRect(" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ")";
}

namespace orvel::test {

// Points every settings store of the process (ours and OrvelPro's) at a fresh temporary folder, so
// no test reads or writes the real user's settings. Called once by the test main.
void IsolateSettings();

// The folder the settings of this test process live in.
QString SettingsFolder();

// Removes every stored setting, so a test starts as on a first run.
void ClearSettings();

// Reads or writes a whole file; the tests' fixtures are small.
QByteArray ReadFileBytes(const QString& path);
bool WriteFileBytes(const QString& path, const QByteArray& bytes);

}  // namespace orvel::test
