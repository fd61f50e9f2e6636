#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class QThread;

namespace orvel {

class DeclarationStore;

// Counts the rows of a statement on a worker thread with a connection of its own, a moment after
// the last request: a new request stops the count in progress (the store's interrupt) and only
// the newest result is reported. The window never waits for it.
class MatchCounter : public QObject {
    Q_OBJECT
public:
    // Opens the worker's own read-only store; called on the worker thread.
    using StoreOpener = std::function<std::unique_ptr<DeclarationStore>()>;

    explicit MatchCounter(StoreOpener opener, QObject* parent = nullptr);
    ~MatchCounter() override;  // stops a running count and waits for the worker

    void setDelay(int milliseconds) { timer_.setInterval(milliseconds); }
    // Counts "SELECT count(*) …" after the delay; an empty statement counts nothing (idle).
    void request(const QString& countSql);
    bool busy() const { return pending_; }

signals:
    void started();                       // a count is due or running
    void counted(qint64 rows);            // the newest statement's count
    void failed(const QString& message);  // the engine's or translator's message

private:
    struct Shared;
    void launch();

    std::shared_ptr<Shared> shared_;
    QThread* thread_;
    QObject* worker_;
    QTimer timer_;
    QString sql_;
    quint64 generation_ = 0;
    bool pending_ = false;
};

}  // namespace orvel
