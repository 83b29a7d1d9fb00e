#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QLineEdit>
#include <QLineSeries>
#include <QTabBar>
#include <QValueAxis>

#include "tests/core/local/TestRecorder.h"
#include "tests/support/FakeClock.h"
#include "tests/support/Windows.h"
#include "ui/reports/CountingPage.h"
#include "ui/reports/ResourcePage.h"
#include "ui/reports/TSourceForm.h"
#include "ui/setup/TSelSetupForm.h"
#include "ui/skin/Skin.h"

namespace kelvo::test {
namespace {

using testing::ElementsAre;

class SourceFormTest : public testing::Test {
protected:
    // One run of the recorder, in which the third camera reports these counts.
    void Count(int day, QTime time, int in, int out) {
        const FakeClock clock(FileTime::From(QDate(2010, 12, day), time));
        CLogFileManager logs(clock);
        PeopleCounter(recorder.folder.Path(), logs, clock).UpdatePeopleCount(2, in, out);
    }

    void Open() {
        form.emplace(desk);
        skin.Dress(*form);
        form->show();
        bool arrived = false;
        const QObject listener;
        QObject::connect(&files, &ReportSource::CountingListArrived, &listener, [&] { arrived = true; });
        form->Enter([](const Status&) {});
        ASSERT_TRUE(WaitFor([&] { return arrived; }));
    }

    void Choose(const char* radioButton) { Find<QAbstractButton>(*form, radioButton)->click(); }
    QChart& Chart() { return *Find<QChartView>(*form, "HistoryCountChart")->chart(); }
    qreal Top() { return qobject_cast<QValueAxis*>(Chart().axes(Qt::Vertical).first())->max(); }

    // "In 14: 10" for each bar that is not 0.
    QStringList Bars() {
        QStringList bars;
        for (const QBarSet* set : qobject_cast<QBarSeries*>(Chart().series().first())->barSets()) {
            for (int hour = 0; hour < set->count(); ++hour) {
                if (set->at(hour) != 0)
                    bars << QString("%1 %2: %3").arg(set->label()).arg(hour).arg(set->at(hour));
            }
        }
        return bars;
    }

    TestRecorder recorder;
    Skin skin{QString(), {1024, 768}};
    CountingFiles files{recorder.folder.Path()};
    ReportDesk desk{.site = *recorder.site, .source = files, .offersExport = true};
    std::optional<TSourceForm> form;
};

TEST_F(SourceFormTest, TheChartFollowsDayChannelAndDirection) {
    Count(4, {9, 30}, 250, 0);
    Count(3, {14, 30}, 10, 6);
    Count(3, {14, 59}, 4, 0);
    Open();
    EXPECT_THAT(Bars(), ElementsAre());
    Find<QComboBox>(*form, "CountingChannel")->setCurrentIndex(2);
    EXPECT_THAT(Bars(), ElementsAre("In 14: 14", "Out 14: 6"));
    EXPECT_EQ(Top(), 100);

    Choose("Out_RadioButton");
    EXPECT_THAT(Bars(), ElementsAre("Out 14: 6"));
    EXPECT_EQ(Chart().title(), "Out");
    Choose("Both_RadioButton");
    Find<QListWidget>(*form, "IVSListBox")->setCurrentRow(1);
    EXPECT_THAT(Bars(), ElementsAre("In 9: 250"));
    EXPECT_EQ(Top(), 300);

    Count(3, {23, 0}, 0, 71);
    Open();
    EXPECT_THAT(Bars(), ElementsAre("In 14: 14", "Out 14: 6", "Out 23: 71"))
        << "the first day, the same channel";
    Screenshot(*form, "report");
}

TEST_F(SourceFormTest, ExportsAreNumberedAndTellHowTheyEnded) {
    Open();
    EXPECT_FALSE(Find(*form, "CountingExport")->isEnabled());
    Count(3, {14, 30}, 10, 6);
    Open();
    EXPECT_TRUE(Find(*form, "CountingExport")->isEnabled());

    const TempFolder target;
    BoxAnswerer boxes;
    auto* page = Find<CountingPage>(*form, "IVSTab");
    const auto run = [&](auto action, const QString& folder) {
        boxes.texts.clear();
        std::invoke(action, page, folder);
        EXPECT_TRUE(WaitFor([&] { return !boxes.texts.isEmpty(); }));
        return boxes.texts.value(0).section('\n', 0, 0);
    };
    Choose("CsvRadioButton");
    for (const auto action :
         {&CountingPage::ExportTable, &CountingPage::ExportTable, &CountingPage::ExportChart})
        EXPECT_EQ(run(action, target.Path()), "Complete!");
    Choose("ExcelRadioButton");
    EXPECT_EQ(run(&CountingPage::ExportTable, target.Path()), "Complete!");
    EXPECT_THAT(QDir(target.Path()).entryList(QDir::Files),
                ElementsAre("Counting_1.csv", "Counting_2.csv", "Counting_3.bmp", "Counting_4.xlsx"));
    EXPECT_EQ(QImage(target.Path("Counting_3.bmp")).size(), Find(*form, "HistoryCountChart")->size());
    EXPECT_EQ(run(&CountingPage::ExportChart, target.Path("Counting_1.csv/below")), "Export failed");
}

TEST_F(SourceFormTest, TheRemoteClientAddsItsOwnLoadAndSaysWhichComputerEachPageTellsOf) {
    recorder.Start();
    desk.showsResources = desk.isRemote = true;
    form.emplace(desk);
    form->show();
    auto* pages = Find<QTabWidget>(*form, "SourcePage");
    ASSERT_EQ(pages->count(), 2);
    EXPECT_EQ(pages->tabText(0), "(Local) System Resource Report");
    EXPECT_EQ(pages->tabText(1), "(Server) Counting History Report");

    auto* resources = Find<ResourcePage>(*form, "RealTimeTab");
    for (int tick = 0; tick < ResourcePage::kShownPositions + 5; ++tick)
        resources->Measure();
    EXPECT_EQ(Find<QLineEdit>(*form, "Edit1")->text().toLongLong(), ReadMemoryUse()->total);
    const QChart& load = *Find<QChartView>(*form, "Chart1")->chart();
    const auto shown = [&] {
        QStringList titles{load.title()};
        for (QAbstractSeries* series : load.series())
            titles << QString::number(qobject_cast<QLineSeries*>(series)->count() * series->isVisible());
        return titles;
    };
    EXPECT_THAT(shown(), ElementsAre("CPU Performance", "101", "0", "0"));
    Choose("MEM_RadioButton");
    EXPECT_THAT(shown(), ElementsAre("MEM Useage", "0", "101", "0"));
    Choose("All_RadioButton");
    EXPECT_THAT(shown(), ElementsAre("All Useage", "101", "101", "101"));
    const auto* bars =
        qobject_cast<QBarSeries*>(Find<QChartView>(*form, "Chart2")->chart()->series().first());
    EXPECT_EQ(bars->barSets().first()->count(), recorder.site->ChannelCount());
    Screenshot(*form, "report-resources");

    TestRecorder large(SystemClock(), 72);
    large.Start();
    ResourcePage halves(*large.site);
    auto* channels = qobject_cast<QBarCategoryAxis*>(
        Find<QChartView>(halves, "Chart2")->chart()->axes(Qt::Horizontal).first());
    QStringList firsts{channels->categories().first()};
    for (int tick = 0; tick < 3; ++tick) {
        halves.Measure();
        firsts << channels->categories().first() + '-' + channels->categories().last();
    }
    EXPECT_THAT(firsts, ElementsAre("1", "37-72", "1-36", "37-72"));
}

TEST_F(SourceFormTest, EveryChannelNumberOfTheBitRateChartIsReadableOnSmallAndLargeScreens) {
    TestRecorder full(SystemClock(), 36);
    full.Start();
    ReportDesk fullDesk{.site = *full.site, .source = files, .showsResources = true, .isRemote = true};
    for (const QSize screen : {QSize(1024, 768), QSize(1920, 1080)}) {
        Skin screenSkin(QString(), screen);
        TSourceForm shown(fullDesk);
        screenSkin.Dress(shown);
        shown.show();
        Find<ResourcePage>(shown, "RealTimeTab")->Measure();
        QChart& chart = *Find<QChartView>(shown, "Chart2")->chart();
        auto* channels = qobject_cast<QBarCategoryAxis*>(chart.axes(Qt::Horizontal).first());
        ASSERT_EQ(channels->count(), 36);
        EXPECT_TRUE(WaitFor([&] { return chart.plotArea().width() > 0; }));
        QCoreApplication::processEvents();

        EXPECT_FALSE(channels->labelsTruncated()) << screen.width();
        const QFontMetrics letters(channels->labelsFont());
        EXPECT_LT(letters.horizontalAdvance("36 "), chart.plotArea().width() / channels->count())
            << "neighbouring numbers touch at " << screen.width();
        Screenshot(shown, QString("report-bit-rate-%1").arg(screen.width()));
    }
}

// A recorder across the network, which answers when the test says.
class RemoteReports : public ReportSource {
public:
    void RequestCountingList() override { emit CountingListArrived({}); }
    bool TellsServerLoad() const override { return true; }
    void RequestServerLoad() override { ++loadRequests; }
    bool TellsBitRateHistory() const override { return true; }
    void RequestBitRateList() override { ++bitRateRequests; }

    int loadRequests = 0;
    int bitRateRequests = 0;
};

TEST_F(SourceFormTest, TheRecordersLoadHasAPageOfItsOwnThatShowsEachAnswerOnce) {
    recorder.Start();
    RemoteReports remote;
    ReportDesk remoteDesk{.site = *recorder.site, .source = remote, .showsResources = true, .isRemote = true};
    TSourceForm remoteForm(remoteDesk);
    remoteForm.show();
    auto* pages = Find<QTabWidget>(remoteForm, "SourcePage");
    ASSERT_EQ(pages->count(), 4);
    EXPECT_EQ(pages->tabText(1), "(Server) System Resource Report");
    EXPECT_EQ(pages->tabText(2), "(Server) BitRate History Report");
    EXPECT_EQ(pages->tabText(3), "(Server) Counting History Report");

    auto* server = Find<ResourcePage>(remoteForm, "S_RealTimeTab");
    const auto figures = [&] {
        QStringList texts;
        for (const char* name : {"S_Edit1", "S_Edit2", "S_Edit3", "S_Edit4"})
            texts << Find<QLineEdit>(remoteForm, name)->text();
        for (QAbstractSeries* series : Find<QChartView>(remoteForm, "S_Chart1")->chart()->series())
            texts << QString::number(qobject_cast<QLineSeries*>(series)->count());
        return texts;
    };
    server->Measure();
    EXPECT_EQ(remote.loadRequests, 1);
    emit remote.ServerLoadArrived(
        {.processor = 37, .memoryTotal = "8000", .memoryRemain = "2000", .memoryUseRate = "75"});
    server->Measure();
    EXPECT_THAT(figures(), ElementsAre("8000", "2000", "75", "37", "1", "1", "0"));
    server->Measure();
    server->Measure();
    EXPECT_EQ(remote.loadRequests, 2) << "every second tick";
    EXPECT_THAT(figures(), ElementsAre("8000", "2000", "75", "37", "1", "1", "0")) << "nothing new came";
    emit remote.ServerLoadArrived(
        {.processor = 5, .memoryTotal = "8000", .memoryRemain = "1000", .memoryUseRate = "87"});
    server->Measure();
    EXPECT_EQ(remote.loadRequests, 3);
    EXPECT_THAT(figures(), ElementsAre("8000", "2000", "75", "37", "1", "1", "0"))
        << "an answer from before the request is not shown";

    pages->setCurrentWidget(server);
    Find<QAbstractButton>(remoteForm, "S_MEM_RadioButton")->click();
    EXPECT_EQ(Find<QChartView>(remoteForm, "S_Chart1")->chart()->title(), "MEM Useage");
    EXPECT_EQ(Find<QChartView>(remoteForm, "Chart1")->chart()->title(), "CPU Performance");
    Screenshot(remoteForm, "report-server-resources");
}

// 2010/12/03 14:30:00 \t- Ch 03 - BitRate: 512
QString RateLine(int hour, int channel, int rate) {
    return QString::asprintf("2010/12/03 %02d:30:00 \t- Ch %02d - BitRate: %d", hour, channel, rate);
}

TEST_F(SourceFormTest, TheRecordersBitRateHistoryIsAskedForAtEachShowingAndChartedByHour) {
    recorder.Start();
    RemoteReports remote;
    ReportDesk remoteDesk{.site = *recorder.site, .source = remote, .showsResources = true, .isRemote = true};
    TSourceForm remoteForm(remoteDesk);
    skin.Dress(remoteForm);
    remoteForm.show();
    auto* page = Find(remoteForm, "BitRateTab");
    Find<QTabWidget>(remoteForm, "SourcePage")->setCurrentWidget(page);
    remoteForm.Enter([](const Status&) {});
    EXPECT_EQ(remote.bitRateRequests, 1);
    EXPECT_FALSE(Find<QComboBox>(remoteForm, "BitRateChannel")->isHidden());
    EXPECT_EQ(Find<QComboBox>(remoteForm, "BitRateChannel")->itemText(0), "All");
    EXPECT_EQ(Find<QComboBox>(remoteForm, "BitRateChannel")->count(), recorder.site->ChannelCount() + 1);

    const ReportList days{
        {"2010_12_02", {RateLine(1, 1, 50)}},
        {"2010_12_03",
         {"- 2010/12/03 00:00:01", RateLine(14, 3, 500), RateLine(14, 3, 700), RateLine(14, 1, 100),
          RateLine(9, 1, 2500), "2010/12/03 15:00:00 \t- Ch 03 - BitRate: lots", RateLine(16, 2, 80)}},
    };
    emit remote.BitRateListArrived(days);
    const auto list = Find<QListWidget>(remoteForm, "BitRateListBox");
    ASSERT_EQ(list->count(), 2);
    QChart& chart = *Find<QChartView>(remoteForm, "HistoryBitRateChart")->chart();
    const auto bars = [&] {
        QStringList shown;
        const QBarSet* set = qobject_cast<QBarSeries*>(chart.series().first())->barSets().first();
        for (int hour = 0; hour < set->count(); ++hour) {
            if (set->at(hour) != 0)
                shown << QString("%1: %2").arg(hour).arg(set->at(hour));
        }
        const auto* rates = qobject_cast<QValueAxis*>(chart.axes(Qt::Vertical).first());
        return shown << QString("top %1").arg(rates->max());
    };
    EXPECT_THAT(bars(), ElementsAre("1: 50", "top 1024")) << "the first day, all channels";
    list->setCurrentRow(1);
    EXPECT_THAT(bars(), ElementsAre("9: 2500", "14: 700", "16: 80", "top 3072"))
        << "an hour's mean of each channel, added";
    Find<QComboBox>(remoteForm, "BitRateChannel")->setCurrentIndex(3);
    EXPECT_THAT(bars(), ElementsAre("14: 600", "top 1024")) << "channel 3 alone";
    EXPECT_EQ(qobject_cast<QValueAxis*>(chart.axes(Qt::Vertical).first())->titleText(), "KBytes / Sec");
    Screenshot(remoteForm, "report-bit-rate-history");

    remoteForm.Enter([](const Status&) {});
    EXPECT_EQ(remote.bitRateRequests, 2) << "again at the next showing";
    EXPECT_EQ(list->count(), 0) << "until the answer comes";
}

// A window of the set-up bar that only stands in front of the report window.
class OtherPage : public SetupPage {
public:
    OtherPage() : SetupPage("Other", "Image_Other", nullptr) {}
};

TEST_F(SourceFormTest, TheDaysAreReadAgainEachTimeTheBarBringsTheReportToTheFront) {
    recorder.Start();
    ASSERT_TRUE(recorder.site->Accounts().Login("admin", TestRecorder::kAdminPassword));
    Count(3, {14, 30}, 10, 6);
    TSelSetupForm bar(*recorder.site);
    bar.AddPage(SetupWindow::System, [] { return std::make_unique<OtherPage>(); });
    bar.AddPage(SetupWindow::Reports, [this] { return std::make_unique<TSourceForm>(desk); });
    bar.show();
    const auto days = [&] {
        bar.Open(SetupWindow::Reports);
        QListWidget* list = nullptr;
        EXPECT_TRUE(WaitFor([&] {
            list = bar.Page(SetupWindow::Reports)->findChild<QListWidget*>("IVSListBox");
            return list && list->isVisible() && list->count() > 0;
        }));
        return list ? list->count() : 0;
    };
    const int before = days();
    bar.Open(SetupWindow::System);
    Count(4, {9, 30}, 1, 0);
    EXPECT_TRUE(WaitFor([&] { return days() == before + 1; })) << "the new day is listed";
    bar.close();
}

}  // namespace
}  // namespace kelvo::test
