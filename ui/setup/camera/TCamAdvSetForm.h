#pragma once

#include <QComboBox>
#include <QDialog>

#include "ui/viewer/OverlayStyle.h"

namespace kelvo {

// Chooses the font of the live panes' texts and the corners of tag, time and status, for all channels.
class TCamAdvSetForm : public QDialog {
    Q_OBJECT

public:
    // Starts from the panes' present options. `folder` is the program's.
    TCamAdvSetForm(const ViewerOptions& options, QString folder, QWidget* parent = nullptr);

    void accept() override;
    void reject() override;

signals:
    void Saved(const kelvo::OverlayStyle& style);

private:
    QComboBox* CornerList(const char* name, Corner TextCorners::*item);
    void MoveTo(Corner TextCorners::*item, Corner corner);
    void ChooseFont();
    void ChooseColour();
    void ShowStyle();
    bool ApplyAndSave();

    const QString folder_;
    OverlayStyle saved_;
    OverlayStyle style_;
    QWidget* preview_;
    std::vector<std::pair<QComboBox*, Corner TextCorners::*>> lists_;
};

}  // namespace kelvo
