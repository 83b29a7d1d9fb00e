#pragma once

#include <QGroupBox>

namespace kelvo {

// A rounded plate under controls that belong together, in a window around video. Its name is spoken,
// not drawn.
class ControlGroup : public QGroupBox {
    Q_OBJECT

public:
    ControlGroup(const QString& englishName, QSize size, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace kelvo
