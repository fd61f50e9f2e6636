/*
 * Runs a delayed count off the window's thread: request stores the statement, bumps a generation,
 * interrupts the running count and restarts the timer, and launch queues a closure on the worker
 * object, which lives on its own thread. The closure opens the store lazily, runs the query and
 * posts the result back, dropping it whenever a newer generation exists. Each closure holds its
 * own shared_ptr to Shared, so that state outlives the counter.
 */
#include "MatchCounter.h"

#include <QPointer>
#include <QThread>

#include "data/store/DeclarationStore.h"

namespace orvel {

// What the window and the worker share: the newest generation asked for, and the worker's store
// so that the window can interrupt it.
struct MatchCounter::Shared {
    StoreOpener opener;
    std::atomic<quint64> latest{0};
    std::mutex storeMutex;
    std::unique_ptr<DeclarationStore> store;  // made, used and freed on the worker thread

    void interrupt() {
        std::lock_guard<std::mutex> lock(storeMutex);
        if (store)
            store->interrupt();
    }
};

MatchCounter::MatchCounter(StoreOpener opener, QObject* parent)
    : QObject(parent), shared_(std::make_shared<Shared>()) {
    shared_->opener = std::move(opener);
    timer_.setSingleShot(true);
    timer_.setInterval(300);
    connect(&timer_, &QTimer::timeout, this, &MatchCounter::launch);
    thread_ = new QThread(this);
    thread_->setObjectName(QStringLiteral("MatchCounter"));
    worker_ = new QObject;
    worker_->moveToThread(thread_);
    // Runs on the worker thread as it finishes, so the store is freed on the thread that made and
    // used it; the mutex keeps interrupt() off it during the reset.
    connect(thread_, &QThread::finished, worker_, [shared = shared_] {
        std::lock_guard<std::mutex> lock(shared->storeMutex);
        shared->store.reset();
    });
    connect(thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_->start();
}

MatchCounter::~MatchCounter() {
    timer_.stop();
    // All ones matches no generation a closure can carry, so anything still queued returns at
    // once.
    shared_->latest = ~quint64(0);  // whatever is queued is stale
    shared_->interrupt();
    thread_->quit();
    thread_->wait();
}

void MatchCounter::request(const QString& countSql) {
    sql_ = countSql;
    ++generation_;
    shared_->latest = generation_;
    // The count in progress is for an older filter.
    shared_->interrupt();
    if (countSql.isEmpty()) {
        timer_.stop();
        pending_ = false;
        return;
    }
    pending_ = true;
    emit started();
    timer_.start();
}

void MatchCounter::launch() {
    const quint64 generation = generation_;
    const QString sql = sql_;
    QPointer<MatchCounter> self(this);
    std::shared_ptr<Shared> shared = shared_;
    QMetaObject::invokeMethod(worker_, [self, shared, generation, sql] {
        if (shared->latest != generation)
            return;  // a newer request follows
        {
            std::lock_guard<std::mutex> lock(shared->storeMutex);
            if (!shared->store && shared->opener)
                shared->store = shared->opener();
        }
        if (!shared->store)
            return;
        const QueryOutcome outcome = shared->store->query(sql);
        if (shared->latest != generation)
            return;
        // Only a single row counts as success; ok() with zero rows becomes failed with an empty
        // message.
        const bool ok = outcome.ok() && outcome.rows.rowCount() == 1;
        const qint64 rows = ok ? outcome.rows.integer(0, 0) : 0;
        const QString message = outcome.ok() ? QString() : outcome.message;
        QMetaObject::invokeMethod(
            self.data(),
            [self, generation, ok, rows, message] {
                // self is null once the counter is gone; generation_ is checked again because a
                // request may arrive while this waits in the queue.
                if (!self || self->generation_ != generation)
                    return;
                self->pending_ = false;
                if (ok)
                    emit self->counted(rows);
                else
                    emit self->failed(message);
            },
            Qt::QueuedConnection);
    });
}

}  // namespace orvel
