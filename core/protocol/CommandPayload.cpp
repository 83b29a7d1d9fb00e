#include "core/protocol/CommandPayload.h"

namespace kelvo::VORN_NET {
namespace {

constexpr std::string_view kTagLetters = "buis";

Bytes ReadName(ByteReader& reader) {
    reader.Skip(sizeof(CommandKind));
    return reader.ReadBytes(reader.Read<uint16_t>());
}

}  // namespace

PayloadWriter::PayloadWriter(CommandKind kind, std::string_view name) {
    writer_.Write<CommandKind>(kind).Write<uint16_t>(name.size());
    writer_.WriteBytes({reinterpret_cast<const uint8_t*>(name.data()), name.size()});
}

PayloadReader::PayloadReader(Bytes payload) : reader_(payload) {
    ReadName(reader_);
}

char PayloadReader::ReadTag() {
    char letter = reader_.Read<char>();
    while (Ok() && kTagLetters.find(letter) == kTagLetters.npos)
        letter = reader_.Read<char>();
    return letter;
}

std::string_view ReadCommandName(Bytes payload) {
    ByteReader reader(payload);
    const Bytes name = ReadName(reader);
    return {reinterpret_cast<const char*>(name.data()), name.size()};
}

bool IsAnswer(Bytes payload) {
    return ByteReader(payload).Read<CommandKind>() == CommandKind::Answer;
}

}  // namespace kelvo::VORN_NET
