#pragma once

// The sample report library of resources/Reports, built as the designer builds definitions: the
// stored level-1 SQL from the query builder, the stored parameter values from a parameter dialog
// in store mode. The library test compares the committed files with these, and writes them when
// ORVEL_WRITE_SAMPLE_REPORTS names a folder.

#include <QString>
#include <vector>

#include "definitions/ReportDefinition.h"

namespace orvel::test {

struct SampleReport {
    QString name;  // the file name without ".xml"
    ReportDefinition definition;
};

std::vector<SampleReport> SampleReports();

// The committed library folder in the source tree.
QString SampleLibraryFolder();

}  // namespace orvel::test
