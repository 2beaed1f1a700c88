#include "im/QX_BusinessCard.h"

#include "core/AppDelegate.h"
#include "im/QX_ChatMessageHelper.h"
#include "im/QX_EMGroupDB.h"
#include "im/QX_IMStoreSupport.h"
#include "im/QX_LookAlike.h"
#include "im/QX_MessageFormat.h"
#include "im/QX_PersonNames.h"

namespace {

using QX_IMStoreSupport::hasText;

QString cardField(const QStringList &fields, int index) {
    return fields.value(index).isNull() ? QString(QLatin1String("")) : fields.value(index);
}

void fillPerson(QX_BusinessCard &card, const QString &claimedName, const QString &claimedPicture) {
    card.number = QX_MessageFormat::accountForUserId(card.id);
    if (QX_MessageFormat::isSystemSender(card.number)) {
        card.name = QX_ChatMessageHelper::kBrandName;
        return;
    }
    const AppDelegate *session = AppDelegate::shared();
    if (session && hasText(session->idUser) && card.id == session->idUser) {
        card.name = hasText(session->myName) ? session->myName : card.number;
        card.picture = session->myPortrait.isNull() ? QString(QLatin1String("")) : session->myPortrait;
        return;
    }
    const QX_PersonLabel label = QX_PersonNames::known(card.id, QString());
    if (!label.known) {
        QX_PersonNames::shared()->lookUpOnce(card.id);
    }
    card.name = hasText(label.name) ? label.name
                : label.known       ? QString()
                                    : QX_PersonNames::showableClaimedName(card.id, claimedName);
    if (!hasText(card.name)) {
        card.name = card.number;
    }
    card.picture = hasText(label.picture) ? label.picture
                   : label.known          ? QString(QLatin1String(""))
                                          : QX_PersonNames::showableClaimedPicture(card.id, claimedPicture);
}

void fillCircle(QX_BusinessCard &card, const QString &claimedName, const QString &claimedPicture) {
    card.number = QX_MessageFormat::circleNumberForCircleId(card.id);
    const QList<QX_EMGroupEntity> circles = QX_EMGroupDB::defaultEMGroupDB()->getAllgroupListModelToArray();
    for (const QX_EMGroupEntity &circle : circles) {
        if (circle.groupId == card.id) {
            card.name = hasText(circle.groupName) ? circle.groupName : card.number;
            card.picture = circle.groupRealImageString();
            return;
        }
    }
    // A circle the app does not hold: its card's own name and icon, unless they are another
    // circle's or a person's.
    const QString nameKey = QX_LookAlike::nameKey(claimedName);
    const QString pictureKey = QX_LookAlike::pictureKey(claimedPicture);
    bool nameTaken = false;
    bool pictureTaken = false;
    for (const QX_EMGroupEntity &circle : circles) {
        nameTaken = nameTaken || QX_LookAlike::nameKey(circle.groupName) == nameKey;
        pictureTaken = pictureTaken || (!pictureKey.isEmpty() && (QX_LookAlike::pictureKey(circle.groupImage) == pictureKey ||
                                                                  QX_LookAlike::pictureKey(circle.image) == pictureKey));
    }
    card.name = nameTaken ? QString() : QX_PersonNames::showableClaimedName(QString(), claimedName);
    if (!hasText(card.name)) {
        card.name = card.number;
    }
    card.picture = pictureTaken ? QString() : QX_PersonNames::showableClaimedPicture(QString(), claimedPicture);
}

}  // namespace

const QString QX_BusinessCard::kUnopenable = QStringLiteral("名片");

QX_BusinessCard QX_BusinessCard::target(const QString &text) {
    const QStringList fields = QX_MessageFormat::fields(text);
    QX_BusinessCard card;
    card.id = QX_MessageFormat::idOf(fields.value(1));
    card.circle = fields.value(5) != QLatin1String("friend");
    return card;
}

QX_BusinessCard QX_BusinessCard::of(const QString &text) {
    const QStringList fields = QX_MessageFormat::fields(text);
    QX_BusinessCard card = target(text);
    if (card.id.isEmpty()) {
        card.name = kUnopenable;
        card.number = QString(QLatin1String(""));
    } else if (card.circle) {
        fillCircle(card, cardField(fields, 3), cardField(fields, 2));
    } else {
        fillPerson(card, cardField(fields, 3), cardField(fields, 2));
    }
    if (card.picture.isNull()) {
        card.picture = QString(QLatin1String(""));
    }
    return card;
}
