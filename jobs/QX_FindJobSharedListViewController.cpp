/*
 * Shows the user's shielded companies and keeps them in step with the server. Each appearance
 * calls requestData, whose answer either replaces the rows or marks the list as failed. A
 * confirmed swipe arrives in slideDeleteWithCompanyId, is sent to the server, and ends in
 * unshieldAnswered. Requests use the newest service object, while the former ones are kept alive
 * in earlierServers_.
 */
#include "jobs/QX_FindJobSharedListViewController.h"

#include "core/AppDelegate.h"
#include "jobs/QX_FindJobSharedCommpanyController.h"
#include "uikit/QX_TitleAlert.h"
#include "uikit/UITableView_EmptyData.h"

#include <QLabel>

QX_FindJobSharedListViewController::QX_FindJobSharedListViewController(QWidget *parent)
    : QX_BaseViewController(parent) {}

QX_FindJobSharedListViewController::~QX_FindJobSharedListViewController() = default;

void QX_FindJobSharedListViewController::configureNavigation() {
    titleLab->setText(QStringLiteral("屏蔽"));
}

void QX_FindJobSharedListViewController::layoutSubviews() {
    sharedView_ = new QX_FindJobSharedListView(contentRect(),
                                               QX_FindJobServers::getMyResumeSharedMessage(), this);
    sharedView_->setDelegate(this);
    sharedView_->findJobSharedListViewAddListTableViewWithDatasource({});
    sharedView_->show();
}

void QX_FindJobSharedListViewController::viewWillAppear(bool animated) {
    QX_BaseViewController::viewWillAppear(animated);
    // Asking here and not in layoutSubviews brings in a company added on the search screen once
    // the user returns.
    requestData();
}

void QX_FindJobSharedListViewController::requestData() {
    if (servers_) {
        // Replacing the object directly would destroy it along with requests still under way, such
        // as an unshielding; moving it keeps its callbacks alive. The vector grows by one with
        // each further request.
        earlierServers_.push_back(std::move(servers_));
    }
    servers_ = std::make_unique<QX_FindJobServers>();
    servers_->setDelegate(this);
    const QString me = appDelegate() ? appDelegate()->idUser : QString();
    servers_->requestFindJobShareCommpanyWithUrl(
        QX_FindJobServers::userListUrl(ipJobAddress, QStringLiteral("queryshield.json"), me));
}

void QX_FindJobSharedListViewController::backDataToController(const QVariantList &companies) {
    if (sharedView_) {
        // Clears the failure mark of an earlier attempt before the reload, so an empty answer does
        // not look like a failed one.
        UITableView_EmptyData::setLoadFailed(sharedView_->listTableView(), false);
        sharedView_->findJobSharedListViewAddListTableViewWithDatasource(companies);
    }
}

void QX_FindJobSharedListViewController::backDataFailed() {
    // The companies shown stay; a list without any says it failed, and a tap asks again.
    if (sharedView_) {
        QPointer<QX_FindJobSharedListViewController> self(this);
        UITableView_EmptyData::setLoadFailed(sharedView_->listTableView(), true, [self] {
            if (self) {
                self->requestData();
            }
        });
    }
    showNoticeView(QStringLiteral("数据加载失败，请稍后再试"));
}

void QX_FindJobSharedListViewController::unshieldAnswered(const QString &companyId, const QString &text,
                                                          bool accepted) {
    QX_TitleAlert::showTitle(text, this);
    // The row goes only when the server agreed: a refused or failed unshield keeps the company.
    if (accepted && sharedView_) {
        sharedView_->deleteCompany(companyId);
    }
}

void QX_FindJobSharedListViewController::findJobSharedListViewAddSharedCommpany() {
    pushController(new QX_FindJobSharedCommpanyController);
}

void QX_FindJobSharedListViewController::slideDeleteWithCompanyId(const QString &companyId) {
    const QString me = appDelegate() ? appDelegate()->idUser : QString();
    // requestData always leaves servers_ set, which makes the call below valid even before a first
    // appearance.
    if (!servers_) {
        requestData();
    }
    QPointer<QX_FindJobSharedListViewController> self(this);
    servers_->shieldCompanySucceedWithUrl(
        QX_FindJobServers::shieldChangeUrl(ipJobAddress, QStringLiteral("delshield.json"), me, companyId),
        [self, companyId](const QString &text, bool accepted) {
            if (self) {
                self->unshieldAnswered(companyId, text, accepted);
            }
        });
}
