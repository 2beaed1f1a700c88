#include "app/QX_AppRoutes.h"

#include "schedule/resources/QX_RunResourcesDetailController.h"

void QX_AppRoutes::registerAll() {
    QX_RunResourcesDetailController::registerRoute();
}
