#pragma once

#include "core/config/SystemSettings.h"
#include "core/platform/Status.h"
#include "core/site/ChannelSettings.h"
#include "core/site/StorageSettings.h"

namespace kelvo {

constexpr int kHighestPortNumber = 65535;
constexpr int kDateFormatCount = 5;
// As many as the days field of the storage set-up can hold.
constexpr int kMostKeepVideoDays = 9999;

// Why settings cannot be saved, in words for the user. Of the first two only what has changed is checked,
// so that an odd value in an old file stands in nobody's way.
Status CheckSystem(const system_configure& stored, const system_configure& edited);
Status CheckChannel(int channel, const sys_camera_set& stored, const sys_camera_set& edited);
Status CheckStorage(const StorageSettings& storage);

// "The value is invalid: <the field's caption>"
Status InvalidValue(const QString& englishCaption);

}  // namespace kelvo
