#include "core/foundation/BackgroundWork.h"

#include <semaphore>

#include "tests/support/Wait.h"

namespace kelvo::test {
namespace {

TEST(BackgroundWork, DeliversResultsInOrderButNoneFromBeforeACancel) {
    std::binary_semaphore started(0), release(0);
    QList<int> results;
    const auto note = [&](int result) { results << result; };
    BackgroundWork work;
    work.Run([&] { return started.release(), release.acquire(), 1; }, note);
    work.Run([] { return 2; }, note);
    started.acquire();
    work.Cancel();
    work.Run([] { return 3; }, note);
    work.Run([] { return 4; }, note);
    release.release();
    ASSERT_TRUE(WaitFor([&] { return results.contains(4); }));
    EXPECT_EQ(results, (QList{3, 4}));
}

}  // namespace
}  // namespace kelvo::test
