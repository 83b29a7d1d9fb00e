#pragma once

#include "core/remote/site/RemoteLive.h"
#include "core/site/ViewerLink.h"

namespace kelvo::VORN_NET {

// A light viewer's line to a recorder, over the client's command layer.
class RemoteViewerLink : public ViewerLink {
    Q_OBJECT

public:
    RemoteViewerLink(LoginKind kind, QString programName);
    ~RemoteViewerLink() override;

    void SetFrameSink(FrameSink sink) override;
    Status Connect(const ViewerLogin& login) override;
    void Disconnect() override;
    int ConnectionState() const override;
    int ChannelCount() const override { return client_.control.ChannelCount(); }

    std::shared_ptr<const sys_camera_set> Camera(int channel) const override;
    std::shared_ptr<const system_configure> System() const override { return client_.system.System(); }
    LinkStatus ChannelLink(int channel) const override { return live_.State(channel).link; }
    bool IsRecording(int channel) const override { return live_.State(channel).recording; }
    bool HasMotion(int channel) const override { return live_.State(channel).motion; }
    bool HasAlarm(int channel) const override { return live_.State(channel).alarmMark; }
    void ClearAlarmMark(int channel) override { live_.ClearAlarmMark(channel); }
    void SetLiveInterval(int interval) override;
    void SetChannelUse(int channel, bool video, bool audio) override {
        live_.SetChannelUse(channel, video, audio);
    }
    void SetDisplayOverloaded(bool overloaded) override { live_.SetDisplayOverloaded(overloaded); }

private:
    const LoginKind kind_;
    const QString programName_;
    RecorderClient client_;
    CLogFileManager logs_;  // the light viewers keep no logs
    RemoteLive live_{client_, logs_};
    std::vector<LiveSource::Subscription> subscriptions_;
    bool connecting_ = false;  // between Connect and Disconnect
};

// A dotted address stays; a name becomes the first IPv4 address that it has. Nothing when it has none.
std::optional<uint32_t> LookUpAddress(const QString& host);

}  // namespace kelvo::VORN_NET
