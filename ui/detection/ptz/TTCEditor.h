#pragma once

#include <QDialog>

#include "core/site/SettingsService.h"

namespace kelvo {

class CommandGrid;

// Edits a copy of the custom PTZ commands. OK saves it, and the window stays open if that fails.
class TTCEditor : public QDialog {
    Q_OBJECT

public:
    // Test sends the selected command to `testCamera`.
    TTCEditor(SettingsService& settings, CCamera& testCamera, QWidget* parent = nullptr);

protected:
    // Escape belongs to the cells, and never discards the whole set.
    void keyPressEvent(QKeyEvent*) override {}

private:
    QLayout* BuildButtons();
    // Negative on a default action.
    int SelectedCustomAction() const;
    bool AddNamed(Status (PtzCommandSet::*add)(const QString&));
    void AddAction();
    void DeleteAction();
    void MoveAction(int step);
    void AddGroup();
    void DeleteGroup();
    void Test();
    void Save();

    SettingsService& settings_;
    CCamera& testCamera_;
    PtzCommandSet commands_;
    CommandGrid* const grid_;
    QString lastName_;
};

}  // namespace kelvo
