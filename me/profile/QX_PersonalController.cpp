#include "me/profile/QX_PersonalController.h"

#include "core/AppDelegate.h"
#include "me/profile/QX_BasicInfoController.h"
#include "me/profile/QX_PersonalServers.h"
#include "me/profile/QX_SignatureController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "uikit/QX_FieldButton.h"
#include "uikit/QX_ObjectJudge.h"
#include "uikit/QX_PopRemind.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

QX_PersonalController::QX_PersonalController(QWidget *parent) : QX_BaseViewController(parent) {}

QX_PersonalController::~QX_PersonalController() = default;

QX_PersonalServers *QX_PersonalController::personalServers() {
    if (!personalServers_) {
        personalServers_ = std::make_unique<QX_PersonalServers>();
    }
    return personalServers_.get();
}

QString QX_PersonalController::userId() const {
    const AppDelegate *session = appDelegate();
    return session ? session->idUser : QString();
}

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

void QX_PersonalController::viewWillAppear(bool animated) {
    Q_UNUSED(animated)
    if (TabBarController *tabs = tabBarController()) {
        tabs->setTabBarHidden(true);
    }
}

void QX_PersonalController::configureNavigation() {
    titleLab->setText(QStringLiteral("自信"));
    backBgBtn->hide();
    cancelBtn->show();
    buttonDone->setText(QStringLiteral("保存"));
    connect(buttonDone, &QPushButton::clicked, this, &QX_PersonalController::saveClicked);
}

void QX_PersonalController::layoutSubviews() {
    const QSize screen = screenSize();
    personalView_ = new QX_PersonalView(QRect(0, 64, screen.width(), screen.height() - 64), mineEntity_, this);
    personalView_->setDelegate(this);
    personalView_->show();
}

void QX_PersonalController::stopLoading() {
    if (QX_CustomProgressView *loading = viewDataLoading()) {
        loading->stopAnimation();
    }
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
    if (QX_CustomProgressView *loading = viewDataLoading()) {
        loading->startAnimation(this);
    }
    QPointer<QX_PersonalController> self(this);
    personalServers()->uploadPersonalHeadImageWithUrl(
        ipMineAddress + QStringLiteral("uploadheadportrait.json"), {{QStringLiteral("userId"), userId()}},
        QX_PhotoDataModel{data, fileName},
        [self](const QString &address) {
            if (!self) {
                return;
            }
            self->stopLoading();
            NotificationCenter::defaultCenter().post(QStringLiteral("queryPersonalInfo"));
            self->personalView_->setPortraitUrl(address);
        },
        [self](const QString &text) {
            if (self) {
                self->stopLoading();
                self->showNoticeView(text);
            }
        });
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
    if (QX_CustomProgressView *loading = viewDataLoading()) {
        loading->startAnimation(this);
    }
    QPointer<QX_PersonalController> self(this);
    personalServers()->updatePersonalMessageWithUrl(
        ipMineAddress + QStringLiteral("updatepersonmsg.json"),
        {{QStringLiteral("userId"), userId()},
         {QStringLiteral("fullName"), name->text()},
         {QStringLiteral("sex"), sex->text()}},
        [self](const QString &) {
            if (!self) {
                return;
            }
            self->stopLoading();
            NotificationCenter::defaultCenter().post(QStringLiteral("queryPersonalInfo"));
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

void QX_PersonalController::backClick() {
    personalView_->endEditing();
    QX_MineEntity current;
    current.fullName = personalView_->perNameBtn()->rightTf()->text();
    current.sex = personalView_->perSexBtn()->rightTf()->text();
    const QString newString = QX_PersonalServers::appendPersonalStringWithEntity(current);
    QX_PopRemind::popRemindWithIsEditing(!oldString_ || *oldString_ != newString, this);
}
