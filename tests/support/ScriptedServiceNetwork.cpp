#include "ScriptedServiceNetwork.h"

#include <QList>
#include <QPointer>

#include <utility>

namespace {

// The networks installed, with their services: a service deleted takes its network with it (and
// another may come at its address), a network replaced takes itself off. Never destroyed: a
// service that outlives the test's statics still takes its network off on its way out.
QList<std::pair<QPointer<EMService>, ScriptedServiceNetwork *>> &installedNetworks() {
    static auto *installed = new QList<std::pair<QPointer<EMService>, ScriptedServiceNetwork *>>;
    return *installed;
}

}  // namespace

ScriptedServiceNetwork &ScriptedServiceNetwork::of(EMService &service) {
    auto &installed = installedNetworks();
    installed.removeIf([](const auto &entry) { return entry.first.isNull(); });
    for (const auto &[on, network] : std::as_const(installed)) {
        if (on == &service) {
            return *network;
        }
    }
    auto *network = new ScriptedServiceNetwork;
    installed.append({QPointer<EMService>(&service), network});
    service.setNetwork(std::unique_ptr<EMService::Network>(network));
    return *network;
}

ScriptedServiceNetwork::~ScriptedServiceNetwork() {
    installedNetworks().removeIf([this](const auto &entry) { return entry.second == this; });
}
