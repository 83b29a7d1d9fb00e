#include "ui/detection/actions/ActionPanels.h"

#include <QFileDialog>
#include <QFormLayout>

#include "ui/detection/AddDeleteBay.h"
#include "ui/widgets/Controls.h"
#include "ui/widgets/Translation.h"

namespace kelvo {
namespace {

constexpr int kMaxSecondsLength = 6;
constexpr int kMaxPathLength = 4096;
constexpr char kNoPreset[] = "------";

QString ChannelCaption(Site& site, int channel) {
    return QString::number(channel + 1) + " : " + site.Settings().Camera(channel)->Tag;
}

QLayout* WithUnit(QLineEdit* seconds) {
    auto* row = new QHBoxLayout;
    row->addWidget(seconds);
    row->addWidget(new TLabel("sec"), 1);
    return row;
}

// Preset 0 is never offered.
QStringList PresetsOf(CCamera& camera) {
    sys_camera_set scratch;
    PresetNames names;
    QStringList labels;
    if (camera.GetPTZSettings(scratch, names)) {
        std::copy_if(names.begin() + 1, names.end(), std::back_inserter(labels),
                     [](const QString& name) { return !name.isEmpty() && name != kUnsetPreset; });
    }
    return labels;
}

}  // namespace

void ActionPanel::ShowActionParam(const QString& text) {
    const QSignalBlocker quiet(this);
    Load(text);
}

QLineEdit* ActionPanel::MakeSecondsEdit(const char* name) {
    auto* edit = Named<QLineEdit>(name, "0");
    edit->setMaxLength(kMaxSecondsLength);
    edit->setFixedWidth(80);
    edit->setAccessibleName(Translate("Time"));
    connect(edit, &QLineEdit::textChanged, this, &ActionPanel::Store);
    return edit;
}

SoundPanel::SoundPanel(SoundDevices& devices)
    : sound_(devices),
      seconds_(MakeSecondsEdit("EditSoundTimer")),
      buzzer_(Named<QRadioButton>("RadioButtonSound1", "Buzzer")),
      useFile_(Named<QRadioButton>("RadioButtonSound2", "Sound File")),
      file_(Named<QLineEdit>("EditSoundFile")) {
    setObjectName("PanelSet_Sound");
    file_->setMaxLength(kMaxPathLength);
    file_->setAccessibleName(Translate("Sound File"));
    auto* choose = Named<TFlatBitBtn>("BtnAlarmSelectFile", "...");
    SetHint(choose, Text::AlarmSoundFile);
    auto* play = MakeButton("BtnAlarmPlay", "Play", Text::PlaySound);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(useFile_);
    fileRow->addWidget(file_, 1);
    fileRow->addWidget(new ButtonBay({choose, play}));
    auto* form = new QFormLayout(this);
    form->addRow(new TLabel("Time"), WithUnit(seconds_));
    form->addRow(buzzer_);
    form->addRow(fileRow);

    connect(buzzer_, &QRadioButton::toggled, this, &SoundPanel::Store);
    connect(file_, &QLineEdit::textChanged, this, &SoundPanel::Store);
    connect(choose, &QPushButton::clicked, this, &SoundPanel::ChooseFile);
    connect(play, &QPushButton::clicked, this,
            [this] { sound_.PlayFile(file_->text(), AlarmSound::Rounds::One); });
}

void SoundPanel::Load(const QString& text) {
    const SoundAction action = SoundAction::Parse(text, SoundKind::Buzzer);
    seconds_->setText(QString::number(action.seconds));
    (action.kind == SoundKind::Buzzer ? buzzer_ : useFile_)->setChecked(true);
    file_->setText(action.file);
}

QString SoundPanel::BuildActionParam() const {
    return SoundAction{seconds_->text().toInt(), buzzer_->isChecked() ? SoundKind::Buzzer : SoundKind::File,
                       file_->text()}
        .ToText();
}

void SoundPanel::ChooseFile() {
    sound_.Stop();
    const QString path = QFileDialog::getOpenFileName(this, Translate("Sound File"), file_->text(),
                                                      Translate("Wave File") + " (*.wav)");
    if (QFileInfo::exists(path))
        file_->setText(path);
}

PopUpPanel::PopUpPanel(Site& site)
    : site_(site), channel_(Named<QComboBox>("ComboPopupCh")), seconds_(MakeSecondsEdit("EditTime")) {
    setObjectName("PanelSet_Popup");
    channel_->setAccessibleName(UiText(Text::Ch));
    auto* form = new QFormLayout(this);
    form->addRow(new TLabel("Ch"), channel_);
    form->addRow(new TLabel("Time"), WithUnit(seconds_));
    connect(channel_, &QComboBox::currentIndexChanged, this, &PopUpPanel::Store);
}

void PopUpPanel::Load(const QString& text) {
    const PopUpAction action = PopUpAction::Parse(text, 0);
    channel_->clear();
    for (int channel = 0; channel < site_.ChannelCount(); ++channel)
        channel_->addItem(ChannelCaption(site_, channel));
    channel_->setCurrentIndex(action.channel);
    seconds_->setText(QString::number(action.seconds));
}

QString PopUpPanel::BuildActionParam() const {
    return PopUpAction{channel_->currentIndex(), seconds_->text().toInt()}.ToText();
}

PresetPanel::PresetPanel(Site& site)
    : site_(site),
      channel_(Named<QComboBox>("ComboPresetCh")),
      preset_(Named<QComboBox>("ComboPresetStart")),
      grid_(Named<RowGrid>("PresetList", QStringList{"Ch", "Preset"})) {
    setObjectName("PanelSet_Preset");
    channel_->setAccessibleName(UiText(Text::Ch));
    preset_->setAccessibleName(Translate("Preset"));
    const AddDeleteBay buttons("Preset");

    auto* row = new QHBoxLayout;
    row->addWidget(new TLabel("Ch"));
    row->addWidget(channel_, 1);
    row->addWidget(new TLabel("Preset"));
    row->addWidget(preset_, 1);
    row->addWidget(buttons.bay);
    auto* column = new QVBoxLayout(this);
    column->addLayout(row);
    column->addWidget(grid_);

    connect(channel_, &QComboBox::activated, this, &PresetPanel::ReadPresets);
    connect(buttons.add, &QPushButton::clicked, this, &PresetPanel::Add);
    connect(buttons.remove, &QPushButton::clicked, this, &PresetPanel::Delete);
}

void PresetPanel::Load(const QString& text) {
    channel_->clear();
    for (int channel = 0; channel < site_.ChannelCount(); ++channel) {
        if (site_.Settings().Camera(channel)->EnableCam && site_.Live().Camera(channel).SupportsPTZ())
            channel_->addItem(ChannelCaption(site_, channel), channel);
    }
    channel_->setCurrentIndex(-1);
    ReadPresets();

    action_ = PresetAction::Parse(text);
    std::erase_if(action_.items, [](const PresetAction::Item& item) { return item.channel < 0; });
    Fill(0);
}

void PresetPanel::ReadPresets() {
    reading_.Cancel();
    preset_->clear();
    preset_->addItem(kNoPreset);
    if (channel_->currentIndex() < 0)
        return;
    reading_.Run(
        [&camera = site_.Live().Camera(channel_->currentData().toInt())] { return PresetsOf(camera); },
        [this](const QStringList& labels) { preset_->addItems(labels); });
}

void PresetPanel::Add() {
    if (preset_->currentIndex() < 1)
        return;
    action_.items.push_back({channel_->currentData().toInt(), preset_->currentText()});
    Fill(grid_->rowCount());
    Store();
}

void PresetPanel::Delete() {
    const int row = grid_->currentRow();
    if (row < 0)
        return;
    action_.items.erase(action_.items.begin() + row);
    Fill(row);
    Store();
}

void PresetPanel::Fill(int currentRow) {
    QList<QStringList> rows;
    for (const auto& [channel, label] : action_.items)
        rows.append({QString::number(channel + 1), label});
    grid_->SetRows(rows, currentRow);
}

}  // namespace kelvo
