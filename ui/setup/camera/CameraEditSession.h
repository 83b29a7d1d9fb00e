#pragma once

#include <QObject>
#include <functional>
#include <optional>
#include <vector>

#include "core/site/Site.h"

namespace kelvo {

// Working copies of all channels' settings, of which one is selected. Edits show at once in the panes
// and in the camera, and pile up until they are saved or reverted. It has no window.
class CameraEditSession : public QObject {
    Q_OBJECT

public:
    using Done = SettingsService::Done;
    using Change = std::function<void(ChannelSettings&)>;
    // A member pointer will do.
    template <class Value>
    using Field = std::function<Value&(sys_camera_set&)>;

    explicit CameraEditSession(Site& site);

    // Takes the working copies and selects the first channel.
    void Open(Done done);
    bool IsModified() const;
    // After a failure the edits are still there. While the selected channel's outputs are shown, its save
    // carries their mode and interval as shown, edited or not, for the recorder to judge against what it
    // holds; what was not edited otherwise goes as stored at the moment of the save.
    void Save(Done done);
    // Whether the page that shows the selected channel's outputs is shown.
    void ShowOutputs(bool shown) { areOutputsShown_ = shown; }
    // The outputs that the user sees as they are at the recorder: read, and offered by the camera.
    bool AreOutputsShown() const;
    // Panes, cameras and links are as stored again.
    void Close();

    Site& GetSite() const { return site_; }
    int ChannelCount() const { return int(copies_.size()); }
    const ChannelSettings& ValuesOf(int channel) const { return copies_.at(channel).edited; }

    // All that follows is about the selected channel.
    void Select(int channel, Done done = {});
    int Channel() const { return channel_; }
    const ChannelSettings& Values() const { return ValuesOf(channel_); }
    // What the edits of the selected channel started from.
    const ChannelSettings& Base() const { return copies_.at(channel_).base; }
    CCamera& Camera() const { return site_.Live().Camera(channel_); }
    bool IsAttached() const { return Values().camera.CameraType == CameraKind::Attached; }
    // Until the camera has answered, what it keeps itself is unknown and it offers nothing.
    bool IsCameraRead() const { return isCameraRead_; }
    const CameraCapabilities& Capabilities() const { return capabilities_; }

    void Edit(const Change& change);
    // For "Apply to All".
    void EditEveryChannel(const Change& change);
    template <class Value>
    Value Get(const Field<Value>& field) {
        return field(copies_.at(channel_).edited.camera);
    }
    template <class Value>
    void Set(const Field<Value>& field, const std::type_identity_t<Value>& value) {
        Edit([&](ChannelSettings& values) { field(values.camera) = value; });
    }

    // The channels that it could be attached to without making a circle.
    std::vector<int> PossibleSources() const;
    void SetKind(CameraKind kind);
    // Opens a link with the edited address and login, and does not wait for it.
    Status Reconnect();
    // Once the attempt has ended: what the camera of the link keeps and offers is asked for anew.
    void ReadLinkedCamera();

signals:
    void Changed();
    // Comes before the Changed when the values are another channel's, or have been taken anew.
    void Reloaded();
    // Somebody else has saved the selected channel, and its edits are gone.
    void ReplacedByRemote();

private:
    struct WorkingCopy {
        explicit WorkingCopy(const ChannelSettings& stored)
            : base(stored), edited(stored), linked(stored.camera) {}

        ChannelSettings base;  // what the edits started from
        ChannelSettings edited;
        sys_camera_set linked;  // what the present link was opened with
    };

    void TakeCopies();
    void Rebase(int channel);
    void Apply(int channel, const Change& change);
    void Preview(int channel);
    void ShowChannel(int channel);
    void ReadCamera();
    void OpenLink();
    void FinishSave(const std::map<int, ChannelSettings>& saved);
    void Replace(int channel);

    Site& site_;
    SettingsService& settings_;
    std::vector<WorkingCopy> copies_;
    bool isOpen_ = false;
    bool areOutputsShown_ = false;
    bool isChannelLoaded_ = false;  // the selected channel, as the recorder holds it
    int channel_ = 0;
    bool isCameraRead_ = false;
    CameraCapabilities capabilities_;
    SettingsService::Query query_;
};

}  // namespace kelvo
