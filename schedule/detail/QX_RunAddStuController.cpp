#include "schedule/detail/QX_RunAddStuController.h"

#include "core/AppDelegate.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TextNumber.h"
#include "platform/ui/NavigationController.h"
#include "schedule/detail/QX_RunMemberCenterServers.h"

#include <QLabel>
#include <QPushButton>

QX_RunAddStuController::QX_RunAddStuController(QWidget *parent) : QX_BaseViewController(parent) {}

QX_RunAddStuController::~QX_RunAddStuController() = default;

QString QX_RunAddStuController::me() const {
    return appDelegate() ? appDelegate()->idUser : QString();
}

QX_RunMemberCenterServers *QX_RunAddStuController::memberServers() {
    if (!memberServers_) {
        memberServers_ = std::make_unique<QX_RunMemberCenterServers>();
    }
    return memberServers_.get();
}

void QX_RunAddStuController::configureNavigation() {
    titleLab->setText(QStringLiteral("成员管理"));
    buttonDone->hide();
}

void QX_RunAddStuController::layoutSubviews() {
    addStuView_ = new QX_RunAddStuView(contentRect(), this);
    addStuView_->setDelegate(this);
}

void QX_RunAddStuController::searchStuByNumAndNameClick(const QString &keyword, int pageNow) {
    if (keyword.trimmed().isEmpty()) {
        showNoticeView(QStringLiteral("搜索关键字不能为空"));
        return;
    }
    startLoading();
    QPointer<QX_RunAddStuController> self(this);
    // The keyword travels as one encoded query value: "&" or "=" in it cannot add parameters.
    memberServers()->searchStuWithUrl(
        QX_RunMemberCenterServers::findByMemberPageListUrl(ipRunAddress, me(), eventId_, keyword, pageNow),
        [self](const std::optional<QX_RunStuSearchResult> &result) {
            if (!self) {
                return;
            }
            self->stopLoading();
            self->addStuView_->setPageTotalCount(result ? int(TextNumber::integerValue(result->totalPages)) : 0);
            if (!result || result->stuArr.isEmpty()) {
                self->showNoticeView(QStringLiteral("未搜到符合条件的人"));
            }
            self->addStuView_->setStuArr(result ? result->stuArr : QList<QX_RunMemberStuEntity>());
        },
        [self](const QString &text) {
            // Not "nobody found": the search did not come, and says so.
            if (self) {
                self->stopLoading();
                self->showNoticeView(text);
            }
        });
}

void QX_RunAddStuController::addStuToClass(const QX_RunMemberStuEntity &student) {
    startLoading();
    QPointer<QX_RunAddStuController> self(this);
    memberServers()->addStuToClass(
        QX_RunMemberCenterServers::postUrl(ipRunAddress, QStringLiteral("insertMemberByGroupInfo.json")),
        QX_RunMemberCenterServers::insertMemberByGroupInfoForm(me(), eventId_, groupId_, student.accountId),
        [self](const QString &) {
            if (!self) {
                return;
            }
            // Status 1 is the success, whatever "msg" holds: the person is in the group.
            self->stopLoading();
            NotificationCenter::defaultCenter().post(QStringLiteral("refreshClassStu"), nullptr,
                                                     {{QStringLiteral("groupId"), self->groupId_}});
            if (NavigationController *nav = self->navigationController()) {
                nav->popViewController(true);
            }
        },
        [self](const QString &text) {
            if (self) {
                self->stopLoading();
                self->showNoticeView(text);
            }
        });
}
