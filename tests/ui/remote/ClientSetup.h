#pragma once

#include <QLineEdit>
#include <QTest>

#include "core/remote/maps/RemoteMaps.h"
#include "tests/core/commands/RemoteRecorder.h"
#include "tests/support/FakeSoundDevices.h"
#include "tests/support/Windows.h"
#include "ui/live/panes/LivePanes.h"
#include "ui/setup/TSelSetupForm.h"
#include "ui/skin/Skin.h"

namespace kelvo::test {

// What the remote client offers in its set-up.
constexpr Features kClientFeatures{.siteSetup = true,
                                   .keepDaysSetup = true,
                                   .autoLogoutSetup = true,
                                   .maskSetup = true,
                                   .cameraHiding = true};

// The client's view of a running recorder: settings and users come over the wire, while the panes show
// the recorder's own frames.
class ClientSite : public Site {
public:
    ClientSite(TestRecorder& recorder, RecorderClient& client) : recorder_(recorder), client_(client) {
        connect(&client.control, &CClientControl::ChannelCountChanged, this, &Site::ChannelCountChanged);
        connect(&client.control, &CClientControl::ConnectionChanged, this, &Site::ConnectionChanged);
        connect(&client.users, &UserClient::CurrentUserChanged, this, &Site::CurrentUserChanged);
    }

    int ChannelCount() const override { return client_.control.ChannelCount(); }
    bool IsConnected() const override { return client_.control.IsConnected(); }
    const Features& GetFeatures() const override { return kClientFeatures; }
    LiveSource& Live() override { return recorder_.Live(); }
    SettingsService& Settings() override { return client_.settings; }
    RecordingSource& Recordings() override { return recorder_.site->Recordings(); }
    CLogFileManager& Logs() override { return recorder_.site->Logs(); }
    User_Group CurrentUser() const override { return client_.users.CurrentUser(); }
    void Logout() override {}

private:
    TestRecorder& recorder_;
    RecorderClient& client_;
};

// A client logged in to a running recorder as "admin", with the set-up bar dressed and shown.
class ClientSetup : public testing::Test {
protected:
    // `prepare` may change the recorder before it starts.
    explicit ClientSetup(const std::function<void(TestRecorder&)>& prepare = {},
                         const QString& user = "admin") {
        recorder.AddCamera(0);
        if (prepare)
            prepare(recorder);
        recorder.Start();
        EXPECT_TRUE(Settings().UseLayoutFile(recorder.clientFolder.Path(), {1024, 768}));
        recorder.Connect(client, user);
        skin.ApplySkinToAllForms();
    }

    // Returns when the page has loaded and is the active window.
    template <class Page = SetupPage>
    Page& Open(SetupWindow window) {
        bar.show();
        bar.Open(window);
        SetupPage* page = nullptr;
        EXPECT_TRUE(WaitFor([&] {
            page = bar.Page(window);
            // Other tests' windows on the same screen may take the focus away.
            if (page && page->isEnabled() && !page->isActiveWindow())
                page->activateWindow();
            return page && page->isEnabled() && page->isActiveWindow();
        }));
        return static_cast<Page&>(*page);
    }

    // The text of the box that ends the save.
    QString Save() {
        const qsizetype before = boxes.texts.size();
        Click(bar, "BitBtnSave");
        EXPECT_TRUE(WaitFor([&] { return boxes.texts.size() > before; }));
        return boxes.texts.value(before);
    }
    void CloseWithoutSaving() {
        boxes.answer = QMessageBox::No;
        Click(bar, "BitBtnClose");
    }

    SettingsStore& Recorded() { return recorder.Store(); }
    RemoteSettings& Settings() { return client.settings; }

    RemoteRecorder recorder;
    RecorderClient client;
    ClientSite site{recorder, client};
    RemoteMaps maps{client.control, recorder.clientFolder.Path()};  // outlives the bar's map designer
    Skin skin{recorder.clientFolder.Path(), {1024, 768}};
    BoxAnswerer boxes;
    TSelSetupForm bar{site};
};

}  // namespace kelvo::test
