/*
 * Joins the company search view to the job service. Typed text arrives in
 * requestDataWithTextFieldString and goes out as a request; the companies come back through
 * backDataToController into the view. A confirmed company takes the same way through
 * ifShieldSucceedWithId, and its answer ends in backIfShieldSucceedMsg, which may close the
 * screen.
 */
#include "jobs/QX_FindJobSharedCommpanyController.h"

#include "core/AppDelegate.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/NavigationController.h"
#include "uikit/QX_TitleAlert.h"

#include <QLabel>
#include <QPointer>

QX_FindJobSharedCommpanyController::QX_FindJobSharedCommpanyController(QWidget *parent)
    : QX_BaseViewController(parent) {}

QX_FindJobSharedCommpanyController::~QX_FindJobSharedCommpanyController() = default;

void QX_FindJobSharedCommpanyController::configureNavigation() {
    titleLab->setText(QStringLiteral("增加屏蔽"));
}

void QX_FindJobSharedCommpanyController::layoutSubviews() {
    // The service has to exist before the view: both view callbacks use servers_ without a null
    // check.
    servers_ = std::make_unique<QX_FindJobServers>();
    servers_->setDelegate(this);
    view_ = new QX_FindJobShareCommpanyView(contentRect(), this);
    view_->setDelegate(this);
    view_->show();
}

void QX_FindJobSharedCommpanyController::backDataToController(const QVariantList &companies) {
    if (view_) {
        view_->ReloadViewData(companies);
    }
}

void QX_FindJobSharedCommpanyController::backIfShieldSucceedMsg(const QString &text) {
    QX_TitleAlert::showTitle(text, this);
    // Success is recognised by this exact text; with another text the alert is shown and the
    // screen stays.
    if (text == QStringLiteral("添加屏蔽成功")) {
        QPointer<QX_FindJobSharedCommpanyController> self(this);
        // Waits for the alert's showing time, since popping at once would take its parent away.
        Dispatch::after(QX_TitleAlert::kShowMs, [self] {
            if (self && self->navigationController()) {
                self->navigationController()->popViewController(true);
            }
        }, this);
    }
}

void QX_FindJobSharedCommpanyController::requestDataWithTextFieldString(const QString &text) {
    const QString me = appDelegate() ? appDelegate()->idUser : QString();
    servers_->requestFindJobShareCommpanyWithUrl(QX_FindJobServers::searchCompanyUrl(ipJobAddress, me, text));
}

void QX_FindJobSharedCommpanyController::ifShieldSucceedWithId(const QString &companyId) {
    const QString me = appDelegate() ? appDelegate()->idUser : QString();
    servers_->shieldCompanySucceedWithUrl(
        QX_FindJobServers::shieldChangeUrl(ipJobAddress, QStringLiteral("addshield.json"), me, companyId));
}
