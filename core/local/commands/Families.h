#pragma once

#include "core/commands/OutputBlock.h"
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
// The outputs of a channel as the recorder holds them, as its reads tell them.
OutputStateBlock HeldOutputs(LocalSite& site, int channel);
// Tells every client, unasked, the outputs of a channel once they are not what it was told last.
void NoticeOutputs(NetCommandFP& service, LocalSite& site);
// The value that a request of the outputs asks its answer and its notice that it was not carried out to end
// with, as their answers come in the order in which their work ends; nothing for one that asks none.
std::optional<int32_t> EchoOfOutputRequest(Command command, Bytes payload, int channelCount);
void ServeUsers(NetCommandFP& service, LocalSite& site);
void ServeMaps(NetCommandFP& service, LocalSite& site);
void ServeReports(NetCommandFP& service, LocalSite& site);

// A service that knows every command.
std::unique_ptr<NetCommandFP> MakeCommandService(LocalSite& site);

}  // namespace kelvo::VORN_NET
