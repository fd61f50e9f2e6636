#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QString>

#include "TestSupport.h"
#include "data/FieldCatalogue.h"
#include "data/FieldList.h"
#include "grid/GridLayout.h"
#include "support/Messenger.h"

namespace orvel::test {

// A layout over the carried catalogue with a recording messenger and a field list.
struct GridFixture : ::testing::Test {
    RecordingMessenger messenger;
    FieldList fields;
    GridLayout layout{messenger};

    GridFixture() { layout.setFieldList(&fields); }

    static const CatalogueEntry& Entry(int id) {
        const CatalogueEntry* e = FindCatalogueEntry(id);
        EXPECT_NE(e, nullptr) << id;
        return *e;
    }

    // A new report of the kind over the tables, then the fields switched on in order.
    void NewReport(int kind, const std::vector<int>& tables, const std::vector<int>& ids) {
        ASSERT_TRUE(layout.StartNewReport(kind, tables, std::nullopt));
        for (int id : ids)
            ASSERT_TRUE(layout.ToggleFieldColumn(Entry(id), true)) << id;
        messenger.clear();
    }

    std::vector<int> Ids(int level) const {
        std::vector<int> ids;
        for (const GridColumn& c : layout.view(level).columns)
            ids.push_back(c.fieldId);
        return ids;
    }

    static QString SampleLibrary() {
        return QStringLiteral(ORVEL_TEST_SOURCE_DIR) + QStringLiteral("/resources/Reports");
    }
};

}  // namespace orvel::test
