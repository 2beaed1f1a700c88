#include "ScriptedServiceNetwork.h"

#include <QList>
#include <QPointer>

#include <utility>

ScriptedServiceNetwork &ScriptedServiceNetwork::of(EMService &service) {
    // The networks installed, with their services: a service deleted takes its network with it
    // (and another may come at its address).
    static QList<std::pair<QPointer<EMService>, ScriptedServiceNetwork *>> installed;
    installed.removeIf([](const auto &entry) { return entry.first.isNull(); });
    for (const auto &[on, network] : std::as_const(installed)) {
        if (on == &service) {
            return *network;
        }
    }
    auto *network = new ScriptedServiceNetwork;
    service.setNetwork(std::unique_ptr<EMService::Network>(network));
    installed.append({QPointer<EMService>(&service), network});
    return *network;
}
