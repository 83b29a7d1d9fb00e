#include "ui/viewer/PictureInbox.h"

namespace kelvo {

void PictureInbox::Present(ShownPicture picture) {
    std::unique_lock lock(mutex_);
    const bool wasEmpty = !std::exchange(picture_, std::move(picture));
    lock.unlock();
    if (wasEmpty)
        emit Filled();
}

std::optional<ShownPicture> PictureInbox::Take() {
    const std::scoped_lock lock(mutex_);
    return std::exchange(picture_, std::nullopt);
}

}  // namespace kelvo
