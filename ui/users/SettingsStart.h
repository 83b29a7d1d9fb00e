#pragma once

#include <QWidget>

#include "core/config/SettingsStore.h"

namespace kelvo {

// Loads the settings at the recorder's start, asking for the first admin password if one is needed.
// A failure is told on standard error and in a box; the program must then exit with a non-zero code.
// Without a screen nothing is asked or shown, since nobody could answer.
[[nodiscard]] bool LoadSettingsAtStart(SettingsStore& store, bool hasScreen, QWidget* parent = nullptr);

// False on the off-screen platforms.
bool HasScreen();

}  // namespace kelvo
