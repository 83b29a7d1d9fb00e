#include "ui/detection/TDetectManagement.h"

#include <QCoreApplication>
#include <QGridLayout>

#include "ui/detection/DeviceTreePanel.h"
#include "ui/detection/actions/ActionListPanel.h"
#include "ui/detection/actions/ActionPanels.h"
#include "ui/detection/setup/DetectPanel.h"
#include "ui/widgets/Translation.h"

namespace kelvo {

TDetectManagement::TDetectManagement(Site& site, DetectionTools tools, QWidget* parent)
    : SetupPage("DetectManagement", "Image_DetectManagement", parent), site_(site), tools_(std::move(tools)) {
    setWindowTitle("Detect Management");
    auto* grid = new QGridLayout(MainGroupBox());
    grid->addWidget(treePanel_ = new DeviceTreePanel(site, tree_), 0, 0);
    grid->addWidget(actionList_ = new ActionListPanel, 0, 1);
    grid->addWidget(BuildPreview(), 1, 0);
    grid->addWidget(BuildSetup(), 1, 1);
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(1, 1);
    TranslateFormCaptions(this);

    connect(treePanel_, &DeviceTreePanel::Selected, this, &TDetectManagement::ShowNode);
    connect(actionList_, &ActionListPanel::Selected, this, &TDetectManagement::ShowAction);
    for (QWidget* list : QWidgetList{treePanel_, actionList_})
        connect(detectPanel_, &DetectPanel::SimulatingChanged, list, &QWidget::setDisabled);
    connect(&site.Live(), &LiveSource::StateChanged, this, &TDetectManagement::ShowPreviewMessage);
}

QGroupBox* TDetectManagement::BuildPreview() {
    preview_ = Named<CViewer>("PanelViewer", CViewer::Role::Setup);
    preview_->setFixedSize(kReferenceWidth, kReferenceHeight);
    auto* group = Named<QGroupBox>("GroupPreview", "Preview");
    (new QVBoxLayout(group))->addWidget(preview_);
    return group;
}

QGroupBox* TDetectManagement::BuildSetup() {
    setupTitle_ = Named<TStaticText>("LabelSetupType");
    QFont bold = setupTitle_->font();
    bold.setBold(true);
    setupTitle_->setFont(bold);
    setupTitle_->setForegroundRole(QPalette::Link);
    setupTitle_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);

    panels_ = new QStackedWidget;
    panels_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    panels_->addWidget(blankPanel_ = Named<QWidget>("PanelSet_Blank"));
    panels_->addWidget(detectPanel_ = new DetectPanel(*preview_, tools_));
    actionPanels_ = {{ActionType::PlaySound, new SoundPanel(tools_.sound)},
                     {ActionType::PopUp, new PopUpPanel(site_)},
                     {ActionType::GoToPreset, new PresetPanel(site_)}};
    for (const auto& [type, panel] : actionPanels_) {
        panels_->addWidget(panel);
        connect(panel, &ActionPanel::Edited, actionList_, &ActionListPanel::SetParameter);
    }

    setupGroup_ = Named<QGroupBox>("GroupSetup", "Setup");
    auto* column = new QVBoxLayout(setupGroup_);
    column->addWidget(setupTitle_);
    column->addWidget(panels_, 1);
    return setupGroup_;
}

// Another client may have saved since the detections were last read.
void TDetectManagement::Load(Done done) {
    site_.Settings().LoadDetections(WhileAlive(this, [this, done](const Status& loaded) {
        if (loaded)
            ShowStoredTree();
        done(loaded);
    }));
}

void TDetectManagement::ShowStoredTree() {
    ReplaceTree(StoredCameras());
    if (site_.GetFeatures().cameraDetections)
        ReadCameras();
}

CameraList TDetectManagement::StoredCameras() const {
    CameraList cameras;
    for (int channel = 0; channel < site_.ChannelCount(); ++channel)
        cameras.push_back(*site_.Settings().Camera(channel));
    return cameras;
}

// After a save: what somebody else saved meanwhile shows too.
void TDetectManagement::ShowStored() {
    if (!tree_.Shows(StoredCameras()))
        ShowStoredTree();
}

void TDetectManagement::Revert() {
    ReplaceTree({});
    previewChannel_ = -1;
    preview_->LinkFilter(nullptr);
}

void TDetectManagement::ReplaceTree(const CameraList& cameras) {
    reading_.Cancel();
    // A picker that is still open would add to the old tree.
    for (QDialog* dialog : findChildren<QDialog*>())
        dialog->reject();
    ShowNode(DetectionTree::kAlarmRoot, nullptr);
    tree_ = DetectionTree(cameras);
    treePanel_->Rebuild();
}

void TDetectManagement::ReadCameras() {
    for (DetectionTree::Root& root : tree_.Roots()) {
        if (root.channel == DetectionTree::kAlarmRoot)
            continue;
        reading_.Run([&camera = site_.Live().Camera(root.channel)] { return camera.GetDetectInfo(); },
                     [this, &root](const std::vector<detect_info>& records) {
                         for (const detect_info& record : records)
                             treePanel_->ShowNewNode(root, tree_.AddFromCamera(root, record));
                     });
    }
}

// Only what was changed in the window goes over what is stored by the time of the save; a window without
// changes sends nothing, but reads what is stored, so as to show it.
void TDetectManagement::Save(Done done) {
    FinishTyping();
    const std::map<int, ChannelDetections> channels = tree_.ChangedChannels();
    const auto toCameras = [this, done] {
        SendToCameras(tree_.ChangedInCameras(), {}, WhileAlive(this, [this, done](const Status& sent) {
                          if (sent)
                              ShowStored();
                          done(sent);
                      }));
    };
    if (channels.empty())
        return site_.Settings().LoadDetections(WhileAlive(
            this, [toCameras, done](const Status& loaded) { loaded ? toCameras() : done(loaded); }));
    site_.Settings().SaveDetections(tree_.ChangedEdits(), WhileAlive(this, [=, this](const Status& saved) {
                                        if (!saved)
                                            return done(saved);
                                        tree_.MarkStored(channels);
                                        toCameras();
                                    }));
}

// One after the other, so that each has a result of its own.
void TDetectManagement::SendToCameras(std::vector<detect_info> records, QStringList failures, Done done) {
    if (records.empty())
        return done(failures.isEmpty()
                        ? Status::Ok()
                        : Status::Failure(UiText(Text::SetupFailed) + '\n' + failures.join('\n')));
    const detect_info record = records.front();
    records.erase(records.begin());
    const auto proceed = WhileAlive(this, [=, this](bool taken) {
        if (taken)
            tree_.MarkSent(record);
        const QString name =
            UiText(Text::Ch) + QString::number(record.Channel + 1) + " : " + DetectionNode{record}.Caption();
        SendToCameras(records, taken ? failures : failures + QStringList(name), done);
    });
    site_.Live().Camera(record.Channel).SetDetectInfo({record}, [proceed](bool taken) {
        QMetaObject::invokeMethod(
            qApp, [=] { proceed(taken); }, Qt::QueuedConnection);
    });
}

void TDetectManagement::ShowNode(int channel, DetectionNode* node) {
    node_ = node;
    if (channel >= 0 && std::exchange(previewChannel_, channel) != channel) {
        preview_->LinkFilter(tools_.liveFilter(channel));
        ShowPreviewMessage();
    }
    detect_info* record = node ? &node->record : nullptr;
    detectPanel_->LoadDetectPanel(record);
    actionList_->ShowActionList(record);
    setupGroup_->setVisible(record);
    if (!record)
        return;
    setupTitle_->setText(ChannelTag() + " : " + TranslateItem(DetectTypeName(record->Type)));
    const bool hasSettings = record->Type != DetectType::Alarm && record->Type != DetectType::Motion;
    panels_->setCurrentWidget(hasSettings ? detectPanel_ : blankPanel_);
}

void TDetectManagement::ShowAction(ActionType type, const QString& parameter) {
    if (!node_)
        return;
    const QString action = type != ActionType::None ? " - " + TranslateItem(ActionTypeName(type)) : QString();
    setupTitle_->setText(ChannelTag() + " : " + node_->Caption() + action);
    const auto panel = actionPanels_.find(type);
    if (panel == actionPanels_.end())
        return panels_->setCurrentWidget(blankPanel_);
    panel->second->ShowActionParam(parameter);
    panels_->setCurrentWidget(panel->second);
}

void TDetectManagement::ShowPreviewMessage() {
    if (previewChannel_ >= 0)
        preview_->SetMessage(site_.Live().State(previewChannel_).message);
}

QString TDetectManagement::ChannelTag() const {
    return site_.Settings().Camera(node_->record.Channel)->Tag;
}

}  // namespace kelvo
