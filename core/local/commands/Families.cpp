#include "core/local/commands/Families.h"

namespace kelvo::VORN_NET {

std::unique_ptr<NetCommandFP> MakeCommandService(LocalSite& site) {
    auto service = std::make_unique<NetCommandFP>(site.Server(), site.ChannelCount(), site.Logs());
    ServeLive(*service, site);
    ServeDisks(*service, site);
    ServeSystem(*service, site);
    ServePlayback(*service, site);
    ServeCameras(*service, site);
    ServeKeys(*service, site);
    ServeOutputs(*service, site);
    NoticeOutputs(*service, site);
    ServeUsers(*service, site);
    ServeMaps(*service, site);
    ServeReports(*service, site);
    return service;
}

}  // namespace kelvo::VORN_NET
