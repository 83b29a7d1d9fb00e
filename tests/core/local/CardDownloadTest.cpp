#include <QDirIterator>

#include "tests/core/local/TestRecorder.h"

namespace kelvo::test {
namespace {

class CardDownload : public testing::Test {
protected:
    CardDownload() {
        recorder.AddCamera(0);
        recorder.Start();
        card = recorder.site->Cards().List(0);
    }

    QString Download(const SD_FILE_PARAM& entry) {
        return recorder.site->Cards().DownloadSdCardFile(0, entry);
    }

    TestRecorder recorder;
    CardFileSet card;
};

TEST_F(CardDownload, FetchesEachKindOnceIntoTheStore) {
    QStringList paths;
    for (const SD_FILE_PARAM& entry : card) {
        paths.append(Download(entry));
        EXPECT_TRUE(paths.back().startsWith(recorder.video.Path(QString::number(entry.date) + "/SD/CH01/")));
    }

    recorder.Simulated(0)->SetStatus(LinkStatus::Unreachable);
    const CardFileSet copies = recorder.site->Cards().List(0);
    ASSERT_EQ(copies.size(), 3u);
    EXPECT_EQ(copies.rbegin()->files, card.rbegin()->files);
    for (const SD_FILE_PARAM& entry : copies)
        EXPECT_EQ(Download(entry), paths.takeFirst());
}

TEST_F(CardDownload, LeavesNothingBehindWhenNothingIsSaved) {
    SD_FILE_PARAM sequence = *card.rbegin();
    sequence.files = {"../" + card.begin()->files.front(), "absent.jpg"};
    EXPECT_EQ(Download(sequence), "");
    EXPECT_EQ(Download({.date = 20090113, .event = '/'}), "");
    EXPECT_EQ(Download({.date = 20090113, .event = 'm'}), "");
    EXPECT_FALSE(
        QDirIterator(recorder.video.Path(), {"SD"}, QDir::Dirs, QDirIterator::Subdirectories).hasNext());
}

}  // namespace
}  // namespace kelvo::test
