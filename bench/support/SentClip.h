#pragma once

#include <QHash>

#include "core/foundation/Frame.h"

namespace kelvo::bench {

// The clip that the RTSP cameras send in a loop. Its pictures all differ, so each stored one tells by
// its bytes which it is.
class SentClip {
public:
    explicit SentClip(const QByteArray& h264);

    // Its place in the clip. Nothing for a frame that is no picture of the clip, or a damaged one.
    std::optional<int> Find(const tagFrame& frame) const;
    // How many were sent between two places. Whole rounds of the clip do not show.
    int Between(int before, int after) const;

private:
    QHash<QByteArray, int> places_;
};

}  // namespace kelvo::bench
