#include "messages/QX_PhoneAddressBookTableViewCell.h"

#include "im/QX_MessageFormat.h"
#include "messages/QX_PhoneContactNumber.h"
#include "platform/ui/ImageView.h"
#include "uikit/QX_IndexPathButton.h"
#include "uikit/QX_KitScreen.h"

#include <QLabel>
#include <QtMath>

QX_PhoneAddressBookTableViewCell::QX_PhoneAddressBookTableViewCell(QWidget *parent)
    : QX_UserBookTableViewCell(kIdentifier, parent) {
    setSelectionStyle(SelectionStyle::None);
}

QLabel *QX_PhoneAddressBookTableViewCell::nameLabel() {
    if (!nameLabel_) {
        nameLabel_ = new QLabel(contentView());
        nameLabel_->setObjectName(QStringLiteral("phoneContactName"));
        nameLabel_->setFont(QX_KitScreen::systemFont(14));
        nameLabel_->setTextFormat(Qt::PlainText);
        nameLabel_->show();
    }
    return nameLabel_;
}

QLabel *QX_PhoneAddressBookTableViewCell::userNextNameLabel() {
    if (!userNextNameLabel_) {
        userNextNameLabel_ = new QLabel(contentView());
        userNextNameLabel_->setObjectName(QStringLiteral("phoneContactNumber"));
        userNextNameLabel_->setFont(QX_KitScreen::systemFont(14));
        userNextNameLabel_->show();
    }
    return userNextNameLabel_;
}

QX_IndexPathButton *QX_PhoneAddressBookTableViewCell::addFriendButton() {
    if (!addFriendButton_) {
        addFriendButton_ = new QX_IndexPathButton(QRect(QX_KitScreen::width() - 68, 18, 50, 24), contentView());
        addFriendButton_->setObjectName(QStringLiteral("phoneContactAdd"));
        addFriendButton_->setCornerRadius(5);
        addFriendButton_->setBorder(1, QX_KitScreen::rgb(204, 204, 204));
        addFriendButton_->show();
    }
    return addFriendButton_;
}

ImageView *QX_PhoneAddressBookTableViewCell::sexImageView() {
    if (!sexImageView_) {
        sexImageView_ = new ImageView(contentView());
        sexImageView_->show();
    }
    return sexImageView_;
}

void QX_PhoneAddressBookTableViewCell::clearnAction() {
    delete addFriendButton_;
    addFriendButton_ = nullptr;
    delete nameLabel_;
    nameLabel_ = nullptr;
    delete userNextNameLabel_;
    userNextNameLabel_ = nullptr;
    delete sexImageView_;
    sexImageView_ = nullptr;
}

QString QX_PhoneAddressBookTableViewCell::getPersonNameWithModelNumber(const QString &number,
                                                                       const PersonData &personData) {
    const QString wanted = QX_PhoneContactNumber::normalised(number);
    QString name;
    bool matched = false;
    for (const QStringList &entry : personData) {
        if (entry.isEmpty()) {
            continue;
        }
        if (QX_PhoneContactNumber::normalised(entry.at(0)) == wanted && !wanted.isEmpty()) {
            name = entry.value(1);
            matched = true;
        }
    }
    return matched && !name.isEmpty() ? name : QString();
}

QString QX_PhoneAddressBookTableViewCell::shownName(const QX_UserBookEntity &model, const PersonData &personData) {
    const QString name = getPersonNameWithModelNumber(model.userName, personData);
    return name.isEmpty() ? model.userName : name;
}

void QX_PhoneAddressBookTableViewCell::relayoutWithModel(const QX_UserBookEntity &model, const PersonData &personData) {
    ImageView *avatar = userIconImageView();
    avatar->setGeometry(10, 5, 50, 50);
    // The portrait: "image", or "imager" only when the reply carried no "image" at all.
    const QString url = model.image.isNull() ? model.imager : model.image;
    avatar->setImageWithURL(url, QX_KitScreen::imageNamed(QStringLiteral("Brevanto_Icons_29")));

    const QString name = shownName(model, personData);
    nameLabel()->setText(name);
    const QSizeF nameSize = QX_UserBookEntity::contentSizeWith(name, 14);
    nameLabel()->setGeometry(65, 10, qCeil(nameSize.width()), 20);

    const QString number =
        QStringLiteral("Brevanto号：%1").arg(QX_MessageFormat::accountForUserId(model.userId));
    userNextNameLabel()->setText(number);
    const QSizeF numberSize = QX_UserBookEntity::contentSizeWith(number, 14);
    userNextNameLabel()->setGeometry(65, 35, qCeil(numberSize.width()), 20);
    static_cast<void>(sexImageView());
}
