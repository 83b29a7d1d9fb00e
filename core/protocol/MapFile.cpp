#include "core/protocol/MapFile.h"

#include <QDir>

#include "core/platform/Files.h"

namespace kelvo::VORN_NET {
namespace {

QString LastComponent(const QString& name) {
    return name.sliced(std::max({name.lastIndexOf('\\'), name.lastIndexOf('/'), name.lastIndexOf(':')}) + 1);
}

Status Store(const QString& folder, const QString& name, const QByteArray& content) {
    if (!IsPlainFileName(name))
        return Status::Failure("Invalid file name");
    if (!QDir().mkpath(folder))
        return Status::LastError(folder);
    return WriteFileAtomically(folder + '/' + name, content);
}

}  // namespace

std::optional<MapFile> ReadMapFile(const SPacket& packet) {
    ByteReader reader(packet.Payload());
    const auto contentSize = reader.Read<uint32_t>();
    reader.Skip(tagFrame::kHeadSize - sizeof contentSize);
    if (!reader.Ok() || contentSize > reader.Rest().size())
        return std::nullopt;

    const Bytes nameField = reader.ReadBytes(reader.Rest().size() - contentSize);
    const Bytes name(nameField.begin(), std::ranges::find(nameField, 0));
    return MapFile{QString::fromUtf8(QByteArrayView(name)), ToByteArray(reader.Rest())};
}

Status StoreMapFile(const QString& mapFolder, const MapFile& file) {
    if (mapFolder.isEmpty())
        return Status::Failure("No map folder");
    if (file.name.contains(".xml") || file.name.contains(".XML"))
        return Store(mapFolder, kReceivedMapTreeName, file.content);
    return Store(mapFolder + '/' + kMapPictureFolder, LastComponent(file.name), file.content);
}

}  // namespace kelvo::VORN_NET
