#include "core/local/commands/OutputPulses.h"

#include <QCoreApplication>
#include <QTimer>

#include "core/local/settings/CameraWrites.h"
#include "core/platform/Files.h"
#include "core/site/ChannelLine.h"

namespace kelvo::VORN_NET {
namespace {

constexpr int kLongestPulse = 60;  // seconds, as the set-up offers
constexpr char kPulsesFile[] = "OutputPulses.txt";

}  // namespace

OutputPulses::OutputPulses(LocalSite& site) : site_(site), path_(site.Folder() + '/' + kPulsesFile) {
    for (const QByteArray& line : ReadFile(path_).value_or(QByteArray()).split('\n')) {
        const QList<QByteArray> numbers = line.split(' ');
        bool isChannel = false, isOutput = false;
        const int channel = numbers.value(0).toInt(&isChannel);
        const int output = numbers.value(1).toInt(&isOutput);
        if (isChannel && isOutput && channel >= 0 && channel < site.Store().ChannelCount() && output >= 0 &&
            output < sys_camera_set::kOutputCount)
            left_.insert({channel, size_t(output)});
    }
    connect(&site.Live().Poll(), &StatusPoll::LinkOpened, this, &OutputPulses::EndLeft);
    if (const QCoreApplication* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &OutputPulses::EndAtStop);
}

OutputPulses::~OutputPulses() {
    disk_.reset();
    if (endedAtStop_) {
        const std::lock_guard lock(endedAtStop_->mutex);
        for (const auto& output : endedAtStop_->confirmed)
            Drop(output.first, output.second);
    }
    std::ignore = WriteFileAtomically(path_, Lines());
}

uint64_t OutputPulses::Start(int channel, size_t output) {
    const uint64_t mark = ++marks_[{channel, output}];
    switching_.insert({channel, output, mark});
    return mark;
}

void OutputPulses::Taken(int channel, size_t output, uint64_t mark) {
    switching_.erase({channel, output, mark});
    std::erase_if(ending_, [&](const auto& entry) {
        const auto& [at, itsMark] = entry.first;
        return at == std::pair(channel, output) && itsMark < mark;
    });
    left_.erase({channel, output});
    Save();
}

void OutputPulses::NotTaken(int channel, size_t output, uint64_t mark) {
    switching_.erase({channel, output, mark});
    std::vector<uint64_t> due;
    for (const auto& [key, ending] : ending_) {
        if (key.first == std::pair(channel, output) && key.second < mark && ending.isDue)
            due.push_back(key.second);
    }
    for (const uint64_t itsMark : due)
        Due(channel, output, itsMark);
}

void OutputPulses::Note(int channel, size_t output, uint64_t mark, bool isCameras) {
    ending_[{{channel, output}, mark}] = {isCameras};
}

void OutputPulses::Save(std::function<void(bool written)> written) {
    disk_->Run([path = path_, lines = Lines()] { return bool(WriteFileAtomically(path, lines)); },
               [written = std::move(written)](bool isWritten) {
                   if (written)
                       written(isWritten);
               });
}

bool OutputPulses::IsSwitching(int channel, size_t output) const {
    const auto switching = switching_.lower_bound({channel, output, 0});
    return endsOnTheirWay_.contains({channel, output}) ||
           (switching != switching_.end() && std::get<0>(*switching) == channel &&
            std::get<1>(*switching) == output);
}

bool OutputPulses::EndsAhead(int channel, size_t output) const {
    return endsOnTheirWay_.contains({channel, output}) || left_.contains({channel, output}) ||
           std::ranges::any_of(ending_, [&](const auto& entry) {
               return entry.first.first == std::pair(channel, output) && !entry.second.isCameras;
           });
}

void OutputPulses::EndAfter(int channel, size_t output, uint64_t mark, int seconds) {
    QTimer::singleShot(std::chrono::seconds(std::clamp(seconds, 1, kLongestPulse)), Qt::PreciseTimer, this,
                       [this, channel, output, mark] { Due(channel, output, mark); });
}

void OutputPulses::Due(int channel, size_t output, uint64_t mark) {
    const auto ending = ending_.find({{channel, output}, mark});
    if (ending == ending_.end())
        return;
    if (IsSwitchedAfter(channel, output, mark)) {
        ending->second.isDue = true;
        return;
    }
    if (!ending->second.isCameras)
        return End(channel, output, mark);
    site_.Settings().ReadOutputsAgain(channel, [this, channel, output, mark](bool read) {
        if (!IsUnderWay(channel, output, mark))
            return;
        if (!read && site_.Live().Camera(channel).IsConnected())
            return EndAfter(channel, output, mark, 1);
        if (!read) {
            // Looked at again at the next link.
            ending_.erase({{channel, output}, mark});
            left_.insert({channel, output});
            return;
        }
        if (IsLatchedOn(channel, output))
            site_.Logs().WriteLog(LogKind::System,
                                  ChannelLine(channel, QString("Output %1 was switched off at the end "
                                                               "of its pulse, as its camera's "
                                                               "outputs latch")
                                                           .arg(output + 1)));
        End(channel, output, mark);
    });
}

bool OutputPulses::IsSwitchedAfter(int channel, size_t output, uint64_t mark) const {
    const auto after = switching_.upper_bound({channel, output, mark});
    return after != switching_.end() && std::get<0>(*after) == channel && std::get<1>(*after) == output;
}

void OutputPulses::Drop(int channel, size_t output) {
    std::erase_if(ending_,
                  [&](const auto& entry) { return entry.first.first == std::pair(channel, output); });
    left_.erase({channel, output});
}

void OutputPulses::EndAtStop() {
    if (!endedAtStop_)
        endedAtStop_ = std::make_shared<EndedAtStop>();
    ++stops_;
    Save();
    std::set<std::pair<int, size_t>> all;
    for (const auto& [key, ending] : ending_)
        all.insert(key.first);
    for (const auto& output : left_) {
        if (site_.Live().Camera(output.first).IsConnected())
            all.insert(output);
    }
    for (const auto& output : all) {
        // As Switch holds it once the camera has taken it: nothing reads it after the stop.
        bool rest = false;
        site_.Store().EditCamera(output.first, [&](sys_camera_set& camera) {
            rest = camera.OutputMode != kDelaySwitch && camera.OutputIsNC[output.second];
            camera.OutputState[output.second] = rest;
        });
        optolink::OutputSwitch off;
        off.states[output.second] = rest;
        off.toRest[output.second] = true;
        site_.Live().Camera(output.first).SwitchOutputs(off, [ended = endedAtStop_, output](bool switched) {
            if (!switched)
                return;
            const std::lock_guard lock(ended->mutex);
            ended->confirmed.insert(output);
        });
    }
}

bool OutputPulses::IsUnderWay(int channel, size_t output, uint64_t mark) const {
    return ending_.contains({{channel, output}, mark});
}

bool OutputPulses::IsLatchedOn(int channel, size_t output) const {
    const auto cameras = site_.Store().Cameras();
    const sys_camera_set& now = cameras->at(channel);
    return now.OutputMode != kDelaySwitch && now.OutputState[output] != now.OutputIsNC[output];
}

void OutputPulses::End(int channel, size_t output, uint64_t mark) {
    if (!IsLatchedOn(channel, output))
        return Forget(channel, output, mark);
    Switch(channel, output, mark, site_.Store().Cameras()->at(channel).OutputState);
}

void OutputPulses::EndLeft(int channel) {
    for (auto left = left_.begin(); left != left_.end();) {
        if (left->first != channel) {
            ++left;
            continue;
        }
        const size_t output = left->second;
        left = left_.erase(left);
        if (std::ranges::any_of(
                ending_, [&](const auto& entry) { return entry.first.first == std::pair(channel, output); }))
            continue;
        const uint64_t mark = ++marks_[{channel, output}];
        ending_[{{channel, output}, mark}] = {false};
        // Where the relays pulse, the pulse has ended by itself. Where their modes cannot be read, the
        // relay is brought to rest all the same.
        site_.Settings().WhenOutputsKnown(channel, [this, channel, output, mark](bool known) {
            if (!IsUnderWay(channel, output, mark))
                return;
            const sys_camera_set now = site_.Store().Cameras()->at(channel);
            if (known && now.OutputMode == kDelaySwitch)
                return Forget(channel, output, mark);
            site_.Logs().WriteLog(
                LogKind::System,
                ChannelLine(channel,
                            QString("Output %1 was switched off, as its pulse was under way when the "
                                    "recorder stopped")
                                .arg(output + 1)));
            Switch(channel, output, mark, now.OutputState);
        });
    }
}

void OutputPulses::Switch(int channel, size_t output, uint64_t mark,
                          std::array<bool, sys_camera_set::kOutputCount> wanted) {
    const bool rest = site_.Store().Cameras()->at(channel).OutputIsNC[output];
    wanted[output] = rest;
    optolink::OutputSwitch off;
    off.states[output] = rest;
    off.toRest[output] = true;
    ++endsOnTheirWay_[{channel, output}];
    site_.Settings().SwitchOutputs(channel, wanted, off, [this, channel, output, mark](const auto& outcome) {
        const bool switched = outcome.kind == OutputOutcome::Switched;
        if (const auto ending = endsOnTheirWay_.find({channel, output}); --ending->second == 0)
            endsOnTheirWay_.erase(ending);
        if (!IsUnderWay(channel, output, mark))
            return;
        if (switched)
            return Forget(channel, output, mark);
        if (site_.Live().Camera(channel).IsConnected())
            return EndAgainLater(channel, output, mark);
        LeaveForTheNextLink(channel, output, mark);
    });
}

void OutputPulses::EndAgainLater(int channel, size_t output, uint64_t mark) {
    Ending& ending = ending_.at({{channel, output}, mark});
    // Its relay was found latched on: it is not read again first.
    ending.isCameras = false;
    const int refusals = std::min(++ending.refusals, kLongestEndAgainDoubling);
    const auto wait = std::min(kFirstEndAgain * (1 << (refusals - 1)), kLongestEndAgain);
    QTimer::singleShot(wait, this, [this, channel, output, mark] {
        if (!IsUnderWay(channel, output, mark))
            return;
        if (!site_.Live().Camera(channel).IsConnected())
            return LeaveForTheNextLink(channel, output, mark);
        Due(channel, output, mark);
    });
}

void OutputPulses::LeaveForTheNextLink(int channel, size_t output, uint64_t mark) {
    ending_.erase({{channel, output}, mark});
    left_.insert({channel, output});
    Save();
}

void OutputPulses::Forget(int channel, size_t output, uint64_t mark) {
    ending_.erase({{channel, output}, mark});
    Save();
}

QByteArray OutputPulses::Lines() const {
    QByteArray lines;
    std::set<std::pair<int, size_t>> all = left_;
    for (const auto& [key, ending] : ending_)
        all.insert(key.first);
    for (const auto& [channel, output] : all)
        lines += QByteArray::number(channel) + ' ' + QByteArray::number(qulonglong(output)) + '\n';
    return lines;
}

}  // namespace kelvo::VORN_NET
