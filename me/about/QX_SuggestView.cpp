#include "me/about/QX_SuggestView.h"

#include "uikit/QX_KitScreen.h"

#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

namespace {

const QString kSuggestFieldStyle = QStringLiteral("background: white; color: rgb(51, 51, 51); border: none;");

}  // namespace

QX_SuggestView::QX_SuggestView(const QRect &frame, QWidget *parent) : QWidget(parent) {
    setGeometry(frame);
    const int w = frame.width();
    suggestTv_ = new QTextEdit(this);
    suggestTv_->setObjectName(QStringLiteral("suggestTv"));
    suggestTv_->setGeometry(0, 0, w, 100);
    suggestTv_->setFont(QX_KitScreen::systemFont(16));
    suggestTv_->setStyleSheet(QStringLiteral("QTextEdit { %1 padding: 10px 5px 10px 5px; }").arg(kSuggestFieldStyle));
    suggestTv_->setAcceptRichText(false);

    auto *caption = new QLabel(QStringLiteral("联系方式"), this);
    caption->setGeometry(10, 100, w, 40);
    caption->setFont(QX_KitScreen::systemFont(16));
    caption->setStyleSheet(QStringLiteral("color: rgb(51, 51, 51);"));

    contactTf_ = new QLineEdit(this);
    contactTf_->setObjectName(QStringLiteral("contactTf"));
    contactTf_->setGeometry(0, 140, w, 40);
    contactTf_->setFont(QX_KitScreen::systemFont(16));
    contactTf_->setStyleSheet(QStringLiteral("QLineEdit { %1 }").arg(kSuggestFieldStyle));
    contactTf_->setPlaceholderText(QStringLiteral("请输入你的手机号或电子邮箱"));
    connect(contactTf_, &QLineEdit::returnPressed, this, &QX_SuggestView::resignSuggestViewFirstResonder);
}

void QX_SuggestView::resignSuggestViewFirstResonder() {
    suggestTv_->clearFocus();
    contactTf_->clearFocus();
}

void QX_SuggestView::mousePressEvent(QMouseEvent *event) {
    resignSuggestViewFirstResonder();
    QWidget::mousePressEvent(event);
}
