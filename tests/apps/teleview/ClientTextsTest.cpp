#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>

#include "apps/teleview/TConnectForm.h"
#include "apps/teleview/TConnectServerForm.h"
#include "apps/teleview/WaitWindow.h"
#include "core/foundation/Translator.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Windows.h"
#include "ui/users/UserControls.h"
#include "ui/widgets/Controls.h"

namespace kelvo::test {
namespace {

using teleview::ServerList;
using teleview::TConnectForm;
using teleview::TConnectServerForm;
using teleview::WaitWindow;

// The client reads the recorder's language file, and keeps its own few texts English.
void InstallClientLanguage() {
    const IniFile file = IniFile::Parse(
        "[LANGUAGE]\nSelectLanguage=1\n[STRINGS]\n"
        "Server_Name=Servername\nServer_IP=Server-IP\nPort=Anschluss\nID=Kennung\nPassword=Kennwort\n"
        "Connect=Verbinden\nClose=Schliessen\nAdd=Neu\nDelete=Weg\nServer_Setup=Server einrichten\n"
        "IP=Adresse\nWait_For_Server_Response=Warte auf den Server\n"
        "Connecting=Verbinde\nAdd_Server=Server dazu\nNot_Connect=Nicht verbunden\n"
        "Map_Setup_Changed_By_Remote=Karte geaendert\nServer_Edit=Server bearbeiten\nLocal=Hier\n"
        "Version=Fassung\n");
    InstallLanguage(LoadStringToTranslate::LoadLanguageFile(file, ClientEnglishTexts()));
}

QStringList LabelTexts(const QWidget& window) {
    QStringList texts;
    for (const TLabel* label : window.findChildren<TLabel*>())
        texts << label->text();
    return texts;
}

TEST(ClientTextsTest, KeepsOnlyItsOwnListEnglish) {
    InstallClientLanguage();
    const std::pair<Text, const char*> texts[] = {
        // The recorder keeps these English, the client does not.
        {Text::ServerConnecting, "Verbinde"},
        {Text::AddServer, "Server dazu"},
        {Text::NotConnect, "Nicht verbunden"},
        // The client keeps these English, the recorder does not.
        {Text::MapSetupChangedByRemote, "Map Setup Changed By Remote"},
        // Both keep these English.
        {Text::ServerEdit, "Server Edit"},
        {Text::Local, "Local"},
        {Text::Version, "Version"},
    };
    for (const auto& [text, shown] : texts)
        EXPECT_EQ(UiText(text), shown) << EnglishText(text).toStdString();
}

TEST(ClientTextsTest, TheServerPageTheLoginAndTheWaitWindowShowTheLanguage) {
    InstallClientLanguage();
    TConnectServerForm login;
    EXPECT_EQ(LabelTexts(login),
              QStringList({"Servername", "Server-IP", "Anschluss", "Kennung", "Kennwort"}));
    EXPECT_EQ(Find<QAbstractButton>(login, "FlatBitBtnConnect")->text(), "Verbinden");
    EXPECT_EQ(Find<QAbstractButton>(login, "FlatBitBtnClose")->text(), "Schliessen");

    const TempFolder folder;
    const ServerList servers(folder.Path("teleview.ini"));
    TConnectForm page(servers);
    const auto* box = qobject_cast<QGroupBox*>(Find(page, "ConnectNameGrid")->parentWidget());
    EXPECT_EQ(LabelTexts(*box), QStringList({"Servername", "Adresse", "Anschluss"}));
    EXPECT_EQ(Find<QAbstractButton>(page, "FlatBitBtnAddServer")->text(), "Neu");
    EXPECT_EQ(Find<QAbstractButton>(page, "FlatBitBtnDelServer")->text(), "Weg");
    EXPECT_EQ(box->title(), "Server einrichten") << "translated once";
    EXPECT_EQ(Find<TextGrid>(page, "ConnectNameGrid")->model()->headerData(1, Qt::Horizontal), "Adresse");

    const WaitWindow wait;
    EXPECT_EQ(wait.windowTitle(), "Warte auf den Server");
}

// The box around what is drawn in `picture` other than `background`.
QRect InkBox(const QImage& picture, QRgb background) {
    QRect box;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixel(x, y) != background)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// The frame's title is cut in a window this narrow: the caption stands inside it as well, centred and
// clear of the edges, as wide as its words are written. A frame or any other drawing is not the caption.
TEST(ClientTextsTest, TheWaitWindowSaysWhatItWaitsFor) {
    WaitWindow wait;
    const QRgb background = wait.palette().color(QPalette::Window).rgb();
    for (const QString& caption : {wait.windowTitle(), QString("Wait")}) {
        wait.setWindowTitle(caption);
        const QRect ink = InkBox(wait.grab().toImage(), background);
        const QRect written = wait.fontMetrics().boundingRect(caption);
        ASSERT_FALSE(ink.isEmpty()) << caption.toStdString();
        EXPECT_NEAR(ink.width(), written.width(), 3) << caption.toStdString();
        EXPECT_LE(ink.height(), written.height()) << caption.toStdString();
        EXPECT_NEAR(ink.center().x(), wait.rect().center().x(), 2) << caption.toStdString();
        EXPECT_NEAR(ink.center().y(), wait.rect().center().y(), written.height() / 2)
            << caption.toStdString();
    }
    wait.setWindowTitle("Wait For Server Response");
    Screenshot(wait, "ClientWaitWindow");
}

}  // namespace
}  // namespace kelvo::test
