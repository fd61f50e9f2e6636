// A query running on another thread stops when the store is interrupted (the parameter dialog's
// match count is cancelled so when the filter changes).
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <atomic>
#include <thread>

#include "data/store/DeclarationStore.h"
#include "store_support.h"

using namespace orvel;

TEST(StoreInterrupt, StopsARunningQuery) {
    std::unique_ptr<DeclarationStore> store = OpenDeclarationStore(test::SharedDemoFolder());
    ASSERT_TRUE(store->query("SELECT count(*) FROM decl").ok());
    // Far too many rows to count in the life of a test: only the interrupt ends it.
    QueryOutcome outcome;
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        outcome = store->query("SELECT count(*) FROM goods a, goods b, goods c, goods d");
        finished = true;
    });
    QElapsedTimer clock;
    clock.start();
    while (!finished && clock.elapsed() < 20000) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        store->interrupt();  // again and again: the first may come before the query runs
    }
    worker.join();
    EXPECT_EQ(outcome.status, StoreStatus::Failed);
    EXPECT_FALSE(outcome.message.isEmpty());
    // The store still answers afterwards.
    EXPECT_TRUE(store->query("SELECT count(*) FROM decl").ok());
}

TEST(StoreInterrupt, NothingRunningIsHarmless) {
    std::unique_ptr<DeclarationStore> store = OpenDeclarationStore(test::SharedDemoFolder());
    store->interrupt();  // not yet open
    ASSERT_TRUE(store->query("SELECT count(*) FROM decl").ok());
    store->interrupt();
    EXPECT_TRUE(store->query("SELECT count(*) FROM decl").ok());
}
