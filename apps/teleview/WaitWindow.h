#pragma once

#include <QWidget>

namespace kelvo::teleview {

// "Wait For Server Response": shown on top of the other windows while the recorder's answer that fills
// or confirms a window is awaited, and gone when the last one has come. It has no controls; closing it
// by hand only hides it. Its caption stands inside it too, as its narrow frame cuts the title.
class WaitWindow : public QWidget {
public:
    WaitWindow();

    void SetWaiting(bool waiting);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace kelvo::teleview
