#include "ui/lightview/TLiveForm.h"

#include <QSlider>

#include "core/remote/light/RemoteViewerLink.h"
#include "tests/core/commands/RemoteRecorder.h"
#include "tests/support/Windows.h"

namespace kelvo::test {
namespace {

using lightview::TLiveForm;

const lightview::Traits kTraits{
    .channels = TestRecorder::kChannels,
    .hasLoginFields = true,
    .layoutOnConnect = SplitKind::Split4,
    .layouts = {{SplitKind::Split1, 1}, {SplitKind::Split4, 4}, {SplitKind::Split9, 9}},
};

ViewerTexts English() {
    ViewerTexts texts;
    texts.Load(std::nullopt);
    return texts;
}

// The browser viewer's window on a recorder with two cameras, and a third that refuses the recorder.
class LiveFormTest : public testing::Test {
protected:
    LiveFormTest() {
        recorder.AddCamera(0);
        recorder.AddCamera(1);
        recorder.Store().EditCamera(2, [](sys_camera_set& camera) {
            camera.EnableCam = true;
            camera.IP = "sim:size=320x240&login=someone:else";
        });
        for (const auto& [channel, size] : {std::pair(3, "1280x1024"), std::pair(4, "640x480")}) {
            recorder.Store().EditCamera(channel, [size](sys_camera_set& camera) {
                camera.EnableCam = camera.OriginalSize = true;
                camera.IP = QString("sim:size=") + size;
            });
        }
        // Start() would wait for the third camera too.
        recorder.site->StartServices();
        recorder.site->ConnectCameras();
        EXPECT_TRUE(WaitFor([&] { return recorder.Live().State(1).message.isEmpty(); }));
        form.show();
    }

    Status Connect(const QString& password,
                   std::bitset<kMaxChannels> access = std::bitset<kMaxChannels>().set()) {
        return form.Connect({.host = "127.0.0.1",
                             .port = recorder.port,
                             .account = "admin",
                             .password = password,
                             .access = access});
    }

    bool ShowsPicture(int channel) { return !form.Grid().Pane(channel).PictureRect().isEmpty(); }
    QString Message(int channel) { return form.Grid().Pane(channel).State().texts.message; }

    RemoteRecorder recorder;
    ProcThread pool{2};
    ViewerTexts texts = English();
    VORN_NET::RemoteViewerLink link{VORN_NET::LoginKind::BrowserViewer, "QuickviewX"};
    TLiveForm form{kTraits, link, texts, pool, nullptr, LoadViewerSkinSource({})};
};

TEST_F(LiveFormTest, ShowsTheCamerasOnceLoggedInAndTellsWhatKeepsTheOthersDark) {
    EXPECT_EQ(Message(0), "No IPCam");
    ASSERT_TRUE(Connect(TestRecorder::kAdminPassword));
    ASSERT_TRUE(WaitFor([&] { return ShowsPicture(0) && ShowsPicture(1); }));
    EXPECT_TRUE(WaitFor([&] { return form.StateText() == "Receving data now"; }));
    EXPECT_EQ(form.Grid().Pages().Kind(), SplitKind::Split4);
    EXPECT_TRUE(WaitFor([&] { return Message(2) == "Authorize Failed"; }));
    EXPECT_EQ(Message(5), "No IPCam");
    EXPECT_EQ(Message(0), "");

    // An alarm's lamp stays on until the pane is clicked.
    const uint8_t on = 1;
    recorder.Send(0, FrameFactor::CreateFrame(FrameType::Alarm, SystemClock().Now(), Bytes(&on, 1)));
    ASSERT_TRUE(WaitFor([&] { return form.Grid().Pane(0).State().lamps.alarm; }));
    Click(&form.Grid().Pane(0));
    EXPECT_TRUE(WaitFor([&] { return !form.Grid().Pane(0).State().lamps.alarm; }));
}

TEST_F(LiveFormTest, ALoginThatTheRecorderEndsIsLoggedOffAndToldWhy) {
    ASSERT_TRUE(Connect(TestRecorder::kAdminPassword));
    ASSERT_TRUE(WaitFor([&] { return ShowsPicture(0); }));
    BoxAnswerer boxes;
    emit link.Dismissed("Server Delete User, Connect Delete.", "warning");
    ASSERT_TRUE(WaitFor([&] { return !boxes.texts.isEmpty(); }));
    EXPECT_EQ(boxes.captions, QStringList{"warning"});
    EXPECT_EQ(boxes.texts, QStringList{"Server Delete User, Connect Delete."});
    EXPECT_EQ(link.ConnectionState(), ViewerLink::ServerClosed);
    EXPECT_EQ(Message(0), "No IPCam");
}

TEST_F(LiveFormTest, AWrongPasswordShowsNothing) {
    ASSERT_TRUE(Connect("wrong"));
    EXPECT_TRUE(WaitFor([&] { return form.StateText() == "Server rejects"; }));
    EXPECT_FALSE(ShowsPicture(0));
    EXPECT_EQ(Message(0), "Disconnect");
    // Too long for the recorder to take.
    EXPECT_FALSE(Connect(QString(51, 'x')));
}

TEST_F(LiveFormTest, APrivateChannelGetsNoStream) {
    std::bitset<kMaxChannels> access;
    access[1] = true;
    ASSERT_TRUE(Connect(TestRecorder::kAdminPassword, access));
    EXPECT_EQ(Message(0), "Private Channel");
    ASSERT_TRUE(WaitFor([&] { return ShowsPicture(1); }));
    EXPECT_FALSE(ShowsPicture(0));
    EXPECT_EQ(Message(0), "Private Channel");
    EXPECT_FALSE(form.Grid().Enlarge(0));
}

TEST_F(LiveFormTest, TheZoomIsKeptForEachChannel) {
    ASSERT_TRUE(Connect(TestRecorder::kAdminPassword));
    ASSERT_TRUE(WaitFor([&] { return ShowsPicture(0) && ShowsPicture(1); }));
    auto* slider = Find<QSlider>(form, "TrackZoom");
    form.Grid().Select(0);
    ASSERT_TRUE(form.Zoom().isVisible());
    slider->setValue(90);
    EXPECT_EQ(form.Zoom().Region().rect.size(), QSize(15, 10));
    form.Grid().Select(1);
    EXPECT_EQ(slider->value(), 0);
    form.Grid().Select(0);
    EXPECT_EQ(slider->value(), 90);
    EXPECT_EQ(form.Zoom().Region().rect.size(), QSize(15, 10));

    // At actual size, a picture larger than the screen shows the part that the frame marks, and one
    // that fits has nothing to zoom.
    form.Grid().Show(SplitKind::Split9, 0);
    ASSERT_TRUE(WaitFor([&] { return ShowsPicture(3) && ShowsPicture(4); }));
    form.Grid().Select(3);
    EXPECT_TRUE(WaitFor([&] { return form.Zoom().isVisible(); }));
    EXPECT_LT(form.Zoom().Region().rect.width(), 150);
    EXPECT_TRUE(slider->isHidden());
    form.Grid().Select(4);
    EXPECT_FALSE(form.Zoom().isVisible());
    form.Grid().Select(0);
    EXPECT_FALSE(slider->isHidden());

    form.SetFullScreen(true);
    EXPECT_FALSE(form.Zoom().isVisible());
    EXPECT_EQ(form.Grid().geometry(), form.rect());
}

}  // namespace
}  // namespace kelvo::test
