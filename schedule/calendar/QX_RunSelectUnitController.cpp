#include "schedule/calendar/QX_RunSelectUnitController.h"

#include "core/AppDelegate.h"
#include "core/net/QX_ReplyEnvelope.h"
#include "me/status/QX_StatesController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "schedule/calendar/QX_RunCreatActivityServer.h"

#include <QLabel>
#include <QPointer>

QX_RunSelectUnitController::QX_RunSelectUnitController(QWidget *parent) : QX_BaseViewController(parent) {}

QX_RunSelectUnitController::~QX_RunSelectUnitController() = default;

QX_RunCreatActivityServer &QX_RunSelectUnitController::unitServer() {
    if (!unitServer_) {
        unitServer_ = QX_RunCreatActivityServer::defaultCreatActServer();
    }
    return *unitServer_;
}

void QX_RunSelectUnitController::viewDidLoad() {
    // The base screen runs the three hooks: title, list, request.
    QX_BaseViewController::viewDidLoad();
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("UpdataConfidentState"),
                                                    [this](const Notification &) { dataRequest(); });
}

void QX_RunSelectUnitController::configureNavigation() {
    titleLab->setText(QStringLiteral("组织单位"));
}

void QX_RunSelectUnitController::layoutSubviews() {
    unitView_ = new QX_RunSelectUnitView(contentRect(), this);
    unitView_->setDelegate(this);
}

void QX_RunSelectUnitController::dataRequest() {
    const AppDelegate *session = appDelegate();
    const QString url = QX_RunCreatActivityServer::queryteachschoolUrl(ipRunAddress, session ? session->idUser : QString());
    startLoading();
    QPointer<QX_RunSelectUnitController> self(this);
    unitServer().requestUnitWithUrl(
        url,
        [self](const QString &status, const QStringList &units) {
            if (!self) {
                return;
            }
            self->stopLoading();
            if (!QX_ReplyEnvelope::isSuccessStatus(status)) {
                self->unitsFailed();
                return;
            }
            self->listLoadEnded(self->unitView_->unitTab(), false);
            self->unitView_->dataArr() = units;
            self->unitView_->unitTab()->reloadData();
        },
        [self] {
            if (!self) {
                return;
            }
            self->stopLoading();
            self->unitsFailed();
        });
}

void QX_RunSelectUnitController::unitsFailed() {
    // Not "no organisation yet": the names shown stay, a list without any says it failed (above
    // it the row that adds one stays in reach), and a tap asks again.
    listLoadEnded(unitView_->unitTab(), true);
    showNoticeView(QStringLiteral("获取组织(单位)失败！"));
}

void QX_RunSelectUnitController::toMine() {
    if (NavigationController *nav = navigationController()) {
        nav->pushViewController(new QX_StatesController, true);
    }
}

void QX_RunSelectUnitController::didSelectUnitCell(const QString &unit) {
    // Going back may release this screen; the delegate is read first.
    if (QX_RunSelectUnitControllerDelegate *delegate = delegate_.get()) {
        delegate->selectUnit(unit);
    }
    if (NavigationController *nav = navigationController()) {
        nav->popViewController(true);
    }
}
