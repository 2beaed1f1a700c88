#include "me/profile/QX_PersonalController.h"

#include "me/profile/QX_BasicInfoController.h"
#include "me/profile/QX_PersonalServers.h"
#include "me/profile/QX_SignatureController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "uikit/QX_FieldButton.h"
#include "uikit/QX_FormScrollView.h"
#include "uikit/QX_ObjectJudge.h"
#include "uikit/QX_PopRemind.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

QX_PersonalController::QX_PersonalController(QWidget *parent) : QX_ProfileScreen(parent) {}

QX_PersonalController::~QX_PersonalController() = default;

void QX_PersonalController::viewDidLoad() {
    QX_BaseViewController::viewDidLoad();
    if (mineEntity_) {
        oldString_ = QX_PersonalServers::appendPersonalStringWithEntity(*mineEntity_);
    }
    QPointer<QX_PersonalController> self(this);
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("SignatureNotification"),
                                                    [self](const Notification &note) {
                                                        if (self && self->personalView_) {
                                                            self->personalView_->setSignatureText(
                                                                note.userInfo.value(QStringLiteral("object")).toString());
                                                        }
                                                    });
}

void QX_PersonalController::configureNavigation() {
    titleLab->setText(QStringLiteral("自信"));
    backBgBtn->hide();
    cancelBtn->show();
    buttonDone->setText(QStringLiteral("保存"));
    connect(buttonDone, &QPushButton::clicked, this, &QX_PersonalController::saveClicked);
}

void QX_PersonalController::layoutSubviews() {
    personalView_ = new QX_PersonalView(contentRect(), mineEntity_, this);
    personalView_->setDelegate(this);
    personalView_->show();
    QX_FormScrollView::wrap(personalView_);
}

void QX_PersonalController::personalViewSignatureBtnClicked(QX_FieldButton *row) {
    auto *editor = new QX_SignatureController;
    editor->setSignatureStr(row->rightTf()->text());
    pushController(editor);
}

void QX_PersonalController::personalViewBasicInfoBtnClicked(QX_FieldButton *row) {
    Q_UNUSED(row)
    pushController(new QX_BasicInfoController);
}

void QX_PersonalController::personalViewGetImageData(const QByteArray &data, const QString &fileName) {
    startLoading();
    QPointer<QX_PersonalController> self(this);
    perServers()->uploadPersonalHeadImageWithUrl(
        ipMineAddress + QStringLiteral("uploadheadportrait.json"), {{QStringLiteral("userId"), sessionUserId()}},
        QX_PhotoDataModel{data, fileName},
        [self](const QString &address) {
            if (!self) {
                return;
            }
            self->stopLoading();
            NotificationCenter::defaultCenter().post(QStringLiteral("queryPersonalInfo"));
            self->personalView_->setPortraitUrl(address);
        },
        failedWithNotice());
}

void QX_PersonalController::saveClicked() {
    personalView_->endEditing();
    QLineEdit *name = personalView_->perNameBtn()->rightTf();
    QLineEdit *sex = personalView_->perSexBtn()->rightTf();
    if (!QX_ObjectJudge::isExistWithString(name->text())) {
        name->setText(QString());
    }
    if (!QX_ObjectJudge::isExistWithString(sex->text())) {
        sex->setText(QString());
    }
    startLoading();
    perServers()->updatePersonalMessageWithUrl(
        ipMineAddress + QStringLiteral("updatepersonmsg.json"),
        {{QStringLiteral("userId"), sessionUserId()},
         {QStringLiteral("fullName"), name->text()},
         {QStringLiteral("sex"), sex->text()}},
        savedThenClose([] { NotificationCenter::defaultCenter().post(QStringLiteral("queryPersonalInfo")); }),
        failedWithNotice());
}

void QX_PersonalController::backClick() {
    personalView_->endEditing();
    QX_MineEntity current;
    current.fullName = personalView_->perNameBtn()->rightTf()->text();
    current.sex = personalView_->perSexBtn()->rightTf()->text();
    const QString newString = QX_PersonalServers::appendPersonalStringWithEntity(current);
    QX_PopRemind::popRemindWithIsEditing(!oldString_ || *oldString_ != newString, this);
}
