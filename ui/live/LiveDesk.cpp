#include "ui/live/LiveDesk.h"

namespace kelvo {

LiveDesk::LiveDesk(Site& site, ProcThread& pool, SoundDevices& sound, ViewerOptions options)
    : site_(site),
      feeds_(site, pool, sound),
      talk_(site, sound),
      alerts_(site.Live(), sound),
      options_(std::move(options)) {}

void LiveDesk::SetOptions(ViewerOptions options) {
    options_ = std::move(options);
    emit OptionsChanged();
}

SettingsService::Done LiveDesk::WarnOnFailure() const {
    return [site = &site_](const Status& saved) {
        if (!saved)
            emit site->Warning(saved.Message());
    };
}

}  // namespace kelvo
