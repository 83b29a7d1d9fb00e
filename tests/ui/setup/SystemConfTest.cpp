#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>

#include "core/config/SplitTurns.h"
#include "tests/support/Sockets.h"
#include "tests/ui/setup/SetupBar.h"
#include "ui/setup/about/TProductINFO.h"
#include "ui/setup/mail/TEmailPropertyForm.h"
#include "ui/setup/system/SystemDraft.h"
#include "ui/setup/system/TSchedualRebootForm.h"
#include "ui/setup/system/Tile.h"

namespace kelvo::test {
namespace {

using testing::ElementsAre;

class SystemConfTest : public SetupBar {
protected:
    void Drag(const QString& from, const QString& to) {
        Tile* source = Find<Tile>(page, from);
        const Tile* target = Find<Tile>(page, to);
        QCoreApplication::processEvents();
        QTest::mousePress(source, Qt::LeftButton);
        QTest::mouseRelease(source, Qt::LeftButton, {},
                            source->mapFromGlobal(target->mapToGlobal(target->rect().center())));
    }
    SplitLayoutEntry InForce(SplitKind kind) { return *LayoutOfKind(Settings().System()->SplitList, kind); }
    void Restart() {
        Store().ReadScreenSplitSet({800, 600});
        ASSERT_TRUE(Store().Load());
    }

    TSystemConf& page = Open<TSystemConf>(SetupWindow::System);
};

TEST_F(SystemConfTest, PortsAreCheckedAndTheWebServerNeedsTheStreamingServer) {
    Click(page, "CheckWebServer");
    EXPECT_TRUE(Find<QCheckBox>(page, "CheckTeleView")->isChecked());

    const struct {
        const char *typed, *shown, *message;
    } cases[] = {{"8080", "8080", ""},
                 {"70000", "65535", ""},
                 {"abc", "2222", "Port is invalid."},
                 {"0", "2222", "Port is invalid."},
                 {"80", "2222", "Please Do Not Set The Same Port Number as Tele View!"}};
    auto* port = Find<QLineEdit>(page, "EditTeleViewPort");
    for (const auto& [typed, shown, message] : cases) {
        boxes.texts.clear();
        Type(port, typed);
        EXPECT_EQ(port->text(), shown);
        EXPECT_EQ(boxes.texts.join('|'), message);
    }

    const int free = FreePort();
    Type(port, QString::number(free), Qt::Key_End);
    EXPECT_EQ(Save(), "Saved successfully");
    EXPECT_TRUE(RawSocket::Connect(free).IsOpen());
    EXPECT_FALSE(page.IsModified());

    Click(page, "CheckTeleView");
    EXPECT_FALSE(Find<QCheckBox>(page, "CheckWebServer")->isChecked() || port->isEnabled());
}

// The rest of the save is stored, and the field shows the port that is in force again. The save is not
// called a success.
TEST_F(SystemConfTest, APortThatIsTakenIsAWarningAndTheFormerPortComesBack) {
    Click(page, "CheckWebServer");
    const int streamingPort = FreePort(), webPort = FreePort();
    Type(Find<QLineEdit>(page, "EditTeleViewPort"), QString::number(streamingPort), Qt::Key_End);
    Type(Find<QLineEdit>(page, "EditWebPort"), QString::number(webPort), Qt::Key_End);
    ASSERT_EQ(Save(), "Saved successfully");

    const RawListener taken;
    for (const auto& [field, former] :
         {std::pair("EditWebPort", webPort), {"EditTeleViewPort", streamingPort}}) {
        SCOPED_TRACE(field);
        boxes.texts.clear();
        boxes.captions.clear();
        Type(Find<QLineEdit>(page, field), QString::number(taken.Port()), Qt::Key_End);
        Click(page, "CheckMinLive");
        EXPECT_EQ(Save(),
                  QString("Port %1 has been used already, please set another port.").arg(taken.Port()));
        EXPECT_THAT(boxes.captions, ElementsAre("Warning"));
        EXPECT_EQ(Find<QLineEdit>(page, field)->text(), QString::number(former));
        EXPECT_FALSE(page.IsModified());
        EXPECT_EQ(Settings().System()->MinLive, Find<QCheckBox>(page, "CheckMinLive")->isChecked());
        EXPECT_TRUE(RawSocket::Connect(webPort).IsOpen() && RawSocket::Connect(streamingPort).IsOpen());
    }
    EXPECT_EQ(LogCount("System", "has been used already"), 2);
}

TEST_F(SystemConfTest, TurnsAreEditedWithinTheirLimitsAndSurviveARestart) {
    Click(page, "BtnSplit4");
    Screenshot(page, "SystemConf");
    auto* turns = Find<QListWidget>(page, "TurnList");
    turns->setCurrentRow(8);
    for (int count = 9; count > 2; --count)
        Click(page, "BtnDelTurn");
    EXPECT_EQ(InForce(SplitKind::Split4).Tour, (SplitTour{2, "0001020304050607"}));

    Find<QTabWidget>(page, "ChannelPageControl")->setCurrentIndex(1);
    Drag("Channel20", "Pane3");
    Drag("Pane1", "Pane2");
    EXPECT_EQ(InForce(SplitKind::Split4).Tour.TurnSet, "0001020305041907");

    Click(page, "BtnDelTurn");
    Click(page, "BtnDelTurn");
    for (int count = 1; count <= 40; ++count)
        Click(page, "BtnAddTurn");
    EXPECT_THAT(boxes.texts, ElementsAre("It should have at least one set!", "The MAX Turn Sets is 40 !"));
    Save();
    Restart();
    EXPECT_EQ(InForce(SplitKind::Split4).Tour.TurnNumber, 40);
}

TEST_F(SystemConfTest, ALayoutDraggedOntoASetServesItsButtonUntilTheEditIsDiscarded) {
    Drag("Offered4x4", "UsedSet5");
    EXPECT_FALSE(page.IsModified());
    Drag("Offered5x5", "UsedSet5");
    Drag("UsedSet2", "UsedSet4");
    EXPECT_EQ(InForce(SplitKind::Split36).Name(), "5x5");
    EXPECT_EQ(InForce(SplitKind::Split4).Name(), "4x4");
    EXPECT_EQ(Find<QComboBox>(page, "ComboView")->itemText(4), "5x5");
    EXPECT_TRUE(Find(page, "Offered6x6")->isEnabled());
    Screenshot(page, "SystemConfDragged");

    boxes.answer = QMessageBox::No;
    Click(bar, "BitBtnClose");
    EXPECT_EQ(InForce(SplitKind::Split36).Name(), "6x6");
}

TEST_F(SystemConfTest, ARemoteSaveReplacesTheEdits) {
    Click(page, "CheckMinLive");
    Drag("Offered5x5", "UsedSet5");
    Settings().ApplyRemoteSystem([](system_configure& system) { system.DateFormat = 3; }, {});
    EXPECT_TRUE(WaitFor([&] { return Find<QComboBox>(page, "ComboDateFormat")->currentIndex() == 3; }));
    EXPECT_FALSE(page.IsModified());
    EXPECT_EQ(InForce(SplitKind::Split36).Name(), "6x6");
    EXPECT_TRUE(Find(page, "Doing")->isVisible());
}

// The remote client's window takes the recorder's refresh over its edits, but for the start-up switch,
// the date format, the server rows and the layouts, which stay as it shows them and are saved only where
// they were edited.
TEST_F(SystemConfTest, TheClientsWindowKeepsWhatARefreshLeavesAlone) {
    page.SetReplacedNotice(Text::UpdateSystemSet, TSystemConf::Takeover::AsRefreshed);
    Click(page, "CheckMinLive");
    auto* formats = Find<QComboBox>(page, "ComboDateFormat");
    formats->setCurrentIndex(2);
    emit formats->activated(2);
    Drag("Offered5x5", "UsedSet5");
    Settings().ApplyRemoteSystem(
        [](system_configure& system) { system.LoginLive = true, system.DateFormat = 4; }, {});
    ASSERT_TRUE(WaitFor([&] { return Find<QCheckBox>(page, "CheckLoginLive")->isChecked(); }));
    EXPECT_FALSE(Find<QCheckBox>(page, "CheckMinLive")->isChecked());
    EXPECT_EQ(formats->currentIndex(), 2);
    EXPECT_EQ(InForce(SplitKind::Split36).Name(), "5x5");

    EXPECT_EQ(Save(), "Saved successfully");
    const auto stored = Settings().System();
    EXPECT_TRUE(stored->LoginLive && !stored->MinLive && stored->DateFormat == 2);
    EXPECT_EQ(InForce(SplitKind::Split36).Name(), "5x5");
}

TEST_F(SystemConfTest, TheTwoLiveWindowsKeepToDifferentMonitors) {
    Store().EditSystem([](system_configure& system) { system.MonitorCount = 2, system.MultipleLiveMon = 1; });
    page.Load([](const Status&) {});
    QTest::keyClick(Find(page, "CBMultiMons1"), Qt::Key_Down);
    Save();
    EXPECT_EQ(Settings().System()->LiveFormMon, 1);
    EXPECT_EQ(Settings().System()->MultipleLiveMon, 0);
}

TEST_F(SystemConfTest, ThePlayerIsExportedReadyToRun) {
    folder.Write("backupview", "program");
    const TempFolder stick;
    page.ExportPlayer(stick.Path());
    page.ExportPlayer(stick.Path("missing"));
    ASSERT_TRUE(WaitFor([&] { return boxes.texts.size() == 2; }));
    EXPECT_THAT(boxes.texts, testing::UnorderedElementsAre("Export successfully", "Export failed"));
    EXPECT_TRUE(stick.Read("backupview") == "program" && QFileInfo(stick.Path("backupview")).isExecutable());
}

TEST_F(SystemConfTest, TheLogViewerShowsEachLogOrThatItIsMissing) {
    ASSERT_TRUE(QFile::remove(folder.Path("Motion.log")));
    Click(page, "BtnLogFile");
    const auto text = [&](const char* name) { return Find<QPlainTextEdit>(page, name)->toPlainText(); };
    ASSERT_TRUE(WaitFor([&] {
        return text("UserLog").endsWith("Enter Setup\n-----------User Log End------------");
    })) << text("UserLog").toStdString();
    EXPECT_EQ(text("MotionLog"), "Motion Log File Not Exist!");
    Screenshot(*Find(page, "LogFileReader"), "LogFileReader");
}

TEST_F(SystemConfTest, TheAboutBoxLinksToWebAddressesOnly) {
    for (const QString address : {"file:///bin/sh", "<a href=\"x\">", "https://kelvo.example"}) {
        AboutTexts texts = skin.Source().About();
        texts.WebSite = address;
        TProductINFO about(texts);
        about.show();
        const auto* label = Find<QLabel>(about, "WebLabel");
        EXPECT_EQ(label->textFormat() == Qt::RichText, address.startsWith("https")) << address.toStdString();
        Screenshot(about, "About");
    }
}

// The windows that its buttons open belong to it: above the program's windows, not above every program's.
TEST_F(SystemConfTest, ItsWindowsStayAboveItAndNotAboveOtherPrograms) {
    TEmailPropertyForm mail(&page);
    TSchedualRebootForm reboot(&page);
    TProductINFO about(skin.Source().About(), &page);
    for (QDialog* window : std::initializer_list<QDialog*>{&mail, &reboot, &about}) {
        SCOPED_TRACE(window->objectName().toStdString());
        window->show();
        ASSERT_TRUE(window->windowHandle());
        EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_EQ(window->windowHandle()->transientParent(), page.window()->windowHandle());
        window->hide();
    }
}

TEST(SplitTurns, ADamagedTourGivesTheDefaultOne) {
    for (const SplitTour& tour :
         {SplitTour{0, "00010203"}, {2, "00010203"}, {1, "0001x203"}, {1, "00010208"}}) {
        EXPECT_THAT(TurnsOf({SplitKind::Split4, 4, 2, 2, tour}, 8),
                    ElementsAre(Turn{0, 1, 2, 3}, Turn{4, 5, 6, 7}));
    }
}

// What the window changed goes over what is stored by now; what it did not change stays as stored, even
// where it showed something else.
TEST(MergedEdits, TakeOnlyWhatTheWindowChanged) {
    using Edit = std::function<void(system_configure&)>;
    const contact_property mail{
        .To = "a@example", .Subject = "Event", .SendInterval = 30, .ListEnable = true};
    system_configure shown;
    shown.ContactList = {mail, mail};
    const struct {
        const char* name;
        Edit mine;
        Edit theirs;
        Edit expected;
    } cases[] = {
        {"nothing edited", {}, [](auto& s) { s.SiteName = "Z"; }, [](auto& s) { s.SiteName = "Z"; }},
        {"other fields", [](auto& s) { s.DateFormat = 2; }, [](auto& s) { s.SiteName = "Z"; },
         [](auto& s) { s.DateFormat = 2, s.SiteName = "Z"; }},
        {"the same field", [](auto& s) { s.SiteName = "Y"; }, [](auto& s) { s.SiteName = "Z"; },
         [](auto& s) { s.SiteName = "Y"; }},
        {"monitors", [](auto& s) { s.LiveFormMon = 1; }, [](auto& s) { s.EMapMon = 1, s.LiveFormMon = 2; },
         [](auto& s) { s.LiveFormMon = 1, s.EMapMon = 1; }},
        {"reboot days",
         [](auto& s) {
             s.Reboot[1] = {true, 3, 30};
         },
         [](auto& s) { s.Reboot[2].enabled = true, s.Reboot[1].minute = 5; },
         [](auto& s) {
             s.Reboot[1] = {true, 3, 30}, s.Reboot[2].enabled = true;
         }},
        {"a contact's fields", [](auto& s) { s.ContactList[0].Subject = "Mine"; },
         [](auto& s) { s.ContactList[0].To = "b@example", s.ContactList[1].ListEnable = false; },
         [](auto& s) {
             s.ContactList[0].Subject = "Mine", s.ContactList[0].To = "b@example";
             s.ContactList[1].ListEnable = false;
         }},
        {"a contact added here", [](auto& s) { s.ContactList.push_back({.To = "c@example"}); },
         [](auto& s) { s.ContactList[1].To = "b@example", s.Port = 587; },
         [&](auto& s) {
             s.ContactList[1].To = "b@example", s.ContactList.push_back({.To = "c@example"}), s.Port = 587;
         }},
        {"a contact removed there", [](auto& s) { s.ContactList[1].Subject = "Mine"; },
         [](auto& s) { s.ContactList.pop_back(); },
         [&](auto& s) { s.ContactList.pop_back(), s.ContactList[0].Subject = "Mine"; }},
        {"a contact removed here, one added there", [](auto& s) { s.ContactList.pop_back(); },
         [](auto& s) { s.ContactList.push_back({.To = "d@example"}); },
         [&](auto& s) {
             s.ContactList = {mail, {.To = "d@example"}};
         }},
        {"a contact changed here, one added there", [](auto& s) { s.ContactList[0].Subject = "Mine"; },
         [](auto& s) { s.ContactList.push_back({.To = "d@example"}); },
         [&](auto& s) {
             s.ContactList = {mail, mail, {.To = "d@example"}}, s.ContactList[0].Subject = "Mine";
         }},
        {"layouts", [](auto& s) { s.SplitList.push_back({}); }, [](auto& s) { s.InitSplit = 2; },
         [](auto& s) { s.SplitList.push_back({}), s.InitSplit = 2; }},
    };
    for (const auto& [name, mine, theirs, expected] : cases) {
        system_configure edited = shown, stored = shown, wanted = shown;
        if (mine)
            mine(edited);
        theirs(stored);
        expected(wanted);
        // A list edited at its end keeps its contacts' places.
        std::vector<int> origins(edited.ContactList.size(), kAddedContact);
        for (size_t i = 0; i < std::min(origins.size(), shown.ContactList.size()); ++i)
            origins[i] = int(i);
        EXPECT_TRUE(MergedEdits(shown, {edited, origins}, stored).values == wanted) << name;
    }
}

// Contacts are known by what the window showed of them, not by their place: two operators who changed
// one contact while the list changed around it keep one contact with both changes.
TEST(MergedEdits, TakeEachContactWhereverItIsStoredNow) {
    // The contacts as a window edits them, each knowing the place it was shown at.
    struct Window {
        std::vector<contact_property> list;
        std::vector<int> origins;

        void Remove(size_t i) {
            list.erase(list.begin() + i);
            origins.erase(origins.begin() + i);
        }
        void Add(const contact_property& contact) {
            list.push_back(contact);
            origins.push_back(kAddedContact);
        }
    };
    using Mine = std::function<void(Window&)>;
    using Theirs = std::function<void(std::vector<contact_property>&)>;
    const contact_property a{.From = "rec@example", .To = "a@example", .Subject = "Alarm"};
    const contact_property b{
        .From = "rec@example", .To = "b@example", .Subject = "Motion", .SendInterval = 60};
    const contact_property c{.From = "gate@example", .To = "c@example", .Subject = "Door", .AttachImg = true};
    const contact_property d{.From = "rec@example", .To = "d@example", .Subject = "Motion"};
    const contact_property e{.To = "e@example"};
    const auto with = [](contact_property contact, const std::function<void(contact_property&)>& change) {
        change(contact);
        return contact;
    };
    const auto newTo = [](const char* to) { return [=](contact_property& c) { c.To = to; }; };
    const auto mySubject = [](contact_property& c) { c.Subject = "Mine"; };
    const struct {
        const char* name;
        std::vector<contact_property> shown;
        Mine mine;
        Theirs theirs;
        std::vector<contact_property> expected;
    } cases[] = {
        {"one removed and one added there, the removed one's address changed here",
         {a, b},
         [&](auto& w) { w.list[1].To = "b2@example"; },
         [&](auto& l) {
             l = {a, c};
         },
         {a, c, with(b, newTo("b2@example"))}},
        {"one removed and one added there, nothing changed here",
         {a, b},
         [](auto& w) { w.Add({.To = "d@example"}); },
         [&](auto& l) {
             l = {a, c};
         },
         {a, c, {.To = "d@example"}}},
        {"an address changed and one added there, a subject here",
         {a, b},
         [&](auto& w) { mySubject(w.list[1]); },
         [&](auto& l) {
             l = {a, with(b, newTo("b3@example")), c};
         },
         {a, with(with(b, newTo("b3@example")), mySubject), c}},
        {"the first removed there, the second changed on both sides",
         {a, b},
         [&](auto& w) { w.list[1].From = "me@example"; },
         [&](auto& l) { l = {with(b, [](auto& c) { c.Content = "Look"; })}; },
         {with(b, [](auto& c) { c.Content = "Look", c.From = "me@example"; })}},
        {"one address changed on both sides, one contact added on each",
         {a, b},
         [&](auto& w) { w.list[1].To = "b4@example", w.Add({.To = "d@example"}); },
         [&](auto& l) { l[1].To = "b3@example", l.push_back(c); },
         {a, with(b, newTo("b4@example")), c, {.To = "d@example"}}},
        {"removed here, changed there",
         {a, b},
         [](auto& w) { w.Remove(1); },
         [&](auto& l) { mySubject(l[1]), l.push_back(c); },
         {a, c}},
        {"the second removed and one added here, the third's address there",
         {a, b, c, d},
         [&](auto& w) { w.Remove(1), w.Add(e); },
         [&](auto& l) { l[2].To = "c2@example"; },
         {a, with(c, newTo("c2@example")), d, e}},
        {"the same, saved the other way round",
         {a, b, c, d},
         [&](auto& w) { w.list[2].To = "c2@example"; },
         [&](auto& l) {
             l = {a, c, d, e};
         },
         {a, with(c, newTo("c2@example")), d, e}},
        {"the one removed here changed there, and the next one changed here",
         {a, b, c},
         [&](auto& w) { w.Remove(1), mySubject(w.list[1]); },
         [&](auto& l) { l[1].SendInterval = 5; },
         {a, with(c, mySubject)}},
        {"one added alike on both sides",
         {a},
         [&](auto& w) { w.Add(e); },
         [&](auto& l) { l.push_back(e); },
         {a, e}},
        {"one added alike on both sides, where the list had it once already",
         {a, e},
         [&](auto& w) { w.Add(e); },
         [&](auto& l) { l.push_back(e); },
         {a, e, e}},
    };
    for (const auto& [name, shownContacts, mine, theirs, expected] : cases) {
        system_configure shown;
        shown.ContactList = shownContacts;
        Window window{shownContacts, {}};
        for (int i = 0; i < int(shownContacts.size()); ++i)
            window.origins.push_back(i);
        mine(window);
        system_configure edited = shown, stored = shown;
        edited.ContactList = window.list;
        theirs(stored.ContactList);
        const SystemEdits merged = MergedEdits(shown, {edited, window.origins}, stored);
        EXPECT_TRUE(merged.values.ContactList == expected) << name;
        // A window that shows the merge over the stored list then has no edit left where there is none.
        EXPECT_TRUE(MergedEdits(stored, merged, stored).values == merged.values) << name;
    }
}

}  // namespace
}  // namespace kelvo::test
