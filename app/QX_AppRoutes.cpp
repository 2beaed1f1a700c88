/*
 * Has seven screen classes register their own routes, one static call each. A screen that is to be
 * opened by route needs both its include and its call here, since nothing in this list is
 * discovered automatically.
 */
#include "app/QX_AppRoutes.h"

#include "cooperation/QX_CooperateDetailController.h"
#include "jobs/QX_FindJobJACDatailController.h"
#include "messages/QX_MayBeKnowController.h"
#include "messages/QX_SearchController.h"
#include "schedule/resources/QX_RunResourcesDetailController.h"
#include "trade/detail/QX_TradeBuyDetailController.h"
#include "trade/detail/QX_TradeSellDetailController.h"

void QX_AppRoutes::registerAll() {
    QX_RunResourcesDetailController::registerRoute();
    QX_SearchController::registerRoute();
    QX_MayBeKnowController::registerRoute();
    QX_FindJobJACDatailController::registerRoute();
    QX_CooperateDetailController::registerRoute();
    QX_TradeSellDetailController::registerRoute();
    QX_TradeBuyDetailController::registerRoute();
}
