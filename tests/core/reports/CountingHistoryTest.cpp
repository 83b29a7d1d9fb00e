#include <QProcess>

#include "core/reports/CountingExport.h"
#include "tests/support/TempFolder.h"

namespace kelvo::test {
namespace {

constexpr int kChannels = 36;

// Each entry is a time and a text: "14:30 System_Restart".
ReportListItem Day(const QString& name, const QStringList& entries) {
    ReportListItem day{name, {"- 2010/12/03 14:00:00 Ch 03 - Counting_Out: 99"}};
    for (const QString& entry : entries)
        day.lines << "2010/12/03 " + entry.left(5) + ":00 \t- " + entry.mid(6);
    return day;
}

TEST(CountingHistory, AnHourHasItsLastCountPlusThoseBeforeRestarts) {
    const QString ten = "14:30 Ch 03 - Counting_In: 10";
    const struct {
        QStringList entries;
        std::map<int, PeopleCounts> hours;  // of the third channel
    } cases[] = {
        {{ten, "14:59 Ch 03 - Counting_In: 7", "14:59 Ch 03 - Counting_Out: 2"}, {{14, {7, 2}}}},
        {{ten, "14:40 System_Restart", "14:59 Ch 03 - Counting_In: 4"}, {{14, {14, 0}}}},
        {{"14:10 System_Restart", ten, "23:59 Ch 03 - Counting_Out: 3"}, {{14, {10, 0}}, {23, {0, 3}}}},
        {{ten, "14:40 System_Restart", "14:45 Ch 03 - Counting_Reset"}, {}},
        {{ten, "15:05 Ch 03 - Counting_Reset"}, {{14, {10, 0}}}},
        {{ten, "14:45 Ch 03 - Counting_Reset", "14:59 Ch 03 - Counting_In: 1"}, {{14, {1, 0}}}},
        {{"14:30 Ch 13 - Counting_In: 5", "14:30 Ch 30 - Counting_In: 5", "14:30 Ch 13 - Counting_Reset"},
         {}},
        {{ten, "15:00 Ch 03 - Counting_In: x", "xx:00 Ch 03 - Counting_In: 1", "24:00 Ch 03 - Counting_In: 1",
          "14:31 Ch 00 - Counting_In: 1", "14:31 Ch 37 - Counting_In: 1", "14:31 Ch", "14:31 Ch x3 -",
          "14:59 Ch 03 - Counting_In: 12"},
         {{14, {12, 0}}}},
    };
    for (const auto& [entries, hours] : cases) {
        logvalue expected;
        for (const auto& [hour, counts] : hours)
            expected[hour] = counts;
        EXPECT_EQ(TallyDay(Day("day", entries), kChannels).channels.at(2), expected)
            << entries.join('\n').toStdString();
    }
}

class CountingExportTest : public testing::Test {
protected:
    const TempFolder folder;
    const ReportList days = {
        Day("2010_12_03", {"00:30 Ch 02 - Counting_In: 5", "23:59 Ch 02 - Counting_Out: 8"}),
        {"2010_12_04", {}}};
};

TEST_F(CountingExportTest, TheCsvHasABlockForEachChannel) {
    folder.Write("Counting_1.bmp", "");
    ASSERT_TRUE(ExportCountingTable(folder.Path(), TableFormat::Csv, days, kChannels));

    const QStringList lines = QString(folder.Read("Counting_2.csv")).split("\r\n");
    ASSERT_EQ(lines.size(), kChannels * 6 + 1);
    EXPECT_THAT(
        lines.mid(6, 6),
        testing::ElementsAre(
            "CH2",
            "Hour,0,,1,,2,,3,,4,,5,,6,,7,,8,,9,,10,,11,,12,,13,,14,,15,,16,,17,,18,,19,,20,,21,,22,,23",
            "Date" + QString(",IN,OUT").repeated(24), "2010/12/03,5" + QString(",0").repeated(46) + ",8",
            "2010/12/04" + QString(",0").repeated(48), ",,"));
}

TEST_F(CountingExportTest, TheWorkbookHasASheetForEachChannel) {
    ASSERT_TRUE(ExportCountingTable(folder.Path(), TableFormat::Workbook, days, kChannels));
    ASSERT_EQ(
        QProcess::execute("python3", {"-m", "zipfile", "-e", folder.Path("Counting_1.xlsx"), folder.Path()}),
        0);

    EXPECT_TRUE(folder.Read("xl/workbook.xml").contains(R"(name="CH36" sheetId="36")"));
    EXPECT_TRUE(folder.Read("xl/sharedStrings.xml").contains("2010/12/04"));
    for (const char* cell : {R"("AV1"><v>23<)", R"("B3"><v>5<)", R"("AW3"><v>8<)", R"("AW4"><v>0<)"})
        EXPECT_TRUE(folder.Read("xl/worksheets/sheet2.xml").contains(cell)) << cell;
}

TEST_F(CountingExportTest, AFileThatCannotBeWrittenIsAFailure) {
    for (const TableFormat format : {TableFormat::Workbook, TableFormat::Csv})
        EXPECT_FALSE(ExportCountingTable(folder.Write("file", "") + "/below", format, days, kChannels));
}

}  // namespace
}  // namespace kelvo::test
