#pragma once

#include <map>

#include "core/protocol/Packet.h"

namespace kelvo::VORN_NET {

// Remembers which files a connection has asked for, so that a server cannot plant others.
class FileRequests {
public:
    // Looks at an outgoing packet.
    void Note(const SPacket& packet);
    // Settles one request for the file and returns the name of its answer; nothing if none is open.
    std::optional<std::string_view> TakeAnswer(const QString& fileName);

private:
    std::multimap<QString, std::string_view> answerByFile_;
};

}  // namespace kelvo::VORN_NET
