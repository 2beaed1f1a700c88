#include "me/profile/QX_ProfileRow.h"

#include "uikit/QX_FieldButton.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/UIView_Common.h"

#include <QLineEdit>

QX_FieldButton *QX_ProfileRow::create(QWidget *parent, const QRect &frame, const QString &title, int tag) {
    auto *row = new QX_FieldButton(frame, parent);
    row->setTitle(title);
    row->setFont(QX_KitScreen::systemFont(16));
    row->setTitleRect(QRectF(10, 0, frame.width() / 3.0 - 10, frame.height()));
    row->setBackgroundImage(QX_KitScreen::imageNamed(QStringLiteral("buttonHighLight")), QX_KitButton::State::Highlighted);
    row->setObjectName(QStringLiteral("row%1").arg(tag));
    UIView_Common::setTag(row, tag);
    return row;
}

void QX_ProfileRow::makeTyped(QX_FieldButton *row) {
    row->rightTf()->setEnabled(true);
    row->rightImg()->hide();
    QLineEdit *field = row->rightTf();
    QObject::connect(field, &QLineEdit::returnPressed, field, [field] { field->clearFocus(); });
}
