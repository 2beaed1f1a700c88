#include "schedule/detail/QX_CreateClassView.h"

#include <QLineEdit>

QX_CreateClassView::QX_CreateClassView(const QRect &frame, unsigned activityType, const QString &titlePlaceHolder,
                                       QWidget *parent)
    : QWidget(parent) {
    Q_UNUSED(activityType)
    setGeometry(frame);
    classTf_ = new QLineEdit(this);
    classTf_->setObjectName(QStringLiteral("classTf"));
    classTf_->setGeometry(0, 10, frame.width(), 40);
    classTf_->setPlaceholderText(QStringLiteral("%1名称").arg(titlePlaceHolder));
    classTf_->setTextMargins(15, 0, 0, 0);
    // A 0.5-point line along the top edge and a 1-point line along the bottom, white 0.9.
    classTf_->setStyleSheet(QStringLiteral("QLineEdit { background: white; border: none;"
                                           " border-top: 0.5px solid rgb(230, 230, 230);"
                                           " border-bottom: 1px solid rgb(230, 230, 230); }"));
    connect(classTf_, &QLineEdit::returnPressed, this, &QX_CreateClassView::endEditing);
}

void QX_CreateClassView::endEditing() {
    classTf_->clearFocus();
}

void QX_CreateClassView::mousePressEvent(QMouseEvent *event) {
    endEditing();
    QWidget::mousePressEvent(event);
}
