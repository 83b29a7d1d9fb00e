#pragma once

#include <QStackedWidget>

#include "core/foundation/BackgroundWork.h"
#include "core/site/Site.h"
#include "ui/detection/DetectionTools.h"
#include "ui/detection/model/DetectionTree.h"
#include "ui/widgets/SetupPage.h"

class QLabel;

namespace kelvo {

class ActionListPanel;
class ActionPanel;
class CViewer;
class DetectPanel;
class DeviceTreePanel;

// The set-up window of the detections and alarm inputs, and of the actions that they set off.
// Nothing reaches the settings or a camera before Save.
class TDetectManagement : public SetupPage {
    Q_OBJECT

public:
    TDetectManagement(Site& site, DetectionTools tools, QWidget* parent = nullptr);

    // The detections that run in cameras join the tree as the cameras answer.
    void Load(Done done) override;
    bool IsModified() const override { return tree_.IsModified(); }
    // A camera that refuses fails the save, and is sent its detection again by the next one.
    void Save(Done done) override;
    void Revert() override;

private:
    QGroupBox* BuildPreview();
    QGroupBox* BuildSetup();
    CameraList StoredCameras() const;
    void ShowStored();
    void ReplaceTree(const CameraList& cameras);
    void ReadCameras();
    void SendToCameras(std::vector<detect_info> records, QStringList failures, Done done);

    void ShowNode(int channel, DetectionNode* node);
    void ShowAction(ActionType type, const QString& parameter);
    void ShowPreviewMessage();
    QString ChannelTag() const;

    Site& site_;
    const DetectionTools tools_;
    DetectionTree tree_;
    const DetectionNode* node_ = nullptr;  // the selected one
    int previewChannel_ = -1;

    DeviceTreePanel* treePanel_;
    ActionListPanel* actionList_;
    CViewer* preview_;
    QGroupBox* setupGroup_;
    QLabel* setupTitle_;
    QStackedWidget* panels_;
    QWidget* blankPanel_;
    DetectPanel* detectPanel_;
    std::map<ActionType, ActionPanel*> actionPanels_;
    BackgroundWork reading_;
};

}  // namespace kelvo
