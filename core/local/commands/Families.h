#pragma once

#include "core/local/LocalSite.h"
#include "core/local/commands/NetCommandFP.h"

namespace kelvo::VORN_NET {

// Each registers the handlers of one subject. The site outlives the service.
void ServeLive(NetCommandFP& service, LocalSite& site);
void ServeDisks(NetCommandFP& service, LocalSite& site);
void ServeSystem(NetCommandFP& service, LocalSite& site);
void ServePlayback(NetCommandFP& service, LocalSite& site);
void ServeCameras(NetCommandFP& service, LocalSite& site);
void ServeKeys(NetCommandFP& service, LocalSite& site);
void ServeOutputs(NetCommandFP& service, LocalSite& site);
void ServeUsers(NetCommandFP& service, LocalSite& site);
void ServeMaps(NetCommandFP& service, LocalSite& site);
void ServeReports(NetCommandFP& service, LocalSite& site);

// A service that knows every command.
std::unique_ptr<NetCommandFP> MakeCommandService(LocalSite& site);

}  // namespace kelvo::VORN_NET
