#include "core/local/LocalSite.h"

#include "core/foundation/MapFileNames.h"
#include "core/local/commands/Families.h"
#include "core/local/settings/RefreshNotices.h"
#include "core/local/web/WebServerSet.h"

namespace kelvo {
namespace {

// From the start of the stop: the cameras have closed long before, and what follows is quick.
constexpr auto kMailStopLimit = 2s;

constexpr Features kRecorderFeatures{
    .talkBack = true,
    .customPtzCommands = true,
    .secondLiveWindow = true,
    .cardPlayer = true,
    .playbackChannels = 4,
    .asyncPlay = true,
    .eventListWhileSync = true,
    .detectionEventList = true,
    .cameraDetections = true,
    .serverSetup = true,
    .storageSetup = true,
    .fifthSplitButton = true,
    .logViewer = true,
    .programExports = true,
    .presetRemoval = true,
    .outputContactSetup = true,
};

QString UserLine(const User_Group& user, Text action) {
    return user.User + '@' + user.Group + ' ' + UiText(action);
}

}  // namespace

LocalSite::LocalSite(LocalSiteOptions options)
    : options_(std::move(options)),
      logs_(*options_.clock),
      store_(options_.folder, options_.channelCount, options_.monitorCount, logs_, *options_.clock),
      settings_(store_, options_.folder, logs_),
      server_(store_, options_.folder + '/' + kMapFolder, logs_),
      accounts_(store_, server_),
      library_(options_.folder, *options_.clock),
      maps_(options_.folder, logs_),
      jobs_("Services", [this](const QString& line) { logs_.WriteLog(LogKind::System, line); }) {
    connect(&logs_, &CLogFileManager::WriteFailed, this,
            [this](const QString& message) { emit Notice(Text::Exception, message); });
    connect(&accounts_, &UserAccounts::CurrentUserChanged, this, &LocalSite::OnCurrentUserChanged);
}

LocalSite::~LocalSite() {
    if (!live_)
        return;
    BeginStop();
    // A camera's write may still be under way, and its answer calls into the settings and the commands.
    settings_.Stop();
    commands_.reset();
    web_.reset();
    supervisor_.reset();
    live_.reset();
    // The last pictures come from the store; then the video is safe before any mail server is waited for.
    mail_->EndComposing();
    storage_.reset();
    // Nothing keeps a mail for the next start: each that has not left is named.
    for (const Mail& unsent : mail_->Finish(*mailDeadline_)) {
        logs_.WriteLog(LogKind::System, UiText(Text::SendMailFailed) + UiText(Text::LogShutdown) + ": " +
                                            unsent.to + " \"" + unsent.subject + '"');
    }
    mail_.reset();
    logs_.WriteLog(LogKind::System, kProductTitle + ' ' + UiText(Text::LogShutdown));
}

void LocalSite::BeginStop() {
    if (!live_ || mailDeadline_)
        return;
    mailDeadline_.emplace(kMailStopLimit);
    jobs_.Stop();
    (void)server_.EnableStreamingServer(false);
    live_->CloseCameras();
}

void LocalSite::CreateStorage(const std::function<void(const QString&)>& showStatus) {
    // The store keeps its callback, for folders that are added later.
    const auto listener = std::make_shared<std::function<void(const QString&)>>(showStatus);
    const auto tell = [listener = std::weak_ptr(listener)](const QString& line) {
        if (const auto show = listener.lock(); show && *show)
            (*show)(line);
    };
    storage_ = std::make_unique<StorageSystem>(
        StoreOptions{.channelCount = ChannelCount(),
                     .clock = options_.clock,
                     .showStatus = tell,
                     .reportFault = [this](const QString& line) { logs_.WriteLog(LogKind::System, line); }},
        Folder());
    recordings_.emplace(*storage_);
    // After a crash, what was under way ends where the recording does.
    storage_->EndUnfinishedEvents();
}

void LocalSite::StartServices() {
    AddLogs();
    logs_.WriteLog(LogKind::System, kProductTitle + ' ' + UiText(Text::LogStartup));
    live_ = std::make_unique<LocalLive>(store_, library_, *storage_, logs_, *options_.clock);
    cards_ = std::make_unique<LocalCards>(*live_, *storage_, Folder());
    supervisor_ = std::make_unique<Supervisor>(*this, *live_, Folder(), options_.machine, *options_.clock);
    StartMail();
    ConnectServices();
    commands_ = VORN_NET::MakeCommandService(*this);
    web_ = std::make_unique<WebServerSet>(*this, Folder());
    settings_.SetWebServer(std::bind_front(&WebServerSet::SetPort, web_.get()));
    if (const Status serving = settings_.Start(*live_, *storage_, server_); !serving)
        ReportFailure(serving.Message());
}

void LocalSite::ConnectCameras() {
    for (int channel = 0; channel < ChannelCount(); ++channel)
        live_->RecreateCamera(channel);

    using enum CommonProcThread::Where;
    jobs_.AddJob(StatusPoll::kInterval, MainThread, {[this] { live_->Poll().PollCameraEvents(); }});
    jobs_.AddJob(Supervisor::kInterval, MainThread, {[this] { supervisor_->Supervise(); }});
    jobs_.Start();
}

const Features& LocalSite::GetFeatures() const {
    return kRecorderFeatures;
}

void LocalSite::Logout() {
    if (!IsLoggedIn())
        return;
    ReportUserAction(UserLine(CurrentUser(), Text::Logout));
    accounts_.Logout();
}

void LocalSite::AutoLogout() {
    emit Message(UiText(Text::AutoLogout));
    accounts_.Logout();
}

void LocalSite::AddLogs() {
    const auto system = store_.System();
    logs_.AddLogFile(LogKind::System, Folder(), "System", kLogSizeLimit, system->SystemLog);
    logs_.AddLogFile(LogKind::Sensor, Folder(), "Sensor", kLogSizeLimit, system->SensorLog);
    logs_.AddLogFile(LogKind::Motion, Folder(), "Motion", kLogSizeLimit, system->MotionLog);
    logs_.AddLogFile(LogKind::User, Folder(), "User", kLogSizeLimit, system->UserLog);
    logs_.AddLogFile(LogKind::Server, Folder(), "Server");
}

void LocalSite::StartMail() {
    mail_ = std::make_unique<EventMail>(store_, *storage_, options_.mailProgram, logs_, *options_.clock);
    connect(&live_->Events(), &EventHandler::MailDue, this,
            [this](int channel, FileTime time, const QString& text) { mail_->Request(channel, time, text); });
    if (!mail_->Start())
        ReportFailure(UiText(Text::MailSenderMissing));
}

void LocalSite::ConnectServices() {
    RecordingControl* recording = &live_->Recording();
    SendRefreshNotices(settings_, accounts_, server_);
    connect(&settings_, &SettingsService::CameraChanged, recording, &RecordingControl::ApplySettings);
    connect(recording, &RecordingControl::StorageFull, this,
            [this] { emit Notice(Text::Info, UiText(Text::TheMountedSpaceIsFull)); });
    connect(live_.get(), &LiveSource::EventOccurred, &server_, &StreamingServer::NoticeEvent);
    connect(live_.get(), &LiveSource::ManualRecordingChanged, this, [this](bool on) {
        ReportUserAction(UiText(Text::EmergencyRecord) + UiText(on ? Text::Start : Text::Stop));
    });
}

void LocalSite::OnCurrentUserChanged() {
    if (!std::exchange(wasLoggedIn_, IsLoggedIn()) && wasLoggedIn_)
        ReportUserAction(UserLine(CurrentUser(), Text::Login));
    emit CurrentUserChanged();
}

void LocalSite::ReportUserAction(const QString& line) {
    logs_.WriteLog(LogKind::User, line, CurrentUser().User);
    emit Message(line);
}

void LocalSite::ReportFailure(const QString& text) {
    logs_.WriteLog(LogKind::System, text);
    emit Warning(text);
}

}  // namespace kelvo
