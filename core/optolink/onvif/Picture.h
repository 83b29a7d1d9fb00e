#pragma once

#include "core/optolink/Requests.h"
#include "core/optolink/onvif/Device.h"

namespace kelvo::optolink::onvif {

// The chosen stream's encoder. The five qualities are spread evenly over the camera's range.
std::optional<VideoState> ReadEncoder(SoapClient& client, const Device& device);
bool WriteEncoder(SoapClient& client, const Device& device, const VideoSettings& wanted);

// The lens's levels, spread over the camera's own ranges. It has no hue.
std::optional<ImageAdjust> ReadImaging(SoapClient& client, const Device& device);
bool WriteImaging(SoapClient& client, const Device& device, const ImageAdjust& wanted);

// Of the sensor's options the lens has automatic exposure for the shutter, and back light compensation.
std::optional<CcdOptions> ReadSensor(SoapClient& client, const Device& device);
bool WriteSensor(SoapClient& client, const Device& device, const CcdOptions& wanted);

}  // namespace kelvo::optolink::onvif
