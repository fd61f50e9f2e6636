#pragma once

#include <QSplitter>
#include <functional>

namespace orvel::ui {

// A two-pane splitter whose handle moves only to positions a rule accepts (the left pane's width);
// refused drags leave the panes as they are. A collapsible left pane collapses as QSplitter does.
class BoundedSplitter : public QSplitter {
    Q_OBJECT
public:
    explicit BoundedSplitter(QWidget* parent = nullptr);

    void setAcceptRule(std::function<bool(int width)> accept) { accept_ = std::move(accept); }
    // Moves the handle to `width` if the rule accepts it; false otherwise. A drag ends here.
    bool tryMoveHandle(int width);
    int leftWidth() const;
    bool leftCollapsed() const { return leftWidth() == 0; }

signals:
    void collapsedChanged(bool collapsed);

protected:
    QSplitterHandle* createHandle() override;

private:
    std::function<bool(int)> accept_;
    bool collapsed_ = false;
};

}  // namespace orvel::ui
