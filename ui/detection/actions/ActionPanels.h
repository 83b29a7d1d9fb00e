#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "core/config/ActionTexts.h"
#include "core/foundation/BackgroundWork.h"
#include "core/site/Site.h"
#include "core/video/sound/AlarmSound.h"
#include "ui/detection/RowGrid.h"

namespace kelvo {

// Edits the parameter text of one kind of action.
class ActionPanel : public QWidget {
    Q_OBJECT

public:
    // Showing a text does not edit it.
    void ShowActionParam(const QString& text);

signals:
    void Edited(const QString& text);

protected:
    virtual void Load(const QString& text) = 0;
    virtual QString BuildActionParam() const = 0;
    void Store() { emit Edited(BuildActionParam()); }
    QLineEdit* MakeSecondsEdit(const char* name);
};

class SoundPanel : public ActionPanel {
public:
    explicit SoundPanel(SoundDevices& devices);

protected:
    void Load(const QString& text) override;
    QString BuildActionParam() const override;
    void hideEvent(QHideEvent*) override { sound_.Stop(); }

private:
    void ChooseFile();

    AlarmSound sound_;
    QLineEdit* const seconds_;
    QRadioButton* const buzzer_;
    QRadioButton* const useFile_;
    QLineEdit* const file_;
};

class PopUpPanel : public ActionPanel {
public:
    explicit PopUpPanel(Site& site);

protected:
    void Load(const QString& text) override;
    QString BuildActionParam() const override;

private:
    Site& site_;
    QComboBox* const channel_;
    QLineEdit* const seconds_;
};

class PresetPanel : public ActionPanel {
public:
    explicit PresetPanel(Site& site);

protected:
    void Load(const QString& text) override;
    QString BuildActionParam() const override { return action_.ToText(); }

private:
    void ReadPresets();
    void Add();
    void Delete();
    void Fill(int currentRow);

    Site& site_;
    PresetAction action_;
    QComboBox* const channel_;
    QComboBox* const preset_;
    RowGrid* const grid_;
    BackgroundWork reading_;
};

}  // namespace kelvo
