#pragma once

#include <QTabWidget>

#include "apps/lensmate/pages/BackupPage.h"
#include "apps/lensmate/pages/ChannelPage.h"
#include "apps/lensmate/pages/SystemPage.h"

namespace kelvo::lensmate {

// Edits the settings in a stopped recorder's folder. Default and Reload act on the page shown, Save on all.
class ToolWindow : public QWidget {
    Q_OBJECT

public:
    ToolWindow(const QString& folder, const Captions& captions, Discovery& discovery);

    Status Load();

private:
    void SetDefaults();
    void Reload();
    void Save();
    void ShowFailure(const Status& status);

    QTabWidget* const pages_ = new QTabWidget;
    ChannelPage* const channels_;
    SystemPage* const system_;
    BackupPage* const backup_;
};

}  // namespace kelvo::lensmate
