#pragma once

#include "tests/core/local/TestRecorder.h"
#include "tests/support/FakeSoundDevices.h"
#include "tests/support/Windows.h"
#include "ui/live/TLiveForm.h"
#include "ui/live/desktop/LoginPrompts.h"
#include "ui/skin/Skin.h"

namespace kelvo::test {

// The dressed live window of a real recorder, showing four of its six channels. The last has no camera.
class LiveFixture : public testing::Test {
protected:
    static constexpr int kCameras = 5;

    LiveFixture() {
        qputenv("KELVO_GUEST_PASSWORD", TestRecorder::kAdminPassword);
        recorder.emplace();
        recorder->Store().EditSystem([](system_configure& system) { system.InitSplit = 1; });
        for (int channel = 0; channel < kCameras; ++channel)
            recorder->AddCamera(channel);
    }

    void Show() {
        recorder->Start();
        prompts.emplace(TheSite(), [this](QWidget*) {
            ++logins;
            return TheSite().Accounts().Login(loginAs, TestRecorder::kAdminPassword);
        });
        desk.emplace(TheSite(), pool, sound);
        live.emplace(*desk, false);
        skin.Dress(*live);
        live->show();
    }

    LocalSite& TheSite() { return *recorder->site; }
    PaneGrid& Grid() { return live->Grid(); }
    CViewer* Pane(int channel) { return &Grid().Pane(channel); }
    bool Shows(const char* control) { return Find(*live, control)->isVisible(); }

    // The channels that show, row by row.
    std::vector<int> Shown() {
        std::map<std::pair<int, int>, int> byPlace;
        for (int channel = 0; channel < Grid().ChannelCount(); ++channel) {
            if (Pane(channel)->isVisible())
                byPlace[{Pane(channel)->y(), Pane(channel)->x()}] = channel;
        }
        std::vector<int> channels;
        for (const auto& [place, channel] : byPlace)
            channels.push_back(channel);
        return channels;
    }

    QString loginAs = "admin";  // an unknown name is a cancelled login
    int logins = 0;
    Skin skin{QString(), {1024, 768}};
    FakeSoundDevices sound;
    ProcThread pool{2};
    std::optional<TestRecorder> recorder;
    std::optional<LoginPrompts> prompts;
    std::optional<LiveDesk> desk;
    std::optional<TLiveForm> live;
};

}  // namespace kelvo::test
