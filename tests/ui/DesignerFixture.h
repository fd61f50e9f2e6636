/*
 * Shared setup for the designer tests: a demo database of 300 declarations written once per
 * process into a temporary folder, and a fixture holding a recording messenger, a Tdm over it and
 * a DesignerSession. SetUp registers the demo folder as UserData in the user-scope settings named
 * by kOrvelProOrganisation and kOrvelProApplication. Open loads a sample report from the source
 * tree into the session and fails the test on any message.
 */
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "data/DataModule.h"
#include "data/demo/DemoDatabase.h"
#include "definitions/DefinitionReader.h"
#include "grid/DesignerSession.h"
#include "support/OrvelProLocation.h"

namespace orvel::test {

// A demo database (a few hundred declarations) shared by the designer tests, registered as
// OrvelPro's data folder, and a designer session over it.
inline QString DesignerDemoFolder() {
    static QTemporaryDir dir;
    // The statics make the write happen on the first call only, and later calls repeat the first
    // result and return the same folder.
    static const bool written = WriteDemoDatabase({dir.path(), 300, 11}).ok;
    EXPECT_TRUE(written);
    return dir.path();
}

struct DesignerFixture : ::testing::Test {
    RecordingMessenger messenger;
    // Members are built in declaration order, so messenger exists before dm and dm before session.
    Tdm dm{messenger};
    DesignerSession session{dm, messenger};

    void SetUp() override {
        QSettings s(QSettings::IniFormat, QSettings::UserScope, kOrvelProOrganisation,
                    kOrvelProApplication);
        s.setValue(QStringLiteral("UserData"), DesignerDemoFolder());
        s.sync();
    }

    static QString SampleReport(const QString& name) {
        return ReadDefinitionFile(QStringLiteral(ORVEL_TEST_SOURCE_DIR) +
                                  QStringLiteral("/resources/Reports/") + name +
                                  QStringLiteral(".xml"));
    }

    void Open(const QString& name) {
        const QString text = SampleReport(name);
        ASSERT_FALSE(text.isEmpty()) << name.toStdString();
        ASSERT_TRUE(session.OpenForDesign(text)) << messenger.texts().join('|').toStdString();
        ASSERT_TRUE(messenger.messages().empty()) << messenger.texts().join('|').toStdString();
    }
};

}  // namespace orvel::test
