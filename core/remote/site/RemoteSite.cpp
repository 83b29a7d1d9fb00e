#include "core/remote/site/RemoteSite.h"

#include "core/foundation/Translator.h"

namespace kelvo {
namespace {

constexpr Features kClientFeatures{
    .serverList = true,
    .largePaneSplits = true,
    .liveOverNetwork = true,
    .smartSearch = true,
    .motionSearch = MotionSearchStyle::DetectorAreas,
    .imageEnhancement = true,
    .exportHoldsPlay = true,
    .detectorSetup = true,
    .siteSetup = true,
    .keepDaysSetup = true,
    .autoLogoutSetup = true,
    .maskSetup = true,
    .cameraHiding = true,
};

constexpr char kProgramName[] = "teleview";

}  // namespace

RemoteSite::RemoteSite(VORN_NET::RecorderClient& client, const QString& folder, std::function<float()> load)
    : client_(client), folder_(folder), maps_(client.control, folder), load_(std::move(load)) {
    for (const auto& [kind, name] : {std::pair{LogKind::System, "System"},
                                     {LogKind::Sensor, "Sensor"},
                                     {LogKind::Motion, "Motion"},
                                     {LogKind::User, "User"}})
        logs_.AddLogFile(kind, folder, name, kLogSizeLimit, false);
    connect(&client.control, &VORN_NET::CClientControl::ConnectionChanged, this, &Site::ConnectionChanged);
    connect(&client.control, &VORN_NET::CClientControl::ChannelCountChanged, this,
            &Site::ChannelCountChanged);
    connect(&client.users, &VORN_NET::UserClient::CurrentUserChanged, this, &Site::CurrentUserChanged);
    // The recorder has thrown the login off: the windows that need it close, then the user is told why.
    connect(&client.control, &VORN_NET::CClientControl::Dismissed, this,
            [this](const QString& reason, const QString& caption) {
                emit Dismissed();
                emit Warning(reason, caption);
            });
    connect(
        &client.keys, &VORN_NET::KeyClient::PtzRefused, this, [this](int channel, VORN_NET::PtzRefusal why) {
            if (why == VORN_NET::PtzRefusal::NotAllowed)
                emit Warning(UiText(Text::NotAllowedToControl), UiText(Text::Authority));
            else if (why == VORN_NET::PtzRefusal::NotCarriedOut)
                emit Warning(Translate("The PTZ command for channel %1 was not carried out: it reached the "
                                       "recorder too late, so the camera has not done it.")
                                 .arg(channel + 1));
            else if (why == VORN_NET::PtzRefusal::GivenUp)
                emit Warning(
                    Translate("The PTZ command for channel %1 was not carried out: the camera was busy "
                              "with an earlier command until it was too late, so it has not done it.")
                        .arg(channel + 1));
            else
                emit Warning(Translate("The PTZ command for channel %1 was not sent, as the recorder's "
                                       "answers are overdue.")
                                 .arg(channel + 1));
        });
    connect(&client.keys, &VORN_NET::KeyClient::DvrKeyRefused, this,
            [this](int channel, VORN_NET::PtzRefusal why) {
                emit Warning(
                    (why == VORN_NET::PtzRefusal::GivenUp
                         ? Translate(
                               "The DVR key for channel %1 was not carried out: the camera was busy with an "
                               "earlier command until it was too late, so it has not done it.")
                         : Translate(
                               "The DVR key for channel %1 was not carried out: it reached the recorder too "
                               "late, so the camera has not done it."))
                        .arg(channel + 1));
            });
    connect(&client.keys, &VORN_NET::KeyClient::PtzUnconfirmed, this, [this](int channel) {
        emit Warning(Translate("The PTZ command for channel %1 has not been confirmed: the recorder did not "
                               "answer in time, so the camera may have carried it out.")
                         .arg(channel + 1));
    });
    // The client's own logs follow the recorder's switches once a system save has gone through.
    client.settings.UseLogs(logs_);
    connect(&live_, &RemoteLive::PeopleCounted, this,
            [this](int channel, int in, int out) { people_.UpdatePeopleCount(channel, in, out); });
    peopleTimer_.callOnTimeout(this, [this] { people_.Step(); });
    peopleTimer_.start(1s);
    loadTimer_.callOnTimeout(this, &RemoteSite::WatchLoad);
    loadTimer_.start(kLoadInterval);
    WatchLoad();
}

RemoteSite::~RemoteSite() {
    client_.control.Disconnect();
}

const Features& RemoteSite::GetFeatures() const {
    return kClientFeatures;
}

// A refused login is told of by itself.
bool RemoteSite::IsLearningUser() const {
    return client_.control.Login()->recorder.port != 0 &&
           client_.control.ControlState() != VORN_NET::ClientState::Rejected &&
           client_.users.CurrentUser() == User_Group::LoggedOut() && client_.users.Table().empty();
}

Status RemoteSite::Connect(const VORN_NET::Endpoint& recorder, const QString& user, const QString& password) {
    return client_.control.Connect({.recorder = recorder,
                                    .user = user,
                                    .password = password,
                                    .programName = kProgramName,
                                    .mapFolder = folder_ + "/E_Map"});
}

void RemoteSite::Disconnect() {
    client_.control.Disconnect();
}

}  // namespace kelvo

namespace kelvo {

// While the processors are saturated the panes get key frames only, and so does the link.
void RemoteSite::WatchLoad() {
    const std::optional<Text> news = overload_.Measure(int(load_()));
    live_.SetDisplayOverloaded(overload_.IsOverloaded());
    if (news) {
        logs_.WriteLog(LogKind::System, UiText(*news));
        emit Message(UiText(*news));
    }
}

}  // namespace kelvo
