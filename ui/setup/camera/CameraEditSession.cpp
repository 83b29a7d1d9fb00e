#include "ui/setup/camera/CameraEditSession.h"

#include "core/config/CameraFields.h"
#include "core/site/SettingsChecks.h"
#include "ui/widgets/SetupPage.h"

namespace kelvo {
namespace {

// The groups of values that the camera itself keeps.
void ForEachCameraGroup(const auto& visit) {
    visit([](auto& all) { return fields::Video(all.camera); });
    visit([](auto& all) { return fields::PtzHead(all.camera); });
    visit([](auto& all) { return fields::OutputTiming(all.camera); });
    visit([](auto& all) { return std::tie(all.camera.OutputState); });
    visit([](auto& all) { return std::tie(all.camera.AlarmPointPreset); });
    visit([](auto& all) { return std::tie(all.motionAreas); });
    visit([](auto& all) { return std::tie(all.presetNames); });
}

// `stored`, with each value in which `edited` differs from `base`: an hour of the week, a period, a mask,
// a motion area's switch, rectangle or sensitivity, a preset's name, each on its own.
ChannelSettings Merged(const ChannelSettings& base, const ChannelSettings& edited, ChannelSettings stored) {
    TakeEdits(base, edited, stored);
    return stored;
}

}  // namespace

CameraEditSession::CameraEditSession(Site& site) : site_(site), settings_(site.Settings()) {
    TakeCopies();
    connect(&settings_, &SettingsService::ChannelReplaced, this, &CameraEditSession::Replace);
    // What the recorder has told since, such as how it holds the outputs, shows where it is not edited.
    connect(&settings_, &SettingsService::CameraChanged, this, [this](int channel) {
        if (!isOpen_ || channel != channel_ || channel >= ChannelCount())
            return;
        const ChannelSettings before = copies_[channel].edited;
        Rebase(channel);
        if (copies_[channel].edited != before)
            emit Changed();
    });
    connect(&site, &Site::ChannelCountChanged, this, [this] {
        if (!isOpen_)
            return;
        Close();
        Open({});
    });
}

void CameraEditSession::TakeCopies() {
    channel_ = 0;
    copies_.clear();
    for (int channel = 0; channel < site_.ChannelCount(); ++channel)
        copies_.emplace_back(settings_.StoredChannel(channel));
}

void CameraEditSession::Open(Done done) {
    settings_.RefreshChannelSwitches();
    isOpen_ = true;
    TakeCopies();
    Select(0, std::move(done));
}

bool CameraEditSession::IsModified() const {
    return std::ranges::any_of(copies_, [](const WorkingCopy& copy) { return copy.edited != copy.base; });
}

void CameraEditSession::Save(Done done) {
    std::map<int, SettingsService::ChannelEdit> edits;
    std::map<int, ChannelSettings> sent;
    for (int channel = 0; channel < ChannelCount(); ++channel) {
        const WorkingCopy& copy = copies_[channel];
        // A mode that the user sees is one that the user saves, even where the recorder has been told
        // another since the page last read it.
        const bool showsOutputs = channel == channel_ && AreOutputsShown();
        if (copy.edited == copy.base && !showsOutputs)
            continue;
        edits[channel] = [copy, showsOutputs](ChannelSettings& stored) {
            stored = Merged(copy.base, copy.edited, stored);
            if (showsOutputs)
                fields::OutputTiming(stored.camera) = fields::OutputTiming(copy.edited.camera);
        };
        sent[channel] = copy.edited;
    }
    settings_.SaveChannels(std::move(edits), WhileAlive(this, [=, this](const Status& saved) {
                               if (saved && isOpen_)
                                   FinishSave(sent);
                               done(saved);
                           }));
}

bool CameraEditSession::AreOutputsShown() const {
    return areOutputsShown_ && isChannelLoaded_ && isCameraRead_ && capabilities_.outputCount > 0;
}

// A link may have been tried and its address typed back, and editing may have gone on during the save.
void CameraEditSession::FinishSave(const std::map<int, ChannelSettings>& saved) {
    settings_.RevertChannels();
    for (int channel = 0; channel < ChannelCount(); ++channel) {
        WorkingCopy& copy = copies_[channel];
        if (saved.contains(channel))
            copy.base = saved.at(channel);
        Rebase(channel);
        copy.linked = copy.base.camera;
        Preview(channel);
    }
    ShowChannel(channel_);
}

void CameraEditSession::Close() {
    isOpen_ = false;
    query_.reset();
    settings_.RevertChannels();
    settings_.RefreshChannelSwitches();
}

void CameraEditSession::Replace(int channel) {
    if (!isOpen_ || channel >= ChannelCount())
        return;
    copies_[channel] = WorkingCopy(settings_.StoredChannel(channel));
    if (channel != channel_)
        return emit Changed();
    ShowChannel(channel);
    emit ReplacedByRemote();
}

void CameraEditSession::Select(int channel, Done done) {
    isChannelLoaded_ = false;
    ShowChannel(channel);
    const auto takeOver = [=, this](const Status& loaded) {
        if (loaded && channel == channel_)
            isChannelLoaded_ = true;
        if (loaded && channel < ChannelCount()) {
            Rebase(channel);
            emit Changed();
        }
        if (done)
            done(loaded);
    };
    settings_.LoadChannel(channel, WhileAlive(this, takeOver));
}

void CameraEditSession::ShowChannel(int channel) {
    channel_ = channel;
    Rebase(channel);
    ReadCamera();
    emit Reloaded();
    emit Changed();
}

void CameraEditSession::ReadCamera() {
    isCameraRead_ = false;
    capabilities_ = {};
    query_.reset();
    if (IsAttached())
        return;
    query_ = settings_.QueryCamera(channel_, [this](const CameraCapabilities& capabilities) {
        isCameraRead_ = true;
        capabilities_ = capabilities;
        Edit([](ChannelSettings&) {});
    });
}

// Takes over what has been stored or read meanwhile, but for what has been edited.
void CameraEditSession::Rebase(int channel) {
    WorkingCopy& copy = copies_.at(channel);
    const ChannelSettings stored = settings_.StoredChannel(channel);
    copy.edited = Merged(copy.base, copy.edited, stored);
    copy.base = stored;
}

void CameraEditSession::Preview(int channel) {
    settings_.PreviewChannel(channel, ValuesOf(channel));
}

void CameraEditSession::Apply(int channel, const Change& change) {
    Rebase(channel);
    change(copies_.at(channel).edited);
    Preview(channel);
}

void CameraEditSession::Edit(const Change& change) {
    Apply(channel_, change);
    emit Changed();
}

void CameraEditSession::EditEveryChannel(const Change& change) {
    for (int channel = 0; channel < ChannelCount(); ++channel)
        Apply(channel, change);
    emit Changed();
}

std::vector<int> CameraEditSession::PossibleSources() const {
    const auto leadsBack = [this](int source) {
        for (int hop = 0; hop < ChannelCount() && source != channel_; ++hop) {
            const sys_camera_set& camera = ValuesOf(source).camera;
            if (camera.CameraType != CameraKind::Attached || camera.AttachedCh < 0 ||
                camera.AttachedCh >= ChannelCount())
                return false;
            source = camera.AttachedCh;
        }
        return true;
    };
    std::vector<int> sources;
    for (int channel = 0; channel < ChannelCount(); ++channel) {
        if (!leadsBack(channel))
            sources.push_back(channel);
    }
    return sources;
}

void CameraEditSession::SetKind(CameraKind kind) {
    sys_camera_set& camera = copies_.at(channel_).edited.camera;
    if (std::exchange(camera.CameraType, kind) == kind)
        return;
    const std::vector<int> sources = PossibleSources();
    if (IsAttached() && !sources.empty() && std::ranges::count(sources, camera.AttachedCh) == 0)
        camera.AttachedCh = sources.front();
    OpenLink();
}

Status CameraEditSession::Reconnect() {
    const WorkingCopy& copy = copies_.at(channel_);
    if (copy.edited.camera.IP.isEmpty())
        return Status::Failure(UiText(Text::TheIpFieldIsEmpty));
    Status sound = CheckChannel(channel_, copy.base.camera, copy.edited.camera);
    if (sound)
        OpenLink();
    return sound;
}

void CameraEditSession::ReadLinkedCamera() {
    ReadCamera();
    emit Changed();
}

// What was chosen for one camera means nothing to another.
void CameraEditSession::OpenLink() {
    WorkingCopy& copy = copies_.at(channel_);
    if (!fields::SameDevice(copy.linked, copy.edited.camera))
        ForEachCameraGroup([&](auto fieldsOf) { fieldsOf(copy.edited) = fieldsOf(copy.base); });
    copy.linked = copy.edited.camera;
    settings_.Reconnect(channel_, copy.edited);
    ReadCamera();
    emit Changed();
}

}  // namespace kelvo
