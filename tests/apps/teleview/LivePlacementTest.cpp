#include "apps/teleview/LivePlacement.h"

namespace kelvo::teleview {
namespace {

constexpr QSize kFrame{1030, 789};
constexpr QRect kPrimary{0, 0, 1920, 1080};

TEST(LivePlacementTest, KeepsTheLiveWindowOnItsMonitor) {
    const struct {
        const char* monitorLies;
        QRect monitor;
        QPoint proposed;
        QPoint placed;
    } cases[] = {
        {"primary, inside", kPrimary, {100, 50}, {100, 50}},
        {"primary, past the corner", kPrimary, {1500, 900}, {890, 291}},
        {"primary, before the corner", kPrimary, {-40, -10}, {0, 0}},
        {"right, past its edge", {1920, 0, 1920, 1080}, {3000, 20}, {2810, 20}},
        {"right, on the primary one", {1920, 0, 1920, 1080}, {100, 20}, {1920, 20}},
        {"below, past its bottom", {0, 1080, 1920, 1080}, {10, 2000}, {10, 1371}},
        {"left", {-1920, 0, 1920, 1080}, {-500, 20}, {-1030, 20}},
        {"left, past its far edge", {-1920, 0, 1920, 1080}, {-3000, 20}, {-1920, 20}},
        {"above", {0, -1080, 1920, 1080}, {10, -100}, {10, -789}},
        {"above and left", {-1920, -1080, 1920, 1080}, {-10, -10}, {-1030, -789}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClampLivePosition(c.proposed, kFrame, c.monitor, kPrimary), c.placed) << c.monitorLies;
}

}  // namespace
}  // namespace kelvo::teleview
