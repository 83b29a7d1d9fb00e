#include "core/video/filter/Pacing.h"

namespace kelvo::test {
namespace {

const FileTime kStart{1'000'000'000};
const SteadyTime kNow = SteadyTime() + 1h;

TEST(PacingTest, FramesKeepTheirSpacingDividedByTheSpeed) {
    const struct {
        int speed;
        std::chrono::milliseconds frameStep, shownStep;
    } cases[] = {{1, 40ms, 40ms}, {4, 40ms, 10ms}, {1, -40ms, 40ms}, {4, -400ms, 100ms}};
    for (const auto& [speed, frameStep, shownStep] : cases) {
        PacingClock clock;
        clock.SetSpeed(speed);
        for (int index = 0; index < 5; ++index) {
            const SteadyTime due = clock.DueTime(kStart + index * frameStep, kNow);
            EXPECT_EQ(due, kNow + index * shownStep) << speed << ' ' << index;
            clock.PictureShown(kStart + index * frameStep, due + 3ms);  // lateness does not add up
        }
    }
}

TEST(PacingTest, AfterAStallRealTimeCatchesUpButFastPlayDoesNot) {
    for (const auto& [speed, nextDue] : {std::pair(1, kNow + 80ms), std::pair(2, kNow + 5s + 20ms)}) {
        PacingClock clock;
        clock.SetSpeed(speed);
        clock.DueTime(kStart, kNow);
        clock.PictureShown(kStart + 40ms, kNow + 5s);
        EXPECT_EQ(clock.DueTime(kStart + 80ms, kNow + 5s), nextDue) << speed;
    }
}

TEST(PacingTest, ANewSpeedStartsAfreshAndHostileTimesDoNotOverflow) {
    PacingClock clock;
    clock.SetSpeed(8);
    clock.DueTime(kStart, kNow);
    clock.SetSpeed(1);
    EXPECT_EQ(clock.DueTime(kStart + 1min, kNow + 1s), kNow + 1s);
    EXPECT_GT(clock.DueTime({INT64_MIN}, kNow), kNow);
}

// Three pictures of a stream with B frames are decoded at once, 200 ms apart.
TEST(PacingTest, LivePicturesThatComeInBurstsKeepTheirSpacingAndALateOneStartsAgain) {
    PacingClock clock;
    clock.SetSpeed(0);
    for (int burst = 0; burst < 3; ++burst) {
        const SteadyTime decoded = kNow + burst * 200ms + 5ms;
        for (int picture = 0; picture < 3; ++picture) {
            const FileTime time = kStart + (3 * burst + picture) * 200ms / 3;
            EXPECT_EQ(clock.LiveDueTime(time, decoded), kNow + 5ms + (3 * burst + picture) * 200ms / 3)
                << burst << ' ' << picture;
        }
    }
    // A burst that the network held back half a second is shown at once, and those after it keep its step.
    const SteadyTime late = kNow + 1100ms;
    EXPECT_EQ(clock.LiveDueTime(kStart + 600ms, late), late);
    EXPECT_EQ(clock.LiveDueTime(kStart + 600ms + 200ms / 3, late), late + 200ms / 3);
    // A clock that jumped ahead.
    EXPECT_EQ(clock.LiveDueTime(kStart + 1h, late), late);
    EXPECT_EQ(clock.DueTime(kStart + 2h, late), late) << "live sound stays due at once";
    // Sound with such pictures is due with the picture of its time, and a stamp far ahead does not hold it.
    EXPECT_EQ(clock.LiveSoundDueTime(kStart + 1h + 150ms, late), late + 150ms);
    EXPECT_EQ(clock.LiveSoundDueTime(kStart + 3h, late), late);
    EXPECT_EQ(PacingClock().LiveSoundDueTime(kStart, late), late);
}

TEST(PacingTest, ThinningKeepsFewerPicturesTheLongerTheBacklog) {
    for (const auto& [backlog, kept] : {std::pair(9, 600), {10, 300}, {35, 50}, {100, 6}, {1000, 6}}) {
        Thinning thinning;
        int count = 0;
        for (int picture = 0; picture < 600; ++picture)
            count += thinning.Keeps(backlog);
        EXPECT_EQ(count, kept) << backlog;
    }
}

}  // namespace
}  // namespace kelvo::test
