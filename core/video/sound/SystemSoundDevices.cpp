#include "core/video/sound/SystemSoundDevices.h"

#include <QAudioSink>
#include <QAudioSource>
#include <QIODevice>
#include <QMediaDevices>
#include <algorithm>
#include <cstring>
#include <mutex>

namespace kelvo {
namespace {

constexpr qint64 kSampleBytes = sizeof(int16_t);
constexpr qint64 kDeviceBufferMicroseconds = 100'000;

QAudioFormat QtFormat(PcmFormat format) {
    QAudioFormat result;
    result.setSampleRate(format.sampleRate);
    result.setChannelCount(format.channels);
    result.setSampleFormat(QAudioFormat::Int16);
    return result;
}

// Joins a sink or source of Qt, which it owns, to a stream's callback.
class Pipe final : public QIODevice {
public:
    Pipe(PcmFormat format, SoundDevices::Supplier supplier, SoundDevices::Consumer consumer)
        : format_(QtFormat(format)), supplier_(std::move(supplier)), consumer_(std::move(consumer)) {}

    void Play() {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull())
            return;
        open(ReadOnly | Unbuffered);
        sink_ = std::make_unique<QAudioSink>(device, format_);
        sink_->setBufferSize(format_.bytesForDuration(kDeviceBufferMicroseconds));
        sink_->start(this);
    }

    bool Record() {
        open(WriteOnly | Unbuffered);
        source_ = std::make_unique<QAudioSource>(QMediaDevices::defaultAudioInput(), format_);
        source_->setBufferSize(format_.bytesForDuration(kDeviceBufferMicroseconds));
        source_->start(this);
        return source_->error() == QAudio::NoError;
    }

    // Any thread.
    void Disconnect() {
        const std::scoped_lock lock(mutex_);
        supplier_ = nullptr;
        consumer_ = nullptr;
    }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return format_.bytesForDuration(kDeviceBufferMicroseconds); }

private:
    // Gaps are filled with silence: a sink that runs dry stops asking.
    qint64 readData(char* data, qint64 size) override {
        size -= size % format_.bytesPerFrame();
        samples_.assign(static_cast<size_t>(size / kSampleBytes), 0);
        const std::scoped_lock lock(mutex_);
        if (supplier_)
            supplier_(samples_);
        std::memcpy(data, samples_.data(), static_cast<size_t>(size));
        return size;
    }

    qint64 writeData(const char* data, qint64 size) override {
        samples_.resize(static_cast<size_t>(size / kSampleBytes));
        std::memcpy(samples_.data(), data, std::span(samples_).size_bytes());
        const std::scoped_lock lock(mutex_);
        if (consumer_)
            consumer_(samples_);
        return size;
    }

    const QAudioFormat format_;
    std::vector<int16_t> samples_;
    std::mutex mutex_;
    SoundDevices::Supplier supplier_;
    SoundDevices::Consumer consumer_;
    std::unique_ptr<QAudioSink> sink_;
    std::unique_ptr<QAudioSource> source_;
};

// Hands its pipe to the sound thread, which also deletes it.
class PipeStream final : public SoundStream {
public:
    PipeStream(std::unique_ptr<Pipe> pipe, QThread& thread) : pipe_(*pipe.release()) {
        pipe_.moveToThread(&thread);
    }

    ~PipeStream() override {
        pipe_.Disconnect();
        pipe_.deleteLater();
    }

    Pipe& Get() { return pipe_; }

private:
    Pipe& pipe_;
};

}  // namespace

SystemSoundDevices::SystemSoundDevices() {
    thread_.setObjectName("Sound");
    context_.moveToThread(&thread_);
    thread_.start();
}

SystemSoundDevices::~SystemSoundDevices() {
    thread_.quit();
    thread_.wait();
}

std::unique_ptr<SoundStream> SystemSoundDevices::OpenSink(PcmFormat format, Supplier supplier) {
    auto stream =
        std::make_unique<PipeStream>(std::make_unique<Pipe>(format, std::move(supplier), nullptr), thread_);
    QMetaObject::invokeMethod(&stream->Get(), &Pipe::Play, Qt::QueuedConnection);
    return stream;
}

bool SystemSoundDevices::HasSource() {
    return Ask([] { return !QMediaDevices::defaultAudioInput().isNull(); });
}

std::unique_ptr<SoundStream> SystemSoundDevices::OpenSource(PcmFormat format, Consumer consumer) {
    auto stream =
        std::make_unique<PipeStream>(std::make_unique<Pipe>(format, nullptr, std::move(consumer)), thread_);
    if (!Ask([&] { return stream->Get().Record(); }))
        return nullptr;
    return stream;
}

bool SystemSoundDevices::Ask(const std::function<bool()>& question) {
    bool answer = false;
    QMetaObject::invokeMethod(
        &context_, [&] { answer = question(); }, Qt::BlockingQueuedConnection);
    return answer;
}

}  // namespace kelvo
