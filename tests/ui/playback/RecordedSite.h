#pragma once

#include "core/local/LocalSite.h"
#include "tests/support/RecordedStore.h"

namespace kelvo::test {

// A recorder without cameras, whose recordings and features the test decides.
class RecordedSite : public LocalSite {
public:
    explicit RecordedSite(const QString& folder) : LocalSite({.folder = folder, .channelCount = 36}) {
        qputenv("KELVO_ADMIN_PASSWORD", "secret");
        Store().ReadScreenSplitSet({874, 620});
        if (!Store().Load())
            qFatal("Cannot load the settings");
    }

    const Features& GetFeatures() const override { return features; }
    RecordingSource& Recordings() override { return recorded.recordings; }
    User_Group CurrentUser() const override { return user.value_or(LocalSite::CurrentUser()); }

    Features features;
    std::optional<User_Group> user;  // in place of whoever is logged in
    RecordedStore recorded{36};
};

}  // namespace kelvo::test
