/*
 * Checks the version texts: the program's own file version and the operating system description.
 * WindowsVersionText builds "name edition (x32|x64) service-pack" from an OsVersionRecord and an
 * OsVersionQueries bundle. The bundle holds a product-info callback, a product-type text and a
 * 64-bit flag, so each case is fed without calling the system. OsReleaseVersionText builds the
 * same shape from an os-release style text.
 */
#include <gtest/gtest.h>

#include "support/VersionText.h"

using namespace orvel;

TEST(VersionText, ProgramVersion) {
    // FileVersionText joins the two numbers with a dot when its first argument is true and gives
    // an empty text when it is false.
    EXPECT_EQ(FileVersionText(true, 1, 1), "1.1");  // version 1.1.0.1
    EXPECT_EQ(FileVersionText(false, 1, 1), "");
    EXPECT_EQ(ProgramVersionText(), "1.1");
}

TEST(VersionText, WindowsExamples) {
    OsVersionRecord win7{true, true, 2, 6, 1, "Service Pack 1", 256, 1};
    // The edition comes from the callback's returned code, and only the is64Bit flag changes
    // between the two expectations.
    OsVersionQueries withProductInfo{[](int, int) { return 48u; }, "", false};
    EXPECT_EQ(WindowsVersionText(win7, withProductInfo),
              "Windows 7 Professional Edition (x32) Service Pack 1");
    withProductInfo.is64Bit = true;
    EXPECT_EQ(WindowsVersionText(win7, withProductInfo),
              "Windows 7 Professional Edition (x64) Service Pack 1");

    OsVersionRecord xp{true, true, 2, 5, 1, "Service Pack 3", 768, 1};
    // With default-constructed queries the edition comes from the record's own fields.
    EXPECT_EQ(WindowsVersionText(xp, {}), "Windows XP Home Premium (x32) Service Pack 3");

    // An empty record keeps the same shape: an unknown name, an empty edition, the x32 mark and an
    // empty service pack, which gives the double and trailing spaces.
    EXPECT_EQ(WindowsVersionText({}, {}), "Unknown  (x32) ");
}

TEST(VersionText, WindowsRules) {
    struct Case {
        OsVersionRecord record;
        OsVersionQueries queries;
        QString expected;
    };
    // product(code) builds queries whose product-info callback returns code for any arguments,
    // with an empty type text and the x32 mark.
    const auto product = [](uint32_t code) {
        return OsVersionQueries{[code](int, int) { return code; }, "", false};
    };
    // Each row changes a few inputs. The platform and version numbers pick the name, and the
    // product-type text or callback code picks the edition. An unmatched value leaves the edition
    // empty, hence the two spaces in several expectations.
    const Case cases[] = {
        {{true, true, 1, 4, 0, " C", 0, 0}, {}, "Windows 95 OSR2 (x32)  C"},
        {{false, true, 1, 4, 10, " A", 0, 0}, {}, "Windows 98 SE (x32)  A"},
        {{false, true, 1, 4, 90, "", 0, 0}, {}, "Windows Me (x32) "},
        {{false, true, 0, 3, 1, "", 0, 0}, {}, "Microsoft Win32s (x32) "},
        {{true, true, 2, 5, 0, "SP4", 512, 1}, {}, "Windows 2000 Personal (x32) SP4"},
        {{true, true, 2, 5, 2, "", 0, 3},
         {{}, "servernt", false},
         "Windows Server 2003 Server (x32) "},
        {{true, true, 2, 4, 0, "", 0, 2}, {{}, "WinNT", false}, "Windows NT Workstation (x32) "},
        {{true, true, 2, 5, 2, "", 0, 3}, {{}, "LanmanNT", false}, "Windows Server 2003  (x32) "},
        {{true, true, 2, 6, 0, "", 0, 1},
         product(0xABCDABCDu),
         "Windows Vista Unlicensed product (x32) "},
        {{true, true, 2, 6, 2, "", 0, 1}, product(4), "Unknown Enterprise Edition (x32) "},
        {{true, true, 2, 6, 1, "", 0, 1}, product(99), "Windows 7  (x32) "},
        {{true, true, 2, 6, 1, "", 0, 1}, {}, "Windows 7 Professional (x32) "},
        {{false, true, 2, 6, 1, "", 0, 1}, {}, "Windows 7  (x32) "},
        {{true, true, 7, 1, 0, "", 0, 1}, {}, "Unknown Professional (x32) "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowsVersionText(c.record, c.queries), c.expected) << c.expected.toStdString();
    EXPECT_EQ(EditionText(27), "Enterprise Edition");
    // EditionText gives an empty text for a code it has no words for.
    EXPECT_EQ(EditionText(29), "");
}

TEST(VersionText, OsReleaseName) {
    // PRETTY_NAME is used when present. Otherwise NAME and VERSION are joined, with double or
    // single quotes removed, and the bool picks the x64 or x32 mark.
    EXPECT_EQ(
        OsReleaseVersionText(
            "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n", true),
        "Debian GNU/Linux 12 (bookworm) (x64) ");
    EXPECT_EQ(OsReleaseVersionText("NAME=Fedora\nVERSION='40'\n", false), "Fedora 40 (x32) ");
    EXPECT_EQ(OsReleaseVersionText("", true), "Unknown  (x64) ");
}
