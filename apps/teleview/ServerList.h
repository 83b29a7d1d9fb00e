#pragma once

#include <QString>
#include <vector>

#include "core/foundation/Texts.h"
#include "core/platform/Status.h"

namespace kelvo::teleview {

// One recorder that the client can log in to.
struct ServerConnect {
    QString Name;
    QString IP;  // a dotted address or a host name, as typed
    int Port = 0;

    bool operator==(const ServerConnect&) const = default;
};

// Why an entry cannot be added, or nothing.
std::optional<Text> CheckServer(const ServerConnect& server);

// The recorders of the list file: one section "SERVER INFO <n>" for each, counted from 0. Entries without
// a host or with a port outside 1 to 65535 are skipped on reading; other sections stay as they are.
class ServerList {
public:
    explicit ServerList(QString path) : path_(std::move(path)) {}

    const QString& Path() const { return path_; }
    std::vector<ServerConnect> Load() const;
    // Erases every "SERVER INFO" section beyond the list, also behind a gap.
    Status Save(const std::vector<ServerConnect>& servers) const;
    // Whether saving `servers` would change the file.
    bool IsChanged(const std::vector<ServerConnect>& servers) const;

private:
    const QString path_;
};

}  // namespace kelvo::teleview
