#include "core/remote/maps/RemoteMaps.h"

#include <QPointer>

#include "core/foundation/MapFileNames.h"
#include "core/foundation/Texts.h"
#include "core/foundation/Translator.h"
#include "core/platform/Files.h"

namespace kelvo {
namespace {

using namespace VORN_NET;

// A large picture over a slow line takes far longer than an ordinary answer.
constexpr auto kFileTime = 2min;

Status UploadFailure() {
    return Status::Failure(UiText(Text::SetupFailed));
}

Status FetchFailure() {
    return Status::Failure(Translate("The recorder has not sent its maps. These may be out of date."));
}

// Missing here, or another version.
QStringList OutdatedPictures(const MapFolder& folder, const PictureCodes& wanted) {
    QStringList names;
    for (const auto& [name, code] : wanted) {
        if (code.isEmpty() || code != FileMD5Code(folder.PicturePath(name)))
            names << name;
    }
    return names;
}

bool SendFile(CClientControl& control, Command command, const QString& name, const QByteArray& content) {
    return control.Send(command) && control.SendFilePacket(name, content) && control.Send(command);
}

// Pictures first, so that the recorder never has a tree without them.
bool SendChanges(CClientControl& control, const MapFolder& folder, const QByteArray& xml,
                 const QByteArray& recordersXml) {
    const PictureCodes theirs = ParsePictureCodes(recordersXml).value_or(PictureCodes());
    const PictureCodes ours = ParsePictureCodes(xml).value_or(PictureCodes());
    for (const auto& [name, code] : ours) {
        if (theirs.contains(name) && theirs.at(name) == code)
            continue;
        const std::optional<QByteArray> content = ReadFile(folder.PicturePath(name));
        if (content && !SendFile(control, Command::SetMapImage, name, *content))
            return false;
    }
    return SendFile(control, Command::SetMapXML, kMapTreeName, xml);
}

}  // namespace

RemoteMaps::RemoteMaps(CClientControl& control, const QString& programFolder)
    : MapStore(programFolder), control_(control) {
    connect(&control, &CClientControl::Cleared, this, [this] { recordersTree_.clear(); });
    connect(&control, &CClientControl::FileFailed, this, [this](const QString& reason) {
        if (!fileFailure_)
            fileFailure_ = reason;
    });
    connect(&control, &CClientControl::ConnectionChanged, this, [this](bool connected) {
        if (connected && IsLocked())
            RenewLock();
    });
}

void RemoteMaps::Fetch(Done done) {
    const auto adopt = [=, this](bool answered) {
        Work().Run([folder = Folder()] { return folder.AdoptReceivedTree(); },
                   [=, this](const Status& adopted) {
                       emit Receiving(false);
                       // A designer must not take an old copy for the recorder's, and save it over that.
                       done(TakeFileFailure(answered || !IsLocked() ? adopted : FetchFailure()));
                   });
    };
    fileFailure_.reset();
    emit Receiving(true);
    ReceiveTree([=, this](bool answered) {
        const PictureCodes wanted = ParsePictureCodes(recordersTree_).value_or(PictureCodes());
        Work().Run(std::bind_front(OutdatedPictures, Folder(), wanted), [=, this](const QStringList& names) {
            ReceivePictures(names, std::bind_front(adopt, answered));
        });
    });
}

// An upload gets no answer: the tree is fetched again to see that it has been taken.
void RemoteMaps::Publish(Done done) {
    const auto send = [&control = control_, folder = Folder(), theirs = recordersTree_] {
        const std::optional<QByteArray> ours = ReadFile(folder.TreePath());
        return ours && (ours == theirs || SendChanges(control, folder, *ours, theirs)) ? ours : std::nullopt;
    };
    fileFailure_.reset();
    Work().Run(send, [=, this](const std::optional<QByteArray>& sent) {
        if (!sent || sent == recordersTree_)
            return done(sent ? Status::Ok() : UploadFailure());
        ReceiveTree([=, this](bool) {
            Work().Run([path = Folder().ReceivedTreePath()] { return QFile::remove(path); },
                       [=, this](bool) {
                           done(TakeFileFailure(sent == recordersTree_ ? Status::Ok() : UploadFailure()));
                       });
        });
    });
}

void RemoteMaps::TakeLock(std::function<void(bool)> done) {
    control_.Ask<bool>(Command::EnterMapSetup, [=, self = QPointer(this)](std::optional<bool> granted) {
        if (!self)
            return;
        if (!granted)  // it may yet be given
            self->ReturnLock();
        done(granted.value_or(false));
    });
}

void RemoteMaps::ReturnLock() {
    control_.Send(Command::LeaveMapSetup);
}

void RemoteMaps::RenewLock() {
    TakeLock([this](bool granted) {
        if (!IsLocked()) {
            ReturnLock();
        } else if (!granted) {
            Unlock();
            emit LockLost();
        }
    });
}

Status RemoteMaps::TakeFileFailure(const Status& otherwise) {
    const std::optional<QString> failure = std::exchange(fileFailure_, std::nullopt);
    return failure ? Status::Failure(*failure) : otherwise;
}

void RemoteMaps::AskFile(const Request& request, std::function<void(bool)> done) {
    const auto answered = [done, self = QPointer(this)](std::optional<Receipt> answer) {
        if (self)
            done(answer.has_value());
    };
    control_.Ask(request, answered, kFileTime);
}

// Leaves the tree in the received file, and in recordersTree_.
void RemoteMaps::ReceiveTree(std::function<void(bool)> done) {
    const QString path = Folder().ReceivedTreePath();
    const auto note = [=, this](bool answered, const std::optional<QByteArray>& xml) {
        recordersTree_ = xml.value_or(QByteArray());
        done(answered);
    };
    const auto read = [=, this](bool answered) {
        Work().Run([path] { return ReadFile(path); }, std::bind_front(note, answered));
    };
    Work().Run([path] { return QFile::remove(path); },
               [=, this](bool) { AskFile(Command::GetMapXML, read); });
}

void RemoteMaps::ReceivePictures(QStringList names, std::function<void()> done) {
    if (names.isEmpty())
        return done();
    const QString name = names.takeLast();
    AskFile({Command::GetMapImage, name},
            [=, this](bool answered) { ReceivePictures(answered ? names : QStringList(), done); });
}

}  // namespace kelvo
