#include "core/local/mail/MailComposer.h"

#include <QBuffer>
#include <QLocale>
#include <QRegularExpression>

#include "core/mail/EmailStream.h"
#include "core/mail/MailHeaders.h"
#include "core/video/decode/Snapshot.h"

namespace kelvo {
namespace {

constexpr int kJpegQuality = 85;

// The positions of the enabled recipients who do, or do not, want a picture, and have someone to mail.
std::vector<int> Recipients(const std::vector<contact_property>& recipients, bool wantPicture) {
    const std::vector<QStringList> addressees = Addressees(recipients);
    std::vector<int> found;
    for (int index = 0; index < int(recipients.size()); ++index) {
        if (!addressees[index].isEmpty() && recipients[index].AttachImg == wantPicture)
            found.push_back(index);
    }
    return found;
}

// As the system writes a date and a time, with the seconds and the year in full.
QString StandardDateTime(FileTime time) {
    static const QRegularExpression kTimeZone(R"(\s*\bt+\b)");
    const QLocale locale;
    QString date = locale.dateFormat(QLocale::ShortFormat);
    if (!date.contains("yyyy"))
        date.replace("yy", "yyyy");
    const QString clock = locale.timeFormat(QLocale::LongFormat).remove(kTimeZone).trimmed();
    return locale.toString(time.ToDateTime(), date + ' ' + clock);
}

QString PictureName(int recipient, int channel, FileTime time) {
    return QString::asprintf("SendList%02d Ch%02d_", recipient + 1, channel + 1) +
           time.ToDateTime().toString("yyyyMMdd_HHmmss") + ".jpg";
}

}  // namespace

void MailComposer::Request(int channel, FileTime time, const QString& text) {
    const auto system = settings_.System();
    const std::lock_guard lock(mutex_);
    if (system->UseEmail && pending_.size() < kMaxPending && queue_.CanSend(channel, system->ContactList))
        pending_.push_back({channel, time, text, system->ContactList});
}

void MailComposer::ComposeEventMails() {
    std::unique_lock lock(mutex_);
    std::list<UnsendMailInfo> events = std::exchange(pending_, {});
    lock.unlock();

    const auto system = settings_.System();
    if (system->SMTPServerHost.isEmpty())
        return;
    events.remove_if([&](const UnsendMailInfo& event) { return Compose(event, *system); });
    for (UnsendMailInfo& event : events)
        ++event.passes;

    lock.lock();
    pending_.splice(pending_.begin(), events);
}

void MailComposer::Finish() {
    ComposeEventMails();
    std::unique_lock lock(mutex_);
    for (UnsendMailInfo& event : pending_)
        event.passes = kSnapshotAttempts;
    lock.unlock();
    ComposeEventMails();
}

bool MailComposer::Compose(const UnsendMailInfo& event, const system_configure& system) {
    const std::vector<int> withPicture = Recipients(event.recipients, true);
    if (event.passes == 0) {
        for (const int recipient : Recipients(event.recipients, false))
            queue_.Add(event.channel, EmailStream::Write(MailFor(event, system, recipient)));
        return withPicture.empty();  // the recording needs a moment to catch up
    }

    const QByteArray picture = Snapshot(event);
    if (picture.isEmpty() && event.passes < kSnapshotAttempts)
        return false;
    for (const int recipient : withPicture) {
        Mail mail = MailFor(event, system, recipient);
        if (!picture.isEmpty())
            mail.attachment = {PictureName(recipient, event.channel, event.time), picture};
        queue_.Add(event.channel, EmailStream::Write(mail));
    }
    return true;
}

Mail MailComposer::MailFor(const UnsendMailInfo& event, const system_configure& system, int recipient) const {
    const contact_property& contact = event.recipients[recipient];
    const QString tag = settings_.Camera(event.channel)->Tag;
    return {
        .server = MailServer::Of(system),
        .from = contact.From,
        .to = Addressees(event.recipients)[recipient].join(", "),
        .subject = contact.Subject + QString::asprintf(" - Ch%02d ", event.channel + 1) +
                   event.time.ToDateTime().toString("MM/dd HH:mm:ss") + " - " + tag,
        .body = contact.Content + "\n\n" + StandardDateTime(event.time) + " Ch " +
                QString::number(event.channel + 1) + " - " + tag + " - " + event.text,
    };
}

// Empty when the recording has no picture of the event.
QByteArray MailComposer::Snapshot(const UnsendMailInfo& event) const {
    const std::optional<EventFrames> found = storage_.FindEventFrames(event.channel, event.time);
    const std::optional<StreamInfo> stream = found ? StreamInfo::From(*found->systemFrame) : std::nullopt;
    if (!stream || found->frames.empty())
        return {};
    if (stream->codec == VideoCodec::MotionJpeg)
        return ToByteArray(found->frames.back()->Data());

    QBuffer jpeg;
    DecodeGopToBitmap(found->frames, *stream).save(&jpeg, "JPEG", kJpegQuality);
    return jpeg.data();
}

}  // namespace kelvo
