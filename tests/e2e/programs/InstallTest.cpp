#include <QProcess>
#include <QRegularExpression>

#include "tests/support/Paths.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Wait.h"

namespace kelvo::test {
namespace {

const QStringList kPrograms = {"recorder", "teleview",   "backupview", "lensmate",
                               "cardview", "postrunner", "Quickview",  "QuickviewX"};
// What the programs hand out or start, found beside them.
const QStringList kCompanions = {"postrunner", "RemotePackage.dat", "libQuickviewXProj.so",
                                 "WebServer/QuickviewXProj.cab", "WebServer/Remote_Program_V1.0.0.exe"};

QString BuildFolder() {
    return QDir::cleanPath(QFileInfo(ProgramPath("recorder")).dir().absoluteFilePath(".."));
}

// The value of a desktop entry's key.
QString EntryValue(const QByteArray& entry, const QString& key) {
    return QRegularExpression("(?m)^" + key + "=(.*)$").match(QString::fromUtf8(entry)).captured(1);
}

QString RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120'000) || process.exitCode() != 0)
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAll().toStdString();
    return QString::fromLocal8Bit(process.readAll());
}

// The suite installed into a prefix of its own, as `cmake --install` leaves it.
class InstallTest : public testing::Test {
protected:
    InstallTest() { RunTool("cmake", {"--install", BuildFolder(), "--prefix", prefix.Path()}); }

    QString Installed(const QString& path) const { return prefix.Path(path); }
    static QString Link(const QString& program) { return "bin/kelvo-" + program.toLower(); }

    TempFolder prefix;
};

TEST_F(InstallTest, EachProgramHasItsLinkEntryAndIconAndItsCompanionsBesideIt) {
    for (const QString& program : kPrograms) {
        SCOPED_TRACE(program.toStdString());
        const QFileInfo link(Installed(Link(program)));
        ASSERT_TRUE(link.isSymLink());
        const QFileInfo target(link.canonicalFilePath());
        EXPECT_TRUE(target.isExecutable());
        for (const QString& companion : kCompanions)
            EXPECT_TRUE(QFileInfo::exists(target.dir().filePath(companion))) << companion.toStdString();
        // Every library comes from the system or from beside the program.
        const QString libraries = RunTool("ldd", {target.filePath()});
        EXPECT_FALSE(libraries.contains("not found")) << libraries.toStdString();
        EXPECT_FALSE(libraries.contains(BuildFolder())) << libraries.toStdString();

        const QByteArray entry = prefix.Read("share/applications/kelvo-" + program.toLower() + ".desktop");
        EXPECT_EQ(EntryValue(entry, "Exec").section(' ', 0, 0), link.fileName());
        const QString icon = EntryValue(entry, "Icon");
        EXPECT_TRUE(QFileInfo::exists(Installed("share/icons/hicolor/scalable/apps/" + icon + ".svg")));
    }
}

// As a Debian package installs them: the .deb is made by a stripped installation.
TEST(StrippedInstallTest, LeavesNoDebuggingInformationInWhatItInstallsOrHandsOut) {
    const TempFolder prefix;
    RunTool("cmake", {"--install", BuildFolder(), "--prefix", prefix.Path(), "--strip"});
    const QString folder = prefix.Path("lib/kelvo/");
    RunTool("tar", {"xzf", folder + "WebServer/QuickviewXProj.cab", "-C", prefix.Path()});
    QStringList files = {prefix.Path("QuickviewX"), prefix.Path("libQuickviewXProj.so")};
    for (const QString& file : kPrograms + kCompanions.mid(0, 4))
        files << folder + file;
    files.removeAll(folder + "WebServer/QuickviewXProj.cab");
    files << QDir(folder + "WebServer").entryInfoList({"*.exe"}).value(0).filePath();
    for (const QString& file : files) {
        const QString sections = RunTool("readelf", {"-S", "-W", file});
        EXPECT_TRUE(sections.contains(".dynsym")) << file.toStdString();
        EXPECT_FALSE(sections.contains(".debug_") || sections.contains(".symtab")) << file.toStdString();
    }
}

// The README's links, and those of the pages that it leads to, reach the pages and pictures installed beside
// it; the package's copyright is there too, and its changelog, compressed, with this version on top.
TEST_F(InstallTest, TheInstalledReadmesLinksLeadToInstalledPages) {
    const QDir folder(Installed("share/doc/kelvo"));
    EXPECT_TRUE(QFileInfo(folder.filePath("copyright")).isFile());
    EXPECT_TRUE(RunTool("gzip", {"-dc", folder.filePath("changelog.gz")}).startsWith("kelvo (1.0.0) "));
    const QRegularExpression link(R"(\]\(([^)#\s]+)(#[^)]*)?\))");
    const auto linksOf = [&](const QString& page) {
        QStringList targets;
        QFile file(folder.filePath(page));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << page.toStdString();
        for (const auto& match : link.globalMatch(QString::fromUtf8(file.readAll()))) {
            if (!match.captured(1).contains("://"))
                targets << QDir::cleanPath(QFileInfo(page).path() + '/' + match.captured(1));
        }
        return targets;
    };
    const QStringList fromReadme = linksOf("README.md");
    EXPECT_TRUE(fromReadme.contains("docs/guide.md"));
    for (const QString& page : fromReadme) {
        EXPECT_TRUE(QFileInfo::exists(folder.filePath(page))) << page.toStdString();
        if (!page.endsWith(".md") || !QFileInfo::exists(folder.filePath(page)))
            continue;
        for (const QString& target : linksOf(page))
            EXPECT_TRUE(QFileInfo::exists(folder.filePath(target)))
                << page.toStdString() << ": " << target.toStdString();
    }
}

TEST_F(InstallTest, TheInstalledRecorderRunsAndStops) {
    const TempFolder home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("KELVO_HOME", home.Path());
    environment.insert("KELVO_ADMIN_PASSWORD", "secret");
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess recorder;
    recorder.setProcessEnvironment(environment);
    recorder.start(Installed(Link("recorder")), {});
    ASSERT_TRUE(WaitFor([&] { return home.Read("System.log").contains("Kelvo Vault startup"); }));
    recorder.terminate();
    ASSERT_TRUE(recorder.waitForFinished());
    EXPECT_EQ(recorder.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(recorder.exitCode(), 0);
}

}  // namespace
}  // namespace kelvo::test
