#pragma once

#include <QHash>
#include <QMetaType>
#include <QString>
#include <QVariantMap>
#include <functional>

class QX_BaseViewController;

// The screens a link inside a message may open ("…#QX_TradeSellDetailController?sellId=12"). A
// message comes from anyone, so a route only opens a screen that registered itself here, and only
// sets the parameters that screen allows, each of its declared type; an unknown screen, an unknown
// key or a value of the wrong type opens nothing.
class QX_AppRouteTable final {
public:
    enum class ParameterType { Decimal, Text };
    struct Route {
        std::function<QX_BaseViewController *()> make;
        QHash<QString, ParameterType> keys;
    };

    static void registerRoute(const QString &screenName, Route route);
    static void unregisterRoute(const QString &screenName);
    [[nodiscard]] static bool hasRoute(const QString &screenName);

    // The configured screen, or null when the route or any of its parameters is refused. Values
    // are set through the screen's setValuesForKeysWithDictionary.
    [[nodiscard]] static QX_BaseViewController *screenForRoute(const QString &screenName, const QVariantMap &parameters);
    // The screen a route address names ("…#Name?key=value&…"), under the same rules.
    [[nodiscard]] static QX_BaseViewController *screenForRouteAddress(const QString &address);
    [[nodiscard]] static bool acceptsParameters(const QString &screenName, const QVariantMap &parameters);
};
