#include "core/playback/export/SpanExport.h"

#include <QDir>
#include <filesystem>

#include "core/foundation/Texts.h"

namespace kelvo {
namespace {

constexpr int kSlotsPerSpaceCheck = 300;

}  // namespace

SpanExport::SpanExport(ExportOrder order, const std::atomic<bool>& withSound, ProgressHandler onProgress)
    : order_(std::move(order)), withSound_(withSound), onProgress_(std::move(onProgress)) {}

Status SpanExport::Run(RecordingSource& source, const std::stop_token& stop) {
    SpanReader reader(source, order_.span, stop);
    Status taken = Status::Ok();
    for (FramePtr frame; taken && (frame = reader.Next());)
        taken = Take(frame);

    // The recording may have stopped before the span's end: then so does the last file.
    const FileTime end = order_.span.stop.Floor(1s) - lastPicture_.Floor(1s) > SlotPacer::kLongestHole
                             ? lastPicture_
                             : order_.span.stop;
    for (const Status& status : {taken, FinishFile(end), reader.Outcome()}) {
        if (!status)
            return status;
    }
    if (progress_.files == 0 && !stop.stop_requested())
        return Status::Failure(UiText(Text::NoDataInChannel).trimmed() + ' ' +
                               QString::number(order_.span.channel + 1));
    return Status::Ok();
}

Status SpanExport::Take(const FramePtr& frame) {
    if (const auto stream = StreamInfo::From(*frame)) {
        isInterrupted_ |= std::exchange(stream_, stream) != stream;
        return Status::Ok();
    }
    if (frame->IsVideo()) {
        const FileTime second = frame->time.Floor(1s);
        isInterrupted_ |=
            std::chrono::abs(second - std::exchange(lastSecond_, second)) > SlotPacer::kLongestHole;
    }
    if (frame->IsKey() && stream_) {
        if (const Status cut = CutIfDue(*frame); !cut)
            return cut;
    }
    if (!file_ && frame->type == FrameType::Audio)
        soundBefore_ = frame;
    const bool isWanted = file_ && (frame->IsVideo() || withSound_);
    if (isWanted && frame->IsVideo())
        lastPicture_ = frame->time;
    return isWanted ? Write(pacer_.Push(frame)) : Status::Ok();
}

Status SpanExport::CutIfDue(const tagFrame& key) {
    // The first key frame may lie before the span, even in the hour before.
    if (!file_)
        return StartNewFile(key, std::max(key.time, order_.span.start), true);
    if (!isInterrupted_ && key.time.Floor(1h) == fileHour_)
        return Status::Ok();
    // A file that a hole or a new stream ends, ends with its last picture.
    const Status finished = FinishFile(isInterrupted_ ? lastPicture_ : key.time.Floor(1h));
    return finished ? StartNewFile(key, key.time, !isInterrupted_) : finished;
}

Status SpanExport::StartNewFile(const tagFrame& key, FileTime time, bool endsWithHour) {
    fileHour_ = time.Floor(1h);
    isInterrupted_ = false;
    pacer_ = SlotPacer(AviSlotRate(*stream_), key.time);
    nextSpaceCheck_ = 0;
    if (const Status space = CheckFreeSpace(); !space)
        return space;

    const RecordSpan& span = order_.span;
    // A file after a hole or a new stream begins with its first picture whatever the naming: the hour's
    // start would give it the start of the file before.
    const bool namesHour = order_.naming == ExportOrder::Naming::SpanAndHours && endsWithHour;
    const FileTime from = namesHour ? std::max(span.start, fileHour_) : time;
    // Named for now as if it went on to the end of the hour or of the span; FinishFile names its end.
    const FileTime to = endsWithHour ? std::min(fileHour_ + 1h, span.stop) : span.stop;
    fileFrom_ = from;
    fileTo_ = to;
    filePath_ = MakeUniquePath(from, to);
    const Status opened = file_.emplace(order_.alterations).OpenFile(filePath_, *stream_, withSound_);
    if (opened)
        ++progress_.files;
    // The first file begins with the end of the sound that its key frame falls into.
    constexpr auto kLongestSoundFrame = 1s;
    if (const FramePtr sound = std::exchange(soundBefore_, nullptr);
        opened && sound && withSound_ && key.time - sound->time < kLongestSoundFrame)
        std::ignore = pacer_.Push(sound);
    return opened;
}

QString SpanExport::Stem(FileTime from, FileTime to) const {
    const auto digits = [](FileTime time) { return time.ToDateTime().toString("MMddHHmmss"); };
    return QDir(order_.folder)
        .filePath(QString("C%1_%2-%3")
                      .arg(order_.span.channel + 1, 2, 10, QChar('0'))
                      .arg(digits(from), digits(to)));
}

QString SpanExport::MakeUniquePath(FileTime from, FileTime to) const {
    const QString stem = Stem(from, to);
    QString path = stem + ".avi";
    for (int copy = 1; QFile::exists(path); ++copy)
        path = stem + QString("(%1).avi").arg(copy);
    return path;
}

Status SpanExport::Write(const std::vector<SlotPacer::Placed>& frames) {
    if (frames.empty())
        return Status::Ok();
    for (const auto& [position, at, frame] : frames) {
        const Status written =
            frame->IsVideo() ? file_->WriteFrame(position, *frame) : file_->WriteSound(at, *frame);
        if (!written)
            return written;
        if (frame->IsVideo())
            progress_.lastPicture = frame->time;
    }
    progress_.position = file_->VideoSlots();
    progress_.length = std::chrono::seconds(progress_.position / file_->SlotRate());
    onProgress_(progress_);
    return CheckFreeSpace();
}

Status SpanExport::CheckFreeSpace() {
    if (pacer_.Position() < nextSpaceCheck_)
        return Status::Ok();
    nextSpaceCheck_ = pacer_.Position() + kSlotsPerSpaceCheck;
    std::error_code unknown;
    const auto space = std::filesystem::space(QFile::encodeName(order_.folder).toStdString(), unknown);
    const bool isFull = !unknown && space.available < order_.diskReserve;
    return isFull ? Status::Failure(UiText(Text::DiskIsFullProcessAbort)) : Status::Ok();
}

Status SpanExport::FinishFile(FileTime end) {
    if (!file_)
        return Status::Ok();
    const Status written = Write(pacer_.Flush());
    const Status closed = file_->CloseFile();
    file_.reset();
    if (!written || !closed)
        return written ? closed : written;

    end = std::max(end, fileFrom_);
    if (Stem(fileFrom_, end) == Stem(fileFrom_, fileTo_))
        return Status::Ok();
    const QString path = MakeUniquePath(fileFrom_, end);
    if (!QFile::rename(filePath_, path))
        return Status::Failure(filePath_ + " cannot be renamed to " + path);
    return Status::Ok();
}

}  // namespace kelvo
