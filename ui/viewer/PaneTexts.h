#pragma once

#include <QPainter>

#include "core/platform/Time.h"
#include "ui/viewer/OutlinedText.h"
#include "ui/viewer/ViewerOptions.h"

namespace kelvo {

// The camera name, the picture's time, and the message that stands in for a picture.
struct PaneTexts {
    QString caption;
    QString message;
    bool showCaption = false;
    bool showTime = false;
    bool showDate = false;
    bool revealed = false;  // the mouse button is held: name, date and time show for the moment

    // Empty when it is not shown. A zero time means that there has been no picture.
    QString TimeText(FileTime pictureTime, int dateFormat) const;
};

class TextPainter {
public:
    void Paint(QPainter& painter, QRect area, const PaneTexts& texts, FileTime pictureTime,
               const ViewerOptions& options);

private:
    OutlinedText caption_;
    OutlinedText time_;
};

}  // namespace kelvo
