#include "core/video/camera/CCameraMpeg4.h"

#include "core/video/camera/CameraDetections.h"
#include "core/video/camera/PtzCommands.h"

namespace kelvo {
namespace {

using optolink::Driver;

constexpr int kHighestPort = 65535;
constexpr int kUnknownSensitivity = 5;

std::unique_ptr<Driver> Connect(optolink::Library& library, optolink::FrameHandler handler,
                                const sys_camera_set& settings, int channel) {
    if (!settings.EnableCam || channel < 0 || settings.HttpPort < 1 || settings.HttpPort > kHighestPort)
        return nullptr;
    return library.Open(
        {settings.IP, settings.HttpPort, settings.VideoStream, settings.Account, settings.Password}, channel,
        std::move(handler));
}

// To be called `count` times; then it tells `done` whether all were taken.
WriteDone WhenAll(size_t count, WriteDone done) {
    struct Tally {
        explicit Tally(size_t count) : open(count) {}
        std::atomic<size_t> open;
        std::atomic<bool> allTaken = true;
    };
    return [tally = std::make_shared<Tally>(count), done = std::move(done)](bool taken) {
        if (!taken)
            tally->allTaken = false;
        if (--tally->open == 0)
            done(tally->allTaken);
    };
}

}  // namespace

CameraFactory NetworkCameras(optolink::Library& library, optolink::FrameHandler handler, PtzRefused refused,
                             OutputsRefused outputsRefused, OutputsWritten outputsWritten) {
    return [&library, handler = std::move(handler), refused, outputsRefused, outputsWritten](
               const sys_camera_set& settings, int channel) {
        return settings.IP.isEmpty()
                   ? nullptr
                   : std::make_shared<CCameraMpeg4>(library, handler, settings, channel, refused,
                                                    outputsRefused, outputsWritten);
    };
}

CCameraMpeg4::CCameraMpeg4(optolink::Library& library, optolink::FrameHandler handler,
                           const sys_camera_set& settings, int channel, PtzRefused refused,
                           OutputsRefused outputsRefused, OutputsWritten outputsWritten)
    : channel_(channel),
      libraryClosing_(library.Closing()),
      refused_(std::move(refused)),
      outputsRefused_(std::move(outputsRefused)),
      outputsWritten_(std::move(outputsWritten)),
      link_(Connect(library, std::move(handler), settings, channel), library.Options()) {
    CCameraMpeg4::SetAudioEnable(settings);
}

LinkStatus CCameraMpeg4::GetLinkStatus() {
    return link_.Ask([](Driver& driver) { return std::optional(driver.GetStatus()); })
        .value_or(LinkStatus::NoLink);
}

bool CCameraMpeg4::GetVideoSettings(sys_camera_set& settings) {
    if (const auto state = link_.Read(&Driver::ReadVideo)) {
        const auto choices = VideoChoices::Of(*state);
        choices.Fill(settings, state->current);
        Remember(video_, choices);
    } else {
        settings.Resolution = settings.VideoFormat = settings.FrameRate = settings.CompressionR = -1;
    }
    return true;
}

bool CCameraMpeg4::GetImageAdjust(sys_camera_set& settings) {
    if (const auto image = link_.Read(&Driver::ReadImageAdjust)) {
        settings.Brightness = image->brightness;
        settings.Contrast = image->contrast;
        settings.Saturation = image->saturation;
        settings.Hue = image->hue;
    }
    return true;
}

bool CCameraMpeg4::GetCCDOptions(sys_camera_set& settings) {
    if (const auto options = link_.Read(&Driver::ReadCcdOptions)) {
        settings.AutoShutter = options->autoShutter;
        settings.BackLight = options->backLight;
        settings.AutoGain = options->autoGain;
        settings.Flickerless = options->flickerless;
    }
    return true;
}

bool CCameraMpeg4::GetMotionAreas(MotionAreaSet& areas) {
    const auto state = link_.Read(&Driver::ReadMotionAreas);
    if (!state) {
        areas.fill({.sensitivity = kUnknownSensitivity});
        return true;
    }
    for (int index = 0; index < std::ssize(areas); ++index)
        areas[index] = index < state->limits.areaCount ? state->areas[index] : MotionArea{};
    if (state->limits.areaCount > 0)
        Remember(motionLimits_, state->limits);
    return true;
}

bool CCameraMpeg4::GetPTZSettings(sys_camera_set& settings, PresetNames& presets) {
    const auto state = link_.Read(&Driver::ReadPtz).value_or(optolink::PtzState{});
    const ProtocolChoices protocols = ProtocolChoicesOf(state.protocols);
    Remember(protocols_, protocols);

    settings.PTZProtocol = protocols.PositionOf(state.protocol);
    settings.DeviceID = state.deviceId;
    settings.BaudRate = state.baudRate;
    settings.Speed = state.speed;
    settings.AlarmPointPreset = state.alarmPresets;
    for (int number = 0; number < kPresetSlots; ++number) {
        const auto preset = state.presets.find(number);
        presets[number] = preset != state.presets.end() ? QString::number(number) + ':' + preset->second
                                                        : QString(kUnsetPreset);
    }
    return true;
}

// A click works from these states, and must not take the defaults for the camera's.
bool CCameraMpeg4::GetOutputState(sys_camera_set& settings) {
    const auto outputs = link_.Read(&Driver::ReadOutputs);
    if (!outputs)
        return false;
    settings.OutputMode = outputs->mode;
    settings.OutputInterval = outputs->triggerSeconds;
    settings.OutputState = outputs->states;
    settings.OutputStateUnknown = outputs->unknown;
    Remember(outputStates_, std::optional(outputs->states));
    return true;
}

std::vector<detect_info> CCameraMpeg4::GetDetectInfo() {
    std::vector<detect_info> found;
    for (const auto& detection :
         link_.Read(&Driver::ReadDetections).value_or(std::vector<optolink::Detection>())) {
        if (const auto info = FromCamera(detection))
            found.push_back(*info);
    }
    return found;
}

std::optional<RemoteDiskInfo> CCameraMpeg4::GetRemoteDiskInfo() {
    return link_.Read(&Driver::ReadDiskInfo);
}

std::optional<std::vector<Cgi_EventInfo>> CCameraMpeg4::SelectRemoteDisk(int index) {
    return link_.Read(&Driver::ReadDiskEvents, index);
}

std::optional<CardFileSet> CCameraMpeg4::GetSDFileList() {
    return link_.Read(&Driver::ReadCardList);
}

std::optional<QByteArray> CCameraMpeg4::DownloadSDFile(const QString& name) {
    return link_.Read(&Driver::ReadCardFile, name);
}

void CCameraMpeg4::ApplyVideoSettings(const sys_camera_set& settings, WriteDone done) {
    link_.Write("video", &Driver::WriteVideo, Recall(video_).Chosen(settings), std::move(done));
}

void CCameraMpeg4::SetImageAdjust(const sys_camera_set& settings, WriteDone done) {
    const optolink::ImageAdjust image{settings.Brightness, settings.Contrast, settings.Saturation,
                                      settings.Hue};
    link_.Write("picture", &Driver::WriteImageAdjust, image, std::move(done));
}

void CCameraMpeg4::SetCCDOptions(const sys_camera_set& settings, WriteDone done) {
    const optolink::CcdOptions options{settings.AutoShutter, settings.BackLight, settings.AutoGain,
                                       settings.Flickerless};
    link_.Write("sensor options", &Driver::WriteCcdOptions, options, std::move(done));
}

void CCameraMpeg4::SetMotionAreas(const MotionAreaSet& areas, WriteDone done) {
    link_.Write("motion areas", &Driver::WriteMotionAreas, areas, std::move(done));
}

void CCameraMpeg4::SetOutputState(const sys_camera_set& settings, WriteDone done) {
    SetOutputStateTelling(settings, [done = std::move(done)](const OutputOutcome& outcome) {
        done(outcome.kind == OutputOutcome::Switched);
    });
}

void CCameraMpeg4::SetOutputStateTelling(const sys_camera_set& settings, OutputDone done) {
    WriteOutputs(settings, false, std::move(done));
}

void CCameraMpeg4::SetOutputStateFrom(const sys_camera_set& /*from*/, const sys_camera_set& settings,
                                      OutputDone done) {
    WriteOutputs(settings, true, std::move(done));
}

// A write names the outputs that it switches, where the states before it are known.
void CCameraMpeg4::WriteOutputs(const sys_camera_set& settings, bool isClick, OutputDone done) {
    const optolink::Outputs outputs{.mode = settings.OutputMode,
                                    .triggerSeconds = settings.OutputInterval,
                                    .states = settings.OutputState,
                                    .unknown = settings.OutputStateUnknown,
                                    .isClick = isClick,
                                    .normallyClosed = settings.OutputIsNC};
    std::vector<size_t> switched;
    if (const auto before = Recall(outputStates_)) {
        for (size_t output = 0; output < outputs.states.size(); ++output) {
            if (outputs.states[output] != (*before)[output])
                switched.push_back(output);
        }
    }
    Remember(outputStates_, {});
    const QString what = switched.empty() ? QString("the write of the outputs") : SwitchText(switched);
    link_.Write("outputs", &Driver::WriteOutputs, outputs,
                OutputsTold(what, [this, outputs, done = std::move(done)](const OutputOutcome& outcome) {
                    // As the camera keeps them: a pulse falls back by itself.
                    if (outcome.kind == OutputOutcome::Switched && outputs.mode != outputs.kTriggerMode) {
                        Remember(outputStates_, std::optional(outputs.states));
                        if (outputsWritten_)
                            outputsWritten_(channel_, outputs.states);
                    }
                    done(outcome);
                }));
}

void CCameraMpeg4::SwitchOutputs(const optolink::OutputSwitch& states, OutputDone done) {
    std::vector<size_t> switched;
    for (size_t output = 0; output < states.states.size(); ++output) {
        if (states.states[output])
            switched.push_back(output);
    }
    Remember(outputStates_, {});
    link_.Write("", &Driver::SwitchOutputs, states, OutputsTold(SwitchText(switched), std::move(done)));
}

QString CCameraMpeg4::SwitchText(const std::vector<size_t>& outputs) {
    QStringList numbers;
    for (const size_t output : outputs)
        numbers << QString::number(output + 1);
    return (numbers.size() == 1 ? "the switch of output " : "the switch of outputs ") + numbers.join(", ");
}

// Only a camera that answered with a fault has refused: one that did not answer may have switched.
CameraLink::WriteTold CCameraMpeg4::OutputsTold(const QString& what, OutputDone done) const {
    return [channel = channel_, listener = outputsRefused_, what, done = std::move(done)](
               bool taken, bool isSent, const std::optional<QString>& refusal) {
        OutputOutcome outcome;
        if (taken)
            outcome.kind = OutputOutcome::Switched;
        else if (!isSent)
            outcome.kind = OutputOutcome::NotSent;
        else if (!refusal)
            outcome.kind = OutputOutcome::NotConfirmed;
        else
            outcome = {OutputOutcome::Refused, *refusal};
        if (outcome.kind == OutputOutcome::Refused && listener)
            listener(channel, what, outcome.reason);
        done(outcome);
    };
}

void CCameraMpeg4::SetDetectInfo(const std::vector<detect_info>& detections, WriteDone done) {
    if (detections.empty())
        return done(true);
    const WriteDone each = WhenAll(detections.size(), std::move(done));
    for (const detect_info& info : detections)
        link_.Write("detection " + DetectTypeName(info.Type), &Driver::WriteDetection, ToCamera(info), each);
}

PtzProtocol CCameraMpeg4::PtzKeys() {
    const optolink::Capabilities capabilities = Capabilities();
    return capabilities.ptzKeys.value_or(PtzProtocolOfBit(capabilities.ptzProtocol));
}

void CCameraMpeg4::PTZControl(PtzOperation operation, const PtzArgument& argument, WriteDone done) {
    const auto command = MakePtzCommand(operation, argument, Recall(protocols_));
    if (!command)
        return done(false);
    // A camera that is linked and still says no lacks the operation; one that the closing of its link cut
    // short was not refused, nor one that the camera did not answer, as it may carry it out late.
    CameraLink::WriteTold told = [this, operation, done = std::move(done)](
                                     bool taken, bool /*isSent*/, const std::optional<QString>& refusal) {
        if (!taken && refusal && refused_ && !libraryClosing_.stop_requested() && !link_.IsClosing() &&
            IsConnected())
            refused_(channel_, operation);
        done(taken);
    };
    const QString subject = SubjectOf(*command);
    link_.Write(subject, &Driver::WritePtz, *command, std::move(told), subject.isEmpty());
}

void CCameraMpeg4::SendDVRKey(DvrKey key, FileTime playFrom) {
    link_.Write(key == DvrKey::Stop ? "DVR stop" : "", &Driver::WriteDvrKey, {key, playFrom}, [](bool) {});
}

void CCameraMpeg4::SetAudioEnable(const sys_camera_set& settings) {
    link_.Ask([&](Driver& driver) {
        driver.SetAudioDelivery(settings.RecAudio);
        return true;
    });
}

int CCameraMpeg4::EnableTwoWayAudio(bool on) {
    return link_.Ask(&Driver::EnableTalkBack, on) ? 0 : -1;
}

int CCameraMpeg4::SendAudioOut(Bytes block) {
    return link_.Ask(&Driver::SendTalkBack, block) ? 0 : -1;
}

}  // namespace kelvo
