#pragma once

#include <QWidget>

namespace kelvo::teleview {

// "Wait For Server Response": shown on top of the other windows while the recorder's answer that fills
// or confirms a window is awaited, and gone when the last one has come. It has no controls; closing it
// by hand only hides it.
class WaitWindow : public QWidget {
public:
    WaitWindow();

    void SetWaiting(bool waiting);
};

}  // namespace kelvo::teleview
