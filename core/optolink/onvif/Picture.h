#pragma once

#include "core/optolink/Requests.h"
#include "core/optolink/onvif/Device.h"

namespace kelvo::optolink::onvif {

// The chosen stream's encoder. The five qualities are spread evenly over the camera's range.
std::optional<VideoState> ReadEncoder(SoapClient& client, const Device& device);
bool WriteEncoder(SoapClient& client, const Device& device, const VideoSettings& wanted);

std::optional<ImageAdjust> ReadImaging(SoapClient& client, const Device& device);

}  // namespace kelvo::optolink::onvif
