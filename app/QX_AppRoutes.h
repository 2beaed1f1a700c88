#pragma once

// The one place where screens that a route may open (a link in a message, a forwarded resource,
// the quick-message tab's find and suggestion entries)
// register with the route table at app start.
namespace QX_AppRoutes {
void registerAll();
}  // namespace QX_AppRoutes
