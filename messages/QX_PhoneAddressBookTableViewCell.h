#pragma once

#include "messages/QX_UserBookTableViewCell.h"

#include <QList>
#include <QStringList>

class ImageView;
class QLabel;
class QX_IndexPathButton;

// A matched phone contact: the user's avatar, the name the phone's address book gives the number
// (the number itself when it gives none), the member number, and the add button ("已添加" and
// disabled for a friend).
class QX_PhoneAddressBookTableViewCell final : public QX_UserBookTableViewCell {
    Q_OBJECT
public:
    static inline const QString kIdentifier = QStringLiteral("QX_PhoneAddressBookTableViewCell");
    using PersonData = QList<QStringList>;

    explicit QX_PhoneAddressBookTableViewCell(QWidget *parent = nullptr);

    void relayoutWithModel(const QX_UserBookEntity &model, const PersonData &personData);
    // Drops the button, both labels and the sex image view; the next access makes them afresh.
    void clearnAction();
    // The name of the last contact with that number (numbers compared in their normalised
    // form); a null text when none has one.
    [[nodiscard]] static QString getPersonNameWithModelNumber(const QString &number, const PersonData &personData);
    // The text the name label shows for the record.
    [[nodiscard]] static QString shownName(const QX_UserBookEntity &model, const PersonData &personData);

    [[nodiscard]] QLabel *nameLabel();
    [[nodiscard]] QLabel *userNextNameLabel();
    [[nodiscard]] QX_IndexPathButton *addFriendButton();
    [[nodiscard]] ImageView *sexImageView();

private:
    QLabel *nameLabel_ = nullptr;
    QLabel *userNextNameLabel_ = nullptr;
    QX_IndexPathButton *addFriendButton_ = nullptr;
    ImageView *sexImageView_ = nullptr;
};
