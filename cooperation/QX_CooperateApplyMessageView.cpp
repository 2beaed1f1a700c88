/*
 * Lays out a text field with two buttons below it and decides what a tap on them means. The edit
 * button goes straight to the delegate; the apply button first checks the text, then asks for
 * confirmation, and only a confirmed tap reaches applyCooperate. The view sends nothing itself,
 * and its controller reads the text through textView().
 */
#include "cooperation/QX_CooperateApplyMessageView.h"

#include "platform/ui/AlertController.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_PlaceholderTextView.h"

#include <QPushButton>

QX_CooperateApplyMessageView::QX_CooperateApplyMessageView(const QRect &frame, QWidget *parent) : QWidget(parent) {
    setGeometry(frame);
    const int w = frame.width();
    textView_ = new QX_PlaceholderTextView(QRect(10, 10, w - 20, 200), QStringLiteral("请简述您对此项目的合作申请"), 14,
                                           this);
    textView_->setFont(QX_KitScreen::systemFont(14));
    textView_->setStyleSheet(
        QStringLiteral("QTextEdit { background: white; border: 1px solid #cccccc; border-radius: 4px; }"));
    textView_->show();

    // The width left after margins of 10 at both sides and a gap of 10, split 40 to 60. With w =
    // 320, unit is 290: the first button spans 10 to 126, the second 136 to 310.
    const double unit = (w - 30) / 1.0;
    editResumeBtn_ = new QPushButton(QStringLiteral("完善简历"), this);
    editResumeBtn_->setGeometry(QRectF(10, 220, unit * 0.4, 30).toRect());
    editResumeBtn_->setFont(QX_KitScreen::systemFont(14));
    editResumeBtn_->setStyleSheet(QStringLiteral(
        "QPushButton { background: white; color: #666666; border: 1px solid #cccccc; border-radius: 6px; }"));
    editResumeBtn_->show();
    connect(editResumeBtn_, &QPushButton::clicked, this, [this] {
        if (delegate_) {
            delegate_->editResume();
        }
    });

    applyBtn_ = new QPushButton(QStringLiteral("申请"), this);
    applyBtn_->setGeometry(QRectF(20 + unit * 0.4, 220, unit * 0.6, 30).toRect());
    applyBtn_->setFont(QX_KitScreen::systemFont(14));
    applyBtn_->setStyleSheet(QStringLiteral("QPushButton { background: rgb(52, 141, 254); color: #ffffff; "
                                            "border: 1px solid #cccccc; border-radius: 6px; }"));
    applyBtn_->show();
    connect(applyBtn_, &QPushButton::clicked, this, &QX_CooperateApplyMessageView::applyClicked);
}

// Spaces and line breaks alone count as no text, so "  \n" gives false.
bool QX_CooperateApplyMessageView::hasText() const { return !textView_->text().trimmed().isEmpty(); }

void QX_CooperateApplyMessageView::applyClicked() {
    if (!hasText()) {
        if (delegate_) {
            delegate_->appleDescribeError();
        }
        // Without text the confirmation is not shown; the delegate has already been told.
        return;
    }
    auto *alert = AlertController::alertControllerWithTitle(QStringLiteral("您的简历将会发给该公司,是否确认申请?"),
                                                            QString());
    // Has no handler: cancelling closes the question and nothing is sent.
    alert->addAction(QStringLiteral("取消"), AlertController::ActionStyle::Cancel);
    // The answer comes later, when the view may be gone or its delegate no longer set; both are
    // checked again before applying.
    QPointer<QX_CooperateApplyMessageView> self(this);
    alert->addAction(QStringLiteral("确定"), AlertController::ActionStyle::Default, [self] {
        if (self && self->delegate_) {
            self->delegate_->applyCooperate();
        }
    });
    alert->presentFrom(this);
}
