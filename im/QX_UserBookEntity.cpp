/*
 * Fills a user-book row from a JSON reply and derives from it the texts shown for a person:
 * number, names, picture and shield value. Filling walks the column table, so a field can be set
 * from a reply just through its entry there. The name getters differ in the order in which they
 * try the fields, and three of them end at the member number, so swapping one for another changes
 * which name wins. The getters only read the row.
 */
#include "im/QX_UserBookEntity.h"

#include "core/RecordFill.h"
#include "im/QX_IMStoreSupport.h"
#include "im/QX_MessageFormat.h"
#include "uikit/TextMeasure.h"

using QX_IMStoreSupport::hasText;

const std::array<std::pair<const char *, QX_UserBookEntity::Field>, 28> &QX_UserBookEntity::columns() {
    // The array size and the entries must change together: too many entries fail to compile, while
    // too few leave a null key and a null member pointer at the end.
    static const std::array<std::pair<const char *, Field>, 28> table{{
        {"userId", &QX_UserBookEntity::userId},
        {"isVerify", &QX_UserBookEntity::isVerify},
        {"userName", &QX_UserBookEntity::userName},
        {"name", &QX_UserBookEntity::name},
        {"imager", &QX_UserBookEntity::imager},
        {"isFriends", &QX_UserBookEntity::isFriends},
        {"signature", &QX_UserBookEntity::signature},
        {"remarkName", &QX_UserBookEntity::remarkName},
        {"school", &QX_UserBookEntity::school},
        {"realName", &QX_UserBookEntity::realName},
        {"stickTime", &QX_UserBookEntity::stickTime},
        {"queryNum", &QX_UserBookEntity::queryNum},
        {"shield", &QX_UserBookEntity::shield},
        {"blacklist", &QX_UserBookEntity::blacklist},
        {"sex", &QX_UserBookEntity::sex},
        {"disturb", &QX_UserBookEntity::disturb},
        {"stick", &QX_UserBookEntity::stick},
        {"image", &QX_UserBookEntity::image},
        {"string5", &QX_UserBookEntity::string5},
        {"string4", &QX_UserBookEntity::string4},
        {"string3", &QX_UserBookEntity::string3},
        {"string2", &QX_UserBookEntity::string2},
        {"string1", &QX_UserBookEntity::string1},
        {"string0", &QX_UserBookEntity::string0},
        {"isShield", &QX_UserBookEntity::isShield},
        {"headPortrait", &QX_UserBookEntity::headPortrait},
        {"easemobUserName", &QX_UserBookEntity::easemobUserName},
        {"nickName", &QX_UserBookEntity::nickName},
    }};
    return table;
}

void QX_UserBookEntity::setValuesForKeysWithDictionary(const QJsonObject &reply) {
    for (const auto &[key, field] : columns()) {
        const QString name = QLatin1String(key);
        // A missing key leaves its field as it was, so filling an entity a second time merges the
        // new reply over the old values.
        if (!reply.contains(name)) {
            continue;
        }
        const QJsonValue value = reply.value(name);
        if (name == QLatin1String("sex")) {
            // A null "sex" keeps the earlier value, while a null in another column still goes
            // through fillText and overwrites the field.
            if (value.isNull() || value.isUndefined()) {
                continue;
            }
            const QString text = fillText(value);
            if (text == QStringLiteral("男")) {
                sex = QStringLiteral("man");
            } else if (text == QStringLiteral("女")) {
                sex = QStringLiteral("women");
            } else {
                // Whatever is not one of the two expected characters ends here, including text
                // that is already mapped: "man" in a reply gives "unknownSex".
                sex = QStringLiteral("unknownSex");
            }
            continue;
        }
        this->*field = fillText(value);
    }
}

QX_UserBookEntity QX_UserBookEntity::fromReply(const QJsonObject &reply) {
    QX_UserBookEntity entity;
    entity.setValuesForKeysWithDictionary(reply);
    return entity;
}

QString QX_UserBookEntity::memberNumber() const {
    // A row without a person (none stored) has no number: the empty id's would be the system's.
    return hasText(userId) ? QX_MessageFormat::accountForUserId(userId) : QString(QLatin1String(""));
}

QString QX_UserBookEntity::userNameString() const {
    // The person's own name wins over the remark here, the reverse of chatName: with name "Li" and
    // remark "Boss" this gives "Li" and chatName gives "Boss". The nickname is not tried.
    if (hasText(name)) {
        return name;
    }
    if (hasText(realName)) {
        return realName;
    }
    if (hasText(remarkName)) {
        return remarkName;
    }
    return memberNumber();
}

QString QX_UserBookEntity::chatName() const {
    // The list order is the priority; it holds pointers, so no text is copied until one is chosen.
    for (const QString *text : {&remarkName, &nickName, &name, &realName}) {
        if (hasText(*text)) {
            return *text;
        }
    }
    return QString(QLatin1String(""));
}

QString QX_UserBookEntity::userChatNameString() const {
    const QString named = chatName();
    // isEmpty is enough, because chatName returns either a text that passed hasText or the empty
    // text.
    if (!named.isEmpty()) {
        return named;
    }
    return hasText(userId) ? memberNumber() : QString(QLatin1String(""));
}

QString QX_UserBookEntity::nameString() const {
    // Neither name nor nickName is tried, so a row with only those shows its member number.
    if (hasText(remarkName)) {
        return remarkName;
    }
    if (hasText(realName)) {
        return realName;
    }
    return memberNumber();
}

QString QX_UserBookEntity::userImageString() const {
    // imager goes before image; headPortrait is not consulted.
    if (hasText(imager)) {
        return imager;
    }
    if (hasText(image)) {
        return image;
    }
    return QString(QLatin1String(""));
}

QString QX_UserBookEntity::shieldString() const {
    // Returns the stored text as it is, not a yes or no, so callers have to interpret it.
    if (hasText(shield)) {
        return shield;
    }
    if (hasText(isShield)) {
        return isShield;
    }
    return QString(QLatin1String(""));
}

QSizeF QX_UserBookEntity::contentSizeWith(const QString &text, int fontSize) {
    // The height limit is 1000; on a screen 375 wide the text is laid out in a box of 225 by 1000.
    const QSizeF box(TextMeasure::screenWidth() - 150, 1000);
    return TextMeasure::boundingSize(text, TextMeasure::systemFont(fontSize), box,
                                     TextMeasure::UsesLineFragmentOrigin);
}
