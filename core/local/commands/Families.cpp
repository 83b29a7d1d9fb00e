#include "core/local/commands/Families.h"

namespace kelvo::VORN_NET {

std::unique_ptr<NetCommandFP> MakeCommandService(LocalSite& site) {
    auto service = std::make_unique<NetCommandFP>(site.Server(), site.ChannelCount(), site.Logs());
    ServeLive(*service, site);
    return service;
}

}  // namespace kelvo::VORN_NET
