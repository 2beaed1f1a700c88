#include "schedule/detail/QX_CreateClassController.h"

#include "core/AppDelegate.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextInput.h"
#include "schedule/detail/QX_CreateClassView.h"
#include "schedule/detail/QX_RunClassListController.h"
#include "schedule/detail/QX_RunMemberCenterServers.h"

#include <QLineEdit>
#include <QPushButton>
#include <QLabel>

QX_CreateClassController::QX_CreateClassController(QWidget *parent) : QX_BaseViewController(parent) {}

QX_CreateClassController::~QX_CreateClassController() = default;

QX_RunMemberCenterServers *QX_CreateClassController::memberServers() {
    if (!memberServers_) {
        memberServers_ = std::make_unique<QX_RunMemberCenterServers>();
    }
    return memberServers_.get();
}

void QX_CreateClassController::configureNavigation() {
    titleStr_ = QX_RunClassListController::groupWordForRole(activityType_);
    titleLab->setText((groupId_.isEmpty() ? QStringLiteral("创建%1") : QStringLiteral("修改%1")).arg(titleStr_));
    backBgBtn->show();
    cancelBtn->hide();
    buttonDone->setText(QStringLiteral("完成"));
    buttonDone->show();
    connect(buttonDone, &QPushButton::clicked, this, &QX_CreateClassController::saveClick);
}

void QX_CreateClassController::layoutSubviews() {
    createClassView_ = new QX_CreateClassView(contentRect(), activityType_,
                                              titleStr_, this);
    createClassView_->setDelegate(this);
    if (!groupId_.isEmpty()) {
        createClassView_->classTf()->setText(className_);
        // A rename sends no school.
        createClassView_->schoolTf()->hide();
    }
}

void QX_CreateClassController::createClassViewTextViewDidChange(QLineEdit *textField) {
    const TextInput *input = TextInput::of(textField);
    const QString text = input->text();
    if (text.isEmpty()) {
        createClassView_->setSchoolArr({});
        return;
    }
    if (input->primaryLanguage() != QLatin1String(Keyboard::kChineseLanguage) || input->isComposing()) {
        return;
    }
    createClassView_->setSchoolArr(memberServers()->querySchoolWithSchoolName(text));
}

void QX_CreateClassController::saveClick() {
    createClassView_->endEditing();
    const QString school = createClassView_->schoolTf()->text();
    const QString unitName = school.trimmed().isEmpty() ? QString(QLatin1String("")) : school;
    const QString name = createClassView_->classTf()->text();
    if (name.trimmed().isEmpty()) {
        showNoticeView(QStringLiteral("请输入%1名称").arg(titleStr_));
        return;
    }
    const QString me = appDelegate() ? appDelegate()->idUser : QString();
    const bool rename = !groupId_.isEmpty();
    startLoading();
    QPointer<QX_CreateClassController> self(this);
    auto success = [self](const QString &) {
        if (!self) {
            return;
        }
        self->stopLoading();
        if (NavigationController *nav = self->navigationController()) {
            nav->popViewController(true);
        }
    };
    auto failed = [self, rename](const QString &text) {
        if (!self) {
            return;
        }
        self->stopLoading();
        self->showNoticeView(rename ? text : QStringLiteral("创建%1失败！").arg(self->titleStr_));
    };
    if (rename) {
        memberServers()->creatClassWithUrl(
            QX_RunMemberCenterServers::postUrl(ipRunAddress, QStringLiteral("updategroupnamebyid.json")),
            QX_RunMemberCenterServers::updategroupnamebyidForm(me, groupId_, name), success, failed);
    } else {
        memberServers()->creatClassWithUrl(
            QX_RunMemberCenterServers::postUrl(ipRunAddress, QStringLiteral("insertGroupInfo.json")),
            QX_RunMemberCenterServers::insertGroupInfoForm(me, timeEntity_.eventId, unitName, name), success, failed);
    }
}
