/*
 * Supplies the industry side of the shared chooser: fixed texts, the type that selects the
 * three-row limit, and the content built from the names chosen so far. The base asks for that
 * content while laying out, so setCurrentString has to come before.
 */
#include "jobs/QX_FindJobChooseIndustryController.h"

#include "jobs/QX_FindJobServers.h"

QX_FindJobChooseIndustryController::QX_FindJobChooseIndustryController(QWidget *parent)
    : QX_FindJobChooserController(parent) {}

QString QX_FindJobChooseIndustryController::chooserTitle() const { return QStringLiteral("选择行业"); }

QString QX_FindJobChooseIndustryController::chooserNotificationName() const { return kNotificationName; }

// The "three" in this text repeats kMostIndustries in the view, so both have to change together.
QString QX_FindJobChooseIndustryController::chooserLimitText() const { return QStringLiteral("最多只能选择三个行业"); }

unsigned QX_FindJobChooseIndustryController::chooserType() const { return QX_FindJobChooseIndustryView::kIndustryType; }

QX_FindJobChooserContent QX_FindJobChooseIndustryController::chooserContent() {
    return dataServers()->getfindProfessionButtonMessageWithCurrentString(currentString_);
}
