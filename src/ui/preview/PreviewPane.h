#pragma once

// The preview control the main window embeds (on the page "Отчеты", or moved onto the designer's
// page "Отчет"): the page view, the thumbnail pane "Макет", the find bar, and the host that builds
// pages into them. Its commands are QActions for the ribbon and the status bar; it tells the
// window of page changes, zoom captions and the begin and end of builds.

#include <QAction>
#include <QActionGroup>
#include <QWidget>

#include <functional>
#include <vector>

#include "print/preview/PreviewStatusText.h"
#include "print/preview/ZoomTable.h"

class QMenu;
class QSplitter;

namespace orvel {
class Messenger;
}

namespace orvel::preview {

class FindBar;
class PageView;
class PreviewHost;
class SearchRunner;
class ThumbnailView;
struct TextHit;

class PreviewPane : public QWidget {
    Q_OBJECT
public:
    explicit PreviewPane(QWidget* parent = nullptr);
    ~PreviewPane() override;

    // The print host the window's print assembly is built with.
    PreviewHost* host() const { return host_; }
    PageView* pageView() const { return view_; }
    ThumbnailView* thumbnails() const { return thumbs_; }
    FindBar* findBar() const { return findBar_; }
    SearchRunner* searchRunner() const { return search_; }

    // The commands.
    QAction* firstPageAction() const { return first_; }
    QAction* priorPageAction() const { return prior_; }
    QAction* nextPageAction() const { return next_; }
    QAction* lastPageAction() const { return last_; }
    QAction* thumbnailsAction() const { return thumbnailsAction_; }
    QAction* zoomAction() const { return zoom100_; }       // "Масштаб": 100 %
    QAction* nextZoomAction() const { return nextZoom_; }  // the status-bar button
    QAction* zoomCommand(int number) const;                // the zoom menu's commands
    const std::vector<QAction*>& zoomCommands() const { return zoomCommands_; }
    QMenu* zoomMenu() const { return zoomMenu_; }
    QAction* findAction() const { return find_; }
    QAction* findAgainAction() const { return findAgain_; }
    QAction* printAction() const { return print_; }
    QAction* exportAction() const { return export_; }
    // Every command that RunMode disables.
    QList<QAction*> runModeActions() const;

    // SetZoom of a zoom command number; NextZoom as the status-bar button does.
    void SetZoom(int number, QPoint anchor = QPoint(-1, -1));
    void NextZoom();
    // The command checked in the zoom menu (0 when none).
    int checkedZoom() const;
    QString zoomButtonCaption() const { return zoomCaption_; }

    // Enables or disables the preview's commands while a build runs.
    void setRunMode(bool on);
    bool runMode() const { return runMode_; }

    int pageCount() const;
    int currentPage() const;  // 1-based; 0 when there is none
    int pagesBuilt() const;
    bool building() const;
    // Fills the page part of the status input from the preview.
    void fillStatus(PreviewStatusInput& in) const;

    // F3: repeats the last search forward; false when there was none (or no pages).
    bool repeatSearch();
    // Runs a search as the find bar does.
    void find(const QString& text, Qt::CaseSensitivity cs, bool forward);

    // What the export needs from the window: whether the level-1 query is open with rows, the
    // messenger, and the sheet's name. Without them the export is refused.
    void setExportContext(std::function<bool()> masterHasRows, Messenger* messenger,
                          QString sheetName = QString());

public slots:
    void showThumbnails(bool show);
    void printReport();
    void exportReport();
    void showFindBar();

signals:
    // The current page or the page count changed, or a build went on; the status texts follow.
    void statusChanged();
    void zoomCaptionChanged(const QString& caption);
    void buildStarted();
    void buildFinished(bool stopped);
    void runModeSwitched(bool on);
    void searchFinished(bool found);

private:
    QAction* makeAction(int number, const QString& text, const QString& name);
    void onFound(const TextHit& hit);
    void onNotFound(const QString& text);
    void updateNavigation();

    PreviewHost* host_;
    PageView* view_;
    ThumbnailView* thumbs_;
    FindBar* findBar_;
    SearchRunner* search_;
    QSplitter* splitter_;
    QAction* first_;
    QAction* prior_;
    QAction* next_;
    QAction* last_;
    QAction* thumbnailsAction_;
    QAction* zoom100_;
    QAction* nextZoom_;
    QActionGroup* zoomGroup_;
    std::vector<QAction*> zoomCommands_;
    QMenu* zoomMenu_;
    QAction* find_;
    QAction* findAgain_;
    QAction* print_;
    QAction* export_;
    QString zoomCaption_;
    bool runMode_ = false;
    std::function<bool()> masterHasRows_;
    Messenger* messenger_ = nullptr;
    QString sheetName_;
};

}  // namespace orvel::preview
