#pragma once

#include <QDialog>

#include "core/config/SystemSettings.h"

namespace kelvo {

// The About box. Its link opens web addresses only.
class TProductINFO : public QDialog {
    Q_OBJECT

public:
    explicit TProductINFO(const AboutTexts& about, QWidget* parent = nullptr);
};

}  // namespace kelvo
