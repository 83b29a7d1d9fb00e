#include "core/streamlink/FileRequests.h"

#include "core/protocol/CommandPayload.h"
#include "core/protocol/MapFile.h"

namespace kelvo::VORN_NET {

void FileRequests::Note(const SPacket& packet) {
    if (packet.Class() != PacketClass::Command)
        return;
    const auto command = ReadCommandName(packet.Payload());
    if (command == "GetMapXML")
        answerByFile_.emplace(kMapTreeName, "AckGetMapXML");
    else if (QString picture; command == "GetMapImage" && DecodeCommand(packet.Payload(), picture))
        answerByFile_.emplace(picture, "AckMapImage");
}

std::optional<std::string_view> FileRequests::TakeAnswer(const QString& fileName) {
    const auto request = answerByFile_.extract(fileName);
    return request ? std::optional(request.mapped()) : std::nullopt;
}

}  // namespace kelvo::VORN_NET
