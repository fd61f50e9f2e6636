/*
 * Builds human-readable version texts: the program's own major.minor, an edition name for a
 * numeric product code, and an operating-system description. WindowsVersionText turns a version
 * record plus injected queries into a name from the platform, major and minor numbers, then adds
 * an edition or product-type suffix and the service-pack text. OsReleaseVersionText does the same
 * from os-release key/value text. Both end in WithMarker, which appends the architecture marker
 * and the extra text. CurrentWindowsVersionText reads the running system's os-release file and
 * feeds it to the second.
 */
#include "VersionText.h"

#include <QFile>
#include <QSysInfo>

namespace orvel {

// Without a version the result is an empty text rather than "0.0". Numbers are not padded: 3 and 7
// give "3.7", and 3 and 10 give "3.10".
QString FileVersionText(bool hasVersion, int major, int minor) {
    return hasVersion ? QStringLiteral("%1.%2").arg(major).arg(minor) : QString();
}

QString ProgramVersionText() {
    // Both numbers come from build definitions; this compiles only where they are defined.
    return FileVersionText(true, ORVEL_VERSION_MAJOR, ORVEL_VERSION_MINOR);
}

// Codes 0 to 28, 48 and one large sentinel have texts. Every other code gives an empty text, which
// the caller appends as nothing.
QString EditionText(uint32_t code) {
    switch (code) {
        case 0:
            return QStringLiteral("An unknown product");
        case 1:
            return QStringLiteral("Ultimate Edition");
        case 2:
            return QStringLiteral("Home Basic Edition");
        case 3:
            return QStringLiteral("Home Premium Edition");
        case 4:
            return QStringLiteral("Enterprise Edition");
        case 5:
            return QStringLiteral("Home Basic Edition");
        case 6:
            return QStringLiteral("Business Edition");
        case 7:
            return QStringLiteral("Server Standard Edition (full installation)");
        case 8:
            return QStringLiteral("Server Datacenter Edition (full installation)");
        case 9:
            return QStringLiteral("Small Business Server");
        case 10:
            return QStringLiteral("Server Enterprise Edition (full installation)");
        case 11:
            return QStringLiteral("Starter Edition");
        case 12:
            return QStringLiteral("Server Datacenter Edition (core installation)");
        case 13:
            return QStringLiteral("Server Standard Edition (core installation)");
        case 14:
            return QStringLiteral("Server Enterprise Edition (core installation)");
        case 15:
            return QStringLiteral("Server Enterprise Edition for Itanium-based Systems");
        case 16:
            return QStringLiteral("Business Edition");
        case 17:
            return QStringLiteral("Web Server Edition");
        case 18:
            return QStringLiteral("Cluster Server Edition");
        case 19:
            return QStringLiteral("Home Server Edition");
        case 20:
            return QStringLiteral("Storage Server Express Edition");
        case 21:
            return QStringLiteral("Storage Server Standard Edition");
        case 22:
            return QStringLiteral("Storage Server Workgroup Edition");
        case 23:
            return QStringLiteral("Storage Server Enterprise Edition");
        case 24:
            return QStringLiteral("Server for Small Business Edition");
        case 25:
            return QStringLiteral("Small Business Server Premium Edition");
        case 26:
            return QStringLiteral("Home Premium Edition");
        case 27:
            return QStringLiteral("Enterprise Edition");
        case 28:
            return QStringLiteral("Ultimate Edition");
        case 48:
            return QStringLiteral("Professional Edition");
        case 0xABCDABCDu:
            return QStringLiteral("Unlicensed product");
        default:
            return QString();
    }
}

namespace {
QString WithMarker(const QString& name, const QString& csd, bool is64Bit) {
    // The marker always has spaces on both sides, so an empty extra text leaves a trailing space:
    // "Name (x64) ".
    return name + (is64Bit ? QStringLiteral(" (x64) ") : QStringLiteral(" (x32) ")) + csd;
}
}  // namespace

QString WindowsVersionText(const OsVersionRecord& r, const OsVersionQueries& q) {
    QString name = QStringLiteral("Unknown ");
    QString csd;
    // When neither query succeeded, the name stays "Unknown " and the service-pack text stays
    // empty, giving "Unknown  (x32) " on 32-bit.
    if (r.extendedOk || r.basicOk) {
        bool ext = r.extendedOk;
        csd = r.csd;
        // Only the second character of the service-pack text is examined. A text shorter than two
        // characters gives a null QChar that matches neither letter.
        const QChar csd1 = csd.size() > 1 ? csd.at(1) : QChar();
        switch (r.platform) {
            case 0:
                name = QStringLiteral("Microsoft Win32s");
                break;
            case 1:
                // Platform 1 names are chosen by exact major/minor pairs; any other pair keeps
                // "Unknown ".
                if (r.major == 4 && r.minor == 0) {
                    name = QStringLiteral("Windows 95 ");
                    if (csd1 == QLatin1Char('C'))
                        name += QStringLiteral("OSR2");
                } else if (r.major == 4 && r.minor == 10) {
                    name = QStringLiteral("Windows 98 ");
                    if (csd1 == QLatin1Char('A'))
                        name += QStringLiteral("SE");
                } else if (r.major == 4 && r.minor == 90) {
                    name = QStringLiteral("Windows Me");
                }
                break;
            case 2:
                // Under platform 2, any major of 4 or below counts as NT. Major 6 with minor 2 or
                // higher keeps "Unknown " but still gets the edition below.
                if (r.major <= 4)
                    name = QStringLiteral("Windows NT ");
                else if (r.major == 5 && r.minor == 0)
                    name = QStringLiteral("Windows 2000 ");
                else if (r.major == 5 && r.minor == 1)
                    name = QStringLiteral("Windows XP ");
                else if (r.major == 5 && r.minor == 2)
                    name = QStringLiteral("Windows Server 2003 ");
                else if (r.major == 6 && r.minor == 0)
                    name = QStringLiteral("Windows Vista ");
                else if (r.major == 6 && r.minor == 1)
                    name = QStringLiteral("Windows 7 ");
                // With a product-info query, any major-6 system takes its suffix from EditionText
                // and skips the product-type suffix. For example, major 6, minor 1 and code 48
                // give "Windows 7 Professional Edition".
                if (r.major == 6 && q.productInfo) {
                    name += EditionText(q.productInfo(r.major, r.minor));
                    ext = false;
                }
                break;
            default:
                break;
        }
        // ext starts from extendedOk, so a record with only the basic data gets no suffix.
        if (ext) {
            // Product type 1 picks a suffix by the exact suite mask. Any other mask, including one
            // with extra bits set, falls to "Professional".
            if (r.productType == 1) {
                if (r.suiteMask == 512)
                    name += QStringLiteral("Personal");
                else if (r.suiteMask == 768)
                    name += QStringLiteral("Home Premium");
                else
                    name += QStringLiteral("Professional");
            } else {
                // Other product types use the options text, compared in upper case; unrecognised
                // text adds nothing.
                const QString type = q.productOptions.toUpper();
                if (type == QStringLiteral("WINNT"))
                    name += QStringLiteral("Workstation");
                else if (type == QStringLiteral("SERVERNT"))
                    name += QStringLiteral("Server");
            }
        }
    }
    return WithMarker(name, csd, q.is64Bit);
}

QString OsReleaseVersionText(const QString& text, bool is64Bit) {
    QString pretty, plainName, version;
    for (const QString& rawLine : text.split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Skips lines starting with "#" and lines with no key before "=". Keys are compared
        // exactly, so a space before "=" makes a key unrecognised.
        if (line.startsWith(QLatin1Char('#')) || eq <= 0)
            continue;
        QString value = line.mid(eq + 1).trimmed();
        // Quotes are stripped only when both ends carry the same kind, so a lone leading quote
        // stays. Escapes inside are not processed.
        if (value.size() >= 2 &&
            (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
            value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        // A later duplicate key overwrites an earlier one.
        const QString key = line.left(eq);
        if (key == QStringLiteral("PRETTY_NAME"))
            pretty = value;
        else if (key == QStringLiteral("NAME"))
            plainName = value;
        else if (key == QStringLiteral("VERSION"))
            version = value;
    }
    QString name = pretty;
    // Without PRETTY_NAME, the name is NAME and VERSION joined by a space: "Foo" and "12" give
    // "Foo 12". Trimming drops the space when either is missing.
    if (name.isEmpty())
        name = (plainName + QLatin1Char(' ') + version).trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Unknown ");
    // There is no service-pack text here, so the result ends with the marker's trailing space.
    return WithMarker(name, QString(), is64Bit);
}

QString CurrentWindowsVersionText() {
    // Any architecture name containing "64" counts as 64-bit, e.g. "x86_64" and "arm64".
    const bool is64 = QSysInfo::currentCpuArchitecture().contains(QStringLiteral("64"));
    QFile f(QStringLiteral("/etc/os-release"));
    // The two standard locations are tried in order. With neither readable the text is empty, and
    // the result is "Unknown  (x64) " or its 32-bit form.
    if (!f.open(QIODevice::ReadOnly)) {
        f.setFileName(QStringLiteral("/usr/lib/os-release"));
        if (!f.open(QIODevice::ReadOnly))
            return OsReleaseVersionText(QString(), is64);
    }
    // The file's contents are decoded as UTF-8.
    return OsReleaseVersionText(QString::fromUtf8(f.readAll()), is64);
}

}  // namespace orvel
