#include "core/playback/export/ViewerPackage.h"

#include <QDir>
#include <filesystem>

#include "core/foundation/Blowfish.h"
#include "core/foundation/Texts.h"
#include "core/platform/Files.h"

namespace kelvo {
namespace {

enum Field { kChannelsField, kAddressField, kPortField, kAccountField, kPasswordField };
constexpr qsizetype kFieldSize = 256;
constexpr qsizetype kChannelsBytes = (ViewerPackageBlock::kChannels + CHAR_BIT - 1) / CHAR_BIT;

char ChannelBit(int channel) {
    return char(0x80 >> channel % CHAR_BIT);
}

QByteArray Padded(const QByteArray& value) {
    return value.left(kFieldSize - 1).leftJustified(kFieldSize, '\0');
}

// A block read with another key is noise: its reserved bytes are not zero, its texts do not end.
bool IsWellFormed(const QByteArray& block) {
    const QByteArray reserved = block.mid(kChannelsBytes, kFieldSize - kChannelsBytes);
    if (reserved.count('\0') != reserved.size())
        return false;
    for (const Field field : {kAddressField, kPortField, kAccountField, kPasswordField}) {
        if (!block.mid(field * kFieldSize, kFieldSize).contains('\0'))
            return false;
    }
    return true;
}

QString TextField(const QByteArray& block, Field field) {
    const QByteArray bytes = block.mid(field * kFieldSize, kFieldSize - 1);
    return QString::fromUtf8(bytes.constData());
}

std::optional<ViewerPackageBlock> BlockAtEndOf(const QString& path) {
    QFile file(path);
    const qint64 offset = file.size() - ViewerPackageBlock::kDigitCount;
    if (offset < 0 || !file.open(QIODevice::ReadOnly) || !file.seek(offset))
        return std::nullopt;
    return ViewerPackageBlock::FromDigits(file.readAll());
}

}  // namespace

int ViewerPackageBlock::ParsePort(const QString& text) {
    bool isNumber = false;
    const int port = text.toInt(&isNumber);
    return isNumber ? port : kDefaultPort;
}

QByteArray ViewerPackageBlock::ToDigits() const {
    QByteArray block = Padded({});
    for (int channel = 0; channel < kChannels; ++channel) {
        if (channels[channel])
            block[channel / CHAR_BIT] |= ChannelBit(channel);
    }
    for (const QString& text : {address, QString::number(port), account, password})
        block += Padded(text.toUtf8());
    return Vorn4blowfish().EncryptToDigits(block);
}

std::optional<ViewerPackageBlock> ViewerPackageBlock::FromDigits(const QByteArray& digits) {
    const auto plain =
        digits.size() == kDigitCount ? Vorn4blowfish().DecryptFromDigits(digits) : std::nullopt;
    if (!plain || !IsWellFormed(*plain))
        return std::nullopt;
    ViewerPackageBlock block{.address = TextField(*plain, kAddressField),
                             .port = ParsePort(TextField(*plain, kPortField)),
                             .account = TextField(*plain, kAccountField),
                             .password = TextField(*plain, kPasswordField)};
    for (int channel = 0; channel < kChannels; ++channel)
        block.channels[channel] = plain->at(channel / CHAR_BIT) & ChannelBit(channel);
    return block;
}

Status ExportViewerPackage(const QString& program, const QString& target, const ViewerPackageBlock& block) {
    std::error_code absent;
    const bool isItself = std::filesystem::equivalent(QFile(program).filesystemFileName(),
                                                      QFile(target).filesystemFileName(), absent);
    const auto failed = [](const QString& reason) {
        return Status::Failure(UiText(Text::ExportFailed) + "\n\n" + reason);
    };
    if (isItself)
        return failed(target + " - this is the program that is to be copied");
    const auto content = ReadFile(program);
    if (!content)
        return failed(Status::LastError(program).Message());
    if (const Status written =
            WriteFileAtomically(target, *content + block.ToDigits(), FileAccess::OwnerOnly);
        !written)
        return failed(written.Message());
    // A memory stick may know no permissions; the copy is good all the same.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return Status::Ok();
}

std::optional<ViewerPackageBlock> ReadViewerPackageBlock(const QString& program) {
    const QFileInfo file(program);
    const QFileInfo beside(file.dir(), file.completeBaseName() + ".dat");
    return BlockAtEndOf(beside.size() == ViewerPackageBlock::kDigitCount ? beside.filePath() : program);
}

}  // namespace kelvo
