#pragma once

#include <QButtonGroup>
#include <QWidget>

namespace kelvo {

// Two columns of numbered buttons of which one is down, 18 to a page, over two arrows that turn the pages.
class ChannelPicker : public QWidget {
    Q_OBJECT

public:
    explicit ChannelPicker(int count);

    // Turns to the page of `channel`.
    void Show(int count, int channel);

signals:
    void Chosen(int channel);

private:
    void AddButtonsUpTo(int count);
    void ShowPage(int page);

    QButtonGroup buttons_;
    int count_ = 0;
    int page_ = 0;
};

}  // namespace kelvo
