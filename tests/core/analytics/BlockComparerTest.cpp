#include "core/analytics/BlockComparer.h"

#include <QPainter>

namespace kelvo {
namespace {

constexpr int kBlock = 4;
constexpr AreaRect kEverything{-5, -5, 1000, 1000};

// A grey picture of 10 x 10 blocks, or `side` of them, with a patch of another grey.
QImage Grey(int level, QRect patchBlocks = {}, int patchLevel = 0, int side = 10) {
    QImage image(side * kBlock, side * kBlock, QImage::Format_Grayscale8);
    image.fill(level);
    QPainter(&image).fillRect(QRect(patchBlocks.topLeft() * kBlock, patchBlocks.size() * kBlock),
                              QColor(patchLevel, patchLevel, patchLevel));
    return image;
}

bool Moves(BlockComparer& comparer, QImage image) {
    comparer.CompareFrame({image.bits(), int(image.bytesPerLine()), image.width(), image.height()});
    return comparer.HasMotion();
}

TEST(BlockComparer, JudgesAChangeByBrightnessSizeAndPlace) {
    const QRect large(3, 3, 4, 4);
    const struct {
        const char* what;
        int before;
        QRect patch;
        int after;
        MotionSearchParam parameters;
        bool motion;
    } cases[] = {
        {"at the limit", 200, large, 210, {4, {kEverything}, 10}, false},
        {"over the limit", 200, large, 211, {4, {kEverything}, 10}, true},
        {"bright", 250, large, 246, {4, {kEverything}, 10}, true},
        {"bright, at its limit", 250, large, 247, {4, {kEverything}, 10}, false},
        {"dark", 20, large, 26, {4, {kEverything}, 10}, true},
        {"dark, at its limit", 20, large, 25, {4, {kEverything}, 10}, false},
        {"dark, finer than its limit", 20, large, 25, {4, {kEverything}, 4}, true},
        {"lone block", 128, {4, 4, 1, 1}, 180, {4, {kEverything}, 4}, false},
        {"lone block, finest sensitivity", 128, {4, 4, 1, 1}, 180, {4, {kEverything}, 3}, true},
        {"lone block on the edge", 128, {0, 4, 1, 1}, 180, {4, {kEverything}, 4}, true},
        {"5 % of 5 %", 128, {2, 4, 5, 1}, 180, {4, {kEverything}, 10, 5}, true},
        {"5 % of 6 %", 128, {2, 4, 5, 1}, 180, {4, {kEverything}, 10, 6}, false},
        {"all, of more than all", 128, {0, 0, 10, 10}, 180, {4, {kEverything}, 10, 150}, true},
        {"beside the region", 128, large, 180, {4, {{0, 0, 3, 10}}, 10}, false},
        {"in the second region", 128, large, 180, {4, {{0, 0, 3, 10}, {3, 3, 7, 7}}, 10, 100}, true},
        {"block size 0", 128, large, 180, {0, {{12, 12, 28, 28}}, 10, 100}, true},
    };
    for (const auto& test : cases) {
        BlockComparer comparer;
        comparer.SetMotionSearchParams(test.parameters);
        EXPECT_FALSE(Moves(comparer, Grey(test.before))) << test.what;
        EXPECT_FALSE(Moves(comparer, Grey(test.before))) << test.what;
        EXPECT_EQ(Moves(comparer, Grey(test.before, test.patch, test.after)), test.motion) << test.what;
    }
}

TEST(BlockComparer, ComparesWithTheMeanOfTwoPicturesAndStartsSilently) {
    BlockComparer comparer;
    comparer.SetMotionSearchParams({.regions = {kEverything}, .sensitivity = 10});
    std::vector<bool> motion;
    for (const int level : {100, 140, 140, 140})
        motion.push_back(Moves(comparer, Grey(level)));
    EXPECT_EQ(motion, (std::vector{false, true, true, false}));

    comparer.SetMotionSearchParams({.regions = {kEverything}, .sensitivity = 10});
    EXPECT_FALSE(Moves(comparer, Grey(70)));
    EXPECT_FALSE(Moves(comparer, Grey(70)));
}

TEST(BlockComparer, RegionsFollowTheSizeAndChangesAreReported) {
    BlockComparer comparer;
    comparer.SetMotionSearchParams({.regions = {{8, 8, 10, 10}}, .sensitivity = 10, .threshold = 100});
    EXPECT_FALSE(Moves(comparer, Grey(128)));
    EXPECT_FALSE(Moves(comparer, Grey(90, {}, 0, 20)));
    EXPECT_TRUE(Moves(comparer, Grey(90, {16, 16, 4, 4}, 180, 20)));
    EXPECT_THAT(comparer.ChangedBlocks(), testing::ElementsAre(QRect(64, 64, 16, 4), QRect(64, 68, 16, 4),
                                                               QRect(64, 72, 16, 4), QRect(64, 76, 16, 4)));
}

}  // namespace
}  // namespace kelvo
