/*
 * Supplies the position side of the shared chooser. Its content depends on two strings, the
 * industries whose positions are offered and the positions already chosen, and both must be set
 * before the base lays out.
 */
#include "jobs/QX_FindJobChooseJobController.h"

#include "jobs/QX_FindJobServers.h"

QX_FindJobChooseJobController::QX_FindJobChooseJobController(QWidget *parent) : QX_FindJobChooserController(parent) {}

QString QX_FindJobChooseJobController::chooserTitle() const { return QStringLiteral("选择职位"); }

QString QX_FindJobChooseJobController::chooserNotificationName() const { return kNotificationName; }

// The "five" repeats kMostPositions in the view.
QString QX_FindJobChooseJobController::chooserLimitText() const { return QStringLiteral("最多只能选择五个职位"); }

unsigned QX_FindJobChooseJobController::chooserType() const { return QX_FindJobChooseIndustryView::kPositionType; }

QX_FindJobChooserContent QX_FindJobChooseJobController::chooserContent() {
    return dataServers()->getfindJobChooseJobWithCurrentIString(currentIString_, currentJString_);
}
