#include "me/honours/QX_AwardController.h"

#include "me/honours/QX_AwardDetailController.h"
#include "me/honours/QX_AwardServers.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "schedule/detail/QX_RunClassStuListController.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

QX_AwardController::QX_AwardController(QWidget *parent) : QX_ProfileScreen(parent) {}

QX_AwardController::~QX_AwardController() {
    NotificationCenter::defaultCenter().removeObserver(this);
}

QX_AwardServers *QX_AwardController::awardServers() {
    if (!awardServers_) {
        awardServers_ = std::make_unique<QX_AwardServers>();
    }
    return awardServers_.get();
}

void QX_AwardController::viewDidLoad() {
    QX_ProfileScreen::viewDidLoad();
    QPointer<QX_AwardController> self(this);
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("queryAwardList"), [self](const auto &) {
        if (self) {
            self->dataRequest();
        }
    });
}

void QX_AwardController::configureNavigation() {
    titleLab->setText(QStringLiteral("收获"));
    backBgBtn->show();
    cancelBtn->hide();
    addBtn_ = runMemberAddButton(navView);
    connect(addBtn_, &QPushButton::clicked, this, &QX_AwardController::awardAddBtnClicked);
}

void QX_AwardController::layoutSubviews() {
    awardView_ = new QX_AwardView(contentRect(), this);
    awardView_->setDelegate(this);
    awardView_->show();
}

void QX_AwardController::dataRequest() {
    startLoading();
    QPointer<QX_AwardController> self(this);
    awardServers()->requestAwardListDataWithUrlString(
        ipMineAddress + QStringLiteral("querygrant.json?userId=") + sessionUserId(),
        [self](const QList<QX_AwardEntity> &list) {
            if (self) {
                self->stopLoading();
                self->listLoadEnded(self->awardView_->awardTab(), false);
                self->awardView_->setAwardArr(list);
            }
        },
        listFailedWithNotice(awardView_->awardTab()));
}

void QX_AwardController::backClick() {
    NotificationCenter::defaultCenter().post(QStringLiteral("editRefresh"));
    QX_ProfileScreen::backClick();
}

void QX_AwardController::awardAddBtnClicked() {
    pushController(new QX_AwardDetailController(true));
}

void QX_AwardController::awardViewTableView(TableView *tableView, const IndexPath &path) {
    Q_UNUSED(tableView)
    if (path.row < 0 || path.row >= awardView_->awardArr().size()) {
        return;
    }
    auto *editor = new QX_AwardDetailController(true);
    editor->setGrantId(awardView_->awardArr().at(path.row).grantId);
    pushController(editor);
}

void QX_AwardController::deleteAwardWithTableView(TableView *tableView, const IndexPath &path) {
    Q_UNUSED(tableView)
    if (path.row < 0 || path.row >= awardView_->awardArr().size()) {
        return;
    }
    const QX_AwardEntity honour = awardView_->awardArr().at(path.row);
    startLoading();
    QPointer<QX_AwardController> self(this);
    awardServers()->deleteAwardWithUrl(
        ipMineAddress + QStringLiteral("delhonor.json"),
        {{QStringLiteral("userId"), sessionUserId()}, {QStringLiteral("honorId"), honour.grantId}},
        [self, honour](const QString &) {
            if (!self) {
                return;
            }
            self->stopLoading();
            // The row is found again by its honour: a reload may have moved it meanwhile.
            QList<QX_AwardEntity> &rows = self->awardView_->awardArr();
            const qsizetype at = rows.indexOf(honour);
            if (at >= 0) {
                rows.removeAt(at);
                self->awardView_->awardTab()->deleteRows({IndexPath{0, static_cast<int>(at)}});
            }
            NotificationCenter::defaultCenter().post(QStringLiteral("editRefresh"));
            NotificationCenter::defaultCenter().post(QStringLiteral("queryPersonalInfo"));
        },
        failedWithNotice());
}
