#include "core/playback/calendar/PeriodCalendar.h"
#include "core/playback/calendar/RecordedEvents.h"
#include "core/playback/engine/PaneArrangement.h"
#include "core/playback/list/RangeScale.h"
#include "tests/support/FakeClock.h"

namespace kelvo::test {
namespace {

using testing::ElementsAre;

FileTime Today(const QString& time) {
    return At("2009-01-13 " + time);
}

RecordPeriod Minutes(const QString& first, const QString& last) {
    return {At(first + ":00"), At(last + ":59.999")};
}

QString Letters(const CellMarks& marks) {
    QString letters;
    for (const CellMark& mark : marks)
        letters += mark ? "rmA"[int(*mark)] : '.';
    return letters;
}

TEST(PeriodCalendarTest, LaterKindsCoverEarlierOnesOverAllChannels) {
    PeriodCalendar calendar;
    calendar.SetPeriods(0, RecordKind::Video, {Minutes("2009-01-13 08:58", "2009-01-13 09:08")});
    calendar.SetPeriods(0, RecordKind::Motion, {Minutes("2009-01-13 09:02", "2009-01-13 09:05")});
    calendar.SetPeriods(0, RecordKind::Alarm, {Minutes("2009-01-13 09:04", "2009-01-13 09:04")});
    calendar.SetPeriods(
        1, RecordKind::Video,
        {Minutes("2009-01-13 09:03", "2009-01-13 09:10"), Minutes("2010-02-01 00:00", "2010-02-01 00:07")});

    EXPECT_EQ(Letters(calendar.Hours({0}, {2009, 1, 13})), "........rA..............");
    EXPECT_EQ(Letters(calendar.Minutes({0, 1}, Today("09:30:00"))).left(13), "rrmmAmrrrrr..");
    EXPECT_EQ(LastMarked(calendar.Hours({0, 1}, {2009, 1, 12})), std::nullopt);
    EXPECT_THAT(calendar.Days({1}), ElementsAre(QDate(2009, 1, 13), QDate(2010, 2, 1)));
    EXPECT_EQ(calendar.LatestMinute({0, 1}, {2009, 6, 1}), Today("09:10:00"));
    EXPECT_EQ(calendar.LatestMinute({0, 1}, {2026, 6, 1}), At("2010-02-01 00:07:00"));
}

TEST(RecordedEventsTest, AnEventRunsFromItsFirstStartToTheFirstEnd) {
    QStringList lines;
    for (const EventSpan& event : PairEvents({{Today("09:00:00"), 0},
                                              {Today("10:00:05.120"), 1},
                                              {Today("10:00:20"), 1},
                                              {Today("10:00:35"), 0},
                                              {Today("10:00:40"), 0},
                                              {Today("23:00:00"), 1}}))
        lines << event.Line();
    EXPECT_THAT(lines, ElementsAre("2009/01/13 10:00:05.120 - 10:00:35.000",
                                   "2009/01/13 23:00:00.000 - 23:00:00.000"));
}

TEST(PaneArrangementTest, TheGridGrowsAndTheSelectionStaysInItsPane) {
    PaneArrangement panes;
    for (const int channel : {7, 3, 5, 1, 9})
        panes.ToggleChannel(channel);
    EXPECT_EQ(panes.PaneRect(5, {641, 481}), QRect(426, 0, 213, 160));

    panes.ToggleChannel(9);
    EXPECT_EQ(panes.Selected(), 1);
    panes.Select(3);
    panes.ToggleChannel(3);
    EXPECT_EQ(panes.Selected(), 5);
    EXPECT_EQ(panes.Split(), 2);

    panes.ShowPage(2, 1, 6);
    EXPECT_THAT(panes.Order(), ElementsAre(4, 5, 0, 1));
}

TEST(RangeScaleTest, ColumnsAreWholeSecondsAndAShortRangeIsCentred) {
    const FileTime start = Today("10:00:00");
    const struct {
        std::chrono::seconds length, lead, step;
    } cases[] = {{100s, 250s, 1s}, {86400s, 0s, 144s}, {86500s, 0s, 144s}, {86760s, 0s, 145s}};
    for (const auto& [length, lead, step] : cases) {
        const RangeScale scale = RangeScale::Detail({start, start + length}, 600);
        EXPECT_EQ(scale.first, start - lead);
        EXPECT_TRUE(scale.step == step) << length.count();
    }
}

TEST(RangeScaleTest, ZoomKeepsThePivotAndStaysWithinTheRecordings) {
    const RecordPeriod all{Today("10:00:00"), Today("12:00:00")};
    const RecordPeriod late{Today("11:00:00"), Today("12:00:00")};
    EXPECT_EQ(ZoomRangeAt(all, all, Today("11:00:00"), 0.5, -1h),
              RecordPeriod({Today("10:30:00"), Today("11:30:00")}));
    EXPECT_EQ(ZoomRangeAt(late, all, Today("11:30:00"), 0.5, 30min),
              RecordPeriod({Today("10:30:00"), all.stop}));
    EXPECT_EQ(ZoomRangeAt(all, all, Today("11:00:00"), 0.5, 1min), std::nullopt);
    EXPECT_EQ(ZoomRangeAt(late, all, Today("11:00:00"), 0, -2h), std::nullopt);
    EXPECT_EQ(WheelZoomSteps(120, 0), 2);
    EXPECT_EQ(WheelZoomSteps(1200, 600), 36);
    EXPECT_EQ(WheelZoomSteps(-1200, 600), 28);
    EXPECT_EQ(ColumnWindow::Of({all.stop, all.stop}, RangeScale::Overview(all, 500)).width, 5);
}

}  // namespace
}  // namespace kelvo::test
