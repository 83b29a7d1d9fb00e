#include "core/playback/export/ViewerPackage.h"

#include "core/foundation/Blowfish.h"
#include "tests/support/TempFolder.h"

namespace kelvo::test {
namespace {

const ViewerPackageBlock kBlock{0b1'0000'0011 | 1ULL << 35, "recorder.example", 554, "guest", "pässword"};

TEST(ViewerPackage, TheBlockHasItsFieldsAtFixedPlaces) {
    const QByteArray digits = kBlock.ToDigits();
    EXPECT_EQ(digits.size(), 3840);
    QByteArray wanted(1280, '\0');
    for (const auto& [offset, bytes] : {std::pair<int, QByteArray>(0, QByteArray::fromHex("C080000010")),
                                        {256, "recorder.example"},
                                        {512, "554"},
                                        {768, "guest"},
                                        {1024, "pässword"}})
        wanted.replace(offset, bytes.size(), bytes);
    EXPECT_EQ(Vorn4blowfish().DecryptFromDigits(digits), wanted);
    EXPECT_FALSE(ViewerPackageBlock::FromDigits(digits.chopped(24)));
}

// A viewer exported by an installation with another key reads noise, which names no recorder.
TEST(ViewerPackage, ABlockOfAnotherKeyIsRefused) {
    QByteArray block = Vorn4blowfish().DecryptFromDigits(kBlock.ToDigits()).value();
    const QByteArray otherKey = Vorn4blowfish(QByteArray("another8")).EncryptToDigits(block);
    EXPECT_FALSE(ViewerPackageBlock::FromDigits(otherKey));
    block.replace(512, 256, QByteArray(256, '5'));  // a port without its end
    EXPECT_FALSE(ViewerPackageBlock::FromDigits(Vorn4blowfish().EncryptToDigits(block)));
}

TEST(ViewerPackage, AViewerReadsTheFileBesideItOrElseItsOwnEnd) {
    TempFolder folder;
    const QString program = folder.Write(kViewerPackageName, QByteArray(5000, 'x'));
    const QString viewer = folder.Path("Quickview.exe");
    EXPECT_FALSE(ReadViewerPackageBlock(program));
    ASSERT_TRUE(ExportViewerPackage(program, viewer, kBlock));
    EXPECT_EQ(folder.Read("Quickview.exe"), QByteArray(5000, 'x') + kBlock.ToDigits());
    EXPECT_TRUE(QFileInfo(viewer).isExecutable());
    EXPECT_EQ(ReadViewerPackageBlock(viewer), kBlock);

    const ViewerPackageBlock other{.address = "other"};
    folder.Write("Quickview.dat", '0' + other.ToDigits());
    EXPECT_EQ(ReadViewerPackageBlock(viewer), kBlock);
    folder.Write("Quickview.dat", other.ToDigits());
    EXPECT_EQ(ReadViewerPackageBlock(viewer), other);
}

// The box names the file that failed and why.
TEST(ViewerPackage, AFailedExportChangesNothingAndSaysWhy) {
    TempFolder folder;
    const QString program = folder.Write(kViewerPackageName, "program");
    folder.Write("file", "");
    folder.Write("folder.exe/inside", "");
    const struct {
        QString program;
        QString target;
        QString reason;
    } cases[] = {
        {program, folder.Path("./" + kViewerPackageName), "this is the program that is to be copied"},
        {program, folder.Path("absent/Quickview.exe"), "absent/Quickview.exe - No such file or directory"},
        {program, folder.Path("file/Quickview.exe"), "file/Quickview.exe - Not a directory"},
        {program, folder.Path("folder.exe"), "folder.exe - this is a folder"},
        {folder.Path("absent.dat"), folder.Path("Quickview.exe"), "absent.dat - No such file or directory"},
    };
    for (const auto& [from, to, reason] : cases) {
        SCOPED_TRACE(to.toStdString());
        const Status exported = ExportViewerPackage(from, to, kBlock);
        ASSERT_FALSE(exported);
        EXPECT_TRUE(exported.Message().startsWith("Export failed\n\n" + folder.Path()))
            << exported.Message().toStdString();
        EXPECT_TRUE(exported.Message().contains(reason)) << exported.Message().toStdString();
    }
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files), (QStringList{"file", kViewerPackageName}));
    EXPECT_EQ(folder.Read(kViewerPackageName), "program");
}

}  // namespace
}  // namespace kelvo::test
