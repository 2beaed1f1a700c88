/*
 * Keeps one process-wide map from screen names to routes and turns a route address into a
 * configured screen. The address is split into a name and parameters, each parameter is checked
 * against the keys the route declares, and only then does the route's maker run, so a refused
 * address constructs nothing.
 */
#include "core/QX_AppRouteTable.h"

#include "core/QX_BaseViewController.h"
#include "core/net/QX_UrlQuery.h"
#include "uikit/QX_ObjectJudge.h"

namespace {

// Built on first use, so a registration made during static initialisation already finds the map.
QHash<QString, QX_AppRouteTable::Route> &appRoutes() {
    static QHash<QString, QX_AppRouteTable::Route> routes;
    return routes;
}

bool appRouteValueFits(const QVariant &value, QX_AppRouteTable::ParameterType type) {
    if (!value.canConvert<QString>()) {
        return false;
    }
    const QString text = value.toString();
    switch (type) {
    case QX_AppRouteTable::ParameterType::Decimal: return QX_UrlQuery::isDecimalId(text);
    case QX_AppRouteTable::ParameterType::Text: return text.size() <= 200;
    }
    return false;
}

}  // namespace

void QX_AppRouteTable::registerRoute(const QString &screenName, Route route) {
    // A second registration under the same name replaces the first.
    appRoutes().insert(screenName, std::move(route));
}

void QX_AppRouteTable::unregisterRoute(const QString &screenName) { appRoutes().remove(screenName); }

bool QX_AppRouteTable::hasRoute(const QString &screenName) { return appRoutes().contains(screenName); }

bool QX_AppRouteTable::acceptsParameters(const QString &screenName, const QVariantMap &parameters) {
    const auto it = appRoutes().constFind(screenName);
    if (it == appRoutes().constEnd()) {
        return false;
    }
    // Checks only the keys that came: an absent key refuses nothing, while one undeclared key
    // refuses the whole set.
    for (auto p = parameters.constBegin(); p != parameters.constEnd(); ++p) {
        const auto key = it->keys.constFind(p.key());
        if (key == it->keys.constEnd() || !appRouteValueFits(p.value(), *key)) {
            return false;
        }
    }
    return true;
}

QX_BaseViewController *QX_AppRouteTable::screenForRoute(const QString &screenName, const QVariantMap &parameters) {
    if (screenName.isEmpty() || !acceptsParameters(screenName, parameters)) {
        return nullptr;
    }
    // The lookup cannot insert an empty route, because acceptsParameters() has just found the
    // name.
    const Route &route = appRoutes()[screenName];
    QX_BaseViewController *screen = route.make ? route.make() : nullptr;
    if (screen) {
        screen->setValuesForKeysWithDictionary(parameters);
    }
    return screen;
}

QX_BaseViewController *QX_AppRouteTable::screenForRouteAddress(const QString &address) {
    return screenForRoute(QX_ObjectJudge::getObjectNameWithAPPRealKindString(address),
                          QX_ObjectJudge::getDictWithAPPRealKindString(address));
}
