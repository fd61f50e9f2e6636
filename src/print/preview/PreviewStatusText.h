#pragma once

// The window caption and the status-bar texts that follow the preview: on the designer tab the
// report's file name, on the main tab the list count and either the build's page count or the
// current page of the page count.

#include <QString>

namespace orvel::preview {

struct PreviewStatusInput {
    bool designerTab = false;
    QString applicationTitle;
    QString currentReportFile;  // full path; empty for a new report
    bool hasReportList = true;
    int reportCount = 0;
    bool runMode = false;
    int pagesBuilt = 0;
    int currentPage = 0;  // 1-based; 0 when there is none
    int pageCount = 0;
};

struct PreviewStatusTexts {
    QString caption;
    QString panel0;
    QString panel1;
    bool zoomPanelVisible = true;
};

// The build's status text, counting the pages built so far.
QString BuildingStatusText(int pagesBuilt);
// "Страница: %d из %d", each number shown as 1 when it is 0.
QString PageStatusText(int currentPage, int pageCount);

PreviewStatusTexts PreviewStatusText(const PreviewStatusInput& in);

}  // namespace orvel::preview
