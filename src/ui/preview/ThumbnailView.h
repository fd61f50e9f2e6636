#pragma once

// The thumbnail pane "Макет": small pictures of the pages in a column with their numbers. Only the
// thumbnails in view are drawn, when they come into view, from a cache of their own; a click
// goes to the page.

#include <QAbstractScrollArea>

#include "print/preview/PageLayout.h"
#include "ui/preview/PageRaster.h"

namespace orvel::preview {

class PreviewHost;

class ThumbnailView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ThumbnailView(QWidget* parent = nullptr);

    void setHost(PreviewHost* host);
    void setCurrentPage(int page);
    int currentPage() const { return current_; }
    int pageCount() const { return layout_.count(); }
    // Thumbnails drawn since the pane was made (they are drawn only when seen).
    int thumbnailsRendered() const { return rendered_; }
    QSize sizeHint() const override;

signals:
    void pageClicked(int page);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void onReset();
    void onPagesAppended(int count);
    void relayout();
    void updateScrollBars();
    QRect thumbRect(int page) const;

    PreviewHost* host_ = nullptr;
    PageLayout layout_;
    PageRasterCache cache_;
    int current_ = -1;
    int rendered_ = 0;
};

}  // namespace orvel::preview
