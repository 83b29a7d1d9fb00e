#include "apps/backupview/BackupPlayer.h"

#include <QApplication>
#include <QBuffer>
#include <QDirIterator>
#include <QRadioButton>
#include <QTest>

#include "apps/backupview/Languages.h"
#include "apps/backupview/TDiskTool.h"
#include "core/storage/format/Names.h"
#include "tests/support/FlashClip.h"
#include "tests/support/RecordedStore.h"
#include "tests/support/Wait.h"
#include "tests/support/Windows.h"
#include "ui/playback/export/TAviForm.h"
#include "ui/playback/search/TSmartSearch.h"
#include "ui/widgets/Controls.h"

namespace kelvo::test {
namespace {

using namespace backupview;
using testing::ElementsAre;
using testing::IsEmpty;

const FileTime kStart = At("2009-01-13 15:10:00");

template <class Window>
Window* TopLevel() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<Window*>(widget); window && window->isVisible())
            return window;
    }
    return nullptr;
}

QMap<QString, QByteArray> FilesIn(const QString& folder) {
    QMap<QString, QByteArray> files;
    for (QDirIterator entry(folder, QDir::Files, QDirIterator::Subdirectories); entry.hasNext();) {
        const QString path = entry.next();
        files[QDir(folder).relativeFilePath(path)] = ReadFile(path).value();
    }
    return files;
}

class BackupPlayerTest : public testing::Test {
protected:
    BackupPlayerTest() {
        QObject::connect(&*player, &BackupPlayer::Ended, [this] { ended = true; });
        player->Start();
    }

    // A closed store of a 36-channel recorder.
    void MakeBackup() {
        RecordedStore recorded(36);
        recorded.Record(0, FlashClip(), kStart, 6s,
                        {RecordedStore::Event(FrameType::Alarm, kStart + 1s, true)});
        ASSERT_TRUE(recorded.store.SetFolderList({}));
        for (const auto& [name, content] : FilesIn(recorded.Folder()).toStdMap())
            backup.Write(name, content);
    }
    void Enter(const QString& language, const char* button = "ButtonOK") {
        auto* form = TopLevel<TLanguageForm>();
        Find<QComboBox>(*form, "CbLanguage")->setCurrentText(language);
        Click(*form, button);
        window = TopLevel<TPlayBack>();
    }
    TDiskTool* OpenFolderTool() {
        Click(*window, "BtnVideoFolders");
        return TopLevel<TDiskTool>();
    }
    void Choose(const QStringList& folders) {
        TDiskTool* tool = OpenFolderTool();
        for (const QString& folder : folders)
            tool->AddFolder(folder);
        SaveAndClose(*tool);
    }
    static void SaveAndClose(TDiskTool& tool) {
        Click(tool, "BitBtnSave");
        ASSERT_TRUE(WaitFor([&] { return tool.isEnabled(); }));
        Click(tool, "BitBtnClose");
    }
    bool ShowsTheRecording() {
        return WaitFor([&] {
            const auto* pane = window->findChild<CViewer*>("PlayPane1");
            return pane && pane->State().picture.time == kStart;
        });
    }

    TempFolder home;
    TempFolder backup;
    BoxAnswerer boxes;
    bool ended = false;
    std::optional<BackupPlayer> player{home.Path()};
    TPlayBack* window = nullptr;
};

// The skin's picture of a channel without recording or events, 4 pixels in from the bottom right.
// Play panes and the zoom preview show it.
void ExpectStatusPictureInTheCorner(CViewer& pane) {
    ASSERT_TRUE(pane.State().showStatus && pane.Options().statusPictures);
    const QImage icon = pane.Options().statusPictures->front();
    const QRect area = pane.PictureRect();
    const QPoint corner = area.bottomRight() - QPoint(icon.width() + 3, icon.height() + 3);
    const QImage shown = pane.grab().toImage();
    int opaque = 0;
    int wrong = 0;
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            if (qAlpha(icon.pixel(x, y)) != 255)
                continue;
            ++opaque;
            wrong += shown.pixel(corner + QPoint(x, y)) != icon.pixel(x, y);
        }
    }
    EXPECT_GT(opaque, 0);
    EXPECT_EQ(wrong, 0);
}

TEST(BackupLanguages, EachTranslatesEveryEnglishText) {
    const TempFolder folder;
    const QList<IniFile::Entry> english = LoadLanguageIni(folder.Path(), kEnglishCode).Entries("STRINGS");
    ASSERT_FALSE(english.isEmpty());
    for (const Language& language : LanguageCodes) {
        const IniFile file = LoadLanguageIni(folder.Path(), language.code);
        EXPECT_TRUE(file.ReadBool("LANGUAGE", "SelectLanguage")) << language.name;
        for (const IniFile::Entry& text : english) {
            const QString translation = file.ReadString("STRINGS", text.key);
            EXPECT_FALSE(translation.isEmpty() || translation.contains(QChar::ReplacementCharacter))
                << language.name << ": " << qPrintable(text.key);
        }
    }
}

TEST_F(BackupPlayerTest, ClosingTheLanguageWindowEndsTheProgram) {
    auto* form = TopLevel<TLanguageForm>();
    EXPECT_EQ(Find<QComboBox>(*form, "CbLanguage")->currentText(), "English");
    form->close();
    EXPECT_TRUE(ended && !TopLevel<TPlayBack>());
}

TEST_F(BackupPlayerTest, CancelChoosesEnglishAndClosingThePlayerEndsTheProgram) {
    Enter("German", "ButtonCancel");
    EXPECT_EQ(Find(*window, "BtnPrint")->toolTip(), "Print");
    EXPECT_FALSE(ended);
    Click(*window, "BitBtnClose");
    EXPECT_TRUE(ended);
}

TEST_F(BackupPlayerTest, WithoutFoldersNoChannelIsOpen) {
    Enter("English");
    ASSERT_TRUE(WaitFor([] { return !TopLevel<TDoing>(); }));
    for (const char* button :
         {"BtnPlay", "BtnPostFrame", "BtnSearch", "BtnSaveAs", "BtnPrint", "BtnVideoList"})
        Click(*window, button);
    EXPECT_THAT(boxes.texts, ElementsAre("Please choose one channel and play the video data.",
                                         "There is no image to save.", "There is no image to print."));
}

TEST_F(BackupPlayerTest, AnIntactBackupPlaysAndIsSearchedInGerman) {
    MakeBackup();
    Enter("German");
    EXPECT_EQ(Find<QCheckBox>(*window, "CheckEventList")->text(), "Ereignisliste");
    Choose({backup.Path()});
    ASSERT_TRUE(ShowsTheRecording());
    ExpectStatusPictureInTheCorner(*window->findChild<CViewer*>("PlayPane1"));
    auto* preview = window->findChild<CViewer*>("PanelZoom");
    ASSERT_TRUE(WaitFor([&] { return !preview->State().picture.image.isNull(); }));
    ExpectStatusPictureInTheCorner(*preview);

    Click(*window, "BtnSearch");
    auto* search = TopLevel<TSmartSearch>();
    ASSERT_TRUE(WaitFor([&] { return !Find<QLabel>(*search, "TextTime")->text().isEmpty(); }));
    Find<QRadioButton>(*search, "RadioButton3")->click();
    Click(*search, "BitBtnStart");
    const auto* results = Find<QListWidget>(*search, "FrameListBox");
    ASSERT_TRUE(WaitFor([&] { return results->count() == 1; }));
    EXPECT_EQ(results->item(0)->text(), "Punkt 1  2009/01/13 15:10:01.000");
    EXPECT_THAT(boxes.texts, IsEmpty());
}

TEST_F(BackupPlayerTest, ADamagedBackupIsReportedPlaysAndIsNotChanged) {
    MakeBackup();
    const QString data = "20090113/" + VornStorage::DataFileName(151000);
    backup.Write(data, backup.Read(data).chopped(200));
    backup.Write(QString("20090113/") + VornStorage::kVideoIndexName, "cut");
    const auto before = FilesIn(backup.Path());

    Enter("English");
    Choose({backup.Path()});
    EXPECT_TRUE(ShowsTheRecording());
    ASSERT_TRUE(WaitFor([&] { return !boxes.texts.isEmpty(); }));
    EXPECT_THAT(boxes.texts,
                ElementsAre("The backup is damaged or incomplete. What is intact can be played."));
    player.reset();
    EXPECT_TRUE(FilesIn(backup.Path()) == before);
    EXPECT_THAT(FilesIn(home.Path()).keys(), IsEmpty());
}

TEST_F(BackupPlayerTest, AFolderWithoutRecordingsIsNamedAndTheOthersPlay) {
    MakeBackup();
    Enter("English");
    Choose({home.Path("missing"), backup.Path()});
    EXPECT_TRUE(ShowsTheRecording());
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts[0].endsWith("\n\n" + home.Path("missing")));
    EXPECT_FALSE(home.Has("missing"));
}

TEST_F(BackupPlayerTest, NoPictureOutlivesItsFolder) {
    MakeBackup();
    Enter("English");
    Choose({backup.Path()});
    ASSERT_TRUE(ShowsTheRecording());
    Click(*window, "BtnSplit4");
    Click(*window, "BtnPlay");

    TDiskTool* tool = OpenFolderTool();
    Find<QListWidget>(*tool, "FolderList")->setCurrentRow(0);
    Click(*tool, "DelFolderBtn");
    SaveAndClose(*tool);
    ASSERT_TRUE(WaitFor([] { return !TopLevel<TDoing>(); }));
    ASSERT_EQ(window->Manager().GetPosition(0), FileTime());
    Click(*window, "BtnSaveAs");
    EXPECT_THAT(boxes.texts, ElementsAre("There is no image to save."));

    // Also a pane that is not the selected one comes back.
    window->Manager().Arrange([](PaneArrangement& panes) { panes.Select(1); });
    Choose({backup.Path()});
    EXPECT_TRUE(ShowsTheRecording());
}

TEST_F(BackupPlayerTest, TheFolderListIsEditedAndOnlyASaveKeepsIt) {
    const auto listed = [](const TDiskTool& tool) {
        QString names;
        for (const auto* item : Find<QListWidget>(tool, "FolderList")->findItems("", Qt::MatchContains))
            names += item->text().back();
        return names;
    };
    Enter("English");
    Choose({home.Path("a"), home.Path("b"), home.Path("a/"), home.Path("c")});

    TDiskTool* tool = OpenFolderTool();
    Find<QListWidget>(*tool, "FolderList")->setCurrentRow(2);
    for (const auto& [button, expected] : {std::pair("MoveUpBtn", "acb"),
                                           {"MoveUpBtn", "cab"},
                                           {"MoveUpBtn", "cab"},
                                           {"MoveDownBtn", "acb"},
                                           {"DelFolderBtn", "ab"}}) {
        Click(*tool, button);
        EXPECT_EQ(listed(*tool), expected) << button;
    }
    Click(*tool, "BitBtnClose");
    EXPECT_EQ(listed(*OpenFolderTool()), "abc");
}

// The search and export windows have no background of their own: each shows a picture of the Resource
// folder when there is one.
TEST_F(BackupPlayerTest, SearchAndExportWindowsShowTheirPicturesOfTheResourceFolder) {
    const auto bitmap = [](QColor colour) {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        image.save(&buffer, "BMP");
        return bytes;
    };
    const auto shown = [](const QWidget& window, const char* background) {
        return Find<TImage>(window, background)->Picture().toImage().pixelColor(0, 0);
    };
    home.Write("Resource/universal.bmp", bitmap(Qt::red));
    home.Write("Resource/Avi_Save.BMP", bitmap(Qt::green));
    MakeBackup();
    Enter("English");
    Choose({backup.Path()});
    ASSERT_TRUE(ShowsTheRecording());

    Click(*window, "BtnSearch");
    auto* search = TopLevel<TSmartSearch>();
    ASSERT_TRUE(search);
    Screenshot(*search, "backup-search");
    EXPECT_EQ(shown(*search, "Image_SmartSearch"), QColor(Qt::red));
    Click(*search, "BitBtnClose");

    Click(*window, "BtnAVISave");
    auto* avi = TopLevel<TAviForm>();
    ASSERT_TRUE(avi);
    Screenshot(*avi, "backup-avi");
    EXPECT_EQ(shown(*avi, "Image_AVI"), QColor(Qt::green));
}

}  // namespace
}  // namespace kelvo::test
