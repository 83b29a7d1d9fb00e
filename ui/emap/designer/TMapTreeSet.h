#pragma once

#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QLineEdit>

#include "core/config/map/MapTree.h"

namespace kelvo {

// Empty when the user chooses none.
QString AskForMapPicture(QWidget* parent);

// Asks what a new node is: a shortcut to one of the maps offered, or else a map with a name and a picture.
class TMapTreeSet : public QDialog {
    Q_OBJECT

public:
    explicit TMapTreeSet(QWidget* parent);

    void AddLinkChoice(const QString& name, MapId map);

    // kNoMap for a new map, and when the dialog was closed without OK.
    MapId GetChoice() const;
    // "New Map" when there is none.
    QString GetNodeName() const;
    QString GetPicturePath() const { return path_->text(); }

private:
    void ShowFields(bool show);
    void OnOk();

    QComboBox* const choices_;
    QLineEdit* const name_;
    QLineEdit* const path_;
    QFormLayout* const form_;
};

}  // namespace kelvo
