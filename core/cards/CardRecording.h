#pragma once

#include <vector>

#include "core/foundation/CardFile.h"

namespace kelvo {

// A recording of a memory card, and where its files lie.
struct CardRecording {
    SD_FILE_PARAM entry;
    QString folder;  // holds `entry.files`; empty while they are still in the camera

    QString PathOf(qsizetype file) const { return folder + '/' + entry.files.value(file); }

    QString TimeText() const;
    // Empty for an unknown letter.
    QString EventText() const;
    QString TypeText() const;
};

using CardRecordings = std::vector<CardRecording>;

// The pictures of a sequence's folder, by time and number.
QStringList ListSequence(const QString& folder);

// The recordings below a card's root: <yyyymmdd>/<hhmmss><event>.avi, .jpg, or a folder of pictures.
// Names match without case; what fits no pattern, or cannot be listed, is passed over.
CardRecordings ScanCardDrive(const QString& root);

// By date and time. Recordings of the same second all stay.
void SortRecordings(CardRecordings& recordings);

}  // namespace kelvo
