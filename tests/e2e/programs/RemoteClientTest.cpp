#include <QRegularExpression>
#include <QUrl>
#include <csignal>
#include <ranges>
#include <sstream>

#include "core/config/CameraFields.h"
#include "core/foundation/IniFile.h"
#include "core/foundation/Product.h"
#include "core/remote/commands/RecorderClient.h"
#include "core/remote/site/RemoteCamera.h"
#include "core/storage/format/Names.h"
#include "tests/core/commands/FaultyLine.h"
#include "tests/e2e/support/DrivenProgram.h"
#include "tests/e2e/support/OnvifCamera.h"
#include "tests/e2e/support/RecorderHome.h"
#include "tests/e2e/support/Screen.h"
#include "tests/support/Paths.h"
#include "tests/support/RecordedStore.h"
#include "tests/support/RtspCameras.h"
#include "tests/support/Sockets.h"
#include "tests/support/Wait.h"

namespace kelvo::test {
namespace {

// The remote client with a recorder first in its server list, on a screen of its own with a tray.
struct ClientOnADesktop {
    explicit ClientOnADesktop(int port) {
        home.Write("teleview.ini",
                   QString("[SERVER INFO 0]\nName=Vault\nIP=127.0.0.1\nPort=%1\n").arg(port).toUtf8());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("KELVO_HOME", home.Path());
        screen.Use(environment);
        tray.setProcessEnvironment(environment);
        tray.start("trayer", {"--edge", "bottom", "--align", "right", "--widthtype", "request"});
        EXPECT_TRUE(tray.waitForStarted()) << "the tray host of packages.txt";
        client.emplace("teleview", QStringList{}, environment, home.Path("teleview.err"));
    }

    // Once the client's icon is in the tray, logs in as the administrator from the server list.
    bool ConnectAsAdmin() {
        return WaitFor([&] {
                   return client->Ask("names").value_or(QString()).contains("QSystemTrayIconSys:");
               }) &&
               client->Do("double LogListBox 0") && client->Do("type ConnectServerForm/EditName admin") &&
               client->Do(QString("type ConnectServerForm/EditPassword ") + RecorderHome::kAdminPassword) &&
               client->Do("click ConnectServerForm/FlatBitBtnConnect");
    }

    const Screen screen;
    const TempFolder home;
    StoppingProcess tray;
    std::optional<DrivenProgram> client;
};

// Has `recorder` record and serve `urls` on a free port, its last channel popping up for `seconds` at
// each motion, with one pane at the start. Returns the port, or 0 where the recorder did not start.
int ServeWithAPopUp(RecorderHome& recorder, StoppingProcess& process, const QStringList& urls, int seconds) {
    recorder.EditCameras([&](CameraList& cameras) {
        cameras[urls.size() - 1].Motion.Popup = true;
        cameras[urls.size() - 1].Motion.PopupTimer = seconds;
    });
    recorder.EditSystem([](system_configure& system) { system.InitSplit = 0; });
    const int port = FreePort();
    return recorder.RecordAndServe(process, urls, port) ? port : 0;
}

// The remote client on a desktop with a tray, logged in to a recorder whose camera sees motion every
// 10 s and pops up. Its minimise button hides it in the tray; the icon or the pop-up brings it back.
TEST(RemoteClientTest, HidesInTheTrayAndComesBackFromItsIconOrAPopUp) {
    RecorderHome recorder;
    recorder.EditCameras([](CameraList& cameras) {
        cameras[0].Motion.Popup = true;
        cameras[0].Motion.PopupTimer = 3;
    });
    StoppingProcess recorderProcess;
    const int port = FreePort();
    ASSERT_TRUE(recorder.RecordAndServe(recorderProcess,
                                        {"sim:size=320x240&script=6:motion:1,8:motion:0&repeat=10"}, port));

    ClientOnADesktop desktop(port);
    const Screen& screen = desktop.screen;
    DrivenProgram& client = *desktop.client;
    const auto shows = [&](const QString& name) {
        return client.Ask("names").value_or(QString()).split(' ').contains(name + ':' + name);
    };
    const auto showsLive = [&] { return client.Ask("names").value_or(QString()).contains("LiveForm:"); };
    ASSERT_TRUE(WaitFor([&] { return shows("QSystemTrayIconSys"); })) << "the icon is in the tray";
    ASSERT_TRUE(client.Do("double LogListBox 0"));
    ASSERT_TRUE(client.Do("type ConnectServerForm/EditName admin"));
    ASSERT_TRUE(client.Do(QString("type ConnectServerForm/EditPassword ") + RecorderHome::kAdminPassword));
    ASSERT_TRUE(client.Do("click ConnectServerForm/FlatBitBtnConnect"));
    const std::optional<QRect> panes = client.Place("LiveShape");
    ASSERT_TRUE(panes && screen.Changes(*panes)) << "live pictures";

    ASSERT_TRUE(client.Do("click BitBtnMin"));
    EXPECT_TRUE(WaitFor([&] { return !showsLive(); }));
    ASSERT_TRUE(client.Do("double QSystemTrayIconSys"));
    EXPECT_TRUE(WaitFor(showsLive));

    // In the tray the channel sends its key frames alone, and with them its events.
    ASSERT_TRUE(client.Do("click BitBtnMin"));
    EXPECT_TRUE(WaitFor([&] { return !showsLive(); }));
    EXPECT_TRUE(WaitFor(showsLive, std::chrono::seconds(30)));
    EXPECT_EQ(client.Stop(), 0);
}

// One channel shows alone; another, off the page, sees motion every 12 s and pops up for 3 s. Each time
// it pops up, and then the operator's channel comes back with its controls: also after the window has
// been in the tray. A layout that the operator chose stays through a minimise and a restore.
TEST(RemoteClientTest, AMotionOffThePagePopsUpAndTheOperatorsViewComesBack) {
    const RtspCameras cameras{{.cameras = 2}};
    RecorderHome recorder;
    StoppingProcess recorderProcess;
    const int port = ServeWithAPopUp(
        recorder, recorderProcess,
        {cameras.Url(0), cameras.Url(1), "sim:size=320x240&script=4:motion:1,5:motion:0&repeat=12"}, 3);
    ASSERT_NE(port, 0);

    ClientOnADesktop desktop(port);
    const Screen& screen = desktop.screen;
    DrivenProgram& client = *desktop.client;
    const auto names = [&] { return client.Ask("names").value_or(QString()); };
    ASSERT_TRUE(desktop.ConnectAsAdmin());
    const std::optional<QRect> panes = client.Place("LiveShape");
    ASSERT_TRUE(panes);
    // Channel 1 shows the test bars; channel 3's simulated camera shows none.
    const auto showsFirstChannel = [&] { return ShowsTestPicture(screen.Grab(*panes)); };
    const auto popsUpAndComesBack = [&](const QString& name) {
        const bool poppedUp = WaitFor([&] { return !showsFirstChannel(); }, 30s);
        KeepPicture(screen.Grab(*panes), name + "-popped-up");
        const bool back = WaitFor(showsFirstChannel, 10s);
        KeepPicture(screen.Grab(*panes), name + "-back");
        return poppedUp && back && names().contains("ZoomGroup:");
    };
    ASSERT_TRUE(WaitFor(showsFirstChannel, 20s)) << "1x1 on channel 1";
    EXPECT_TRUE(popsUpAndComesBack("motion-off-page"));

    ASSERT_TRUE(client.Do("click BitBtnMin"));
    ASSERT_TRUE(WaitFor([&] { return !names().contains("LiveForm:"); }));
    ASSERT_TRUE(client.Do("double QSystemTrayIconSys"));
    ASSERT_TRUE(WaitFor([&] { return names().contains("LiveForm:"); }));
    EXPECT_TRUE(popsUpAndComesBack("after-tray"));

    // 2 x 2: the fourth pane has no camera, so its quarter shows no bars.
    const QRect fourth(panes->center(), panes->size() / 2);
    const auto showsFourPanes = [&] {
        return ShowsTestPicture(screen.Grab(QRect(panes->topLeft(), panes->size() / 2))) &&
               !ShowsTestPicture(screen.Grab(fourth));
    };
    ASSERT_TRUE(client.Do("click BitBtnSplit4"));
    ASSERT_TRUE(WaitFor(showsFourPanes, 10s));
    KeepPicture(screen.Grab(*panes), "four-chosen");
    ASSERT_TRUE(client.Do("click BitBtnMin"));
    ASSERT_TRUE(WaitFor([&] { return !names().contains("LiveForm:"); }));
    ASSERT_TRUE(client.Do("double QSystemTrayIconSys"));
    ASSERT_TRUE(WaitFor([&] { return names().contains("LiveForm:"); }));
    // Channel 3, on this page, may be popped up for its 3 s.
    EXPECT_TRUE(WaitFor(showsFourPanes, 10s));
    KeepPicture(screen.Grab(*panes), "four-after-tray");
    EXPECT_EQ(client.Stop(), 0);
}

// In "Play Two I-Frame Interval" the recorder sends every second key frame, but every motion with them.
// Channel 3 sees motion every 8 s and pops up for 2 s: each time, off the page and on it, and after the
// recorder's restart, so that no pop-up waits longer than a round.
TEST(RemoteClientTest, EveryMotionPopsUpWithEverySecondKeyFrame) {
    const RtspCameras cameras{{.cameras = 2}};
    RecorderHome recorder;
    StoppingProcess recorderProcess;
    const int port = ServeWithAPopUp(
        recorder, recorderProcess,
        {cameras.Url(0), cameras.Url(1), "sim:size=320x240&script=3:motion:1,4:motion:0&repeat=8"}, 2);
    ASSERT_NE(port, 0);

    ClientOnADesktop desktop(port);
    const Screen& screen = desktop.screen;
    DrivenProgram& client = *desktop.client;
    ASSERT_TRUE(desktop.ConnectAsAdmin());
    ASSERT_TRUE(client.Do("type LiveIntervalComboBox Play Two I-Frame Interval"));
    const std::optional<QRect> panes = client.Place("LiveShape");
    ASSERT_TRUE(panes);

    // Channel 1 shows the test bars, alone or in the first quarter; channel 3's camera shows none.
    // Last, the recorder starts anew, and the client connects again by itself.
    struct Case {
        const char* split;
        QRect first;
        const char* name;
        bool restart = false;
    };
    const QRect firstQuarter(panes->topLeft(), panes->size() / 2);
    const Case cases[] = {
        {nullptr, *panes, "off-page"},
        {"click BitBtnSplit4", firstQuarter, "on-page"},
        {nullptr, firstQuarter, "after-restart", true},
    };
    for (const Case& c : cases) {
        if (c.split) {
            ASSERT_TRUE(client.Do(c.split));
        }
        if (c.restart) {
            ASSERT_EQ(RecorderHome::Stop(recorderProcess), 0);
            recorder.Start(recorderProcess);
        }
        const auto showsFirstChannel = [&] { return ShowsTestPicture(screen.Grab(c.first)); };
        ASSERT_TRUE(WaitFor(showsFirstChannel, 20s)) << c.name;
        ASSERT_TRUE(WaitFor([&] { return !showsFirstChannel(); }, 20s)) << c.name << ": the first pop-up";
        ASSERT_TRUE(WaitFor(showsFirstChannel, 10s)) << c.name;
        for (int round = 1; round <= 3; ++round) {
            EXPECT_TRUE(WaitFor([&] { return !showsFirstChannel(); }, 10s)) << c.name << " round " << round;
            KeepPicture(screen.Grab(*panes), QString("%1-popped-up-%2").arg(c.name).arg(round));
            EXPECT_TRUE(WaitFor(showsFirstChannel, 10s)) << c.name << " round " << round;
        }
    }
    EXPECT_EQ(client.Stop(), 0);
}

// The remote client on a screen of its own, with a recorder as the first server of its list.
struct ClientOfARecorder {
    RecorderHome recorder;
    StoppingProcess recorderProcess;
    const int port = FreePort();
    Screen screen;
    const TempFolder home;
    std::optional<DrivenProgram> client;
    // Where the client reaches the recorder, if not at its port.
    std::optional<int> clientPort;
    // Added to the client's environment.
    QProcessEnvironment clientEnvironment;

    // Starts the recorder with `cameras`, then the client.
    bool Start(const QStringList& cameras = {"sim:size=320x240"}) {
        if (!recorder.RecordAndServe(recorderProcess, cameras, port))
            return false;
        StartClient(client, home, clientEnvironment);
        return true;
    }

    // Starts a client in `folder`, with `extra` in its environment, that lists the recorder as its first
    // server.
    void StartClient(std::optional<DrivenProgram>& program, const TempFolder& folder,
                     const QProcessEnvironment& extra = {}) {
        folder.Write("teleview.ini", QString("[SERVER INFO 0]\nName=Vault\nIP=127.0.0.1\nPort=%1\n")
                                         .arg(clientPort.value_or(port))
                                         .toUtf8());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("KELVO_HOME", folder.Path());
        environment.insert(extra);
        screen.Use(environment);
        program.emplace("teleview", QStringList{}, environment, folder.Path("teleview.err"));
    }

    // Opens the login from the server list.
    bool OpenLogin() { return client->Do("double LogListBox 0"); }

    // Logs in with the open login, and waits until the client names the user.
    bool LogIn(const QString& user, const QString& password) { return LogIn(*client, user, password); }
    static bool LogIn(DrivenProgram& program, const QString& user, const QString& password) {
        return program.Do("type ConnectServerForm/EditName " + user) &&
               program.Do("type ConnectServerForm/EditPassword " + password) &&
               program.Do("click ConnectServerForm/FlatBitBtnConnect") && WaitFor([&] {
                   return program.Ask("text ConnectServerPanel/kelvo::TStaticText")
                       .value_or("")
                       .endsWith(": " + user);
               });
    }

    // With `onvif` on every channel that the client may show alone: logs in as the administrator and
    // selects the channel shown alone.
    bool ShowOnvifCamera(const OnvifCamera& onvif) {
        recorder.EditCameras([&](CameraList& cameras) { onvif.Serve(cameras, 2); });
        return onvif.Ready() && Start({"127.0.0.1", "127.0.0.1"}) && ShowTheCamera(*client);
    }
    // A second operator's client in `folder`, on the same screen, which shows the camera as the first does.
    bool ShowTheCameraInAnother(std::optional<DrivenProgram>& other, const TempFolder& folder) {
        StartClient(other, folder);
        return ShowTheCamera(*other);
    }
    static bool ShowTheCamera(DrivenProgram& program) {
        return program.Do("double LogListBox 0") && LogIn(program, "admin", RecorderHome::kAdminPassword) &&
               program.Do("click BitBtnSplit1") && program.Do("click LiveShape/kelvo::CViewer");
    }

    // Opens the camera set-up on channel 2, the one shown alone, at the page that shows `widget`.
    bool OpenCameraPage(const QString& widget) {
        if (!client->Do("click BitBtnSetup") || !client->Do("click BitBtnCamera") ||
            !client->Place("CameraSet") || !client->Do("click CameraSet/BitBtn2") ||
            !WaitFor([&] { return client->Ask("text ChannelLabel") == "2"; }))
            return false;
        const auto shows = [&] { return client->Ask("names").value_or("").contains(widget + ':'); };
        for (int tab = 0; tab < 8 && !shows(); ++tab)
            client->Do("key CameraSetupPage Ctrl+Tab");
        return shows();
    }

    // Keeps a picture of `window`, when it shows.
    void Keep(const QString& window, const QString& name) {
        if (const std::optional<QRect> place = client->Place(window))
            KeepPicture(screen.Grab(*place), name);
    }

    // Saves the camera set-up's I/O page of the channel shown alone with `edits` made on it, keeping
    // a picture of it as `shot`, and selects the channel again in the live window.
    bool SaveIoPage(const QStringList& edits, const QString& shot) {
        EXPECT_TRUE(OpenCameraPage("OutputRadio2"));
        // The mode can be chosen once the camera has told its outputs.
        EXPECT_TRUE(client->Ask("text OutputRadio2").has_value());
        // After the camera's restart its controls are enabled once its outputs have been read again.
        for (const QString& edit : edits)
            EXPECT_TRUE(WaitFor([&] { return client->Do(edit); }, 20s)) << edit.toStdString();
        Keep("CameraSet", shot);
        EXPECT_TRUE(client->Do("click SelSetupForm/BitBtnSave"));
        EXPECT_EQ(client->Ask("text QMessageBox"), "Saved successfully");
        EXPECT_TRUE(client->Do("key QMessageBox Return"));
        EXPECT_TRUE(client->Do("click SelSetupForm/BitBtnClose"));
        return WaitFor([&] { return !client->Ask("names").value_or("").contains("SelSetupForm:"); }) &&
               client->Do("click LiveShape/kelvo::CViewer");
    }
};

// An in-process client of the remote's recorder, logged in as the administrator.
bool ConnectAdmin(VORN_NET::RecorderClient& client, const ClientOfARecorder& remote, const QString& name) {
    return bool(client.control.Connect({.recorder = {VORN_NET::kLoopbackAddress, uint16_t(remote.port)},
                                        .user = "admin",
                                        .password = RecorderHome::kAdminPassword,
                                        .programName = "teleview",
                                        .mapFolder = remote.home.Path(name)}));
}

// `onvif` on channels 1 and 2 of a recorder, and `other`, the admin's second client, logged in once the
// recorder has linked it, as a client that logs in before learns its outputs only later.
bool ServeToAnotherClient(const OnvifCamera& onvif, ClientOfARecorder& remote,
                          VORN_NET::RecorderClient& other) {
    remote.recorder.EditCameras([&](CameraList& cameras) { onvif.Serve(cameras, 2); });
    return onvif.Ready() && remote.Start({"127.0.0.1", "127.0.0.1"}) &&
           remote.recorder.Logs("Ch 02 - Connect\r") && ConnectAdmin(other, remote, "other-maps") &&
           WaitFor([&] { return other.keys.Fittings(1).outputs > 0; });
}

bool HoldsUser(const UserTable& table, const QString& name) {
    return std::ranges::any_of(table, [&](const User_Group& row) { return row.User == name; });
}

// Two clients of one recorder: ann in the remote client, and the admin in a second client, who adds dave
// before ann opens the users page, and while it is open adds bob, deletes guest and takes dave's right
// away. Ann's save of carol keeps all of that. When the admin then takes a right from ann, the recorder
// ends ann's login: the set-up closes before the box says so.
TEST(RemoteClientTest, AUsersSaveKeepsAnotherClientsUserAndALoginThrownOffClosesTheSetup) {
    ClientOfARecorder remote;
    RecorderHome& recorder = remote.recorder;
    recorder.AddUser("ann", "ann-pw", RightSet::All());
    ASSERT_TRUE(remote.Start());
    DrivenProgram& client = *remote.client;
    ASSERT_TRUE(remote.OpenLogin());
    ASSERT_TRUE(remote.LogIn("ann", "ann-pw"));

    VORN_NET::RecorderClient admin;
    ASSERT_TRUE(ConnectAdmin(admin, remote, "admin-maps"));
    ASSERT_TRUE(WaitFor([&] { return admin.users.CurrentUser().User == "admin"; }));
    const auto save = [&](UserTable table) {
        std::optional<Status> saved;
        admin.users.SaveTable(table, [&](const Status& status) { saved = status; });
        return WaitFor([&] { return saved.has_value(); }) && *saved;
    };
    const auto add = [&](const QString& name) {
        UserTable table = admin.users.Table();
        table.push_back({"guest", name, name + "-pw", table.front().Rights});
        return save(table);
    };
    ASSERT_TRUE(add("dave"));

    // The page asks when it is shown, so dave is there although ann's login knew nothing of him.
    ASSERT_TRUE(client.Do("click BitBtnSetup"));
    ASSERT_TRUE(client.Do("click BitBtnPassword"));
    const int shownUsers = 4;  // guest, admin, ann and dave
    ASSERT_TRUE(WaitFor([&] { return client.Ask("rows StringGridUser") == QString::number(shownUsers); }));

    ASSERT_TRUE(add("bob"));
    UserTable changed = admin.users.Table();
    std::erase_if(changed, [](const User_Group& row) { return row.User == "guest"; });
    const auto dave = std::ranges::find(changed, QString("dave"), &User_Group::User);
    dave->Rights[Right::Default] = false;
    ASSERT_TRUE(save(changed));
    ASSERT_TRUE(HoldsUser(recorder.Users(), "bob"));

    ASSERT_TRUE(client.Do("type Edit1 carol"));
    ASSERT_TRUE(client.Do("type Edit2 carol-pw"));
    ASSERT_TRUE(client.Do("type Edit3 carol-pw"));
    ASSERT_TRUE(client.Do("type ComboBoxGroup guest"));
    ASSERT_TRUE(client.Do("click AddUserBitBtn"));
    ASSERT_TRUE(client.Do("click BitBtnSave"));
    EXPECT_EQ(client.Ask("text QMessageBox"), "Saved successfully");
    ASSERT_TRUE(client.Do("key QMessageBox Return"));
    EXPECT_TRUE(WaitFor([&] { return HoldsUser(recorder.Users(), "carol"); }));
    EXPECT_TRUE(HoldsUser(recorder.Users(), "bob"));
    EXPECT_FALSE(HoldsUser(recorder.Users(), "guest"));
    const UserTable stored = recorder.Users();
    EXPECT_FALSE(std::ranges::find(stored, QString("dave"), &User_Group::User)->Rights[Right::Default]);
    EXPECT_TRUE(WaitFor([&] { return client.Ask("rows StringGridUser") == QString::number(shownUsers + 1); }))
        << "the page shows what was saved: bob and carol, and no guest";

    UserTable demoted = recorder.Users();
    for (User_Group& row : demoted) {
        if (row.Group == "ann")
            row.Rights[Right::Backup] = false;
    }
    admin.users.Refresh();
    ASSERT_TRUE(WaitFor([&] { return admin.users.Table() == recorder.Users(); }));
    ASSERT_TRUE(save(demoted));
    EXPECT_EQ(client.Ask("text QMessageBox"), "Server deletes the connection.");
    const QString shown = client.Ask("names").value_or(QString());
    const auto shows = [&](const QString& name) { return (' ' + shown).contains(' ' + name + ':'); };
    EXPECT_FALSE(shows("SelSetupForm")) << shown.toStdString();
    EXPECT_FALSE(shows("User_Admin"));
    EXPECT_TRUE(shows("LiveForm"));
    EXPECT_EQ(client.Stop(), 0);
}

// With the recorder's language file in its folder, the login and the server page speak it.
TEST(RemoteClientTest, ItsLoginAndServerPageSpeakTheLanguageFile) {
    const RtspCameras cameras{{.cameras = 1}};
    ClientOfARecorder remote;
    remote.home.Write("recorder.ini",
                      "[LANGUAGE]\nSelectLanguage=1\n[STRINGS]\nConnect=Verbinden\nClose=Schliessen\n"
                      "Add=Neu\nDelete=Weg\nServer_Name=Servername\nPassword=Kennwort\n"
                      "Server_Setup=Server einrichten\n");
    ASSERT_TRUE(remote.Start({cameras.Url(0)}));
    DrivenProgram& client = *remote.client;

    ASSERT_TRUE(remote.OpenLogin());
    EXPECT_EQ(client.Ask("text ConnectServerForm/FlatBitBtnConnect"), "Verbinden");
    EXPECT_EQ(client.Ask("text ConnectServerForm/FlatBitBtnClose"), "Schliessen");
    remote.Keep("ConnectServerForm", "client-login-translated");
    ASSERT_TRUE(remote.LogIn("admin", RecorderHome::kAdminPassword));

    ASSERT_TRUE(client.Do("click BitBtnSetup"));
    ASSERT_TRUE(client.Do("click BitBtnConnect"));
    EXPECT_EQ(client.Ask("text ConnectForm/FlatBitBtnAddServer"), "Neu");
    EXPECT_EQ(client.Ask("text ConnectForm/FlatBitBtnDelServer"), "Weg");
    remote.Keep("ConnectForm", "client-server-page-translated");

    EXPECT_EQ(client.Stop(), 0);
}

// The admin opens the report window from the set-up bar and turns to the recorder's bit-rate history.
TEST(RemoteClientTest, TheSetUpBarOpensTheReportWindow) {
    ClientOfARecorder remote;
    ASSERT_TRUE(remote.Start());
    DrivenProgram& client = *remote.client;
    ASSERT_TRUE(remote.OpenLogin());
    ASSERT_TRUE(remote.LogIn("admin", RecorderHome::kAdminPassword));

    ASSERT_TRUE(client.Do("click BitBtnSetup"));
    ASSERT_TRUE(client.Do("click BitBtnSource"));
    ASSERT_TRUE(client.Place("SourceForm"));
    remote.Keep("SourceForm", "client-report-window");
    ASSERT_TRUE(client.Do("key SourcePage Ctrl+Tab"));
    ASSERT_TRUE(client.Do("key SourcePage Ctrl+Tab"));
    ASSERT_TRUE(client.Place("HistoryBitRateChart"));
    remote.Keep("SourceForm", "client-bit-rate-page");
    ASSERT_TRUE(client.Do("click BitBtnPassword"));
    ASSERT_TRUE(WaitFor([&] { return client.Ask("rows StringGridUser").value_or("0") != "0"; }));
    remote.Keep("User_Admin", "client-users-page");
    EXPECT_EQ(client.Stop(), 0);
}

// Setup clicked at once after Connect, before the recorder has told the login's rights: the bar opens on
// the server page, and its other pages open once the rights have come.
TEST(RemoteClientTest, TheSetUpBarClickedBeforeTheRightsHaveComeOpensItsPagesWhenTheyCome) {
    ClientOfARecorder remote;
    ASSERT_TRUE(remote.Start());
    DrivenProgram& client = *remote.client;
    ASSERT_TRUE(remote.OpenLogin());
    ASSERT_TRUE(client.Do("type ConnectServerForm/EditName admin"));
    ASSERT_TRUE(client.Do(QString("type ConnectServerForm/EditPassword ") + RecorderHome::kAdminPassword));
    ASSERT_TRUE(client.Do("click ConnectServerForm/FlatBitBtnConnect"));
    ASSERT_TRUE(client.Do("click BitBtnSetup"));
    ASSERT_TRUE(client.Place("SelSetupForm"));
    ASSERT_TRUE(client.Do("click BitBtnSystem"));  // it waits for the button to come alive
    ASSERT_TRUE(client.Place("SystemConf"));
    ASSERT_TRUE(client.Do("click BitBtnCamera"));
    ASSERT_TRUE(client.Place("CameraSet"));
    remote.Keep("SelSetupForm", "client-setup-bar-after-the-rights");
    EXPECT_EQ(client.Stop(), 0);
}

// Keep Video Days set in the client's storage page reach the recorder's settings file, and the page shows
// the recorder's days when it is opened again.
TEST(RemoteClientTest, KeepVideoDaysSavedInTheClientReachTheRecordersSettings) {
    ClientOfARecorder remote;
    ASSERT_TRUE(remote.Start());
    DrivenProgram& client = *remote.client;
    ASSERT_TRUE(remote.OpenLogin());
    ASSERT_TRUE(remote.LogIn("admin", RecorderHome::kAdminPassword));

    const auto openPage = [&] {
        EXPECT_TRUE(client.Do("click BitBtnSetup"));
        EXPECT_TRUE(client.Do("click BitBtnDiskTool"));
        return client.Place("DiskTool").has_value();
    };
    ASSERT_TRUE(openPage());
    ASSERT_TRUE(WaitFor([&] { return client.Ask("text CheckKeepDays") == "Keep Video Days"; })) << "loaded";
    ASSERT_TRUE(client.Do("click CheckKeepDays"));
    ASSERT_TRUE(WaitFor([&] { return client.Ask("text EditKeepDays").has_value(); })) << "the days open";
    ASSERT_TRUE(client.Do("type EditKeepDays 12"));
    ASSERT_TRUE(client.Do("click BitBtnSave"));
    EXPECT_EQ(client.Ask("text QMessageBox"), "Saved successfully");
    ASSERT_TRUE(client.Do("key QMessageBox Return"));
    const QByteArray settings = remote.recorder.folder.Read("SystemConfig.xml");
    EXPECT_TRUE(settings.contains(R"(KeepVideoDaysEnable="TRUE")")) << settings.toStdString();
    EXPECT_TRUE(settings.contains(R"(KeepVideoDays="12")"));

    ASSERT_TRUE(client.Do("click SelSetupForm/BitBtnClose"));
    ASSERT_TRUE(WaitFor([&] { return !client.Ask("names").value_or("").contains("SelSetupForm:"); }))
        << client.Ask("names").value_or("").toStdString();
    ASSERT_TRUE(openPage());
    EXPECT_TRUE(WaitFor([&] { return client.Ask("text EditKeepDays") == "12"; }));
    remote.Keep("DiskTool", "client-keep-days");
    EXPECT_EQ(client.Stop(), 0);
}

// A year-old day, chosen in the playback, is purged by Keep Video Days saved in the client meanwhile: the
// playback's Refresh lists only what is left, and the day's bars go with it.
TEST(RemoteClientTest, ThePlaybackCalendarFollowsAPurgeOfTheDayItHadChosen) {
    ClientOfARecorder remote;
    const QDate yearAgo = QDate::currentDate().addDays(-400);
    const QString yearAgoFolder =
        VornStorage::DateFolderPath(remote.recorder.folder.Path("Record"), VornStorage::ToDateCode(yearAgo));
    {
        StorageSystem store({.channelCount = EditionChannels()}, remote.recorder.folder.Path());
        RecordedStore::RecordClip(store, 0, MakeClip(), FileTime::From(yearAgo, QTime(12, 0)), 2s);
    }
    ASSERT_TRUE(QFileInfo::exists(yearAgoFolder));
    ASSERT_TRUE(remote.Start());
    DrivenProgram& client = *remote.client;
    ASSERT_TRUE(remote.OpenLogin());
    ASSERT_TRUE(remote.LogIn("admin", RecorderHome::kAdminPassword));
    const auto years = [&] { return client.Ask("rows PlayBack/Calendar").value_or("").toInt(); };
    ASSERT_TRUE(client.Do("click BitBtnPlay"));
    // Each Refresh reads the calendar again: today's day comes with the first minute recorded.
    const auto refreshesTo = [&](int expected) {
        return client.Do("click PlayBack/BtnRefresh") && WaitFor([&] { return years() == expected; }, 2s);
    };
    ASSERT_TRUE(WaitFor([&] { return refreshesTo(2); })) << "last year's day and today's";
    ASSERT_TRUE(client.Do("click PlayBack/Calendar 0/0/0"));
    remote.Keep("PlayBack", "client-playback-before-a-purge");

    ASSERT_TRUE(client.Do("click BitBtnSetup"));
    ASSERT_TRUE(client.Do("click BitBtnDiskTool"));
    ASSERT_TRUE(client.Place("DiskTool"));
    ASSERT_TRUE(WaitFor([&] { return client.Ask("text CheckKeepDays") == "Keep Video Days"; }));
    ASSERT_TRUE(client.Do("click CheckKeepDays"));
    ASSERT_TRUE(client.Do("type EditKeepDays 30"));
    ASSERT_TRUE(client.Do("click BitBtnSave"));
    ASSERT_EQ(client.Ask("text QMessageBox"), "Saved successfully");
    ASSERT_TRUE(client.Do("key QMessageBox Return"));
    ASSERT_TRUE(client.Do("click SelSetupForm/BitBtnClose"));
    ASSERT_TRUE(WaitFor([&] { return !QFileInfo::exists(yearAgoFolder); }));

    EXPECT_TRUE(refreshesTo(1));
    remote.Keep("PlayBack", "client-playback-after-a-purge");
    EXPECT_EQ(client.Stop(), 0);
}

// The site's name and location, which only the client shows, are changed there and reach the recorder's
// settings file. The client, started in a folder without a skin file, left one there to start from.
TEST(RemoteClientTest, TheSiteNameAndLocationChangedInTheClientReachTheRecordersSettings) {
    ClientOfARecorder remote;
    ASSERT_TRUE(remote.Start());
    DrivenProgram& client = *remote.client;
    ASSERT_TRUE(remote.OpenLogin());
    ASSERT_TRUE(remote.LogIn("admin", RecorderHome::kAdminPassword));

    ASSERT_TRUE(client.Do("click BitBtnSetup"));
    ASSERT_TRUE(client.Do("click BitBtnSystem"));
    ASSERT_TRUE(WaitFor([&] { return client.Ask("text Edit1") == kProductTitle; })) << "the recorder's name";
    ASSERT_TRUE(client.Do("type Edit1 North Gate"));
    ASSERT_TRUE(client.Do("type Edit2 Gatehouse 2"));
    remote.Keep("SystemConf", "client-system-site");
    ASSERT_TRUE(client.Do("click BitBtnSave"));
    EXPECT_EQ(client.Ask("text QMessageBox"), "Saved successfully");
    ASSERT_TRUE(client.Do("key QMessageBox Return"));
    const QByteArray settings = remote.recorder.folder.Read("SystemConfig.xml");
    EXPECT_TRUE(settings.contains(R"(SiteName="North Gate")")) << settings.toStdString();
    EXPECT_TRUE(settings.contains(R"(SiteLocation="Gatehouse 2")"));

    const IniFile skin = IniFile::Parse(remote.home.Read("LoadIconString.ini"));
    EXPECT_EQ(skin.Sections().value(0), "ABOUT");
    EXPECT_EQ(skin.ReadString("ABOUT", "Product Name"), "Kelvo Suite");
    EXPECT_EQ(skin.ReadString("ABOUT", "Type"), "IP");
    EXPECT_FALSE(skin.KeysOf("ABOUT").contains("Summary"));
    EXPECT_TRUE(skin.KeysOf("CameraSet").contains("BtnAlarmSelectFile"));
    EXPECT_EQ(client.Stop(), 0);
}

// The remote client's set-up shows the system, detection and disk windows, and leaves them open while a
// second client saves the site's name, the date format, a reboot time, the mail server, a monitor, a
// detection and the days to keep. The client's Save, with nothing changed, undoes none of that in the
// recorder's files; with one value of its own changed, both operators' values stand, and its windows then
// show what the recorder holds. A mail contact changed in it stays the one it showed.
TEST(RemoteClientTest, SetUpWindowsLeftOpenUndoNoSaveOfAnotherClient) {
    ClientOfARecorder remote;
    RecorderHome& recorder = remote.recorder;
    recorder.EditSystem([](system_configure& system) { system.SiteName = "Xsite"; });
    recorder.EditDetections([](CameraList& cameras) {
        cameras[0].Detections[DetectType::MissingObj] = {.Type = DetectType::MissingObj, .Sensitivity = 5};
    });
    ASSERT_TRUE(remote.Start());
    DrivenProgram& client = *remote.client;
    ASSERT_TRUE(remote.OpenLogin());
    ASSERT_TRUE(remote.LogIn("admin", RecorderHome::kAdminPassword));
    ASSERT_TRUE(client.Do("click BitBtnSetup"));
    ASSERT_TRUE(WaitFor([&] { return client.Ask("text Edit1") == "Xsite"; })) << "the system window";
    ASSERT_TRUE(client.Do("click BitBtnDetect"));
    ASSERT_TRUE(client.Place("DetectManagement"));
    ASSERT_TRUE(client.Do("click BitBtnDiskTool"));
    ASSERT_TRUE(WaitFor([&] { return client.Ask("text CheckKeepDays") == "Keep Video Days"; })) << "loaded";

    VORN_NET::RecorderClient other;
    ASSERT_TRUE(ConnectAdmin(other, remote, "other-maps"));
    const auto theyDo = [&](const std::function<void(SettingsService::Done)>& save) {
        std::optional<Status> saved;
        save([&](const Status& status) { saved = status; });
        return WaitFor([&] { return saved.has_value(); }) && *saved;
    };
    const auto theySave = [&](SettingsService::SystemEdit edit) {
        return theyDo([&](SettingsService::Done done) { other.settings.SaveSystem(edit, done); });
    };
    ASSERT_TRUE(WaitFor([&] { return other.system.System()->SiteName == "Xsite"; }));
    ASSERT_TRUE(theySave([](system_configure& system) { system.SiteName = "Zsite"; }));
    ASSERT_TRUE(theySave([](system_configure& system) { system.DateFormat = 3; }));
    ASSERT_TRUE(theySave([](system_configure& system) {
        system.Reboot[2] = {true, 4, 15};
        system.SMTPServerHost = "theirs.example";
        system.EMapMon = 1;
    }));
    ASSERT_TRUE(theyDo([&](SettingsService::Done done) {
        other.settings.SaveDetections(
            {{0,
              [](ChannelDetections& stored) { stored.detections[DetectType::MissingObj].Sensitivity = 8; }}},
            done);
    }));
    ASSERT_TRUE(theyDo([&](SettingsService::Done done) { other.system.SaveKeepDays(true, 12, done); }));
    const auto theirsStand = [&](const system_configure& stored) {
        EXPECT_EQ(stored.DateFormat, 3);
        EXPECT_EQ(stored.Reboot[2], (RebootTime{true, 4, 15}));
        EXPECT_EQ(stored.SMTPServerHost, "theirs.example");
        // Read back, the recorder's own monitor count bounds it.
        EXPECT_TRUE(recorder.folder.Read("SystemConfig.xml").contains(R"(EMapMon="1")"));
        EXPECT_TRUE(stored.KeepVideoDaysEnable);
        EXPECT_EQ(stored.KeepVideoDays, 12);
        EXPECT_EQ(recorder.Cameras()[0].Detections.at(DetectType::MissingObj).Sensitivity, 8);
    };
    ASSERT_NO_FATAL_FAILURE(theirsStand(recorder.System()));

    const auto save = [&] {
        return client.Do("click SelSetupForm/BitBtnSave") &&
               client.Ask("text QMessageBox") == "Saved successfully" && client.Do("key QMessageBox Return");
    };
    ASSERT_TRUE(save());
    EXPECT_EQ(recorder.System().SiteName, "Zsite");
    theirsStand(recorder.System());
    EXPECT_TRUE(recorder.folder.Read("SystemConfig.xml").contains(R"(SiteName="Zsite")"));
    EXPECT_EQ(client.Ask("text EditKeepDays"), "12");
    remote.Keep("DiskTool", "client-disk-tool-after-another-clients-save");
    ASSERT_TRUE(client.Do("click BitBtnDetect"));
    ASSERT_TRUE(client.Place("DetectManagement"));
    remote.Keep("DetectManagement", "client-detections-after-another-clients-save");

    // One value of each side: both stand, and the system window shows the other's too.
    ASSERT_TRUE(client.Do("click BitBtnSystem"));
    ASSERT_TRUE(WaitFor([&] { return client.Ask("text Edit1") == "Zsite"; }));
    ASSERT_TRUE(theySave([](system_configure& system) { system.SiteName = "Ysite"; }));
    ASSERT_TRUE(client.Do("type Edit2 Gatehouse 2"));
    ASSERT_TRUE(save());
    const system_configure both = recorder.System();
    EXPECT_EQ(both.SiteName, "Ysite");
    EXPECT_EQ(both.SiteLocation, "Gatehouse 2");
    theirsStand(both);
    EXPECT_TRUE(WaitFor([&] { return client.Ask("text Edit1") == "Ysite"; }));
    EXPECT_EQ(client.Ask("text Edit2"), "Gatehouse 2");
    remote.Keep("SystemConf", "client-system-after-both-saved");

    // A mail contact is the one the window showed, wherever the other put the list's others: the other
    // removes the second and adds another, and this window's new address of the second reaches neither.
    const contact_property first{.To = "a@x.org", .Subject = "Alarm"},
        second{.To = "b@x.org", .Subject = "Motion"},
        added{.From = "gate@x.org", .To = "c@x.org", .Subject = "Door"};
    ASSERT_TRUE(theySave([&](system_configure& system) {
        system.UseEmail = true;
        system.ContactList = {first, second};
    }));
    ASSERT_TRUE(save());
    ASSERT_TRUE(client.Do("click BtnMailProperty"));
    ASSERT_TRUE(client.Do("click EmailPropertyForm/CheckSendMailList 1"));
    ASSERT_TRUE(WaitFor([&] { return client.Ask("text EmailPropertyForm/LabeledEditTo") == "b@x.org"; }));
    ASSERT_TRUE(theySave([&](system_configure& system) { system.ContactList = {first, added}; }));
    ASSERT_TRUE(client.Do("type EmailPropertyForm/LabeledEditTo b2@x.org"));
    ASSERT_TRUE(client.Do("click EmailPropertyForm/EmailBtnOk"));
    ASSERT_TRUE(save());
    const std::vector<contact_property> contacts = recorder.System().ContactList;
    ASSERT_EQ(contacts.size(), 3u);
    EXPECT_EQ(contacts[0], first);
    EXPECT_EQ(contacts[1], added);
    EXPECT_EQ(contacts[2].To, "b2@x.org");
    EXPECT_EQ(contacts[2].Subject, "Motion");
    EXPECT_EQ(client.Stop(), 0);
}

// The client's camera window, open since before another client saved an hour and a dated period of the
// same channel, saves an hour and a period of its own beside them, and then shows the other's too. Its mail
// list, from which it removes the second contact and to which it adds one while the other changes the third
// contact's address, keeps that address, and the new contact once.
TEST(RemoteClientTest, ScheduleAndMailListLeftOpenKeepAnotherClientsHoursPeriodsAndContacts) {
    ClientOfARecorder remote;
    RecorderHome& recorder = remote.recorder;
    const contact_property first{.To = "a@x.org", .Subject = "Alarm"},
        second{.To = "b@x.org", .Subject = "Motion"}, third{.To = "c@x.org", .Subject = "Door"};
    recorder.EditSystem([&](system_configure& system) {
        system.UseEmail = true;
        system.ContactList = {first, second, third};
    });
    ASSERT_TRUE(remote.Start());
    DrivenProgram& client = *remote.client;
    ASSERT_TRUE(remote.OpenLogin());
    ASSERT_TRUE(remote.LogIn("admin", RecorderHome::kAdminPassword));
    ASSERT_TRUE(client.Do("click BitBtnSetup"));
    ASSERT_TRUE(WaitFor([&] { return client.Ask("text Edit1").has_value(); })) << "the system window";
    ASSERT_TRUE(client.Do("click BitBtnCamera"));
    ASSERT_TRUE(client.Place("CameraSet"));
    const auto shows = [&](const QString& widget) {
        return client.Ask("names").value_or("").contains(widget + ':');
    };
    for (int tab = 0; tab < 8 && !shows("WeekGrid"); ++tab)
        client.Do("key CameraSetupPage Ctrl+Tab");
    ASSERT_TRUE(shows("WeekGrid"));

    VORN_NET::RecorderClient other;
    ASSERT_TRUE(ConnectAdmin(other, remote, "other-maps"));
    const auto theyDo = [&](const std::function<void(SettingsService::Done)>& save) {
        std::optional<Status> saved;
        save([&](const Status& status) { saved = status; });
        return WaitFor([&] { return saved.has_value(); }) && *saved;
    };
    const FileTime start = FileTime::From(QDate::currentDate().addDays(5), QTime(8, 0));
    const certain_scheduale_time theirPeriod{start, FileTime::From(start.Date().addDays(1), QTime(8, 0)),
                                             RecordMode::Motion};
    // Once the other client knows the recorder's channels.
    ASSERT_TRUE(WaitFor(
        [&] { return theyDo([&](SettingsService::Done done) { other.settings.LoadChannel(0, done); }); }));
    ASSERT_TRUE(theyDo([&](SettingsService::Done done) {
        other.settings.SaveChannels({{0,
                                      [&](ChannelSettings& stored) {
                                          stored.camera.Scheduale.Modes[14][1] = RecordMode::Motion;
                                          stored.periods.push_back(theirPeriod);
                                      }}},
                                    done);
    }));

    // An hour in the middle of the week, and a period from today to today's last hour; in the day's last
    // hour, to that hour a year on, the end date's first field.
    ASSERT_TRUE(client.Do("click WeekGrid"));
    ASSERT_TRUE(client.Do("click BitBtnEvent"));
    if (SystemClock().Now().TimeOfDay().hour() == 23) {
        ASSERT_TRUE(client.Do("key CEndDateTimePicker Up"));
    }
    ASSERT_TRUE(client.Do("click CertainBitBtnAdd"));
    const auto save = [&] {
        return client.Do("click SelSetupForm/BitBtnSave") &&
               client.Ask("text QMessageBox") == "Saved successfully" && client.Do("key QMessageBox Return");
    };
    ASSERT_TRUE(save());
    const sys_camera_set camera = recorder.Cameras()[0];
    std::map<RecordMode, int> hours;
    for (const auto& hour : camera.Scheduale.Modes)
        std::ranges::for_each(hour, [&](RecordMode mode) { ++hours[mode]; });
    EXPECT_EQ(camera.Scheduale.Modes[14][1], RecordMode::Motion);
    EXPECT_EQ(hours[RecordMode::Event], 1);
    ASSERT_TRUE(theyDo([&](SettingsService::Done done) { other.settings.LoadChannel(0, done); }));
    const CertainSchedule periods = other.settings.StoredChannel(0).periods;
    ASSERT_EQ(periods.size(), 2u);
    EXPECT_EQ(periods[0], theirPeriod);
    EXPECT_EQ(periods[1].RecMode, RecordMode::Event);
    EXPECT_EQ(client.Ask("rows CertainStringGrid"), "2");
    remote.Keep("CameraSet", "client-schedule-after-both-saved");

    ASSERT_TRUE(client.Do("click BitBtnSystem"));
    ASSERT_TRUE(client.Do("click BtnMailProperty"));
    ASSERT_TRUE(client.Do("type EmailPropertyForm/LabeledEditTo d@x.org"));
    ASSERT_TRUE(client.Do("click EmailPropertyForm/AddSendList"));
    ASSERT_TRUE(client.Do("click EmailPropertyForm/CheckSendMailList 1"));
    ASSERT_TRUE(WaitFor([&] { return client.Ask("text EmailPropertyForm/LabeledEditTo") == "b@x.org"; }));
    ASSERT_TRUE(client.Do("click EmailPropertyForm/DelSendList"));
    ASSERT_TRUE(theyDo([&](SettingsService::Done done) {
        other.settings.SaveSystem([](system_configure& system) { system.ContactList[2].To = "c2@x.org"; },
                                  done);
    }));
    ASSERT_TRUE(client.Do("click EmailPropertyForm/EmailBtnOk"));
    ASSERT_TRUE(save());
    const std::vector<contact_property> contacts = recorder.System().ContactList;
    ASSERT_EQ(contacts.size(), 3u);
    EXPECT_EQ(contacts[0], first);
    EXPECT_EQ(contacts[1].To, "c2@x.org");
    EXPECT_EQ(contacts[1].Subject, "Door");
    EXPECT_EQ(contacts[2].To, "d@x.org");
    EXPECT_EQ(client.Stop(), 0);
}

// The recorder's ONVIF camera has a pulse relay, as for a door strike. The client never learns how its
// outputs switch: its click pulses the relay, and the relay's mode and time stay as they were. A click
// switches the relay clicked and no other, also after the recorder or the camera has started again.
TEST(RemoteClientTest, AClickedRelayOfAnOnvifCameraSwitchesAloneAndKeepsItsModeAndTime) {
    OnvifCamera onvif;
    ClientOfARecorder remote;
    ASSERT_TRUE(remote.ShowOnvifCamera(onvif));
    DrivenProgram& client = *remote.client;

    const auto pulses = [&] { return onvif.heard.count("relay relayC active"); };
    const auto switchesOfA = [&] { return onvif.heard.filter("relay relayA").size(); };
    for (int click = 1; click <= 3; ++click) {
        ASSERT_TRUE(client.Do("click BitBtnOutput3"));
        EXPECT_TRUE(WaitFor([&] { return pulses() == click; })) << onvif.heard.join('|').toStdString();
        // Read again after the click, it is at rest: the pulse is over by itself.
        (void)WaitFor([] { return false; }, 1s);
        EXPECT_EQ(client.Ask("text LabelOutput3"), "OFF");
    }
    remote.Keep("LiveForm", "pulse-relay");

    // The client's connection is lost while the recorder starts again, and comes back.
    ASSERT_EQ(RecorderHome::Stop(remote.recorderProcess), 0);
    remote.recorder.Start(remote.recorderProcess);
    ASSERT_TRUE(
        WaitFor([&] { return remote.recorder.folder.Read("System.log").count("Ch 01 - Connect\r") == 2; }));
    ASSERT_TRUE(client.Do("click LiveShape/kelvo::CViewer"));
    // "?" until the new link has read the camera's relays, and no guess meanwhile.
    EXPECT_TRUE(WaitFor([&] {
        const QString label = client.Ask("text LabelOutput1").value_or("");
        EXPECT_TRUE(label == "OFF" || label == "?") << label.toStdString();
        return label == "OFF";
    }));
    ASSERT_TRUE(client.Do("click BitBtnOutput1"));
    EXPECT_TRUE(WaitFor([&] { return onvif.heard.contains("relay relayA active"); }))
        << client.Ask("text QMessageBox").value_or("").toStdString();
    EXPECT_TRUE(WaitFor([&] { return client.Ask("text LabelOutput1") == "ON"; }));
    remote.Keep("LiveForm", "outputs-after-a-recorder-restart");

    // The camera starts again, its relays at rest. All that it did before has been heard by then.
    ASSERT_TRUE(onvif.Restart());
    EXPECT_EQ(pulses(), 3) << onvif.heard.join('|').toStdString();
    const qsizetype switchedA = switchesOfA();
    ASSERT_TRUE(client.Do("click BitBtnOutput3"));
    EXPECT_TRUE(WaitFor([&] { return pulses() == 4; })) << onvif.heard.join('|').toStdString();
    // The recorder learns of each restart as it subscribes to the camera's events again, which tell the
    // relays one after another: until the camera has told one, it is not known, and a click on one still
    // showing "OFF" switches it on as asked. A label that reads "?", as the recorder told it at the last
    // read or answer, shows its button on: its click brings the relay to rest, with no box, and the label
    // reads "OFF" with its answer; the next click switches it on. Each click ends in one of these, or in a
    // box that says it was not made.
    const auto labelB = [&] { return client.Ask("text LabelOutput2").value_or(""); };
    const auto box = [&]() -> std::optional<QString> {
        if (!client.Ask("names").value_or("").contains("QMessageBox:"))
            return std::nullopt;
        return client.Ask("text QMessageBox");
    };
    const auto switchedB = [&] { return onvif.heard.contains("relay relayB active"); };
    for (int click = 0; click < 3 && !switchedB(); ++click) {
        const QString shown = labelB();
        ASSERT_TRUE(client.Do("click BitBtnOutput2"));
        // Where the label turned between the look and the click, the click did as it then showed.
        const bool ended =
            WaitFor([&] { return switchedB() || box() || (shown == "?" && labelB() == "OFF"); }, 10s);
        ASSERT_TRUE(ended) << "the click on \"" << shown.toStdString()
                           << "\" said nothing: " << onvif.heard.join('|').toStdString();
        if (const std::optional<QString> said = box()) {
            EXPECT_EQ(said, "Output 2 has not been switched: its state is not known yet.");
            ASSERT_TRUE(client.Do("key QMessageBox Return"));
            EXPECT_TRUE(WaitFor([&] { return labelB() == "OFF"; }, 10s));
        }
    }
    EXPECT_TRUE(switchedB()) << onvif.heard.join('|').toStdString();
    EXPECT_EQ(switchesOfA(), switchedA) << onvif.heard.join('|').toStdString();
    EXPECT_EQ(pulses(), 4) << onvif.heard.join('|').toStdString();
    EXPECT_EQ(onvif.heard.filter("relay-settings"), QStringList()) << onvif.heard.join('|').toStdString();
    EXPECT_EQ(client.Stop(), 0);
}

// The set-up asks for the right Setting, its PTZ keys for none of their own: a key that the user may not
// press goes nowhere and says so over the set-up, where a window manager would otherwise raise the live
// window with the box.
TEST(RemoteClientTest, ASetUpPtzKeyThatTheUserMayNotPressSaysSoOverTheSetUp) {
    OnvifCamera onvif;
    ClientOfARecorder remote;
    remote.screen.StartWindowManager();
    remote.recorder.AddUser("fitter", "fitter-pw", RightSet::Of({Right::Setting, Right::Network}));
    remote.recorder.EditCameras([&](CameraList& cameras) { onvif.Serve(cameras, 2); });
    ASSERT_TRUE(onvif.Ready() && remote.Start({"127.0.0.1", "127.0.0.1"}) && remote.OpenLogin() &&
                remote.LogIn("fitter", "fitter-pw"));
    DrivenProgram& client = *remote.client;
    ASSERT_TRUE(remote.OpenCameraPage("Pan_Tilt"));

    const qsizetype mark = onvif.heard.size();
    for (int click = 0; click < 2; ++click)
        ASSERT_TRUE(client.Do("click Pan_Tilt/BitBtnUp"));
    EXPECT_EQ(client.Ask("text QMessageBox"), "It was not allowed to Control.");
    // A corner of the set-up, away from the box in the middle: light, not the dark live window.
    const std::optional<QRect> setUp = client.Place("CameraSet");
    ASSERT_TRUE(setUp.has_value());
    const QImage corner = remote.screen.Grab(QRect(setUp->topLeft() + QPoint(4, 4), QSize(40, 40)));
    ASSERT_FALSE(corner.isNull());
    EXPECT_GT(QColor(corner.pixel(20, 20)).lightness(), 200);
    remote.Keep("QMessageBox", "client-setup-ptz-not-allowed");
    EXPECT_TRUE(client.Do("key QMessageBox Return"));
    EXPECT_EQ(onvif.heard.mid(mark).filter(QRegularExpression("^(move|stop)")), QStringList())
        << onvif.heard.join('|').toStdString();
    EXPECT_EQ(client.Stop(), 0);
}

// A step under way when the recorder is stopped still ends with a stop at the camera, and is not taken
// for one that the camera refused.
TEST(RemoteClientTest, AStepUnderWayAtTheRecordersStopStillStopsTheHead) {
    OnvifCamera onvif;
    ClientOfARecorder remote;
    ASSERT_TRUE(remote.ShowOnvifCamera(onvif));
    const qsizetype mark = onvif.heard.size();
    ASSERT_TRUE(remote.client->Do("click BitBtnUp"));
    ASSERT_TRUE(WaitFor([&] { return onvif.heard.mid(mark).contains("move PanTilt 0 0.5"); }));
    EXPECT_EQ(RecorderHome::Stop(remote.recorderProcess), 0);
    EXPECT_TRUE(WaitFor([&] { return onvif.heard.mid(mark).contains("stop"); }, 5s));
    // The step's own stop may be on its way as the recorder stops, and the stop then goes once more.
    const QStringList moves = onvif.heard.mid(mark).filter(QRegularExpression("^(move|stop)"));
    EXPECT_EQ(moves.filter("move"), QStringList{"move PanTilt 0 0.5"}) << moves.join('|').toStdString();
    EXPECT_EQ(moves.value(0), "move PanTilt 0 0.5");
    EXPECT_EQ(moves.value(1), "stop") << moves.join('|').toStdString();
    EXPECT_FALSE(remote.recorder.folder.Read("System.log").contains("refused"));
    EXPECT_EQ(remote.client->Stop(), 0);
}

// A switch that a stalled line holds, with its answer and every read of the outputs, reads "?" once the
// click is given up, as the box says; and the recorder carries out none of it when the line comes back.
TEST(RemoteClientTest, AnOutputClickGivenUpInAStalledLineReadsUnknownAndIsNeverMade) {
    OnvifCamera onvif;
    ClientOfARecorder remote;
    FaultyLine line(uint16_t(remote.port));
    remote.clientPort = line.Port();
    ASSERT_TRUE(remote.ShowOnvifCamera(onvif));
    DrivenProgram& client = *remote.client;
    ASSERT_TRUE(WaitFor([&] { return client.Ask("text LabelOutput1") == "OFF"; }));
    const qsizetype mark = onvif.heard.size();

    line.Freeze();
    ASSERT_TRUE(client.Do("click BitBtnOutput1"));
    ASSERT_TRUE(WaitFor([&] { return client.Ask("text QMessageBox").has_value(); }, 10s));
    EXPECT_TRUE(
        client.Ask("text QMessageBox")
            .value_or("")
            .startsWith("The switch of output 1 has not been confirmed, so it may have been made. Its "
                        "label reads \"?\""));
    EXPECT_EQ(client.Ask("text LabelOutput1"), "?");
    remote.Keep("LiveForm", "client-output-unknown-in-a-stall");
    ASSERT_TRUE(client.Do("key QMessageBox Return"));
    line.Thaw();
    EXPECT_TRUE(WaitFor([&] {
        return remote.recorder.folder.Read("Server.log")
            .contains("Command: SetOutputClick was not carried out");
    }));
    // The recorder tells the states again, as they are.
    EXPECT_TRUE(WaitFor([&] { return client.Ask("text LabelOutput1") == "OFF"; }));
    EXPECT_EQ(onvif.heard.mid(mark).filter("relay relayA"), QStringList())
        << onvif.heard.join('|').toStdString() << "\n"
        << remote.recorder.folder.Read("Server.log").toStdString();
    EXPECT_EQ(client.Stop(), 0);
}

// A client whose clock stood still, as a suspended machine's does, keeps it behind from then on: here
// teleview is stopped for 8 s and its clock set back by as much meanwhile. Each click after, from the
// first one as it comes back, switches its relay within a second, with no box, on a direct line and on
// one through a proxy; a click into a line that then stalls for 12 s is still not carried out when the
// line comes back.
TEST(RemoteClientTest, ClicksOfAClientWhoseClockStoodStillAreCarriedOut) {
    const QString fakeClock = "/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1";
    ASSERT_TRUE(QFile::exists(fakeClock)) << "the libfaketime of packages.txt";
    for (const bool throughProxy : {false, true}) {
        OnvifCamera onvif;
        ClientOfARecorder remote;
        std::optional<FaultyLine> line;
        if (throughProxy) {
            line.emplace(uint16_t(remote.port));
            remote.clientPort = line->Port();
        }
        remote.clientEnvironment.insert("LD_PRELOAD", fakeClock);
        remote.clientEnvironment.insert("FAKETIME_TIMESTAMP_FILE", remote.home.Write("clock-offset", "+0\n"));
        remote.clientEnvironment.insert("FAKETIME_NO_CACHE", "1");
        ASSERT_TRUE(remote.ShowOnvifCamera(onvif));
        DrivenProgram& client = *remote.client;
        const auto label = [&] { return client.Ask("text LabelOutput1").value_or(""); };
        ASSERT_TRUE(WaitFor([&] { return label() == "OFF"; }, 15s));
        // How long the click took to switch relay A, if it did within 3 s; the label turns with it.
        const auto click = [&]() -> std::optional<qint64> {
            const QString before = label();
            const QString relay = before == "OFF" ? "relay relayA active" : "relay relayA inactive";
            const qsizetype mark = onvif.heard.size();
            QElapsedTimer since;
            since.start();
            if (!client.Do("click BitBtnOutput1") ||
                !WaitFor([&] { return onvif.heard.mid(mark).contains(relay); }, 3s))
                return std::nullopt;
            const qint64 took = since.elapsed();
            EXPECT_TRUE(WaitFor([&] { return label() == (before == "OFF" ? "ON" : "OFF"); }, 5s));
            return took;
        };

        const pid_t pid = pid_t(client.Process().processId());
        ::kill(pid, SIGSTOP);
        remote.home.Write("clock-offset", "-8\n");
        (void)WaitFor([] { return false; }, 8s);
        ::kill(pid, SIGCONT);
        QElapsedTimer resumed;
        resumed.start();
        for (int made = 0; made < 6; ++made) {
            (void)WaitFor([&] { return resumed.elapsed() >= 5000 * made; }, 10s);
            const qint64 at = resumed.elapsed();
            const std::optional<qint64> took = click();
            std::cout << (throughProxy ? "through the proxy" : "direct") << ": click " << at
                      << " ms after the resume switched after " << (took ? *took : -1) << " ms\n";
            EXPECT_TRUE(took && *took < 1000) << made;
        }
        EXPECT_FALSE(client.Ask("names").value_or("").contains("QMessageBox:"));
        if (throughProxy) {
            const qsizetype mark = onvif.heard.size();
            line->Freeze();
            (void)WaitFor([] { return false; }, 1s);
            ASSERT_TRUE(client.Do("click BitBtnOutput1"));
            (void)WaitFor([] { return false; }, 11s);
            line->Thaw();
            QElapsedTimer thawed;
            thawed.start();
            // The client connects anew, and its output keys are back, with the click's box still open.
            EXPECT_TRUE(
                WaitFor([&] { return client.Ask("names").value_or("").contains("LabelOutput1:"); }, 5s));
            std::cout << "the output keys showed " << thawed.elapsed() << " ms after the thaw\n";
            (void)WaitFor([&] { return thawed.elapsed() >= 3000; }, 3s);
            EXPECT_EQ(onvif.heard.mid(mark).filter("relay relayA"), QStringList())
                << onvif.heard.join('|').toStdString();
            // Its box, and the one that tells the recorder's word after the thaw, if that shows apart.
            const auto showsBox = [&] { return client.Ask("names").value_or("").contains("QMessageBox:"); };
            QStringList boxes;
            while (boxes.size() < 3 && WaitFor(showsBox, 3s)) {
                boxes << client.Ask("text QMessageBox").value_or("");
                ASSERT_TRUE(client.Do("key QMessageBox Return"));
                (void)WaitFor([&] { return !showsBox(); }, 2s);
            }
            std::cout << "the click 1 s into a 12 s freeze: " << boxes.join(" | ").toStdString() << "\n";
            EXPECT_FALSE(boxes.isEmpty());
            // The client ended the silent connection after 10 s, and what the line held for it came
            // nowhere, or the recorder dropped it as late.
            const QStringList told = QString::fromUtf8(remote.recorder.folder.Read("Server.log"))
                                         .split('\n')
                                         .filter("SetOutputClick");
            std::cout << "the recorder's server log: " << told.join(" | ").toStdString() << "\n";
        }
        EXPECT_EQ(client.Stop(), 0);
    }
}

// A click says what its label showed and waits for no read: while every read of the outputs has its
// answer on the way, each click still reaches the relay at once, and the label turns with its own answer,
// with no box.
TEST(RemoteClientTest, OutputClicksGoAtOnceWhileTheReadsOfTheOutputsAreOnTheirWay) {
    OnvifCamera onvif;
    ClientOfARecorder remote;
    FaultyLine line(uint16_t(remote.port));
    remote.clientPort = line.Port();
    ASSERT_TRUE(remote.ShowOnvifCamera(onvif));
    DrivenProgram& client = *remote.client;
    ASSERT_TRUE(WaitFor([&] { return client.Ask("text LabelOutput1") == "OFF"; }, 15s));
    line.Hold("AckCameraSet_Output_State");
    for (const QString after : {"ON", "OFF", "ON", "OFF"}) {
        const qsizetype mark = onvif.heard.size();
        QElapsedTimer since;
        since.start();
        ASSERT_TRUE(client.Do("click BitBtnOutput1"));
        EXPECT_TRUE(WaitFor([&] { return !onvif.heard.mid(mark).filter("relay relayA").isEmpty(); }, 5s));
        EXPECT_LT(since.elapsed(), 1000) << after.toStdString();
        // A box, or a "?", would leave it otherwise.
        EXPECT_TRUE(WaitFor([&] { return client.Ask("text LabelOutput1") == after; }, 5s));
    }
    remote.Keep("LiveForm", "client-outputs-clicked-while-reads-are-held");
    line.Release();
    EXPECT_EQ(client.Stop(), 0);
}

// A client whose line was cut shows its outputs again only as the recorder tells them on the connection
// made anew, not as they were before the cut: here another client has set delay mode meanwhile, and the
// relay latched before is at rest.
TEST(RemoteClientTest, OutputsShowAfterACutLineOnlyAsTheRecorderTellsThemAgain) {
    OnvifCamera onvif;
    ClientOfARecorder remote;
    FaultyLine line(uint16_t(remote.port));
    remote.clientPort = line.Port();
    ASSERT_TRUE(remote.ShowOnvifCamera(onvif));
    DrivenProgram& client = *remote.client;
    ASSERT_TRUE(WaitFor([&] { return client.Ask("text LabelOutput1") == "OFF"; }, 15s));
    ASSERT_TRUE(client.Do("click BitBtnOutput1"));
    ASSERT_TRUE(WaitFor([&] { return client.Ask("text LabelOutput1") == "ON"; }));

    line.Cut(true);
    ASSERT_TRUE(WaitFor([&] { return !client.Ask("names").value_or("").contains("LabelOutput1:"); }, 20s));
    VORN_NET::RecorderClient other;
    ASSERT_TRUE(ConnectAdmin(other, remote, "other-maps"));
    ASSERT_TRUE(WaitFor([&] { return other.control.IsChannelConnected(1); }));
    const qsizetype mark = onvif.heard.size();
    std::optional<Status> saved;
    other.cameras.Save(
        1, [](ChannelSettings& settings) { settings.camera.OutputMode = optolink::Outputs::kTriggerMode; },
        [&](const Status& status) { saved = status; });
    ASSERT_TRUE(WaitFor([&] { return saved.has_value(); }, 20s) && *saved);
    ASSERT_TRUE(WaitFor([&] { return onvif.heard.mid(mark).contains("relay relayA inactive"); }));

    // The line comes back, but the recorder's answers to the reads of the outputs are held a while.
    line.Hold("AckCameraSet_Output_State");
    line.Admit();
    std::jthread answers([&line](std::stop_token stop) {
        while (!stop.stop_requested() && line.Held() == 0)
            std::this_thread::sleep_for(20ms);
        std::this_thread::sleep_for(1500ms);
        line.Release();
    });
    // The first that the label shows once it shows again.
    EXPECT_EQ(client.Ask("text LabelOutput1"), "Trigger");
    remote.Keep("LiveForm", "client-outputs-after-a-cut-line");
    EXPECT_EQ(client.Stop(), 0);
}

// A move held from a client that is gone while the key is down ends at once, and the recorder says so.
TEST(RemoteClientTest, AHeldMoveEndsWithItsClient) {
    OnvifCamera onvif;
    ClientOfARecorder remote;
    remote.recorder.EditCameras([](CameraList& cameras) {
        for (sys_camera_set& camera : cameras)
            camera.Continuous = true;
    });
    ASSERT_TRUE(remote.ShowOnvifCamera(onvif));
    const qsizetype mark = onvif.heard.size();
    ASSERT_TRUE(remote.client->Do("press BitBtnUp"));
    ASSERT_TRUE(WaitFor([&] { return onvif.heard.mid(mark).contains("move PanTilt 0 0.5"); }));
    remote.client->Process().kill();
    // The log line tells the end of the connection from a silent line, so the wait may allow for a
    // loaded machine.
    EXPECT_TRUE(WaitFor([&] { return onvif.heard.mid(mark).contains("stop"); }))
        << onvif.heard.join('|').toStdString();
    EXPECT_TRUE(
        remote.recorder.Logs("Ch 02 - The PTZ move of admin (127.0.0.1) was stopped, as its connection "
                             "ended"))
        << remote.recorder.folder.Read("System.log").toStdString() << "\n"
        << remote.recorder.folder.Read("Server.log").toStdString() << "\n"
        << onvif.heard.join('|').toStdString();
}

// A step clicked just after an output, whose switch the camera is slow to take, waits behind it in the
// camera's queue: once its click is given up it is never sent, and the client says so after its answer.
TEST(RemoteClientTest, AStepHeldBehindASlowSwitchIsNeverMadeAndSaysSo) {
    using Clock = std::chrono::steady_clock;
    OnvifCamera onvif;
    ClientOfARecorder remote;
    ASSERT_TRUE(remote.ShowOnvifCamera(onvif));
    DrivenProgram& client = *remote.client;
    ASSERT_TRUE(WaitFor([&] { return client.Ask("text LabelOutput1") == "OFF"; }));
    const qsizetype mark = onvif.heard.size();
    onvif.Slow("SetRelayOutputState", 5.8);

    ASSERT_TRUE(client.Do("click BitBtnOutput1"));
    (void)WaitFor([] { return false; }, 300ms);
    const auto stepped = Clock::now();
    ASSERT_TRUE(client.Do("click BitBtnDown"));
    // The step is told of once its click is given up, while the camera still holds the switch; the switch's
    // own answer comes after the click's wait, and has its box too.
    const QString given =
        "The PTZ command for channel 2 was not carried out: the camera was busy with an earlier command "
        "until "
        "it was too late, so it has not done it.";
    QStringList boxes;
    std::optional<Clock::time_point> told;
    while (boxes.size() < 2 && WaitFor([&] { return client.Ask("text QMessageBox").has_value(); }, 10s)) {
        boxes << client.Ask("text QMessageBox").value_or("");
        if (boxes.back() == given) {
            told = Clock::now();
            remote.Keep("QMessageBox", "client-step-given-up-at-the-camera");
        }
        ASSERT_TRUE(client.Do("key QMessageBox Return"));
        (void)WaitFor([] { return false; }, 500ms);
    }
    ASSERT_TRUE(told.has_value()) << boxes.join('|').toStdString();
    EXPECT_EQ(boxes.filter(given).size(), 1) << boxes.join('|').toStdString();
    EXPECT_LT(*told - stepped, 5s);
    ASSERT_TRUE(WaitFor([&] { return onvif.heard.mid(mark).contains("relay relayA active"); }));
    const auto switched = Clock::now();
    std::cout << "switched " << std::chrono::duration<double>(switched - stepped).count() << " s, told "
              << std::chrono::duration<double>(*told - stepped).count()
              << " s after the step; boxes: " << boxes.join(" | ").toStdString() << "\n";
    (void)WaitFor([] { return false; }, 2s);
    EXPECT_EQ(onvif.heard.mid(mark).filter(QRegularExpression("^(move|stop)")), QStringList())
        << onvif.heard.join('|').toStdString();
    EXPECT_TRUE(remote.recorder.folder.Read("Server.log")
                    .contains("Command: SetPTZ_DOWN was not carried out, as its camera's queue held it"));
    EXPECT_TRUE(WaitFor([&] { return client.Ask("text LabelOutput1") == "ON"; }));

    // A step with nothing before it goes as ever, with no box.
    ASSERT_TRUE(client.Do("click BitBtnDown"));
    EXPECT_TRUE(WaitFor([&] { return onvif.heard.mid(mark).contains("move PanTilt 0 -0.5"); }));
    (void)WaitFor([] { return false; }, 1s);
    EXPECT_FALSE(client.Ask("names").value_or("").contains("QMessageBox"));
    EXPECT_EQ(client.Stop(), 0);
}

// A held move pressed just after an output, whose switch the camera is slow to take, waits behind it in the
// camera's queue with its stop: the head never moves, and one box says that the move was not carried out,
// besides the output's own.
TEST(RemoteClientTest, AHeldMoveDroppedBehindASlowSwitchIsToldOnce) {
    OnvifCamera onvif;
    ClientOfARecorder remote;
    remote.recorder.EditCameras([](CameraList& cameras) {
        for (sys_camera_set& camera : cameras)
            camera.Continuous = true;
    });
    ASSERT_TRUE(remote.ShowOnvifCamera(onvif));
    DrivenProgram& client = *remote.client;
    ASSERT_TRUE(WaitFor([&] { return client.Ask("text LabelOutput2") == "OFF"; }));
    const qsizetype mark = onvif.heard.size();
    onvif.Slow("SetRelayOutputState", 5.8);

    ASSERT_TRUE(client.Do("click BitBtnOutput2"));
    (void)WaitFor([] { return false; }, 300ms);
    ASSERT_TRUE(client.Do("press BitBtnRight"));
    (void)WaitFor([] { return false; }, 3s);
    ASSERT_TRUE(client.Do("release BitBtnRight"));
    QStringList boxes;
    while (WaitFor([&] { return client.Ask("text QMessageBox").has_value(); }, 10s)) {
        boxes << client.Ask("text QMessageBox").value_or("");
        if (boxes.back().startsWith("The PTZ command"))
            remote.Keep("QMessageBox", "client-held-move-given-up-at-the-camera");
        ASSERT_TRUE(client.Do("key QMessageBox Return"));
        (void)WaitFor([] { return false; }, 500ms);
    }
    std::cout << "boxes: " << boxes.join(" | ").toStdString() << "\n";
    EXPECT_EQ(boxes.filter(QRegularExpression("^The PTZ command for channel 2 was not carried out")).size(),
              1)
        << boxes.join('|').toStdString();
    EXPECT_TRUE(onvif.heard.mid(mark).contains("relay relayB active"));
    EXPECT_EQ(onvif.heard.mid(mark).filter(QRegularExpression("^move")), QStringList())
        << onvif.heard.mid(mark).join('|').toStdString();
    EXPECT_EQ(client.Stop(), 0);
}

// An output clicked just after another, whose switch the camera is slow to take, waits behind it in the
// camera's queue: once its click is given up it is never sent. Each box names its own output and says what
// is known of it, and at the end each label shows its relay as the camera holds it.
TEST(RemoteClientTest, AnOutputHeldBehindASlowSwitchIsNeverMadeAndEachBoxNamesItsOwn) {
    OnvifCamera onvif;
    ClientOfARecorder remote;
    ASSERT_TRUE(remote.ShowOnvifCamera(onvif));
    DrivenProgram& client = *remote.client;
    ASSERT_TRUE(WaitFor([&] { return client.Ask("text LabelOutput2") == "OFF"; }));
    const qsizetype mark = onvif.heard.size();
    onvif.Slow("SetRelayOutputState", 5.8);
    ASSERT_TRUE(
        WaitFor([&] { return onvif.heard.mid(mark).contains("will be slow on SetRelayOutputState"); }));

    ASSERT_TRUE(client.Do("click BitBtnOutput1"));
    (void)WaitFor([] { return false; }, 300ms);
    ASSERT_TRUE(client.Do("click BitBtnOutput2"));
    QStringList boxes;
    while (WaitFor([&] { return client.Ask("text QMessageBox").has_value(); }, 8s)) {
        boxes << client.Ask("text QMessageBox").value_or("");
        ASSERT_TRUE(client.Do("key QMessageBox Return"));
        (void)WaitFor([] { return false; }, 500ms);
    }
    EXPECT_TRUE(WaitFor([&] { return onvif.heard.mid(mark).contains("relay relayA active"); }))
        << onvif.heard.mid(mark).join('|').toStdString();
    EXPECT_TRUE(WaitFor([&] { return client.Ask("text LabelOutput1") == "ON"; }));
    const QString heard = onvif.heard.mid(mark).join('|');
    EXPECT_FALSE(heard.contains("relay relayB")) << heard.toStdString();
    EXPECT_EQ(
        boxes.filter(QRegularExpression("^Output 2 has not been switched: the recorder did not carry out"))
            .size(),
        1)
        << boxes.join('|').toStdString();
    EXPECT_EQ(boxes.filter(QRegularExpression("output 1|Output 1")).size(),
              boxes.filter(QRegularExpression("^The switch of output 1 has not been confirmed")).size())
        << boxes.join('|').toStdString();
    EXPECT_EQ(client.Ask("text LabelOutput2"), "OFF");
    EXPECT_EQ(client.Stop(), 0);
}

// A held move that the camera holds past its answer time, and carries out only after its key was let go and
// its stop went, is stopped again as soon as the camera answers it: the head does not turn on until the
// move's own Timeout.
TEST(RemoteClientTest, AHeldMoveThatTheCameraCarriesOutAfterItsStopIsStoppedAgain) {
    using Clock = std::chrono::steady_clock;
    OnvifCamera onvif;
    ClientOfARecorder remote;
    remote.recorder.EditCameras([](CameraList& cameras) {
        for (sys_camera_set& camera : cameras)
            camera.Continuous = true;
    });
    ASSERT_TRUE(remote.ShowOnvifCamera(onvif));
    DrivenProgram& client = *remote.client;
    const qsizetype mark = onvif.heard.size();
    onvif.Slow("ContinuousMove", 8);
    const auto moves = [&] { return onvif.heard.mid(mark).filter(QRegularExpression("^(move|stop)")); };

    const auto pressed = Clock::now();
    ASSERT_TRUE(client.Do("press BitBtnUp"));
    (void)WaitFor([] { return false; }, 1s);
    ASSERT_TRUE(client.Do("release BitBtnUp"));
    ASSERT_TRUE(WaitFor([&] { return moves().contains("move PanTilt 0 0.5"); }, 15s))
        << onvif.heard.join('|').toStdString();
    const auto moved = Clock::now();
    ASSERT_TRUE(WaitFor([&] { return moves().size() >= 3; }, 5s)) << moves().join('|').toStdString();
    const auto stopped = Clock::now();
    std::cout << "moved " << std::chrono::duration<double>(moved - pressed).count() << " s after the press, "
              << "stopped again " << std::chrono::duration<double>(stopped - moved).count() << " s after\n";
    (void)WaitFor([] { return false; }, 4s);
    EXPECT_EQ(moves(), (QStringList{"stop", "move PanTilt 0 0.5", "stop"}))
        << onvif.heard.join('|').toStdString();
    EXPECT_LT(stopped - moved, 1s);
    EXPECT_EQ(client.Stop(), 0);
}

// A switch that the camera holds 9 s, past its click's wait, and a click of the same output 7 s after it,
// which the camera may take before the first: neither is written twice, and long after, each client's label
// shows the relay as the camera holds it.
TEST(RemoteClientTest, ASwitchThatTheCameraHoldsEndsWithEveryLabelAsTheRelayIs) {
    using Clock = std::chrono::steady_clock;
    OnvifCamera onvif;
    ClientOfARecorder remote;
    ASSERT_TRUE(remote.ShowOnvifCamera(onvif));
    const TempFolder otherHome;
    std::optional<DrivenProgram> other;
    ASSERT_TRUE(remote.ShowTheCameraInAnother(other, otherHome));
    DrivenProgram& client = *remote.client;
    const auto label = [](DrivenProgram& program) { return program.Ask("text LabelOutput1").value_or(""); };
    for (DrivenProgram* program : {&client, &*other})
        ASSERT_TRUE(WaitFor([&] { return label(*program) == "OFF"; }));
    const qsizetype mark = onvif.heard.size();
    onvif.Slow("SetRelayOutputState", 9);
    ASSERT_TRUE(
        WaitFor([&] { return onvif.heard.mid(mark).contains("will be slow on SetRelayOutputState"); }));

    const auto clicked = Clock::now();
    const auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - clicked).count(); };
    std::ostringstream figures;
    QStringList boxes;
    // Takes the boxes as they come, and the camera's relay lines, until `until` after the first click.
    qsizetype seen = onvif.heard.size();
    const auto watch = [&](std::chrono::milliseconds until) {
        while (Clock::now() - clicked < until) {
            (void)WaitFor([] { return false; }, 100ms);
            for (; seen < onvif.heard.size(); ++seen) {
                if (onvif.heard.at(seen).startsWith("relay relayA"))
                    figures << onvif.heard.at(seen).toStdString() << " at " << seconds() << " s; ";
            }
            if (client.Ask("names").value_or("").contains("QMessageBox:")) {
                boxes << client.Ask("text QMessageBox").value_or("");
                figures << "a box at " << seconds() << " s; ";
                EXPECT_TRUE(client.Do("key QMessageBox Return"));
            }
        }
    };
    ASSERT_TRUE(client.Do("click BitBtnOutput1"));
    watch(7s);
    figures << "the label read " << label(client).toStdString() << " at " << seconds() << " s; ";
    ASSERT_TRUE(client.Do("click BitBtnOutput1"));
    watch(31s);
    std::cout << figures.str() << "boxes: " << boxes.join(" | ").toStdString() << "\n";

    // One write at most for each click: none is written a second time.
    const QStringList switches =
        onvif.heard.mid(mark).filter(QRegularExpression("^relay relayA (in)?active$"));
    ASSERT_FALSE(switches.isEmpty()) << onvif.heard.mid(mark).join('|').toStdString();
    EXPECT_LE(switches.size(), 2) << onvif.heard.mid(mark).join('|').toStdString();
    const QString shown = switches.back() == "relay relayA active" ? "ON" : "OFF";
    EXPECT_EQ(label(client), shown) << remote.recorder.folder.Read("System.log").toStdString();
    EXPECT_EQ(label(*other), shown);
    EXPECT_EQ(client.Stop(), 0);
    EXPECT_EQ(other->Stop(), 0);
}

// A key held in the client moves the head again at its next repeat once what another operator took the head
// with has ended: a step, or a move held for 2 s and let go. Its release stops the head.
TEST(RemoteClientTest, AKeyStillHeldMovesAgainOnceAnotherOperatorsMoveHasEnded) {
    using Clock = std::chrono::steady_clock;
    constexpr int kChannel = 1;
    OnvifCamera onvif;
    ClientOfARecorder remote;
    remote.recorder.EditCameras([](CameraList& cameras) {
        for (sys_camera_set& camera : cameras)
            camera.Continuous = true;
    });
    ASSERT_TRUE(remote.ShowOnvifCamera(onvif));
    DrivenProgram& client = *remote.client;
    VORN_NET::RecorderClient other;
    ASSERT_TRUE(other.control.Connect({.recorder = {VORN_NET::kLoopbackAddress, uint16_t(remote.port)},
                                       .user = "admin",
                                       .password = RecorderHome::kAdminPassword,
                                       .programName = "teleview",
                                       .mapFolder = remote.home.Path("other-maps")}));
    ASSERT_TRUE(WaitFor([&] { return other.control.IsChannelConnected(kChannel); }));
    const qsizetype mark = onvif.heard.size();
    const auto moves = [&] { return onvif.heard.mid(mark).filter(QRegularExpression("^(move|stop)")); };
    const auto seconds = [](Clock::duration time) { return std::chrono::duration<double>(time).count(); };
    const auto pause = [](std::chrono::milliseconds time) { (void)WaitFor([] { return false; }, time); };

    const auto pressed = Clock::now();
    ASSERT_TRUE(client.Do("press BitBtnLeft"));
    ASSERT_TRUE(WaitFor([&] { return moves().contains("move PanTilt -0.5 0"); }));
    const struct {
        const char* what;
        std::function<void()> take;
        QString heard;
    } takings[] = {
        {"a step", [&] { other.keys.PTZControl(kChannel, PtzOperation::Down); }, "move PanTilt 0 -0.5"},
        {"a move held 2 s",
         [&] {
             other.keys.PTZControl(kChannel, PtzOperation::StartUp);
             pause(2s);
             other.keys.PTZControl(kChannel, PtzOperation::Stop);
         },
         "move PanTilt 0 0.5"},
    };
    std::ostringstream figures;
    for (const auto& taking : takings) {
        SCOPED_TRACE(taking.what);
        pause(4s);
        const auto took = Clock::now();
        const qsizetype before = moves().size();
        taking.take();
        ASSERT_TRUE(WaitFor([&] { return moves().mid(before).contains(taking.heard); }));
        const qsizetype at = before + moves().mid(before).indexOf(taking.heard);
        // Its own start may come again before its stop, as a held key's does.
        const auto stopAt = [&] { return moves().indexOf("stop", at); };
        ASSERT_TRUE(WaitFor([&] { return stopAt() > at; }, 5s));
        EXPECT_EQ(moves().mid(at, stopAt() - at).filter("-0.5 0"), QStringList());
        const auto ended = Clock::now();
        ASSERT_TRUE(WaitFor([&] { return moves().size() > stopAt() + 1; }, 5s))
            << moves().join('|').toStdString();
        const auto movedAgain = Clock::now();
        EXPECT_EQ(moves().at(stopAt() + 1), "move PanTilt -0.5 0");
        EXPECT_LT(movedAgain - ended, 2500ms);
        figures << taking.what << " at " << seconds(took - pressed) << " s, ended " << seconds(ended - took)
                << " s after, the held key moved again " << seconds(movedAgain - ended)
                << " s after its end; ";
    }
    pause(3s);
    const qsizetype before = moves().size();
    const auto released = Clock::now();
    ASSERT_TRUE(client.Do("release BitBtnLeft"));
    ASSERT_TRUE(WaitFor([&] { return moves().size() > before && moves().back() == "stop"; }, 5s));
    const auto stopped = Clock::now();
    std::cout << figures.str() << "released at " << seconds(released - pressed) << " s, stopped "
              << seconds(stopped - released) << " s after; " << moves().join('|').toStdString() << "\n";
    EXPECT_LT(stopped - released, 1s);
    EXPECT_EQ(client.Stop(), 0);
}

// A switch that the camera refuses leaves the relays as they were and one line in the recorder's system
// log; its client is told at once that it was not carried out, its label keeps its state, and the next
// click goes at once.
TEST(RemoteClientTest, AnOutputSwitchThatTheCameraRefusesIsNeitherShownNorTakenAsMade) {
    OnvifCamera onvif;
    ClientOfARecorder remote;
    ASSERT_TRUE(remote.ShowOnvifCamera(onvif));
    DrivenProgram& client = *remote.client;
    // Each relay reads "?" until the camera has told it, which a loaded machine may hold up.
    ASSERT_TRUE(WaitFor([&] {
        return client.Ask("text LabelOutput1") == "OFF" && client.Ask("text LabelOutput2") == "OFF";
    }));
    const auto heard = [&](const QString& line, qsizetype from) {
        return std::ranges::any_of(onvif.heard.mid(from),
                                   [&](const QString& one) { return one.startsWith(line); });
    };
    const auto label = [&](int output) { return client.Ask(QString("text LabelOutput%1").arg(output)); };

    qsizetype mark = onvif.heard.size();
    ASSERT_TRUE(client.Do("click BitBtnOutput2"));
    EXPECT_TRUE(WaitFor([&] { return heard("relay relayB active", mark); }));
    EXPECT_TRUE(WaitFor([&] { return label(2) == "ON"; }));
    EXPECT_EQ(label(1), "OFF");
    EXPECT_EQ(onvif.heard.mid(mark).filter("relay relayA"), QStringList())
        << onvif.heard.join('|').toStdString();
    remote.Keep("LiveForm", "client-outputs-confirmed");

    // The switch and its second try are refused.
    onvif.Fail("SetRelayOutputState", 2);
    ASSERT_TRUE(WaitFor([&] { return onvif.heard.contains("will fail SetRelayOutputState 2"); }));
    mark = onvif.heard.size();
    ASSERT_TRUE(client.Do("click BitBtnOutput1"));
    // The recorder answers that it did not carry the click out, well before the client would give it up.
    QElapsedTimer sinceClick;
    sinceClick.start();
    ASSERT_TRUE(WaitFor([&] { return client.Ask("text QMessageBox").has_value(); }, 20s));
    EXPECT_LT(sinceClick.elapsed(), 3000);
    EXPECT_TRUE(client.Ask("text QMessageBox")
                    .value_or("")
                    .startsWith("Output 1 has not been switched: the recorder did not carry out the click"))
        << client.Ask("text QMessageBox").value_or("").toStdString();
    remote.Keep("QMessageBox", "client-output-refused-by-the-camera");
    ASSERT_TRUE(client.Do("key QMessageBox Return"));
    // The relay is as it was, and the label says so.
    EXPECT_EQ(label(1), "OFF");
    EXPECT_EQ(label(2), "ON");
    const QString refused = "The camera refused the switch of output 1: ONVIF fault ter:NotReady\r";
    EXPECT_EQ(remote.recorder.folder.Read("System.log").count(refused.toUtf8()), 1);
    EXPECT_EQ(onvif.heard.mid(mark).filter("relay relayA active"), QStringList())
        << onvif.heard.join('|').toStdString();

    // The next click goes at once, as no answer is overdue.
    mark = onvif.heard.size();
    ASSERT_TRUE(client.Do("click BitBtnOutput1"));
    EXPECT_TRUE(WaitFor([&] { return heard("relay relayA active", mark); }, 4s))
        << client.Ask("text QMessageBox").value_or("").toStdString();
    EXPECT_TRUE(WaitFor([&] { return label(1) == "ON"; }));
    EXPECT_EQ(client.Stop(), 0);
}

// On an on and off site, a "Trigger" click pulses relay A 3 s, ended by the recorder; the camera holds the
// end's write 5 s. A click on "OFF" during the pulse, or while its end is on its way, answered as made with
// the output on, leaves relay A on at the camera after the end.
TEST(RemoteClientTest, AClickOnBehindAPulsesSlowEndLeavesTheRelayOnWhereItIsMade) {
    OnvifCamera onvif;
    ClientOfARecorder remote;
    VORN_NET::RecorderClient other;
    ASSERT_TRUE(ServeToAnotherClient(onvif, remote, other));
    std::optional<Status> saved;
    other.cameras.Save(
        1, [](ChannelSettings& settings) { fields::OutputTiming(settings.camera) = std::tuple(0, 3); },
        [&](const Status& status) { saved = status; });
    ASSERT_TRUE(WaitFor([&] { return saved.has_value(); }, 10s) && *saved);
    RemoteCamera camera(other, 1);
    const auto click = [&](bool pulses, bool wasOn = false) {
        std::optional<OutputOutcome> ended;
        camera.ClickOutput(0, pulses, wasOn, [&](const OutputOutcome& outcome) { ended = outcome; });
        EXPECT_TRUE(WaitFor([&] { return ended.has_value(); }, 15s));
        return ended.value_or(OutputOutcome{});
    };
    for (const auto at : {1400ms, 5400ms}) {
        SCOPED_TRACE(at.count());
        const qsizetype mark = onvif.heard.size();
        const auto started = std::chrono::steady_clock::now();
        ASSERT_EQ(click(true).kind, OutputOutcome::Switched);
        // What the camera prints of it may come after the answer.
        ASSERT_TRUE(WaitFor([&] { return onvif.heard.mid(mark).contains("relay relayA active"); }, 5s))
            << onvif.heard.mid(mark).join('|').toStdString();
        // The end's write, 3 s in, is held 5 s.
        onvif.Slow("SetRelayOutputState", 5);
        (void)WaitFor([] { return false; }, std::chrono::duration_cast<std::chrono::milliseconds>(
                                                at - (std::chrono::steady_clock::now() - started)));
        const OutputOutcome answer = click(false);
        const double answered =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        // Past the end's landing, at +8 s.
        (void)WaitFor([] { return false; }, std::chrono::duration_cast<std::chrono::milliseconds>(
                                                12s - (std::chrono::steady_clock::now() - started)));
        const QStringList relayA =
            onvif.heard.mid(mark).filter(QRegularExpression("^relay relayA (in)?active"));
        std::cout << "click at +" << at.count() << " ms answered " << int(answer.kind) << " at +" << answered
                  << " s; relay A heard: " << relayA.join(" | ").toStdString() << "\n";
        ASSERT_FALSE(relayA.isEmpty());
        if (answer.kind == OutputOutcome::Switched) {
            EXPECT_EQ(relayA.back(), "relay relayA active") << onvif.heard.mid(mark).join('|').toStdString();
        } else if (answer.kind != OutputOutcome::NotConfirmed) {
            EXPECT_EQ(relayA.back(), "relay relayA inactive")
                << onvif.heard.mid(mark).join('|').toStdString();
        }
        // Off again for the next round. Where the click came during the pulse, no end was written, and the
        // camera holds this switch instead: the next round's "Trigger" comes behind it.
        if (relayA.back() == "relay relayA active") {
            const qsizetype off = onvif.heard.size();
            click(false, true);
            EXPECT_TRUE(WaitFor([&] { return onvif.heard.mid(off).contains("relay relayA inactive"); }, 10s));
        }
    }
}

// A camera that holds each write of a relay's settings 9 s, longer than the recorder waits, carries the
// writes out late: a save of a new mode, either way, is made on every relay within 40 s, the file holds it,
// and a click on Output 2 then does what that mode does. Until then, no click latches a relay that is to
// pulse.
TEST(RemoteClientTest, AModeSaveThatASlowCameraTakesLateIsMadeOnEveryRelay) {
    OnvifCamera onvif;
    ClientOfARecorder remote;
    VORN_NET::RecorderClient other;
    ASSERT_TRUE(ServeToAnotherClient(onvif, remote, other));
    RemoteCamera camera(other, 1);
    const auto click = [&] {
        std::optional<OutputOutcome::Kind> ended;
        camera.ClickOutput(1, true, false, [&](const OutputOutcome& outcome) { ended = outcome.kind; });
        EXPECT_TRUE(WaitFor([&] { return ended.has_value(); }, 10s));
        return ended.value_or(OutputOutcome::NotSent);
    };
    for (const auto& [mode, relayMode] :
         {std::pair(optolink::Outputs::kTriggerMode, "Monostable PT3S"), std::pair(0, "Bistable PT3S")}) {
        SCOPED_TRACE(relayMode);
        onvif.Slow("SetRelayOutputSettings", 9, 3);
        const qsizetype mark = onvif.heard.size();
        const auto saved = std::chrono::steady_clock::now();
        other.cameras.Save(
            1,
            [mode](ChannelSettings& settings) {
                fields::OutputTiming(settings.camera) = std::tuple(mode, 3);
            },
            [](const Status&) {});
        // A pulse clicked meanwhile latches no relay.
        (void)WaitFor([] { return false; }, 1s);
        if (mode == optolink::Outputs::kTriggerMode) {
            EXPECT_NE(click(), OutputOutcome::Switched);
        }
        const auto carried = [&] {
            const QStringList settings = onvif.heard.mid(mark).filter("relay-settings");
            return std::ranges::all_of(QStringList{"relayA", "relayB", "relayC"}, [&](const QString& relay) {
                return settings.contains("relay-settings " + relay + ' ' + relayMode);
            });
        };
        ASSERT_TRUE(WaitFor(carried, 40s)) << onvif.heard.mid(mark).join('|').toStdString();
        std::cout << relayMode << ": every relay carries it after "
                  << std::chrono::duration<double>(std::chrono::steady_clock::now() - saved).count()
                  << " s\n";
        EXPECT_EQ(onvif.heard.mid(mark).filter("relay relayB active"), QStringList());
        EXPECT_TRUE(WaitFor([&] {
            return remote.recorder.folder.Read("GeneralCamera.xml")
                .contains(QString(R"(OutputMode="%1")").arg(mode).toUtf8());
        }));
        (void)WaitFor([] { return false; }, 2s);
        const qsizetype clicked = onvif.heard.size();
        EXPECT_EQ(click(), OutputOutcome::Switched) << onvif.heard.mid(mark).join('|').toStdString();
        EXPECT_TRUE(WaitFor([&] { return onvif.heard.mid(clicked).contains("relay relayB active"); }));
        // A pulse either way: the camera's, or one that the recorder ends where the relays latch.
        const char* end =
            mode == optolink::Outputs::kTriggerMode ? "relay relayB fell back" : "relay relayB inactive";
        EXPECT_TRUE(WaitFor([&] { return onvif.heard.mid(clicked).contains(end); }, 6s));
    }
}

// Output 1 normally closed rests with its contact closed through on and off, delay 3, delay 10 and on and
// off again, and a "Trigger" in delay mode opens it for the interval and closes it again.
TEST(RemoteClientTest, ANormallyClosedOutputRestsClosedInEveryMode) {
    OnvifCamera onvif;
    ClientOfARecorder remote;
    // Set at the recorder: no request sets the flags.
    remote.recorder.EditCameras([&](CameraList& cameras) {
        onvif.Serve(cameras, 2);
        cameras[1].OutputIsNC[0] = true;
    });
    ASSERT_TRUE(onvif.Ready());
    ASSERT_TRUE(remote.Start({"127.0.0.1", "127.0.0.1"}));
    VORN_NET::RecorderClient other;
    // A client that logs in before the recorder has linked the camera learns its outputs only later.
    ASSERT_TRUE(remote.recorder.Logs("Ch 02 - Connect\r"));
    ASSERT_TRUE(ConnectAdmin(other, remote, "other-maps"));
    ASSERT_TRUE(WaitFor([&] { return other.keys.Fittings(1).outputs > 0; }));
    const auto save = [&](int mode, int interval) {
        std::optional<Status> saved;
        other.cameras.Save(
            1,
            [=](ChannelSettings& settings) {
                fields::OutputTiming(settings.camera) = std::tuple(mode, interval);
            },
            [&](const Status& status) { saved = status; });
        return WaitFor([&] { return saved.has_value(); }, 10s) && *saved;
    };
    // The first mode saved closes the contact at rest.
    ASSERT_TRUE(save(optolink::Outputs::kTriggerMode, 3));
    ASSERT_TRUE(WaitFor([&] { return onvif.heard.contains("contact relayA closed"); }));
    const qsizetype mark = onvif.heard.size();
    for (const auto& [mode, interval] : {std::pair(0, 5), std::pair(optolink::Outputs::kTriggerMode, 3),
                                         std::pair(optolink::Outputs::kTriggerMode, 10), std::pair(0, 5),
                                         std::pair(optolink::Outputs::kTriggerMode, 3)})
        ASSERT_TRUE(save(mode, interval));
    const auto settingsOfC = [&] { return onvif.heard.mid(mark).filter("relay-settings relayC"); };
    ASSERT_TRUE(WaitFor([&] {
        return settingsOfC().size() == 5 && settingsOfC().back() == "relay-settings relayC Monostable PT3S";
    })) << settingsOfC().join('|').toStdString();
    EXPECT_EQ(onvif.heard.mid(mark).filter("contact relayA"), QStringList())
        << onvif.heard.mid(mark).join('|').toStdString();

    RemoteCamera camera(other, 1);
    std::optional<OutputOutcome::Kind> ended;
    camera.ClickOutput(0, true, false, [&](const OutputOutcome& outcome) { ended = outcome.kind; });
    ASSERT_TRUE(WaitFor([&] { return ended.has_value(); }, 10s));
    EXPECT_EQ(*ended, OutputOutcome::Switched);
    EXPECT_TRUE(WaitFor([&] { return onvif.heard.mid(mark).contains("contact relayA closed"); }, 6s));
    EXPECT_EQ(onvif.heard.mid(mark).filter("contact relayA"),
              (QStringList{"contact relayA open", "contact relayA closed"}));
}

// A client that never saved the I/O page shows the outputs as the recorder holds them, set elsewhere:
// "Trigger" in delay mode, each click a pulse of the relay clicked, confirmed; a change made elsewhere
// shows within 5 s while the panel is left shown; the I/O page shows the mode and interval held.
TEST(RemoteClientTest, TheOutputsShowWhatTheRecorderHoldsAndEachClickDoesWhatItShowed) {
    OnvifCamera onvif;
    ClientOfARecorder remote;
    remote.recorder.EditCameras([&](CameraList& cameras) { onvif.Serve(cameras, 2); });
    ASSERT_TRUE(onvif.Ready());
    ASSERT_TRUE(remote.Start({"127.0.0.1", "127.0.0.1"}));
    VORN_NET::RecorderClient other;
    // A client that logs in before the recorder has linked the camera learns its outputs only later.
    ASSERT_TRUE(remote.recorder.Logs("Ch 02 - Connect\r"));
    ASSERT_TRUE(ConnectAdmin(other, remote, "other-maps"));
    const auto save = [&](int mode, int interval) {
        std::optional<Status> saved;
        EXPECT_TRUE(WaitFor([&] { return other.keys.Fittings(1).outputs > 0; }));
        other.cameras.Save(
            1,
            [=](ChannelSettings& settings) {
                fields::OutputTiming(settings.camera) = std::tuple(mode, interval);
            },
            [&](const Status& status) { saved = status; });
        return WaitFor([&] { return saved.has_value(); }) && *saved;
    };
    ASSERT_TRUE(save(optolink::Outputs::kTriggerMode, 3));
    ASSERT_TRUE(WaitFor([&] { return onvif.heard.contains("relay-settings relayA Monostable PT3S"); }));

    ASSERT_TRUE(remote.OpenLogin() && remote.LogIn("admin", RecorderHome::kAdminPassword));
    DrivenProgram& client = *remote.client;
    ASSERT_TRUE(client.Do("click BitBtnSplit1") && client.Do("click LiveShape/kelvo::CViewer"));
    const auto label = [&](int output) { return client.Ask(QString("text LabelOutput%1").arg(output)); };
    const auto saysSomething = [&] { return client.Ask("names").value_or("").contains("QMessageBox:"); };
    ASSERT_TRUE(WaitFor([&] { return label(1) == "Trigger"; }));
    remote.Keep("LiveForm", "client-outputs-trigger-read");

    // Five clicks 4 s apart: each pulses relay A, which falls back within the interval.
    for (int click = 1; click <= 5; ++click) {
        const qsizetype mark = onvif.heard.size();
        ASSERT_TRUE(client.Do("click BitBtnOutput1"));
        EXPECT_TRUE(WaitFor([&] { return onvif.heard.mid(mark).contains("relay relayA active"); }, 3s));
        EXPECT_TRUE(WaitFor([&] { return onvif.heard.mid(mark).contains("relay relayA fell back"); }, 5s));
        EXPECT_EQ(onvif.heard.mid(mark).filter("relay relay").filter(" active"),
                  QStringList{"relay relayA active"})
            << onvif.heard.join('|').toStdString();
        EXPECT_FALSE(saysSomething());
        EXPECT_EQ(label(1), "Trigger");
        (void)WaitFor([] { return false; }, 1s);
    }
    EXPECT_FALSE(remote.recorder.folder.Read("System.log").contains("was pulsed"));

    // Set elsewhere, on and off shows within 5 s; a latched output reads "ON", and "Trigger" once the
    // other client has set delay mode again, with no relay switched on.
    ASSERT_TRUE(save(0, 3));
    QElapsedTimer shown;
    shown.start();
    EXPECT_TRUE(WaitFor([&] { return label(1) == "OFF"; }, 6s));
    EXPECT_LT(shown.elapsed(), 5000);
    ASSERT_TRUE(client.Do("click BitBtnOutput1"));
    EXPECT_TRUE(WaitFor([&] { return label(1) == "ON"; }));
    remote.Keep("LiveForm", "client-outputs-latched");
    const qsizetype mark = onvif.heard.size();
    std::optional<Status> saved;
    other.cameras.Save(
        1,
        [=](ChannelSettings& settings) {
            fields::OutputTiming(settings.camera) = std::tuple(optolink::Outputs::kTriggerMode, 3);
        },
        [&](const Status& status) { saved = status; });
    // Clicks on the label that still reads "ON" while the save is on its way switch no relay on.
    int clicksOnOn = 0;
    while (!saved && label(1) == "ON" && clicksOnOn < 20) {
        ASSERT_TRUE(client.Do("click BitBtnOutput1"));
        ++clicksOnOn;
        (void)WaitFor([] { return false; }, 100ms);
    }
    ASSERT_TRUE(WaitFor([&] { return saved.has_value(); }) && *saved);
    shown.restart();
    EXPECT_TRUE(WaitFor([&] { return label(1) == "Trigger"; }, 6s));
    EXPECT_LT(shown.elapsed(), 5000);
    (void)WaitFor([] { return false; }, 2s);
    EXPECT_EQ(onvif.heard.mid(mark).filter(" active"), QStringList()) << onvif.heard.join('|').toStdString();
    remote.Keep("LiveForm", "client-outputs-changed-elsewhere");

    // The I/O page shows what the recorder holds, and its save goes as shown.
    ASSERT_TRUE(remote.OpenCameraPage("OutputRadio2"));
    EXPECT_TRUE(WaitFor([&] { return client.Ask("text OutputInterval") == "3"; }))
        << client.Ask("text OutputInterval").value_or("none").toStdString();
    remote.Keep("CameraSet", "client-io-page-read");
    // While the set-up is the window in use, a change made elsewhere shows on it within 5 s.
    ASSERT_TRUE(save(optolink::Outputs::kTriggerMode, 4));
    shown.restart();
    EXPECT_TRUE(WaitFor([&] { return client.Ask("text OutputInterval") == "4"; }, 6s));
    EXPECT_LT(shown.elapsed(), 5000);
    EXPECT_EQ(client.Stop(), 0);
}

// Relays that the camera would not list at link open show once a later read succeeds. A pulse that the
// recorder ends itself, as the relays latch where its client showed "Trigger", is ended by the restarted
// recorder after a kill in the middle of it. A camera that starts again alone, its stream kept, goes back
// to its own relay modes, and a "Trigger" click 5 s later leaves no relay on past its interval.
TEST(RemoteClientTest, APulseEndsAfterARecorderCrashAndAfterTheCameraStartedAgainAlone) {
    OnvifCamera onvif;
    ClientOfARecorder remote;
    ASSERT_TRUE(onvif.Ready());
    onvif.Fail("GetRelayOutputs", 2);  // the first read of each channel's link
    ASSERT_TRUE(WaitFor([&] { return onvif.heard.contains("will fail GetRelayOutputs 2"); }));
    ASSERT_TRUE(remote.ShowOnvifCamera(onvif));
    DrivenProgram& client = *remote.client;
    EXPECT_TRUE(WaitFor([&] { return client.Ask("text LabelOutput1") == "OFF"; }, 15s));
    EXPECT_GE(onvif.heard.count("failed GetRelayOutputs"), 1) << onvif.heard.join('|').toStdString();
    remote.Keep("LiveForm", "client-outputs-after-a-failed-read");

    VORN_NET::RecorderClient setter;
    VORN_NET::RecorderClient clicker;
    ASSERT_TRUE(ConnectAdmin(setter, remote, "setter-maps") && ConnectAdmin(clicker, remote, "clicker-maps"));
    const auto save = [&](int mode, int interval) {
        std::optional<Status> saved;
        EXPECT_TRUE(WaitFor(
            [&] { return setter.control.IsChannelConnected(1) && setter.keys.Fittings(1).outputs > 0; },
            20s));
        setter.cameras.Save(
            1,
            [=](ChannelSettings& settings) {
                fields::OutputTiming(settings.camera) = std::tuple(mode, interval);
            },
            [&](const Status& status) { saved = status; });
        EXPECT_TRUE(WaitFor([&] { return saved.has_value(); }));
        EXPECT_TRUE(saved.value_or(Status::Ok())) << saved.value_or(Status::Ok()).Message().toStdString();
        return saved && *saved;
    };
    // The clicker reads the outputs, and shows them so from then on.
    const auto shows = [&](int mode, int interval) {
        EXPECT_TRUE(WaitFor(
            [&] { return clicker.control.IsChannelConnected(1) && clicker.keys.Fittings(1).outputs > 0; },
            20s));
        clicker.cameras.ReadOutputs(1);
        return WaitFor(
            [&] { return fields::OutputTiming(*clicker.cameras.Camera(1)) == std::tuple(mode, interval); });
    };
    // A click of "Trigger" on output 1, as its label showed; true once the recorder has answered. How the
    // last one ended is kept.
    std::optional<VORN_NET::RequestEnd> ended;
    const auto trigger = [&](int interval) {
        sys_camera_set block = *clicker.cameras.Camera(1);
        fields::OutputTiming(block) = std::tuple(optolink::Outputs::kTriggerMode, interval);
        block.OutputState = {true, false, false, false};
        std::optional<bool> taken;
        ended.reset();
        clicker.keys.SetOutputState(1, block, OutputSet().set(0), [&](bool was, VORN_NET::RequestEnd end) {
            taken = was;
            ended = end;
        });
        return WaitFor([&] { return taken.has_value(); }, 10s) && *taken;
    };
    const auto heardSince = [&](qsizetype mark) { return onvif.heard.mid(mark).filter("relay relayA"); };

    ASSERT_TRUE(save(optolink::Outputs::kTriggerMode, 10));
    ASSERT_TRUE(WaitFor([&] { return onvif.heard.contains("relay-settings relayA Monostable PT10S"); }));
    ASSERT_TRUE(shows(optolink::Outputs::kTriggerMode, 10));
    ASSERT_TRUE(save(0, 10));
    // The new mode has brought every relay to rest, the last one too.
    ASSERT_TRUE(WaitFor([&] {
        const qsizetype set = onvif.heard.indexOf("relay-settings relayC Bistable PT10S");
        return set >= 0 && onvif.heard.indexOf("relay relayC inactive", set) > set;
    })) << onvif.heard.join('|').toStdString();
    qsizetype mark = onvif.heard.size();
    ASSERT_TRUE(trigger(10));
    ASSERT_TRUE(WaitFor([&] { return heardSince(mark).contains("relay relayA active"); }));
    EXPECT_EQ(remote.recorder.folder.Read("OutputPulses.txt"), "1 0\n");

    // Killed 2 s into the pulse: the relay stays latched until the restarted recorder's link is open.
    (void)WaitFor([] { return false; }, 2s);
    remote.recorderProcess.kill();
    ASSERT_TRUE(remote.recorderProcess.waitForFinished());
    EXPECT_EQ(heardSince(mark), QStringList{"relay relayA active"}) << onvif.heard.join('|').toStdString();
    const auto links = [&] { return remote.recorder.folder.Read("System.log").count("Ch 02 - Connect\r"); };
    const qsizetype linksBefore = links();
    remote.recorder.Start(remote.recorderProcess);
    ASSERT_TRUE(WaitFor([&] { return links() > linksBefore; }, 20s));
    QElapsedTimer sinceLink;
    sinceLink.start();
    EXPECT_TRUE(WaitFor([&] { return heardSince(mark).contains("relay relayA inactive"); }, 15s))
        << onvif.heard.join('|').toStdString();
    std::cout << "relay A inactive " << sinceLink.elapsed() << " ms after the restarted recorder's link\n";
    EXPECT_TRUE(remote.recorder.Logs(
        "Ch 02 - Output 1 was switched off, as its pulse was under way when the recorder stopped"));
    EXPECT_TRUE(WaitFor([&] { return remote.recorder.folder.Read("OutputPulses.txt").isEmpty(); }));

    // The camera starts again alone, its stream kept, and its relays latch again.
    ASSERT_TRUE(save(optolink::Outputs::kTriggerMode, 3));
    ASSERT_TRUE(WaitFor([&] { return onvif.heard.contains("relay-settings relayA Monostable PT3S"); }));
    ASSERT_TRUE(shows(optolink::Outputs::kTriggerMode, 3));
    const qsizetype linksAtRestart = links();
    ASSERT_TRUE(onvif.Restart());
    QElapsedTimer sinceRestart;
    sinceRestart.start();
    (void)WaitFor([&] { return sinceRestart.elapsed() >= 5000; });
    mark = onvif.heard.size();
    QElapsedTimer sinceClick;
    sinceClick.start();
    ASSERT_TRUE(trigger(3));
    EXPECT_TRUE(WaitFor([&] { return heardSince(mark).contains("relay relayA active"); }, 3s))
        << onvif.heard.join('|').toStdString();
    EXPECT_TRUE(WaitFor([&] { return heardSince(mark).contains("relay relayA inactive"); }, 5s))
        << onvif.heard.mid(mark - 12).join('|').toStdString();
    std::cout << "relay A at rest " << sinceClick.elapsed()
              << " ms after the click: " << heardSince(mark).join('|').toStdString() << "\n";
    // Read again, the relays latch as the camera has them, and the labels tell so.
    EXPECT_TRUE(WaitFor([&] { return client.Ask("text LabelOutput1") == "OFF"; }, 6s));
    // The stream went on: the link did not open again.
    EXPECT_EQ(links(), linksAtRestart);
    remote.Keep("LiveForm", "client-outputs-after-the-camera-restarted");

    // A click in the first moments after such a restart, before the recorder has noticed it, pulses too:
    // the recorder reads the relays at the pulse's end and switches off the one that the camera latched.
    ASSERT_TRUE(save(optolink::Outputs::kTriggerMode, 3));
    ASSERT_TRUE(shows(optolink::Outputs::kTriggerMode, 3));
    ASSERT_TRUE(onvif.Restart());
    (void)WaitFor([] { return false; }, 500ms);
    mark = onvif.heard.size();
    sinceClick.restart();
    ASSERT_TRUE(trigger(3));
    EXPECT_TRUE(WaitFor([&] { return heardSince(mark).contains("relay relayA inactive"); }, 6s))
        << onvif.heard.mid(mark - 12).join('|').toStdString();
    EXPECT_LT(sinceClick.elapsed(), 5000);
    std::cout << "relay A at rest " << sinceClick.elapsed()
              << " ms after a click 0.5 s after the restart: " << heardSince(mark).join('|').toStdString()
              << "\n";

    // Until the recorder has read the relays again, as where the camera fails the reads after it came
    // back, it switches none on: the click is answered as not carried out, and the system log says why.
    // Where the recorder has not noticed the restart yet, the camera refuses the switch itself, as it
    // cannot list its relays.
    ASSERT_TRUE(save(optolink::Outputs::kTriggerMode, 3));
    ASSERT_TRUE(shows(optolink::Outputs::kTriggerMode, 3));
    ASSERT_TRUE(onvif.Restart());
    onvif.Fail("GetRelayOutputs", 1000);
    const qsizetype failed = onvif.heard.count("failed GetRelayOutputs");
    ASSERT_TRUE(WaitFor([&] { return onvif.heard.count("failed GetRelayOutputs") >= failed + 2; }, 15s));
    mark = onvif.heard.size();
    const QByteArray logBefore = remote.recorder.folder.Read("System.log");
    EXPECT_FALSE(trigger(3));
    EXPECT_EQ(ended, VORN_NET::RequestEnd::NotCarriedOut);
    EXPECT_EQ(heardSince(mark), QStringList()) << onvif.heard.join('|').toStdString();
    const auto reason = [&] {
        const QByteArray since = remote.recorder.folder.Read("System.log").mid(logBefore.size());
        for (const char* why : {"Ch 02 - No output was switched, as the camera's outputs have not been read "
                                "since it came on line",
                                "Ch 02 - No output was switched, as the read of the camera's outputs took "
                                "longer than the click may wait",
                                "Ch 02 - The camera refused the switch of output 1: "}) {
            if (const qsizetype at = since.indexOf(why); at >= 0)
                return since.mid(at, since.indexOf('\r', at) - at);
        }
        return QByteArray();
    };
    EXPECT_TRUE(WaitFor([&] { return !reason().isEmpty(); }))
        << remote.recorder.folder.Read("System.log").mid(logBefore.size()).toStdString();
    std::cout << "the click was refused: " << reason().toStdString() << "\n";
    onvif.Fail("GetRelayOutputs", 0);

    EXPECT_EQ(client.Stop(), 0);
}

// A lost pull of the camera's events, which the recorder subscribes to again, leaves a relay latched on
// as it is: it reads "ON" where the camera tells its relays as a subscription begins, and "?" where it
// does not; either way a click then switches it off. After a restart of the camera alone its relays are
// at rest: "OFF" where the camera tells it, and a click switches the relay on.
TEST(RemoteClientTest, ARelayLatchedOnReadsAsTheCameraTellsAfterALostPullAndAtRestAfterItsRestart) {
    for (const bool tells : {true, false}) {
        SCOPED_TRACE(tells ? "the camera tells its relays" : "the camera does not tell them");
        OnvifCamera onvif(tells ? QStringList() : QStringList{"--no-relay-events"});
        ClientOfARecorder remote;
        ASSERT_TRUE(remote.ShowOnvifCamera(onvif));
        DrivenProgram& client = *remote.client;
        const auto label = [&] { return client.Ask("text LabelOutput1").value_or(""); };
        const auto hears = [&](qsizetype mark, const QString& line) {
            return WaitFor([&] { return onvif.heard.indexOf(line, mark) >= 0; });
        };
        ASSERT_TRUE(WaitFor([&] { return label() == (tells ? "OFF" : "?"); }, 15s));
        qsizetype mark = onvif.heard.size();
        if (!tells) {
            ASSERT_TRUE(client.Do("click BitBtnOutput1"));
            ASSERT_TRUE(hears(mark, "relay relayA inactive")) << onvif.heard.join('|').toStdString();
            ASSERT_TRUE(WaitFor([&] { return label() == "OFF"; }));
            mark = onvif.heard.size();
        }
        ASSERT_TRUE(client.Do("click BitBtnOutput1"));
        ASSERT_TRUE(hears(mark, "relay relayA active")) << onvif.heard.join('|').toStdString();
        ASSERT_TRUE(WaitFor([&] { return label() == "ON"; }));

        mark = onvif.heard.size();
        // One pull of each channel's link, as both show the camera.
        onvif.Fail("PullMessages", 2);
        ASSERT_TRUE(WaitFor([&] { return onvif.heard.mid(mark).count("failed PullMessages") == 2; }));
        ASSERT_TRUE(WaitFor([&] { return onvif.heard.mid(mark).count("subscribed") == 2; }));
        const QString lost = tells ? "ON" : "?";
        EXPECT_TRUE(WaitFor([&] { return label() == lost; }, 8s)) << label().toStdString();
        // Read again since, it stays so.
        (void)WaitFor([] { return false; }, 6s);
        EXPECT_EQ(label(), lost);
        remote.Keep("LiveForm", tells ? "relay-told-after-a-lost-pull" : "relay-untold-after-a-lost-pull");
        mark = onvif.heard.size();
        ASSERT_TRUE(client.Do("click BitBtnOutput1"));
        EXPECT_TRUE(hears(mark, "relay relayA inactive")) << onvif.heard.join('|').toStdString();
        EXPECT_TRUE(WaitFor([&] { return label() == "OFF"; })) << label().toStdString();
        EXPECT_EQ(onvif.heard.mid(mark).filter("relay relayA active"), QStringList());

        // Latched again, and the camera starts anew alone, its stream kept.
        mark = onvif.heard.size();
        ASSERT_TRUE(client.Do("click BitBtnOutput1"));
        ASSERT_TRUE(hears(mark, "relay relayA active"));
        ASSERT_TRUE(WaitFor([&] { return label() == "ON"; }));
        mark = onvif.heard.size();
        ASSERT_TRUE(onvif.Restart());
        ASSERT_TRUE(hears(mark, "subscribed"));
        EXPECT_TRUE(WaitFor([&] { return label() == (tells ? "OFF" : "?"); }, 8s)) << label().toStdString();
        mark = onvif.heard.size();
        ASSERT_TRUE(client.Do("click BitBtnOutput1"));
        EXPECT_TRUE(hears(mark, tells ? "relay relayA active" : "relay relayA inactive"))
            << onvif.heard.join('|').toStdString();
        EXPECT_TRUE(WaitFor([&] { return label() == (tells ? "ON" : "OFF"); })) << label().toStdString();
        EXPECT_EQ(client.Stop(), 0);
    }
}

// The recorder's file holds no relay's state. A fresh camera reads "OFF" from the first where it tells its
// relays as the recorder subscribes, and "?" where it does not, as a program before may have left one
// latched. A relay latched on, then the recorder stopped or killed and started again: the camera heard
// nothing, and the relay reads "ON" where the camera tells it and "?" where it does not, on the label and
// in the outputs' read answer, never "OFF"; a click then switches it off.
TEST(RemoteClientTest, ARelayLatchedOnReadsAsTheCameraTellsAfterTheRecordersRestart) {
    for (const bool tells : {true, false}) {
        SCOPED_TRACE(tells ? "the camera tells its relays" : "the camera does not tell them");
        OnvifCamera onvif(tells ? QStringList() : QStringList{"--no-relay-events"});
        ClientOfARecorder remote;
        ASSERT_TRUE(remote.ShowOnvifCamera(onvif));
        DrivenProgram& client = *remote.client;
        const auto label = [&] { return client.Ask("text LabelOutput1").value_or(""); };
        const auto hears = [&](qsizetype mark, const QString& line) {
            return WaitFor([&] { return onvif.heard.indexOf(line, mark) >= 0; });
        };
        const QString latched = tells ? "ON" : "?";
        EXPECT_TRUE(WaitFor([&] { return label() == (tells ? "OFF" : "?"); }, 15s)) << label().toStdString();
        for (const bool kills : {false, true}) {
            SCOPED_TRACE(kills ? "killed" : "stopped");
            // Latched on, where the restart before has not left it so: a click on "?" brings it to rest.
            qsizetype mark = onvif.heard.size();
            if (label() == "?") {
                ASSERT_TRUE(client.Do("click BitBtnOutput1"));
                ASSERT_TRUE(hears(mark, "relay relayA inactive")) << onvif.heard.join('|').toStdString();
                ASSERT_TRUE(WaitFor([&] { return label() == "OFF"; })) << label().toStdString();
            }
            if (label() != "ON") {
                mark = onvif.heard.size();
                ASSERT_TRUE(client.Do("click BitBtnOutput1"));
                ASSERT_TRUE(hears(mark, "relay relayA active")) << onvif.heard.join('|').toStdString();
                ASSERT_TRUE(WaitFor([&] { return label() == "ON"; }));
            }

            mark = onvif.heard.size();
            if (kills) {
                remote.recorderProcess.kill();
                ASSERT_TRUE(remote.recorderProcess.waitForFinished());
            } else {
                ASSERT_EQ(RecorderHome::Stop(remote.recorderProcess), 0);
            }
            remote.recorder.Start(remote.recorderProcess);
            ASSERT_TRUE(WaitFor([&] { return onvif.heard.mid(mark).count("subscribed") >= 2; }, 20s));
            // The relay is on all along: the labels show no "OFF" from the recorder's file meanwhile.
            EXPECT_TRUE(WaitFor(
                [&] {
                    const QString now = label();
                    EXPECT_NE(now, "OFF");
                    return now == latched;
                },
                30s))
                << label().toStdString();
            QString other;
            EXPECT_FALSE(WaitFor(
                [&] {
                    other = label();
                    return other != latched;
                },
                6s))
                << other.toStdString();

            VORN_NET::RecorderClient reader;
            ASSERT_TRUE(ConnectAdmin(reader, remote, kills ? "reader-maps-2" : "reader-maps-1"));
            ASSERT_TRUE(WaitFor(
                [&] { return reader.control.IsChannelConnected(1) && reader.keys.Fittings(1).outputs > 0; },
                20s));
            reader.cameras.ReadOutputs(1);
            EXPECT_TRUE(WaitFor([&] {
                const auto camera = reader.cameras.Camera(1);
                return camera->OutputStateUnknown[0] == !tells && (!tells || camera->OutputState[0]);
            }));
            EXPECT_EQ(onvif.heard.mid(mark).filter("relay relayA"), QStringList())
                << onvif.heard.join('|').toStdString();
        }
        remote.Keep("LiveForm", tells ? "relay-told-after-a-restart" : "relay-untold-after-a-restart");
        const qsizetype mark = onvif.heard.size();
        ASSERT_TRUE(client.Do("click BitBtnOutput1"));
        EXPECT_TRUE(hears(mark, "relay relayA inactive")) << onvif.heard.join('|').toStdString();
        EXPECT_TRUE(WaitFor([&] { return label() == "OFF"; })) << label().toStdString();
        EXPECT_EQ(onvif.heard.mid(mark).filter("relay relayA active"), QStringList());
        EXPECT_EQ(client.Stop(), 0);
    }
}

// The camera's word on its relays holds across a break in the recorder's view of them. Delay 10 s, a
// click, and 2 s later the recorder stopped, killed, or its pull of the camera's events lost: the camera's
// fall-back is taken, and once the camera's own page has set relay A to latch, the next click does what
// its label showed, with a write that the camera hears, and the pulse that it made is ended.
enum class Break { Stop, Kill, LostPull };

class RelayBreakTest : public testing::TestWithParam<Break> {};

TEST_P(RelayBreakTest, TheCamerasFallBackIsTakenAndTheNextClickAfterItsOwnPageLatchesIsMade) {
    const Break breaks = GetParam();
    const char* name = breaks == Break::Stop ? "stopped" : breaks == Break::Kill ? "killed" : "its pull lost";
    OnvifCamera onvif;
    ClientOfARecorder remote;
    ASSERT_TRUE(remote.ShowOnvifCamera(onvif));
    DrivenProgram& client = *remote.client;
    const auto label = [&] { return client.Ask("text LabelOutput1").value_or(""); };
    const auto saysSomething = [&] { return client.Ask("names").value_or("").contains("QMessageBox:"); };
    const auto heardSince = [&](qsizetype mark) { return onvif.heard.mid(mark).filter("relay relayA"); };
    VORN_NET::RecorderClient other;
    ASSERT_TRUE(ConnectAdmin(other, remote, "other-maps"));
    ASSERT_TRUE(WaitFor(
        [&] { return other.control.IsChannelConnected(1) && other.keys.Fittings(1).outputs > 0; }, 20s));
    std::optional<Status> saved;
    other.cameras.Save(
        1,
        [](ChannelSettings& settings) {
            fields::OutputTiming(settings.camera) = std::tuple(optolink::Outputs::kTriggerMode, 10);
        },
        [&](const Status& status) { saved = status; });
    ASSERT_TRUE(WaitFor([&] { return saved.has_value(); }) && *saved);
    ASSERT_TRUE(WaitFor([&] { return onvif.heard.contains("relay-settings relayA Monostable PT10S"); }));
    ASSERT_TRUE(WaitFor([&] { return label() == "Trigger"; }, 10s)) << label().toStdString();

    qsizetype mark = onvif.heard.size();
    QElapsedTimer sinceClick;
    sinceClick.start();
    ASSERT_TRUE(client.Do("click BitBtnOutput1"));
    ASSERT_TRUE(WaitFor([&] { return heardSince(mark).contains("relay relayA active"); }, 3s));
    (void)WaitFor([&] { return sinceClick.elapsed() >= 2000; });
    const qsizetype logBefore = remote.recorder.folder.Read("System.log").size();
    const qsizetype broken = onvif.heard.size();
    if (breaks == Break::LostPull) {
        onvif.Fail("PullMessages", 2);  // one of each channel's link
        ASSERT_TRUE(WaitFor([&] { return onvif.heard.mid(broken).count("failed PullMessages") == 2; }));
    } else {
        if (breaks == Break::Kill) {
            remote.recorderProcess.kill();
            ASSERT_TRUE(remote.recorderProcess.waitForFinished());
        } else {
            ASSERT_EQ(RecorderHome::Stop(remote.recorderProcess), 0);
        }
        remote.recorder.Start(remote.recorderProcess);
    }
    ASSERT_TRUE(WaitFor([&] { return onvif.heard.mid(broken).count("subscribed") >= 2; }, 20s));
    std::cout << name << ": subscribed again " << sinceClick.elapsed() << " ms after the click\n";
    EXPECT_TRUE(WaitFor([&] { return heardSince(mark).contains("relay relayA fell back"); }, 12s));
    EXPECT_EQ(heardSince(mark), (QStringList{"relay relayA active", "relay relayA fell back"}))
        << onvif.heard.join('|').toStdString();
    std::cout << name << ": relay A fell back " << sinceClick.elapsed() << " ms after the click\n";
    EXPECT_TRUE(WaitFor([&] { return label() == "Trigger"; }, 20s)) << label().toStdString();

    // The camera's own page sets relay A to latch; the next click pulses, as its label showed.
    (void)WaitFor([&] { return sinceClick.elapsed() >= 12000; });
    onvif.SetElsewhere("relayA", "Bistable", "PT10S");
    (void)WaitFor([] { return false; }, 1s);
    // The camera tells no mode: it is seen at the next read, and the label still shows a pulse.
    const QString shown = label();
    EXPECT_EQ(shown, "Trigger");
    remote.Keep("LiveForm", QString("client-outputs-latched-on-the-cameras-page-%1").arg(int(breaks)));
    mark = onvif.heard.size();
    sinceClick.restart();
    ASSERT_TRUE(client.Do("click BitBtnOutput1"));
    EXPECT_TRUE(WaitFor([&] { return heardSince(mark).contains("relay relayA active"); }, 5s))
        << onvif.heard.join('|').toStdString();
    std::cout << name << ": label 1 read \"" << shown.toStdString() << "\"; the camera heard the click "
              << sinceClick.elapsed() << " ms after it\n";
    EXPECT_TRUE(WaitFor([&] { return heardSince(mark).contains("relay relayA inactive"); }, 14s))
        << onvif.heard.join('|').toStdString();
    std::cout << name << ": relay A at rest " << sinceClick.elapsed() << " ms after the click\n";
    EXPECT_EQ(heardSince(mark), (QStringList{"relay relayA active", "relay relayA inactive"}))
        << onvif.heard.join('|').toStdString();
    EXPECT_FALSE(saysSomething());
    // What the camera does now shows: its relays latch, and relay A is at rest.
    EXPECT_TRUE(WaitFor([&] { return label() == "OFF"; }, 5s)) << label().toStdString();
    const QByteArray log = remote.recorder.folder.Read("System.log").mid(logBefore);
    EXPECT_EQ(log.count("was switched off at the end of its pulse"), 1) << log.toStdString();
    std::cout << name << ": the system log since the break:\n" << log.toStdString() << "\n";
    EXPECT_EQ(client.Stop(), 0);
}

std::string BreakOf(const testing::TestParamInfo<Break>& info) {
    const std::array<const char*, 3> names = {"Stop", "Kill", "LostPull"};
    return names.at(size_t(info.param));
}

INSTANTIATE_TEST_SUITE_P(RemoteClientTest, RelayBreakTest,
                         testing::Values(Break::Stop, Break::Kill, Break::LostPull), BreakOf);

// How each relay of the camera stands by what it last heard: "active", "inactive", or "fell" (back).
QString RelayStandsBy(const QStringList& heard, const QString& relay) {
    for (const QString& line : heard | std::views::reverse) {
        if (line.startsWith("relay " + relay + ' '))
            return line.section(' ', 2, 2);
    }
    return "untouched";
}

// A stop of the recorder 2 s into a pulse leaves no relay on, after the stop nor after the restart: a
// pulse that the recorder ends, one that the camera ends, one on a camera whose relay its own page set to
// latch unseen, and two pulses at once.
enum class PulseKind { Recorders, Cameras, LatchedUnseen, TwoAtOnce };

class PulseAtTheStopTest : public testing::TestWithParam<PulseKind> {};

TEST_P(PulseAtTheStopTest, LeavesNoRelayOn) {
    const PulseKind kind = GetParam();
    OnvifCamera onvif;
    ClientOfARecorder remote;
    ASSERT_TRUE(remote.ShowOnvifCamera(onvif));
    VORN_NET::RecorderClient clicker;
    ASSERT_TRUE(ConnectAdmin(clicker, remote, "clicker-maps"));
    const auto linked = [&] {
        return WaitFor(
            [&] { return clicker.control.IsChannelConnected(1) && clicker.keys.Fittings(1).outputs > 0; },
            20s);
    };
    ASSERT_TRUE(linked());
    const bool cameraPulses = kind == PulseKind::Cameras || kind == PulseKind::LatchedUnseen;
    std::optional<Status> saved;
    clicker.cameras.Save(
        1,
        [=](ChannelSettings& settings) {
            fields::OutputTiming(settings.camera) =
                std::tuple(cameraPulses ? optolink::Outputs::kTriggerMode : 0, 10);
        },
        [&](const Status& status) { saved = status; });
    ASSERT_TRUE(WaitFor([&] { return saved.has_value(); }) && *saved);
    ASSERT_TRUE(WaitFor([&] {
        return onvif.heard.contains(cameraPulses ? "relay-settings relayA Monostable PT10S"
                                                 : "relay-settings relayC Bistable PT10S");
    })) << onvif.heard.join('|').toStdString();
    if (kind == PulseKind::LatchedUnseen)
        onvif.SetElsewhere("relayA", "Bistable", "PT10S");
    clicker.cameras.ReadOutputs(1);
    ASSERT_TRUE(WaitFor([&] {
        return fields::OutputTiming(*clicker.cameras.Camera(1)) ==
               std::tuple(cameraPulses ? optolink::Outputs::kTriggerMode : 0, 10);
    }));

    // A "Trigger" click of output 1, and of output 2 with it.
    sys_camera_set block = *clicker.cameras.Camera(1);
    fields::OutputTiming(block) = std::tuple(optolink::Outputs::kTriggerMode, 10);
    const bool two = kind == PulseKind::TwoAtOnce;
    block.OutputState = {true, two, false, false};
    std::optional<bool> taken;
    const qsizetype mark = onvif.heard.size();
    QElapsedTimer sinceClick;
    sinceClick.start();
    clicker.keys.SetOutputState(1, block, two ? OutputSet(0b0011) : OutputSet(0b0001),
                                [&](bool was, VORN_NET::RequestEnd) { taken = was; });
    ASSERT_TRUE(WaitFor([&] { return taken.has_value(); }, 10s) && *taken);
    const QStringList relays = two ? QStringList{"relayA", "relayB"} : QStringList{"relayA"};
    for (const QString& relay : relays) {
        ASSERT_TRUE(WaitFor([&] { return onvif.heard.mid(mark).contains("relay " + relay + " active"); }));
    }

    (void)WaitFor([&] { return sinceClick.elapsed() >= 2000; });
    QElapsedTimer stopping;
    stopping.start();
    ASSERT_EQ(RecorderHome::Stop(remote.recorderProcess), 0);
    const qint64 stopTook = stopping.elapsed();
    // A relay that the camera pulses falls back by itself at its time.
    if (kind == PulseKind::Cameras) {
        EXPECT_TRUE(WaitFor([&] { return RelayStandsBy(onvif.heard, "relayA") == "fell"; }, 10s));
    }
    // What the camera printed meanwhile comes in.
    (void)WaitFor([] { return false; }, 500ms);
    for (const QString& relay : relays) {
        EXPECT_NE(RelayStandsBy(onvif.heard, relay), "active") << onvif.heard.join('|').toStdString();
        std::cout << relay.toStdString() << " " << RelayStandsBy(onvif.heard, relay).toStdString() << " "
                  << sinceClick.elapsed() << " ms after the click; the stop took " << stopTook << " ms\n";
    }
    EXPECT_EQ(remote.recorder.folder.Read("OutputPulses.txt"), "");

    const qsizetype restarted = onvif.heard.size();
    remote.recorder.Start(remote.recorderProcess);
    ASSERT_TRUE(WaitFor([&] { return onvif.heard.mid(restarted).count("subscribed") >= 2; }, 20s));
    ASSERT_TRUE(linked());
    (void)WaitFor([] { return false; }, 12s);
    for (const QString relay : {"relayA", "relayB", "relayC"})
        EXPECT_NE(RelayStandsBy(onvif.heard, relay), "active") << onvif.heard.join('|').toStdString();
    std::cout << "after the restart the camera heard: "
              << onvif.heard.mid(restarted).filter("relay relay").join('|').toStdString() << "\n";
    EXPECT_EQ(onvif.heard.mid(restarted).filter(" active"), QStringList())
        << onvif.heard.join('|').toStdString();
    EXPECT_EQ(remote.client->Stop(), 0);
}

std::string KindOf(const testing::TestParamInfo<PulseKind>& info) {
    const std::array<const char*, 4> names = {"TheRecorders", "TheCameras", "OnACameraLatchedUnseen",
                                              "TwoAtOnce"};
    return names.at(size_t(info.param));
}

INSTANTIATE_TEST_SUITE_P(RemoteClientTest, PulseAtTheStopTest,
                         testing::Values(PulseKind::Recorders, PulseKind::Cameras, PulseKind::LatchedUnseen,
                                         PulseKind::TwoAtOnce),
                         KindOf);

// A save of delay mode pulses no output, a normally closed one neither: the camera hears no relay set
// active, and none falls back; the normally closed relay rests closed, as its idle state.
TEST(RemoteClientTest, ASaveOfDelayModePulsesNoNormallyClosedOutput) {
    OnvifCamera onvif;
    ClientOfARecorder remote;
    remote.recorder.EditCameras([](CameraList& cameras) { cameras[1].OutputIsNC[0] = true; });
    ASSERT_TRUE(remote.ShowOnvifCamera(onvif));
    VORN_NET::RecorderClient setter;
    ASSERT_TRUE(ConnectAdmin(setter, remote, "setter-maps"));
    ASSERT_TRUE(WaitFor(
        [&] { return setter.control.IsChannelConnected(1) && setter.keys.Fittings(1).outputs > 0; }, 20s));
    (void)WaitFor([] { return false; }, 2s);
    const qsizetype mark = onvif.heard.size();
    std::optional<Status> saved;
    setter.cameras.Save(
        1,
        [](ChannelSettings& settings) {
            fields::OutputTiming(settings.camera) = std::tuple(optolink::Outputs::kTriggerMode, 3);
        },
        [&](const Status& status) { saved = status; });
    ASSERT_TRUE(WaitFor([&] { return saved.has_value(); }) && *saved);
    ASSERT_TRUE(WaitFor(
        [&] { return onvif.heard.mid(mark).contains("relay-settings relayA Monostable PT3S closed"); }));
    (void)WaitFor([] { return false; }, 5s);
    std::cout << "the save: " << onvif.heard.mid(mark).filter("relay").join('|').toStdString() << "\n";
    EXPECT_EQ(onvif.heard.mid(mark).filter(" active"), QStringList()) << onvif.heard.join('|').toStdString();
    EXPECT_EQ(onvif.heard.mid(mark).filter("fell back"), QStringList())
        << onvif.heard.join('|').toStdString();
    EXPECT_EQ(remote.client->Stop(), 0);
}

// A relay that another program switches shows on every client within 5 s, on the label left shown and in
// a read of the outputs.
TEST(RemoteClientTest, ARelaySwitchedByAnotherProgramShowsOnEveryClientWithinFiveSeconds) {
    OnvifCamera onvif;
    ClientOfARecorder remote;
    ASSERT_TRUE(remote.ShowOnvifCamera(onvif));
    DrivenProgram& client = *remote.client;
    const auto label = [&] { return client.Ask("text LabelOutput2").value_or(""); };
    VORN_NET::RecorderClient other;
    ASSERT_TRUE(ConnectAdmin(other, remote, "other-maps"));
    ASSERT_TRUE(WaitFor(
        [&] { return other.control.IsChannelConnected(1) && other.keys.Fittings(1).outputs > 0; }, 20s));
    ASSERT_TRUE(WaitFor([&] { return label() == "OFF"; }, 15s)) << label().toStdString();
    for (const bool on : {true, false, true}) {
        QElapsedTimer sinceSwitch;
        sinceSwitch.start();
        onvif.SwitchElsewhere("relayB", on);
        EXPECT_TRUE(WaitFor([&] { return label() == (on ? "ON" : "OFF"); }, 10s)) << label().toStdString();
        std::cout << "relay B " << (on ? "on" : "off") << " elsewhere, shown " << sinceSwitch.elapsed()
                  << " ms later\n";
        EXPECT_LT(sinceSwitch.elapsed(), 5000);
        other.cameras.ReadOutputs(1);
        EXPECT_TRUE(WaitFor([&] {
            const auto camera = other.cameras.Camera(1);
            return !camera->OutputStateUnknown[1] && camera->OutputState[1] == on;
        }));
    }
    remote.Keep("LiveForm", "client-outputs-switched-elsewhere");
    // Switched on elsewhere, a click switches it off: the camera hears it.
    const qsizetype mark = onvif.heard.size();
    ASSERT_TRUE(client.Do("click BitBtnOutput2"));
    EXPECT_TRUE(WaitFor([&] { return onvif.heard.indexOf("relay relayB inactive", mark) >= 0; }))
        << onvif.heard.join('|').toStdString();
    EXPECT_TRUE(WaitFor([&] { return label() == "OFF"; })) << label().toStdString();
    EXPECT_EQ(client.Stop(), 0);
}

// A recorder built before the named click and the save of the outputs' mode alone answers the line's
// beats and ignores both: the client switches and saves its outputs by block, so that at a second's lag
// each click switches its relay within the round trip and a second, and a save of delay mode is made,
// said and then pulses. At a lag of 2 s, clicks faster than a block's answer and a read behind it each
// turn the relay over, or are refused plainly.
TEST(RemoteClientTest, ARecorderFromBeforeTheNamedClickIsSwitchedAndSavedByBlock) {
    OnvifCamera onvif;
    ClientOfARecorder remote;
    FaultyLine line(uint16_t(remote.port));
    line.ActAsBefore();
    remote.clientPort = line.Port();
    ASSERT_TRUE(remote.ShowOnvifCamera(onvif));
    DrivenProgram& client = *remote.client;
    const auto label = [&] { return client.Ask("text LabelOutput1").value_or(""); };
    ASSERT_TRUE(WaitFor([&] { return label() == "OFF"; }, 15s));
    const auto switches = [&](const QString& relay) {
        const qsizetype mark = onvif.heard.size();
        QElapsedTimer since;
        since.start();
        if (!client.Do("click BitBtnOutput1"))
            return false;
        const bool switched = WaitFor([&] { return onvif.heard.mid(mark).contains(relay); }, 5s);
        std::cout << relay.toStdString() << " " << since.elapsed() << " ms after the click\n";
        return switched && since.elapsed() < 2000;
    };
    line.Lag(1s);
    for (const auto& [relay, after] :
         {std::pair("relay relayA active", "ON"), {"relay relayA inactive", "OFF"}}) {
        EXPECT_TRUE(switches(relay)) << onvif.heard.join('|').toStdString();
        EXPECT_TRUE(WaitFor([&] { return label() == after; }, 10s)) << label().toStdString();
    }
    // At a lag of 2 s, clicks 4 s apart, behind the live window's reads every 2.5 s: each turns the relay
    // over within the round trip and a second, and none is refused.
    line.Lag(2s);
    (void)WaitFor([] { return false; }, 5s);
    for (const QString relay :
         {"relay relayA active", "relay relayA inactive", "relay relayA active", "relay relayA inactive"}) {
        const qsizetype mark = onvif.heard.size();
        QElapsedTimer since;
        since.start();
        ASSERT_TRUE(client.Do("click BitBtnOutput1"));
        std::optional<qint64> switched;
        while (since.elapsed() < 4000) {
            if (!switched && onvif.heard.mid(mark).contains(relay))
                switched = since.elapsed();
            (void)WaitFor([] { return false; }, 20ms);
        }
        std::cout << relay.toStdString() << " at a lag of 2 s: " << switched.value_or(-1)
                  << " ms after the click\n";
        EXPECT_LT(switched.value_or(4000), 3000) << onvif.heard.mid(mark).join('|').toStdString();
        EXPECT_FALSE(client.Ask("names").value_or("").contains("QMessageBox"))
            << client.Ask("text QMessageBox").value_or("").toStdString();
    }
    EXPECT_TRUE(WaitFor([&] { return label() == "OFF"; }, 10s)) << label().toStdString();
    // Four clicks 1 s apart, faster than a block's answer and a read behind it: each turns the relay over
    // within the round trip and a second, or is refused plainly within that; none switches nothing unsaid.
    {
        const qsizetype mark = onvif.heard.size();
        QElapsedTimer since;
        since.start();
        int clicks = 0;
        QStringList boxes;
        std::vector<std::pair<qint64, QString>> switched;
        qsizetype heard = mark;
        while (since.elapsed() < 8000) {
            if (clicks < 4 && since.elapsed() >= clicks * 1000) {
                ++clicks;
                ASSERT_TRUE(client.Do("click BitBtnOutput1"));
            }
            for (const QString& relay : onvif.heard.mid(heard).filter("relay relayA"))
                switched.emplace_back(since.elapsed(), relay);
            heard = onvif.heard.size();
            if (client.Ask("names").value_or("").contains("QMessageBox")) {
                boxes << client.Ask("text QMessageBox").value_or("");
                (void)client.Do("key QMessageBox Return");
            }
            (void)WaitFor([] { return false; }, 20ms);
        }
        QStringList relays;
        for (const auto& [at, relay] : switched) {
            std::cout << relay.toStdString() << " " << at << " ms after the first of four clicks 1 s apart\n";
            relays << relay;
            EXPECT_LT(at, 6000) << relay.toStdString();
        }
        for (const QString& box : boxes) {
            std::cout << "box: " << box.toStdString() << "\n";
            EXPECT_TRUE(box.startsWith("Output 1 has not been switched: the click was not sent"))
                << box.toStdString();
        }
        for (qsizetype at = 0; at < relays.size(); ++at)
            EXPECT_EQ(relays[at], at % 2 == 0 ? "relay relayA active" : "relay relayA inactive")
                << relays.join('|').toStdString();
        EXPECT_EQ(relays.size() + boxes.size(), 4) << relays.join('|').toStdString();
        EXPECT_GE(relays.size(), 2);
        const QString after = relays.size() % 2 == 1 ? "ON" : "OFF";
        EXPECT_TRUE(WaitFor([&] { return label() == after; }, 10s)) << label().toStdString();
    }
    line.Lag(0ms);
    ASSERT_TRUE(remote.SaveIoPage({"click OutputRadio2"}, "client-io-delay-switch-on-an-older-recorder"));
    EXPECT_TRUE(WaitFor([&] {
        return remote.recorder.folder.Read("GeneralCamera.xml")
            .contains(QString(R"(OutputMode="%1")").arg(optolink::Outputs::kTriggerMode).toUtf8());
    }));
    ASSERT_TRUE(WaitFor([&] { return label() == "Trigger"; }, 10s)) << label().toStdString();
    line.Lag(1s);
    EXPECT_TRUE(switches("relay relayA active")) << onvif.heard.join('|').toStdString();
    EXPECT_EQ(client.Stop(), 0);
}

// The outputs' mode set in the camera set-up is the one that the next click switches in: after a pulse
// in delay mode and a save back to on/off, a click of output 2 switches relay B alone.
TEST(RemoteClientTest, AClickAfterTheOutputsModeIsSavedInTheSetUpSwitchesTheOutputClickedAlone) {
    OnvifCamera onvif;
    ClientOfARecorder remote;
    ASSERT_TRUE(remote.ShowOnvifCamera(onvif));
    DrivenProgram& client = *remote.client;
    ASSERT_TRUE(WaitFor([&] { return client.Ask("text LabelOutput1") == "OFF"; }));
    const auto heardSince = [&](qsizetype mark, const QString& relay) {
        return onvif.heard.mid(mark).filter("relay " + relay);
    };

    ASSERT_TRUE(remote.SaveIoPage({"click OutputRadio2"}, "client-io-delay-switch"));
    ASSERT_TRUE(WaitFor([&] { return client.Ask("text LabelOutput1") == "Trigger"; }));
    qsizetype mark = onvif.heard.size();
    ASSERT_TRUE(client.Do("click BitBtnOutput1"));
    EXPECT_TRUE(WaitFor([&] { return !heardSince(mark, "relayA active").isEmpty(); }))
        << onvif.heard.join('|').toStdString();

    // The new mode sets every relay at rest.
    mark = onvif.heard.size();
    ASSERT_TRUE(remote.SaveIoPage({"click OutputRadio1"}, "client-io-onoff-switch"));
    ASSERT_TRUE(WaitFor([&] { return client.Ask("text LabelOutput2") == "OFF"; }));
    ASSERT_TRUE(WaitFor([&] { return !heardSince(mark, "relayC inactive").isEmpty(); }))
        << onvif.heard.join('|').toStdString();
    EXPECT_EQ(onvif.heard.mid(mark).filter(" active"), QStringList()) << onvif.heard.join('|').toStdString();
    mark = onvif.heard.size();
    ASSERT_TRUE(client.Do("click BitBtnOutput2"));
    EXPECT_TRUE(WaitFor([&] { return !heardSince(mark, "relayB active").isEmpty(); }))
        << onvif.heard.join('|').toStdString();
    EXPECT_TRUE(WaitFor([&] { return client.Ask("text LabelOutput2") == "ON"; }));
    EXPECT_EQ(heardSince(mark, "relayA"), QStringList()) << onvif.heard.join('|').toStdString();
    EXPECT_EQ(client.Ask("text LabelOutput1"), "OFF");
    EXPECT_EQ(client.Stop(), 0);
}

// Another client sets the outputs' mode behind this one's back: within 5 s this one's labels show it, and
// its click switches in it; delay mode set again shows as "Trigger", and leaves no relay on.
TEST(RemoteClientTest, AClickAfterAnotherClientChangedTheModeIsInTheModeThatItSet) {
    OnvifCamera onvif;
    ClientOfARecorder remote;
    ASSERT_TRUE(remote.ShowOnvifCamera(onvif));
    DrivenProgram& client = *remote.client;
    ASSERT_TRUE(WaitFor([&] { return client.Ask("text LabelOutput1") == "OFF"; }));
    const auto relaysSince = [&](qsizetype mark) { return onvif.heard.mid(mark).filter("relay relay"); };
    ASSERT_TRUE(remote.SaveIoPage({"click OutputRadio2", "type OutputInterval 2"}, "client-io-delay-2s"));
    ASSERT_TRUE(WaitFor([&] { return client.Ask("text LabelOutput1") == "Trigger"; }));

    VORN_NET::RecorderClient other;
    ASSERT_TRUE(ConnectAdmin(other, remote, "other-maps"));
    ASSERT_TRUE(WaitFor([&] { return other.control.IsChannelConnected(1); }));
    const auto otherSaves = [&](int mode) {
        std::optional<Status> saved;
        other.cameras.Save(
            1,
            [mode](ChannelSettings& settings) {
                settings.camera.OutputMode = mode;
                settings.camera.OutputInterval = 2;
            },
            [&](const Status& status) { saved = status; });
        return WaitFor([&] { return saved.has_value(); }, 20s) && *saved;
    };
    // Its set-up shows what it has seen itself: on and off, which it saves only once it has chosen delay.
    ASSERT_TRUE(otherSaves(optolink::Outputs::kTriggerMode));
    qsizetype mark = onvif.heard.size();
    ASSERT_TRUE(otherSaves(0));
    ASSERT_TRUE(WaitFor([&] { return onvif.heard.mid(mark).contains("relay relayC inactive"); }))
        << onvif.heard.join('|').toStdString();

    // The client reads what the other one set: its click on "OFF" latches relay A alone.
    EXPECT_TRUE(WaitFor([&] { return client.Ask("text LabelOutput1") == "OFF"; }, 5s));
    mark = onvif.heard.size();
    ASSERT_TRUE(client.Do("click BitBtnOutput1"));
    EXPECT_TRUE(WaitFor([&] { return client.Ask("text LabelOutput1") == "ON"; }));
    EXPECT_EQ(relaysSince(mark), QStringList{"relay relayA active"}) << onvif.heard.join('|').toStdString();

    // The other client sets delay mode: the label reads "Trigger" again, and no relay is left on.
    mark = onvif.heard.size();
    ASSERT_TRUE(otherSaves(optolink::Outputs::kTriggerMode));
    EXPECT_TRUE(WaitFor([&] { return client.Ask("text LabelOutput1") == "Trigger"; }, 5s));
    EXPECT_EQ(relaysSince(mark).filter(" active"), QStringList()) << onvif.heard.join('|').toStdString();
    remote.Keep("LiveForm", "outputs-after-another-clients-mode");
    EXPECT_FALSE(client.Ask("names").value_or("").contains("QMessageBox:"));
    EXPECT_EQ(client.Stop(), 0);
}

// A save of on and off after the recorder has started again, its camera still in delay mode: the camera
// gets on and off, though the new connection has sent nothing before and the recorder's settings may say
// otherwise.
TEST(RemoteClientTest, AnIoSaveAfterTheRecorderStartedAgainReachesTheCamera) {
    OnvifCamera onvif;
    ClientOfARecorder remote;
    ASSERT_TRUE(remote.ShowOnvifCamera(onvif));
    DrivenProgram& client = *remote.client;
    ASSERT_TRUE(WaitFor([&] { return client.Ask("text LabelOutput1") == "OFF"; }));
    ASSERT_TRUE(remote.SaveIoPage({"click OutputRadio2", "type OutputInterval 5"}, "client-io-delay-5s"));
    ASSERT_TRUE(WaitFor([&] { return onvif.heard.contains("relay-settings relayA Monostable PT5S"); }));

    ASSERT_EQ(RecorderHome::Stop(remote.recorderProcess), 0);
    remote.recorder.Start(remote.recorderProcess);
    ASSERT_TRUE(
        WaitFor([&] { return remote.recorder.folder.Read("System.log").count("Ch 02 - Connect\r") == 2; }));
    ASSERT_TRUE(client.Do("click LiveShape/kelvo::CViewer"));
    ASSERT_TRUE(WaitFor([&] { return client.Ask("text LabelOutput1") == "Trigger"; }));
    const qsizetype mark = onvif.heard.size();
    ASSERT_TRUE(remote.SaveIoPage({"click OutputRadio1"}, "client-io-onoff-after-a-restart"));
    EXPECT_TRUE(WaitFor([&] {
        return onvif.heard.mid(mark).contains("relay-settings relayA Bistable PT5S");
    })) << onvif.heard.join('|').toStdString();
    EXPECT_TRUE(WaitFor([&] { return client.Ask("text LabelOutput1") == "OFF"; }));
    EXPECT_EQ(onvif.heard.mid(mark).filter(" active"), QStringList()) << onvif.heard.join('|').toStdString();

    // Another client sets delay mode: this one reads it, and its click pulses relay A.
    VORN_NET::RecorderClient other;
    ASSERT_TRUE(ConnectAdmin(other, remote, "other-maps"));
    ASSERT_TRUE(WaitFor([&] { return other.control.IsChannelConnected(1); }));
    std::optional<Status> saved;
    other.cameras.Save(
        1, [](ChannelSettings& settings) { settings.camera.OutputMode = optolink::Outputs::kTriggerMode; },
        [&](const Status& status) { saved = status; });
    ASSERT_TRUE(WaitFor([&] { return saved.has_value(); }, 20s) && *saved);
    ASSERT_TRUE(
        WaitFor([&] { return onvif.heard.mid(mark).contains("relay-settings relayA Monostable PT5S"); }));
    EXPECT_TRUE(WaitFor([&] { return client.Ask("text LabelOutput1") == "Trigger"; }, 5s));
    const qsizetype pulsed = onvif.heard.size();
    ASSERT_TRUE(client.Do("click BitBtnOutput1"));
    EXPECT_TRUE(WaitFor([&] { return onvif.heard.mid(pulsed).contains("relay relayA fell back"); }, 10s))
        << onvif.heard.join('|').toStdString();
    EXPECT_EQ(onvif.heard.mid(pulsed).filter(" active"), QStringList{"relay relayA active"});
    EXPECT_EQ(client.Ask("text LabelOutput1"), "Trigger");
    EXPECT_FALSE(client.Ask("names").value_or("").contains("QMessageBox:"));
    remote.Keep("LiveForm", "client-click-in-another-mode");
    EXPECT_EQ(client.Stop(), 0);
}

// The I/O page saves a new mode, either way, while the camera holds each write of a relay's settings 9 s,
// longer than the recorder waits: within 40 s every relay carries it, the file holds it, the window's box
// says no more than that the save may have been made, the labels show the mode, and a click on Output 2
// does what that mode does.
TEST(RemoteClientTest, AnIoPageSaveThatASlowCameraTakesLateIsMadeOnEveryRelayAndTheNextClickFollowsIt) {
    OnvifCamera onvif;
    ClientOfARecorder remote;
    ASSERT_TRUE(remote.ShowOnvifCamera(onvif));
    DrivenProgram& client = *remote.client;
    ASSERT_TRUE(WaitFor([&] { return client.Ask("text LabelOutput2") == "OFF"; }));
    for (const auto& [radio, mode, relayMode] :
         {std::tuple("OutputRadio2", 1, "Monostable PT3S"), std::tuple("OutputRadio1", 0, "Bistable PT3S")}) {
        SCOPED_TRACE(relayMode);
        ASSERT_TRUE(remote.OpenCameraPage("OutputRadio2"));
        ASSERT_TRUE(WaitFor([&] { return client.Do(QString("click ") + radio); }, 20s));
        // The interval is typed in delay mode only; on and off keeps it.
        if (mode == 1) {
            ASSERT_TRUE(client.Do("type OutputInterval 3"));
        }
        onvif.Slow("SetRelayOutputSettings", 9, 3);
        const qsizetype mark = onvif.heard.size();
        QElapsedTimer sinceSave;
        sinceSave.start();
        ASSERT_TRUE(client.Do("click SelSetupForm/BitBtnSave"));
        ASSERT_TRUE(WaitFor([&] { return client.Ask("text QMessageBox").has_value(); }, 40s));
        const QString box = client.Ask("text QMessageBox").value_or("");
        std::cout << relayMode << ": box after " << sinceSave.elapsed() / 1000.0
                  << " s: " << box.toStdString() << '\n';
        remote.Keep("QMessageBox", QString("client-io-slow-save-%1").arg(mode));
        // Told saved only once the camera holds it; else in doubt, never not saved while it is made.
        EXPECT_TRUE(box == "Saved successfully" || box.contains("may have been saved")) << box.toStdString();
        ASSERT_TRUE(client.Do("key QMessageBox Return"));
        ASSERT_TRUE(client.Do("click SelSetupForm/BitBtnClose"));
        ASSERT_TRUE(WaitFor([&] { return !client.Ask("names").value_or("").contains("SelSetupForm:"); }));
        ASSERT_TRUE(client.Do("click LiveShape/kelvo::CViewer"));
        const auto carried = [&] {
            const QStringList settings = onvif.heard.mid(mark).filter("relay-settings");
            return std::ranges::all_of(QStringList{"relayA", "relayB", "relayC"}, [&](const QString& relay) {
                return settings.contains("relay-settings " + relay + ' ' + relayMode);
            });
        };
        ASSERT_TRUE(WaitFor(carried, 40s)) << onvif.heard.mid(mark).join('|').toStdString();
        std::cout << relayMode << ": every relay carries it after " << sinceSave.elapsed() / 1000.0 << " s\n";
        EXPECT_TRUE(WaitFor([&] {
            return remote.recorder.folder.Read("GeneralCamera.xml")
                .contains(QString(R"(OutputMode="%1")").arg(mode).toUtf8());
        }));
        const QString rest = mode == 1 ? "Trigger" : "OFF";
        EXPECT_TRUE(WaitFor([&] { return client.Ask("text LabelOutput2") == rest; }, 10s))
            << client.Ask("text LabelOutput2").value_or("").toStdString();
        EXPECT_LT(sinceSave.elapsed(), 40000);
        EXPECT_EQ(onvif.heard.mid(mark).filter(" active"), QStringList())
            << onvif.heard.join('|').toStdString();
        const qsizetype clicked = onvif.heard.size();
        ASSERT_TRUE(client.Do("click BitBtnOutput2"));
        EXPECT_TRUE(WaitFor([&] { return onvif.heard.mid(clicked).contains("relay relayB active"); }));
        if (mode == 1) {
            EXPECT_TRUE(
                WaitFor([&] { return onvif.heard.mid(clicked).contains("relay relayB fell back"); }, 6s));
        } else {
            EXPECT_TRUE(WaitFor([&] { return client.Ask("text LabelOutput2") == "ON"; }));
            (void)WaitFor([] { return false; }, 5s);
            EXPECT_EQ(onvif.heard.mid(clicked).filter("relayB"), QStringList{"relay relayB active"})
                << onvif.heard.mid(clicked).join('|').toStdString();
            EXPECT_EQ(client.Ask("text LabelOutput2"), "ON");
            // Off again, so that the next mode starts at rest.
            ASSERT_TRUE(client.Do("click BitBtnOutput2"));
            EXPECT_TRUE(WaitFor([&] { return onvif.heard.mid(clicked).contains("relay relayB inactive"); }));
        }
        remote.Keep("LiveForm", QString("client-outputs-after-a-slow-save-%1").arg(mode));
    }
    EXPECT_EQ(client.Stop(), 0);
}

// A save of the set-up's I/O page switches no relay of the camera: not relay A latched on, when only the
// interval is saved, and in delay mode none that pulses, also once the camera has started again. A new
// mode brings the relays to rest. The click after each save switches the relay clicked alone.
TEST(RemoteClientTest, ASaveOfTheIoPageSwitchesNoRelayAndTheNextClickOnlyTheOneClicked) {
    OnvifCamera onvif;
    ClientOfARecorder remote;
    ASSERT_TRUE(remote.ShowOnvifCamera(onvif));
    DrivenProgram& client = *remote.client;
    ASSERT_TRUE(WaitFor([&] { return client.Ask("text LabelOutput1") == "OFF"; }));
    const auto switchedSince = [&](qsizetype mark) { return onvif.heard.mid(mark).filter("relay relay"); };
    const auto interval = [&](int seconds) { return QString("type OutputInterval %1").arg(seconds); };

    ASSERT_TRUE(client.Do("click BitBtnOutput1"));
    ASSERT_TRUE(WaitFor([&] { return client.Ask("text LabelOutput1") == "ON"; }));
    ASSERT_TRUE(WaitFor([&] { return onvif.heard.contains("relay relayA active"); }));
    qsizetype mark = onvif.heard.size();
    ASSERT_TRUE(remote.SaveIoPage({"click OutputRadio2", interval(7), "click OutputRadio1"},
                                  "client-io-onoff-interval"));
    ASSERT_TRUE(WaitFor([&] { return client.Ask("text LabelOutput2") == "OFF"; }));
    EXPECT_EQ(client.Ask("text LabelOutput1"), "ON");
    remote.Keep("LiveForm", "client-outputs-after-an-io-save");
    ASSERT_TRUE(client.Do("click BitBtnOutput2"));
    EXPECT_TRUE(WaitFor([&] { return client.Ask("text LabelOutput2") == "ON"; }));
    EXPECT_TRUE(WaitFor([&] { return !switchedSince(mark).isEmpty(); }));
    // The save gives relay C, which pulses by itself, the mode saved, at rest as its output is.
    EXPECT_EQ(switchedSince(mark), (QStringList{"relay relayC inactive", "relay relayB active"}))
        << onvif.heard.join('|').toStdString();
    EXPECT_TRUE(onvif.heard.mid(mark).contains("relay-settings relayC Bistable PT7S"));

    // Delay switch: the relays come to rest, and a save of the interval pulses none of them.
    ASSERT_TRUE(remote.SaveIoPage({"click OutputRadio2"}, "client-io-delay"));
    ASSERT_TRUE(WaitFor([&] { return client.Ask("text LabelOutput1") == "Trigger"; }));
    EXPECT_TRUE(WaitFor([&] { return switchedSince(mark).size() == 5; }))
        << onvif.heard.join('|').toStdString();
    EXPECT_EQ(switchedSince(mark).mid(2),
              (QStringList{"relay relayA inactive", "relay relayB inactive", "relay relayC inactive"}));
    mark = onvif.heard.size();
    ASSERT_TRUE(remote.SaveIoPage({interval(9)}, "client-io-delay-interval"));
    ASSERT_TRUE(WaitFor([&] { return client.Ask("text LabelOutput1") == "Trigger"; }));
    ASSERT_TRUE(client.Do("click BitBtnOutput1"));
    EXPECT_TRUE(WaitFor([&] { return !switchedSince(mark).isEmpty(); }));
    EXPECT_EQ(switchedSince(mark), QStringList{"relay relayA active"}) << onvif.heard.join('|').toStdString();
    remote.Keep("LiveForm", "client-outputs-after-a-delay-save");

    // The camera starts again in its own modes, relays A and B latching, and the recorder takes them: a save
    // of delay mode sets them at rest, and switches none on, and a click pulses the relay clicked alone.
    ASSERT_TRUE(onvif.Restart());
    mark = onvif.heard.size();
    ASSERT_TRUE(remote.recorder.Logs(
        R"(Ch 01 - The camera's own outputs switch in mode "OnOff Switch", not in the mode saved, "Delay Switch")"));
    ASSERT_TRUE(remote.SaveIoPage({"click OutputRadio2", interval(11)}, "client-io-after-a-camera-restart"));
    ASSERT_TRUE(WaitFor([&] { return client.Ask("text LabelOutput2") == "Trigger"; }));
    ASSERT_TRUE(WaitFor([&] { return switchedSince(mark).contains("relay relayC inactive"); }))
        << onvif.heard.join('|').toStdString();
    ASSERT_TRUE(client.Do("click BitBtnOutput2"));
    EXPECT_TRUE(WaitFor([&] { return !switchedSince(mark).filter(" active").isEmpty(); }));
    EXPECT_EQ(switchedSince(mark).filter(" active"), QStringList{"relay relayB active"})
        << onvif.heard.join('|').toStdString();
    EXPECT_EQ(client.Stop(), 0);
}

// Another client saves delay mode while this client's I/O page, left shown beside another program's
// window, still shows on and off: its save, with nothing edited, reaches the camera as the page showed
// it, and the recorder keeps it. A change made elsewhere then shows on the page within 5 s.
TEST(RemoteClientTest, AnIoSaveGoesAsThePageShowedItAndThePageLeftShownFollowsChangesMadeElsewhere) {
    OnvifCamera onvif;
    ClientOfARecorder remote;
    ASSERT_TRUE(remote.ShowOnvifCamera(onvif));
    DrivenProgram& client = *remote.client;
    ASSERT_TRUE(WaitFor([&] { return client.Ask("text LabelOutput1") == "OFF"; }));
    ASSERT_TRUE(remote.OpenCameraPage("OutputRadio2"));

    // Another program's window comes in front, and takes the focus.
    const TempFolder besideHome;
    besideHome.Write(
        "teleview.ini",
        QString("[SERVER INFO 0]\nName=Vault\nIP=127.0.0.1\nPort=%1\n").arg(remote.port).toUtf8());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("KELVO_HOME", besideHome.Path());
    remote.screen.Use(environment);
    DrivenProgram beside("teleview", {}, environment, besideHome.Path("teleview.err"));
    ASSERT_TRUE(beside.Do("double LogListBox 0"));

    VORN_NET::RecorderClient other;
    ASSERT_TRUE(ConnectAdmin(other, remote, "other-maps"));
    ASSERT_TRUE(WaitFor([&] { return other.keys.Fittings(1).outputs > 0; }));
    const auto otherSaves = [&](int interval) {
        std::optional<Status> saved;
        other.cameras.Save(
            1,
            [=](ChannelSettings& settings) {
                fields::OutputTiming(settings.camera) = std::tuple(optolink::Outputs::kTriggerMode, interval);
            },
            [&](const Status& status) { saved = status; });
        return WaitFor([&] { return saved.has_value(); }, 20s) && *saved;
    };
    qsizetype mark = onvif.heard.size();
    ASSERT_TRUE(otherSaves(3));
    ASSERT_TRUE(
        WaitFor([&] { return onvif.heard.mid(mark).contains("relay-settings relayA Monostable PT3S"); }));

    // At once, before the page has read the outputs again: "OnOff Switch", then Save.
    mark = onvif.heard.size();
    ASSERT_TRUE(client.Do("click OutputRadio1"));
    ASSERT_TRUE(client.Do("click SelSetupForm/BitBtnSave"));
    EXPECT_EQ(client.Ask("text QMessageBox"), "Saved successfully");
    ASSERT_TRUE(client.Do("key QMessageBox Return"));
    EXPECT_TRUE(WaitFor([&] {
        return !onvif.heard.mid(mark).filter("relay-settings relayA Bistable").isEmpty();
    })) << onvif.heard.join('|').toStdString();
    EXPECT_EQ(onvif.heard.mid(mark).filter(" active"), QStringList()) << onvif.heard.join('|').toStdString();
    EXPECT_TRUE(WaitFor([&] { return remote.recorder.Cameras()[1].OutputMode == 0; }));

    // Left shown out of focus, the page shows the next change made elsewhere within 5 s.
    ASSERT_TRUE(otherSaves(4));
    QElapsedTimer shown;
    shown.start();
    EXPECT_TRUE(WaitFor([&] { return client.Ask("text OutputInterval") == "4"; }, 6s))
        << client.Ask("text OutputInterval").value_or("none").toStdString();
    EXPECT_LT(shown.elapsed(), 5000);
    remote.Keep("CameraSet", "client-io-page-out-of-focus-follows");
    EXPECT_EQ(beside.Stop(), 0);
    EXPECT_EQ(client.Stop(), 0);
}

// With only the live window open, after each restart of the recorder the pane shows its camera's picture
// within 2 s of the recorder's link to the camera, which comes well after the client's login.
TEST(RemoteClientTest, AfterEachRestartOfTheRecorderThePaneShowsItsPictureSoonAfterTheCamera) {
    const RtspCameras cameras{{.cameras = 1}};
    RecorderHome recorder;
    StoppingProcess recorderProcess;
    recorder.EditSystem([](system_configure& system) { system.InitSplit = 0; });
    const int port = FreePort();
    ASSERT_TRUE(recorder.RecordAndServe(recorderProcess, {cameras.Url(0)}, port));
    ClientOnADesktop desktop(port);
    DrivenProgram& client = *desktop.client;
    ASSERT_TRUE(desktop.ConnectAsAdmin());
    const std::optional<QRect> panes = client.Place("LiveShape");
    ASSERT_TRUE(panes);
    const auto shows = [&] { return ShowsTestPicture(desktop.screen.Grab(*panes)); };
    ASSERT_TRUE(WaitFor(shows, 30s));
    const auto links = [&] {
        return QString(recorder.folder.Read("System.log"))
            .count(QRegularExpression("Ch 01 - Connect\\s*\\n"));
    };
    for (int restart = 1; restart <= 10; ++restart) {
        const int before = links();
        ASSERT_EQ(RecorderHome::Stop(recorderProcess), 0);
        ASSERT_TRUE(WaitFor([&] { return !shows(); }, 20s)) << restart;
        recorder.Start(recorderProcess);
        ASSERT_TRUE(WaitFor([&] { return links() > before; }, 30s)) << restart;
        QElapsedTimer since;
        since.start();
        EXPECT_TRUE(WaitFor(shows, 20s)) << restart;
        std::cout << "restart " << restart << ": picture " << since.elapsed()
                  << " ms after the camera's link\n";
        EXPECT_LT(since.elapsed(), 2000) << restart;
    }
    EXPECT_EQ(client.Stop(), 0);
}

// The label that relay A's last switch at the camera calls for.
QString LastRelayA(const OnvifCamera& onvif) {
    const QStringList relays = onvif.heard.filter("relay relayA");
    return relays.isEmpty() ? "OFF" : relays.last().endsWith("inactive") ? "OFF" : "ON";
}

// On a line whose answers take longer than a click waits for them, as at a 6 s lag, every click of a
// client goes at once and the recorder judges it: none is refused for a state that only the client lacks,
// a pulse of delay mode switches its relay within a second each time, and once the line is quick again
// the label is right within 3 s. On and off, each click's label is a click behind at such a lag: a click
// on the "?" that the click before left undoes what that one asked for, so each turns the relay over.
TEST(RemoteClientTest, OnALineSlowerThanAClicksWaitEveryClickGoesAndIsJudgedByTheRecorder) {
    OnvifCamera onvif;
    ClientOfARecorder remote;
    FaultyLine line(uint16_t(remote.port));
    remote.clientPort = line.Port();
    ASSERT_TRUE(remote.ShowOnvifCamera(onvif));
    DrivenProgram& client = *remote.client;
    const auto label = [&] { return client.Ask("text LabelOutput1").value_or(""); };
    ASSERT_TRUE(WaitFor([&] { return label() == "OFF"; }, 15s));
    VORN_NET::RecorderClient other;
    ASSERT_TRUE(ConnectAdmin(other, remote, "other-maps"));
    ASSERT_TRUE(WaitFor([&] { return other.keys.Fittings(1).outputs > 0; }, 20s));
    constexpr auto kLag = 6s;
    const auto clicks = [&] {
        return int(remote.recorder.folder.Read("Server.log").count("AckOutputClick"));
    };
    for (const int mode : {0, optolink::Outputs::kTriggerMode}) {
        if (mode == optolink::Outputs::kTriggerMode) {
            std::optional<Status> saved;
            other.cameras.Save(
                1,
                [](ChannelSettings& settings) {
                    settings.camera.OutputMode = optolink::Outputs::kTriggerMode;
                },
                [&](const Status& status) { saved = status; });
            ASSERT_TRUE(WaitFor([&] { return saved.has_value(); }, 20s) && *saved);
            ASSERT_TRUE(WaitFor([&] { return label() == "Trigger"; }, 15s)) << label().toStdString();
        }
        line.Lag(kLag);
        const int clicksBefore = clicks();
        for (int click = 1; click <= 4; ++click) {
            const qsizetype mark = onvif.heard.size();
            QElapsedTimer since;
            since.start();
            const QString shown = label();
            ASSERT_TRUE(client.Do("click BitBtnOutput1"));
            const bool switched =
                WaitFor([&] { return !onvif.heard.mid(mark).filter("relay relayA").isEmpty(); }, 1500ms);
            std::cout << "mode " << mode << ", click " << click << " on \"" << shown.toStdString() << "\": "
                      << (switched ? "relay after " + std::to_string(since.elapsed()) + " ms" : "no switch")
                      << "\n";
            EXPECT_TRUE(switched);
            // An on/off click made while the one before waits for its answer, past its answer time, on a
            // line that has not shown its lag yet, goes once the line has shown that the one before reached
            // the recorder: about a second here. Once the line has shown its lag, a click goes at once.
            if (mode == optolink::Outputs::kTriggerMode || click != 2) {
                EXPECT_LT(since.elapsed(), 1000);
            }
            (void)WaitFor([] { return false; },
                          std::chrono::milliseconds(std::max<qint64>(0, 4000 - since.elapsed())));
            const QString box = client.Ask("text QMessageBox").value_or("");
            EXPECT_FALSE(box.contains("has not been switched")) << box.toStdString();
            if (!box.isEmpty()) {
                ASSERT_TRUE(client.Do("key QMessageBox Return"));
            }
        }
        EXPECT_TRUE(WaitFor([&] { return clicks() == clicksBefore + 4; }, 15s)) << clicks() - clicksBefore;
        if (mode == 0)
            remote.Keep("LiveForm", "client-outputs-clicked-on-a-6s-lag");
        line.Lag(0ms);
        std::this_thread::sleep_for(kLag);  // what left the recorder before has come
        QElapsedTimer quick;
        quick.start();
        const QString right = mode == 0 ? LastRelayA(onvif) : "Trigger";
        EXPECT_TRUE(WaitFor([&] { return label() == right; }, 10s)) << label().toStdString();
        std::cout << "mode " << mode << ": label right " << quick.elapsed()
                  << " ms after the line was quick\n";
        EXPECT_LT(quick.elapsed(), 3000);
    }
    EXPECT_EQ(client.Stop(), 0);
}

// The wait for the head's settings, asked for as the channel is chosen, shows for that request alone: its
// answer, come after the wait has ended, as on a line slower than the wait, asks for nothing more, where
// it used to fit the panels anew and show the wait once more for a request of their own.
TEST(RemoteClientTest, TheWaitForTheHeadsSettingsShowsOnceForAChoiceOfTheChannel) {
    OnvifCamera onvif;
    ClientOfARecorder remote;
    FaultyLine line(uint16_t(remote.port));
    remote.clientPort = line.Port();
    line.Hold("AckCameraSet_PTZ");
    ASSERT_TRUE(remote.ShowOnvifCamera(onvif));
    DrivenProgram& client = *remote.client;
    const auto waits = [&] { return client.Ask("names").value_or("").contains("FormWaitAck:"); };
    ASSERT_TRUE(WaitFor(waits, 20s));
    ASSERT_TRUE(WaitFor([&] { return !waits(); }, 10s));
    const auto speed = [&] { return client.Ask("text ComboBoxCameraSpeed").value_or(""); };
    ASSERT_EQ(speed(), "");
    ASSERT_GE(line.Release(), 1);
    line.Hold("AckCameraSet_PTZ");
    EXPECT_FALSE(WaitFor(waits, 3s));
    // The late answer is taken all the same.
    EXPECT_NE(speed(), "");
    line.Release();
    EXPECT_EQ(client.Stop(), 0);
}

// On a line of a second's lag that is cut, or freezes for 12 s, the output keys come back within 5 s of
// the line's return, and a click then switches its relay. The client may give a frozen line up only
// after it has returned, so the keys are back once they stay.
TEST(RemoteClientTest, TheOutputKeysComeBackSoonAfterASlowLineIsCutOrFrozen) {
    OnvifCamera onvif;
    ClientOfARecorder remote;
    FaultyLine line(uint16_t(remote.port));
    remote.clientPort = line.Port();
    ASSERT_TRUE(remote.ShowOnvifCamera(onvif));
    DrivenProgram& client = *remote.client;
    const auto keys = [&] {
        const QString names = client.Ask("names").value_or("");
        return names.contains("BitBtnOutput1:") && names.contains("LabelOutput1:") &&
               !client.Ask("text LabelOutput1").value_or("").isEmpty();
    };
    ASSERT_TRUE(WaitFor([&] { return client.Ask("text LabelOutput1") == "OFF"; }, 15s));
    line.Lag(1s);
    for (const bool cuts : {true, false}) {
        if (cuts) {
            line.Cut(true);
            ASSERT_TRUE(WaitFor([&] { return !keys(); }, 20s));
            line.Admit();
        } else {
            line.Freeze();
            std::this_thread::sleep_for(12s);
            line.Thaw();
        }
        QElapsedTimer since;
        since.start();
        // Longer than the client takes to give up a line whose answers stopped a lag before it froze.
        constexpr qint64 kStaysMs = 3000;
        std::optional<qint64> back;
        EXPECT_TRUE(WaitFor(
            [&] {
                if (!keys())
                    back.reset();
                else if (!back)
                    back = since.elapsed();
                return back && since.elapsed() - *back >= kStaysMs;
            },
            30s));
        // Two round trips: the logins, which go together, and what the client asks as they are taken.
        std::cout << (cuts ? "cut" : "12 s freeze") << ": keys back " << back.value_or(-1) << " ms after\n";
        EXPECT_LT(back.value_or(-1), 5000);
        const qsizetype mark = onvif.heard.size();
        ASSERT_TRUE(WaitFor([&] {
            return !client.Ask("names").value_or("").contains("QMessageBox:") ||
                   client.Do("key QMessageBox Return");
        }));
        ASSERT_TRUE(client.Do("click BitBtnOutput1"));
        EXPECT_TRUE(WaitFor([&] { return !onvif.heard.mid(mark).filter("relay relayA").isEmpty(); }, 5s));
    }
    EXPECT_EQ(client.Stop(), 0);
}

// At a 3 s lag, a click made in another client shows in the labels within the lag and half a second of
// its relay's switch, on and off.
TEST(RemoteClientTest, AnotherClientsClickShowsWithinARoundTripOfASlowLine) {
    OnvifCamera onvif;
    ClientOfARecorder remote;
    FaultyLine line(uint16_t(remote.port));
    remote.clientPort = line.Port();
    ASSERT_TRUE(remote.ShowOnvifCamera(onvif));
    remote.clientPort.reset();  // the other client's line is quick
    const TempFolder otherHome;
    std::optional<DrivenProgram> other;
    ASSERT_TRUE(remote.ShowTheCameraInAnother(other, otherHome));
    DrivenProgram& client = *remote.client;
    const auto label = [](DrivenProgram& program) { return program.Ask("text LabelOutput1").value_or(""); };
    for (DrivenProgram* program : {&client, &*other})
        ASSERT_TRUE(WaitFor([&] { return label(*program) == "OFF"; }, 15s));
    constexpr auto kLag = 3s;
    line.Lag(kLag);
    (void)WaitFor([] { return false; }, 2s);  // the reads asked before the lag are answered
    for (const QString to : {"ON", "OFF"}) {
        const qsizetype mark = onvif.heard.size();
        ASSERT_TRUE(other->Do("click BitBtnOutput1"));
        ASSERT_TRUE(WaitFor([&] { return !onvif.heard.mid(mark).filter("relay relayA").isEmpty(); }, 5s));
        QElapsedTimer since;
        since.start();
        EXPECT_TRUE(WaitFor([&] { return label(client) == to; }, 15s));
        std::cout << "the other client's click to " << to.toStdString() << " shown " << since.elapsed()
                  << " ms after its relay switched\n";
        EXPECT_LT(since.elapsed(), std::chrono::milliseconds(kLag).count() + 500);
        EXPECT_EQ(LastRelayA(onvif), to);
    }
    EXPECT_EQ(other->Stop(), 0);
    EXPECT_EQ(client.Stop(), 0);
}

// The live window's reads of the outputs join the camera set-up's: at a 4 s lag, after the I/O page has
// been open for 6 s, the output keys are back within the lag and a second and a half of its close, and
// a click then switches its relay within a second.
TEST(RemoteClientTest, TheOutputKeysComeBackSoonAfterTheSetUpClosesOnASlowLine) {
    OnvifCamera onvif;
    ClientOfARecorder remote;
    FaultyLine line(uint16_t(remote.port));
    remote.clientPort = line.Port();
    ASSERT_TRUE(remote.ShowOnvifCamera(onvif));
    DrivenProgram& client = *remote.client;
    ASSERT_TRUE(WaitFor([&] { return client.Ask("text LabelOutput1") == "OFF"; }, 15s));
    constexpr auto kLag = 4s;
    line.Lag(kLag);
    ASSERT_TRUE(remote.OpenCameraPage("OutputRadio2"));
    std::this_thread::sleep_for(6s);
    ASSERT_TRUE(client.Do("click SelSetupForm/BitBtnClose"));
    ASSERT_TRUE(WaitFor([&] { return !client.Ask("names").value_or("").contains("SelSetupForm:"); }, 20s));
    QElapsedTimer since;
    since.start();
    EXPECT_TRUE(WaitFor(
        [&] {
            const QString label = client.Ask("text LabelOutput1").value_or("");
            return client.Ask("names").value_or("").contains("BitBtnOutput1:") && !label.isEmpty();
        },
        20s));
    std::cout << "output keys back " << since.elapsed() << " ms after the close\n";
    EXPECT_LT(since.elapsed(), 5500);
    const qsizetype mark = onvif.heard.size();
    since.restart();
    ASSERT_TRUE(client.Do("click BitBtnOutput1"));
    EXPECT_TRUE(WaitFor([&] { return !onvif.heard.mid(mark).filter("relay relayA").isEmpty(); }, 5s));
    EXPECT_LT(since.elapsed(), 1000);
    EXPECT_TRUE(WaitFor([&] { return client.Ask("text LabelOutput1") == LastRelayA(onvif); }, 15s));
    remote.Keep("LiveForm", "client-output-keys-after-the-set-up-on-a-4s-lag");
    EXPECT_EQ(client.Stop(), 0);
}

// The record button asks the recorder whether it records before it switches: two clicks in the same
// instant start one recording, and the client's user log tells it once.
TEST(RemoteClientTest, TwoRecordClicksAtOnceStartOneRecordingAndWriteItOnce) {
    ClientOfARecorder remote;
    ASSERT_TRUE(remote.Start());
    DrivenProgram& client = *remote.client;
    ASSERT_TRUE(remote.OpenLogin());
    ASSERT_TRUE(remote.LogIn("admin", RecorderHome::kAdminPassword));
    const auto starts = [&] { return remote.home.Read("User.log").count("admin : Emergency recordStart"); };
    const auto switches = [&] {
        return remote.recorder.folder.Read("Server.log").count("Command: AckSetEmergencyRecord");
    };
    // The user log is switched on in the set-up.
    ASSERT_TRUE(client.Do("click BitBtnSetup"));
    ASSERT_TRUE(client.Do("click BitBtnSystem"));
    ASSERT_TRUE(client.Do("click CheckUserLog"));
    ASSERT_TRUE(client.Do("click BitBtnSave"));
    EXPECT_EQ(client.Ask("text QMessageBox"), "Saved successfully");
    ASSERT_TRUE(client.Do("key QMessageBox Return"));
    ASSERT_TRUE(client.Do("click SelSetupForm/BitBtnClose"));
    ASSERT_TRUE(WaitFor([&] { return !client.Ask("names").value_or("").contains("SelSetupForm:"); }));

    ASSERT_TRUE(client.Do("double BitBtnRec"));
    EXPECT_TRUE(WaitFor([&] { return starts() > 0 && switches() > 0; }))
        << remote.home.Read("User.log").toStdString();
    EXPECT_EQ(starts(), 1) << remote.home.Read("User.log").toStdString();
    EXPECT_EQ(switches(), 1);
    EXPECT_EQ(client.Stop(), 0);
}

// A recorder restarted behind the playback window, stopped or killed: once the window closes, 20 s after
// the recorder is back, both panes of the 2x2 live window show their pictures within 4 s.
TEST(RemoteClientTest, PicturesThatCameBackBehindPlaybackShowSoonAfterItCloses) {
    using Clock = std::chrono::steady_clock;
    const auto secondsOf = [](Clock::duration duration) {
        return std::chrono::duration<double>(duration).count();
    };
    RtspCameras cameras{{.cameras = 2}};
    ClientOfARecorder remote;
    ASSERT_TRUE(remote.Start({cameras.Url(0), cameras.Url(1)}));
    DrivenProgram& client = *remote.client;
    ASSERT_TRUE(remote.OpenLogin());
    ASSERT_TRUE(remote.LogIn("admin", RecorderHome::kAdminPassword));
    ASSERT_TRUE(client.Do("click BitBtnSplit4"));
    const std::optional<QRect> live = client.Place("LiveShape");
    ASSERT_TRUE(live);
    // Which of the two top panes show their camera's picture now.
    const auto showing = [&] {
        const QImage shown = remote.screen.Grab(*live);
        const int width = shown.width() / 2;
        const int height = shown.height() / 2;
        return std::array{ShowsTestPicture(shown.copy(0, 0, width, height)),
                          ShowsTestPicture(shown.copy(width, 0, width, height))};
    };
    const auto both = [](std::array<bool, 2> panes) { return panes[0] && panes[1]; };
    // From `from`, when each pane first shows its picture.
    const auto untilShown = [&](Clock::time_point from) {
        std::array<std::optional<Clock::duration>, 2> shownAfter;
        static_cast<void>(WaitFor(
            [&] {
                const auto panes = showing();
                const auto now = Clock::now();
                for (int pane = 0; pane < 2; ++pane) {
                    if (panes[pane] && !shownAfter[pane])
                        shownAfter[pane] = now - from;
                }
                return shownAfter[0] && shownAfter[1];
            },
            60s));
        return shownAfter;
    };
    ASSERT_TRUE(WaitFor([&] { return both(showing()); }, 60s));
    const auto linked = [&] {
        return client.Ask("text ConnectStatePanel/kelvo::TStaticText").value_or("") == "Receving data now";
    };
    ASSERT_TRUE(WaitFor(linked));

    for (const bool kills : {false, true}) {
        SCOPED_TRACE(kills ? "killed" : "stopped");
        ASSERT_TRUE(client.Do("click BitBtnPlay"));
        ASSERT_TRUE(client.Place("PlayBack"));
        if (kills) {
            remote.recorderProcess.kill();
            ASSERT_TRUE(remote.recorderProcess.waitForFinished());
        } else {
            ASSERT_EQ(RecorderHome::Stop(remote.recorderProcess), 0);
        }
        ASSERT_TRUE(WaitFor([&] { return !linked(); }));
        remote.recorder.Start(remote.recorderProcess);
        ASSERT_TRUE(WaitFor([&] { return RawSocket::Connect(uint16_t(remote.port)).IsOpen(); }));
        const auto listens = Clock::now();
        ASSERT_TRUE(WaitFor(linked));
        ASSERT_TRUE(WaitFor([&] { return Clock::now() >= listens + 20s; }));
        ASSERT_TRUE(client.Do("click PlayBack/BitBtnClose"));
        const auto shownAfter = untilShown(Clock::now());
        KeepPicture(remote.screen.Grab(*live),
                    kills ? "live-after-playback-killed" : "live-after-playback-stopped");
        std::cout << (kills ? "Killed" : "Stopped") << ": the panes showed their pictures";
        for (const auto& after : shownAfter) {
            ASSERT_TRUE(after);
            std::cout << ' ' << secondsOf(*after) << " s";
            EXPECT_LT(*after, 4s) << secondsOf(*after) << " s";
        }
        std::cout << " after playback closed\n";
    }
    EXPECT_EQ(client.Stop(), 0);
}

}  // namespace

}  // namespace kelvo::test
