#pragma once

#include <QString>
#include <cstdint>
#include <functional>

namespace orvel {

// "%d.%d" of the major and minor numbers of a file version; empty without version information.
QString FileVersionText(bool hasVersion, int major, int minor);

// The program's own version text, from the version the program was built with.
QString ProgramVersionText();

// What the system tells about itself; on Windows the fields of the extended version record.
struct OsVersionRecord {
    bool extendedOk =
        false;             // the extended record (service pack, suite mask, product type) was read
    bool basicOk = false;  // the basic record was read
    int platform = 0;      // 0 Win32s, 1 Windows 95 family, 2 NT family
    int major = 0;
    int minor = 0;
    QString csd;  // service-pack text
    int suiteMask = 0;
    int productType = 0;  // 1 workstation
};

struct OsVersionQueries {
    // The product-information query, when the system offers it: version → product code.
    std::function<uint32_t(int major, int minor)> productInfo;
    // The "ProductType" text of the system's product options ("WINNT", "SERVERNT", ...).
    QString productOptions;
    bool is64Bit = false;
};

// The edition text of a product code; empty for codes not listed.
QString EditionText(uint32_t productCode);

// The Windows version text: name, edition or product-type words, " (x64) " or " (x32) ", and the
// service-pack text.
QString WindowsVersionText(const OsVersionRecord& record, const OsVersionQueries& queries);

// On a system that is not Windows: the name of an os-release file ("PRETTY_NAME", else "NAME" and
// "VERSION"), then the bitness marker; "Unknown " when the file says nothing.
QString OsReleaseVersionText(const QString& osReleaseText, bool is64Bit);

// The text of the running system.
QString CurrentWindowsVersionText();

}  // namespace orvel
