#pragma once

#include <QObject>
#include <mutex>
#include <optional>

#include "core/video/display/CDDrawer.h"

namespace kelvo {

// Carries pictures from the workers to the GUI thread. It holds one: a newer picture replaces one
// that has not been taken, so a busy GUI thread loses pictures and never piles them up.
class PictureInbox : public QObject, public DisplayTarget {
    Q_OBJECT

public:
    void Present(ShownPicture picture) override;
    std::optional<ShownPicture> Take();

signals:
    // The inbox was empty and no longer is.
    void Filled();

private:
    std::mutex mutex_;
    std::optional<ShownPicture> picture_;
};

}  // namespace kelvo
