#include "me/about/QX_SuggestController.h"

#include "account/QX_SetupServers.h"
#include "me/about/QX_SuggestView.h"
#include "uikit/NSString_Common.h"
#include "uikit/QX_FormScrollView.h"
#include "uikit/QX_ObjectJudge.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

QX_SuggestController::QX_SuggestController(QWidget *parent) : QX_ProfileScreen(parent) {}

QX_SuggestController::~QX_SuggestController() = default;

QX_SetupServers *QX_SuggestController::setupServers() {
    if (!setupServers_) {
        setupServers_ = std::make_unique<QX_SetupServers>();
    }
    return setupServers_.get();
}

void QX_SuggestController::configureNavigation() {
    titleLab->setText(QStringLiteral("意见反馈"));
    backBgBtn->show();
    cancelBtn->hide();
    buttonDone->setText(QStringLiteral("提交"));
    buttonDone->show();
    connect(buttonDone, &QPushButton::clicked, this, &QX_SuggestController::suggestSubmitBtnClicked);
}

void QX_SuggestController::layoutSubviews() {
    const QSize screen = screenSize();
    suggestView_ = new QX_SuggestView(QRect(0, 65, screen.width(), screen.height() - 65), this);
    suggestView_->show();
    QX_FormScrollView::wrap(suggestView_);
}

void QX_SuggestController::suggestSubmitBtnClicked() {
    suggestView_->resignSuggestViewFirstResonder();
    const QString opinion = suggestView_->suggestTv()->toPlainText();
    const QString contact = suggestView_->contactTf()->text();
    if (!QX_ObjectJudge::isExistWithString(opinion)) {
        showNoticeView(QStringLiteral("提交的意见不能为空！"));
        return;
    }
    if (!QX_ObjectJudge::isExistWithString(contact)) {
        showNoticeView(QStringLiteral("联系方式不能为空！"));
        return;
    }
    QString phone;
    QString email;
    if (NSString_Common::isMobile(contact)) {
        phone = contact;
    } else if (NSString_Common::isEmail(contact)) {
        email = contact;
    } else {
        showNoticeView(QStringLiteral("你输的手机号码或邮箱格式不正确，请重新输入！"));
        return;
    }
    startLoading();
    setupServers()->feedBackWithUrlString(ipMineAddress + QStringLiteral("addfeedback.json"),
                                          {{QStringLiteral("userId"), sessionUserId()},
                                           {QStringLiteral("feedbackContent"), opinion},
                                           {QStringLiteral("phone"), QX_FormParameters::fieldText(phone)},
                                           {QStringLiteral("email"), QX_FormParameters::fieldText(email)}},
                                          savedThenClose({}), failedWithNotice());
}
