#pragma once

#include <QCheckBox>
#include <QSpinBox>

#include "apps/lensmate/logic/ApplicationSettings.h"
#include "apps/lensmate/logic/Captions.h"

namespace kelvo::lensmate {

// The recorder's display switches and the options of its camera connections.
class SystemPage : public QWidget {
    Q_OBJECT

public:
    SystemPage(QString folder, const Captions& captions);

    // The skin file's switches are offered only while there is one, the connections' options likewise.
    void Reload();
    void SetDefaults() { Show({.ping = false}); }
    Status Save() const;

private:
    void Show(const ApplicationSettings& settings);

    const QString folder_;
    QList<std::pair<bool ApplicationSettings::*, QCheckBox*>> switches_;
    QList<std::pair<int ApplicationSettings::*, QSpinBox*>> timeouts_;
    QList<QWidget*> skinGroups_;
    QWidget* optionsGroup_ = nullptr;
};

}  // namespace kelvo::lensmate
