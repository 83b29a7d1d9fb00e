#pragma once

#include <QString>
#include <optional>

#include "core/platform/Status.h"

namespace kelvo::quickviewx {

// What a web page may hand the browser viewer: where the recorder is, and the language of the texts.
// It carries no login, and it only fills the window in: nothing connects until the user asks.
struct ViewerAddress {
    QString host;
    int port = 0;
    int language = 0;

    bool operator==(const ViewerAddress&) const = default;
};

// "quickviewx://192.168.1.20:2222?lang=1". Any page can open such a link, so anything else, a user
// name, a path or a second parameter included, gives nothing.
std::optional<ViewerAddress> ParseViewerLink(const QString& link);

// A per-user handler of quickviewx:// links that starts `program`. Writing it twice leaves one.
Status RegisterLinkHandler(const QString& program);
// False for a path with blanks, quotes or the like, which only the big desktops' openers can start.
bool RunsFromEveryOpener(const QString& program);
Status UnregisterLinkHandler();

}  // namespace kelvo::quickviewx
