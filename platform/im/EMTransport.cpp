#include "platform/im/EMTransport.h"

#include "platform/im/EMClient.h"
#include "platform/im/EMService.h"

#include <memory>

namespace {

std::unique_ptr<EMTransport> gInstalledTransport;

}  // namespace

EMTransport *EMTransport::defaultTransport() {
    if (gInstalledTransport) return gInstalledTransport.get();
    return EMService::defaultService();
}

void EMTransport::setDefaultTransport(EMTransport *transport) {
    // The shared client is bound to the transport it was made with.
    EMClient::resetSharedClient();
    gInstalledTransport.reset(transport);
}
