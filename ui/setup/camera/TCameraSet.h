#pragma once

#include <QTabWidget>
#include <QTimer>

#include "ui/setup/camera/CameraEditSession.h"
#include "ui/setup/camera/CameraTools.h"
#include "ui/widgets/SetupPage.h"

namespace kelvo {

class TDoing;

// The camera settings window: the channel buttons beside the pages of the selected channel.
class TCameraSet : public SetupPage {
    Q_OBJECT

public:
    TCameraSet(Site& site, CameraTools tools, QWidget* parent = nullptr);

    void Load(Done done) override;
    bool IsModified() const override;
    void Save(Done done) override;
    void Revert() override;

private:
    QWidget* BuildChannelColumn();
    void AddPages();
    void AddPage(const char* name, const QString& caption, QWidget* page,
                 const std::function<bool()>& isOffered);

    const CameraTools tools_;
    CameraEditSession session_;
    QTabWidget* const tabs_;
    TDoing* const saving_;  // over the window while a save is under way
    QTimer savingDelay_;
};

}  // namespace kelvo
