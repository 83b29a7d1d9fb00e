#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

#include "tests/support/FakeSoundDevices.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Wait.h"
#include "tests/support/Windows.h"
#include "ui/cards/RemovableCardPlayer.h"

namespace kelvo::test {
namespace {

struct CardPlayer : testing::Test {
    void AddPicture(const QString& name, QSize size, QColor colour = Qt::blue) {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(colour);
        ASSERT_TRUE(picture.save(cards.Write(name, ""), "jpeg"));
    }

    // 200 pictures, each brighter than the one before, with a tone.
    void AddClip(const QString& name) {
        const QString arguments =
            "-nostdin -v error -y -f lavfi -i color=s=352x240:r=25:d=8,geq=20+N:128:128 -f lavfi -i "
            "sine=d=8:r=8000 "
            "-c:v mpeg4 -q:v 2 -g 25 -c:a pcm_mulaw -f avi";
        ASSERT_EQ(QProcess::execute("ffmpeg", arguments.split(' ') << cards.Write(name, "")), 0);
    }

    void Insert(const QStringList& names, int rowCount) {
        {
            const std::lock_guard lock(mutex);
            inserted.clear();
            for (const QString& name : names)
                inserted << cards.Path(name);
        }
        player.show();
        ASSERT_TRUE(WaitFor([&] { return list->model()->rowCount() == rowCount; }));
    }

    QStringList Rows() const {
        QStringList rows;
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const auto cell = [&](int column) { return list->model()->index(row, column).data().toString(); };
            rows << cell(0) + '|' + cell(1) + '|' + cell(2);
        }
        return rows;
    }

    bool Counts(const QString& text) {
        return WaitFor([&] { return Find<QLabel>(player, "LabelJpegCount")->text() == text; });
    }

    int Brightness() const { return image->Picture().toImage().pixelColor(10, 10).green(); }

    void SaveAs(const QString& path) {
        QTimer::singleShot(0, [path] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            Find<QLineEdit>(*dialog, "fileNameEdit")->setText(path);
            static_cast<QDialog*>(dialog)->accept();
        });
        Click(player, "BitBtnSave");
    }

    TempFolder cards;
    std::mutex mutex;
    QStringList inserted;
    FakeSoundDevices sound;
    BoxAnswerer user;
    RemovableCardPlayer player{[this] {
                                   const std::lock_guard lock(mutex);
                                   return inserted;
                               },
                               sound};
    QTableView* list = Find<QTableView>(player, "StringGridList");
    TImage* image = Find<TImage>(player, "ImageViewer");
};

TEST_F(CardPlayer, RowsComeAndGoWithTheirCardsInTimeOrder) {
    for (const char* name :
         {"a/20101201/120000m.AVI", "a/20101201/120000a.jpg", "a/20101201/093005f/093005_1.jpg",
          "b/20101201/120000m.avi", "b/20101130x/235959z.jpg", "a/20101201/120001m.bmp", "a/20101201/120002m",
          "a/DCIM/120003m.avi"})
        cards.Write(name, "");
    Insert({"a", "b"}, 5);
    EXPECT_EQ(Rows(), (QStringList{"2010/11/30 23:59:59||JPEG", "2010/12/01 09:30:05|NETWORK|JPEGs",
                                   "2010/12/01 12:00:00|ALARM|JPEG", "2010/12/01 12:00:00|MOTION|AVI",
                                   "2010/12/01 12:00:00|MOTION|AVI"}));
    Insert({"b"}, 2);

    list->selectRow(1);
    ASSERT_TRUE(WaitFor([&] { return !user.texts.isEmpty(); }));
    EXPECT_TRUE(user.texts.first().endsWith("b/20101201/120000m.avi"));
}

TEST_F(CardPlayer, TheWindowFitsThePictureUpTo720By480) {
    AddPicture("a/20101201/120000s.jpg", {352, 240});
    AddPicture("a/20101201/120001s.jpg", {1280, 720});
    Insert({"a"}, 2);
    list->selectRow(0);
    EXPECT_TRUE(WaitFor([&] { return player.size() == QSize(655, 500); }));
    EXPECT_FALSE(Find(player, "BtnPlay")->isVisible());
    list->selectRow(1);
    EXPECT_TRUE(WaitFor([&] { return player.size() == QSize(1023, 586); }));
    EXPECT_EQ(image->size(), QSize(720, 480));
}

TEST_F(CardPlayer, ASlideShowRunsByNumberAndSavesThePictureShown) {
    for (const int number : {10, 2, 1})
        AddPicture(QString("a/20101201/120000a/120000_%1.jpg").arg(number), {64, 48},
                   QColor(0, 20 * number, 0));
    Insert({"a"}, 1);
    list->selectRow(0);
    ASSERT_TRUE(Counts("3 / 3"));
    EXPECT_NEAR(Brightness(), 200, 3);

    Click(player, "BtnPlay");
    ASSERT_TRUE(Counts("1 / 3"));
    Click(player, "BtnPause");
    Click(player, "BtnForward");
    ASSERT_TRUE(Counts("2 / 3"));

    const QString source = "a/20101201/120000a/120000_2.jpg";
    SaveAs(cards.Path("copy.jpg"));
    EXPECT_TRUE(WaitFor([&] { return cards.Read("copy.jpg") == cards.Read(source); }));
    SaveAs(cards.Path(source));
    EXPECT_TRUE(WaitFor([&] { return user.texts.contains("A file cannot be saved over itself."); }));
}

TEST_F(CardPlayer, AClipPlaysWithSoundStepsATenthAndSeeks) {
    AddClip("a/20101201/120000e.avi");
    Insert({"a"}, 1);
    list->selectRow(0);
    auto* bar = Find<PositionBar>(player, "ShapeBar");
    ASSERT_TRUE(WaitFor([&] { return bar->value() >= 3 && !sound.Listen(100).samples.empty(); }));
    Screenshot(player, "card-player");

    const auto showsFrame = [&](int frame) {
        return WaitFor(
            [&] { return bar->value() == frame && std::abs(Brightness() - (frame + 4) * 255 / 219) <= 3; });
    };
    Click(player, "BtnStop");
    EXPECT_TRUE(showsFrame(0));
    for (const char* button : {"BtnForward", "BtnForward", "BtnForward", "BtnReward"})
        Click(player, button);
    EXPECT_TRUE(showsFrame(40));

    QTest::mouseClick(bar, Qt::LeftButton, {}, {bar->width() * 97 / 100, 5});
    EXPECT_GT(bar->value(), 190);
    EXPECT_TRUE(showsFrame(199));
    EXPECT_TRUE(WaitFor([&] { return Click(player, "BtnPlay"), bar->value() < 100; }));
}

}  // namespace
}  // namespace kelvo::test
