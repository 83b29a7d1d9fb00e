#include "apps/lensmate/pages/SystemPage.h"

#include <QFormLayout>
#include <QGroupBox>

#include "ui/widgets/Controls.h"

namespace kelvo::lensmate {

SystemPage::SystemPage(QString folder, const Captions& captions) : folder_(std::move(folder)) {
    using Settings = ApplicationSettings;
    auto* column = new QVBoxLayout(this);
    QFormLayout* group = nullptr;

    const auto startGroup = [&](Caption title) {
        auto* box = new QGroupBox(captions[title]);
        group = new QFormLayout(box);
        group->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
        column->addWidget(box);
    };
    const auto addSwitch = [&](Caption caption, bool Settings::*setting) {
        switches_.append({setting, new QCheckBox(captions[caption])});
        group->addRow(switches_.last().second);
        return switches_.last().second;
    };
    const auto addTimeout = [&](Caption caption, int Settings::*setting) {
        auto* seconds = new QSpinBox;
        seconds->setRange(0, 999);
        seconds->setSuffix(' ' + captions[Caption::Seconds]);
        timeouts_.append({setting, seconds});
        group->addRow(new TLabel(captions[caption]), seconds);
        return seconds;
    };

    startGroup(Caption::Application);
    skinGroups_ << group->parentWidget();
    addSwitch(Caption::WindowControl, &Settings::windowsControl);
    addSwitch(Caption::OriginalRatio, &Settings::displayOriginalRatio);

    startGroup(Caption::IPCamera);
    optionsGroup_ = group->parentWidget();
    addSwitch(Caption::UsePcTime, &Settings::usePcTime);
    QCheckBox* ping = addSwitch(Caption::EnablePing, &Settings::ping);
    QWidget* pingTimeout = addTimeout(Caption::PingTimeout, &Settings::pingSeconds);
    for (QWidget* control : {pingTimeout, group->labelForField(pingTimeout)}) {
        control->setEnabled(false);
        connect(ping, &QCheckBox::toggled, control, &QWidget::setEnabled);
    }
    addTimeout(Caption::GetTimeout, &Settings::getSeconds);
    addTimeout(Caption::SetTimeout, &Settings::setSeconds);

    startGroup(Caption::Display);
    skinGroups_ << group->parentWidget();
    addSwitch(Caption::UseOverlay, &Settings::useOverlay);
    column->addStretch();
}

void SystemPage::Reload() {
    const ApplicationSettings settings = ApplicationSettings::Load(folder_);
    for (QWidget* group : skinGroups_)
        group->setEnabled(settings.hasSkinFile);
    optionsGroup_->setEnabled(settings.hasOptionsFile);
    Show(settings);
}

void SystemPage::Show(const ApplicationSettings& settings) {
    for (const auto& [setting, box] : switches_)
        box->setChecked(settings.*setting);
    for (const auto& [setting, seconds] : timeouts_)
        seconds->setValue(settings.*setting);
}

Status SystemPage::Save() const {
    ApplicationSettings settings;
    for (const auto& [setting, box] : switches_)
        settings.*setting = box->isChecked();
    for (const auto& [setting, seconds] : timeouts_)
        settings.*setting = seconds->value();
    return settings.Save(folder_);
}

}  // namespace kelvo::lensmate
