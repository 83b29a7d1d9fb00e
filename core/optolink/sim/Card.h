#pragma once

#include "core/optolink/Requests.h"

namespace kelvo::optolink {

// The memory card of the simulated camera: a clip, a picture and a picture sequence from the hours
// before `filledAt`. A file is made when it is asked for, and comes out the same each time.
class Card {
public:
    Card(int scene, FileTime filledAt);

    const CardFileSet& List() const { return recordings_; }
    std::optional<QByteArray> Read(const QString& name) const;

private:
    int scene_;
    CardFileSet recordings_;
};

}  // namespace kelvo::optolink
