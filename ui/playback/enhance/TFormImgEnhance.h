#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QSlider>

#include "core/video/display/Enhancement.h"

class QGridLayout;

namespace kelvo {

// The image enhancement of one pane: six sliders and two boxes. It stays above the other windows. Only
// the user's changes and "Default Value" come as Changed; SetValues shows a pane's values silently.
class TFormImgEnhance : public QDialog {
    Q_OBJECT

public:
    explicit TFormImgEnhance(QWidget* parent = nullptr);

    Enhancement Values() const;
    void SetValues(const Enhancement& values);

signals:
    void Changed(const kelvo::Enhancement& values);

private:
    QSlider* AddSlider(QGridLayout& grid, const char* label, const char* caption, const char* objectName,
                       int least, int most);
    void Notify();

    QSlider* brightness_ = nullptr;
    QSlider* contrast_ = nullptr;
    QSlider* smooth_ = nullptr;
    QSlider* sharpness_ = nullptr;
    QSlider* hue_ = nullptr;
    QSlider* saturation_ = nullptr;
    QCheckBox* grey_ = nullptr;
    QCheckBox* negative_ = nullptr;
    bool isLoading_ = false;
};

}  // namespace kelvo
