#pragma once

#include <QGroupBox>

#include "ui/setup/system/SplitSlots.h"
#include "ui/setup/system/SystemDraft.h"

// The groups of the system window that only tie controls to settings.
namespace kelvo {

QGroupBox* MonitorGroup(SystemDraft& draft);
QGroupBox* LogGroup(SystemDraft& draft, QWidget* viewerButton);
QGroupBox* FormatGroup(SystemDraft& draft);
QGroupBox* StartupGroup(SystemDraft& draft, SplitSlots splitSlots);
QGroupBox* AuxiliaryGroup(SystemDraft& draft, const Features& features, QWidget* rebootButton,
                          QWidget* mailButton);

}  // namespace kelvo
