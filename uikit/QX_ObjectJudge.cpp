/*
 * Decides whether loosely typed values hold anything, trims texts and cuts app routes apart. The
 * checks go by the type a QVariant stores, not by what it could convert to. Most of them rest on
 * isExistWithString, which itself rests on decreaseSpaceString: dictionary keys, comparisons and
 * the one-sided trimmers all ask it first. Nothing here keeps state between calls.
 */
#include "uikit/QX_ObjectJudge.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

namespace {

// A QVariant holding 5 would convert to "5", so the stored type is tested before any toString().
bool isText(const QVariant &object) {
    const int type = object.metaType().id();
    return type == QMetaType::QString || type == QMetaType::QChar;
}

bool isList(const QVariant &object) {
    const int type = object.metaType().id();
    return type == QMetaType::QVariantList || type == QMetaType::QStringList ||
           type == QMetaType::QJsonArray || type == QMetaType::QByteArrayList;
}

bool isDictionary(const QVariant &object) {
    const int type = object.metaType().id();
    return type == QMetaType::QVariantMap || type == QMetaType::QVariantHash ||
           type == QMetaType::QJsonObject;
}

QStringList dictionaryKeys(const QVariant &object) {
    switch (object.metaType().id()) {
    case QMetaType::QVariantMap:
        return object.toMap().keys();
    case QMetaType::QVariantHash:
        return object.toHash().keys();
    case QMetaType::QJsonObject:
        return object.toJsonObject().keys();
    // An empty key list would pass keysPass, so callers must check isDictionary first, as
    // isExistWithDictory does.
    default:
        return {};
    }
}

bool keysPass(const QStringList &keys) {
    for (const QString &key : keys) {
        if (!QX_ObjectJudge::isExistWithString(key)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool QX_ObjectJudge::isHorizontalSpace(QChar c) {
    // Tab is a control character in Unicode, not a space separator, so it is named apart. The
    // category covers the no-break space and the ideographic space, but no line breaks.
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

// The wider set, used by the one-sided trimmers: they strip line breaks that decreaseSpaceString
// keeps.
bool QX_ObjectJudge::isSpaceOrLineBreak(QChar c) {
    return isHorizontalSpace(c) || c.isSpace() || c == QChar(0x2028) || c == QChar(0x2029);
}

bool QX_ObjectJudge::isExistWithString(const QVariant &object) {
    if (!isText(object)) {
        return false;
    }
    return !decreaseSpaceString(object.toString()).isEmpty();
}

// Only the number of elements counts; a list holding a single invalid value is present.
bool QX_ObjectJudge::isExistWithArray(const QVariant &object) {
    if (!isList(object)) {
        return false;
    }
    switch (object.metaType().id()) {
    case QMetaType::QStringList:
        return !object.toStringList().isEmpty();
    case QMetaType::QJsonArray:
        return !object.toJsonArray().isEmpty();
    default:
        return !object.toList().isEmpty();
    }
}

bool QX_ObjectJudge::isExistWithDictory(const QVariant &object) {
    return isDictionary(object) && keysPass(dictionaryKeys(object));
}

// Each branch assigns an empty container of the type already held, so a QJsonArray stays a
// QJsonArray and later type checks still recognise it.
void QX_ObjectJudge::cleanObjectWith(QVariant &object) {
    if (isExistWithArray(object)) {
        switch (object.metaType().id()) {
        case QMetaType::QStringList:
            object = QStringList();
            break;
        case QMetaType::QJsonArray:
            object = QJsonArray();
            break;
        case QMetaType::QByteArrayList:
            object = QVariant::fromValue(QByteArrayList());
            break;
        default:
            object = QVariantList();
            break;
        }
    } else if (isExistWithDictory(object)) {
        switch (object.metaType().id()) {
        case QMetaType::QVariantHash:
            object = QVariantHash();
            break;
        case QMetaType::QJsonObject:
            object = QJsonObject();
            break;
        default:
            object = QVariantMap();
            break;
        }
    }
}

void QX_ObjectJudge::cleanObjectWith(QVariantMap &dictionary) {
    // One blank key keeps the whole map: {"a": 1, " ": 2} is left with both entries.
    if (keysPass(dictionary.keys())) {
        dictionary.clear();
    }
}

bool QX_ObjectJudge::isEqualToObjectWith(const QVariant &content, const QVariant &otherContent) {
    const bool first = isExistWithString(content);
    const bool second = isExistWithString(otherContent);
    if (!first && !second) {
        return true;
    }
    // Trimming decides only presence. The full texts are compared, so "a" and "a " differ, while
    // an invalid value and "  " were already found equal above.
    return first && second && content.toString() == otherContent.toString();
}

QString QX_ObjectJudge::decreaseSpaceString(const QString &text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isHorizontalSpace(text.at(begin))) {
        ++begin;
    }
    // Stops at begin, so a text of spaces only gives an empty result. " a b\n " becomes "a b\n":
    // the line break ends the loop.
    while (end > begin && isHorizontalSpace(text.at(end - 1))) {
        --end;
    }
    return text.mid(begin, end - begin);
}

QString QX_ObjectJudge::stringByTrimmingLeftParameterString(const QString &text) {
    // A text of horizontal spaces only returns here. "\n" passes this check and is emptied by the
    // loop below; "\n a " becomes "a ".
    if (!isExistWithString(text)) {
        return QString();
    }
    qsizetype begin = 0;
    while (begin < text.size() && isSpaceOrLineBreak(text.at(begin))) {
        ++begin;
    }
    return text.mid(begin);
}

QString QX_ObjectJudge::stringByTrimmingRightParameterString(const QString &text) {
    if (!isExistWithString(text)) {
        return QString();
    }
    qsizetype end = text.size();
    // Mirrors the left trimmer: " a \n" becomes " a", its leading space kept.
    while (end > 0 && isSpaceOrLineBreak(text.at(end - 1))) {
        --end;
    }
    return text.left(end);
}

QString QX_ObjectJudge::getObjectNameWithAPPRealKindString(const QString &route) {
    const QStringList hashPieces = route.split(u'#');
    if (hashPieces.size() < 2) {
        return QString();
    }
    const QStringList queryPieces = hashPieces.at(1).split(u'?');
    if (queryPieces.size() < 2) {
        return QString();
    }
    return queryPieces.at(0);
}

// Makes the same two splits as getObjectNameWithAPPRealKindString, so a route lacking either mark
// gives an empty map.
QVariantMap QX_ObjectJudge::getDictWithAPPRealKindString(const QString &route) {
    QVariantMap parameters;
    const QStringList hashPieces = route.split(u'#');
    if (hashPieces.size() < 2) {
        return parameters;
    }
    const QStringList queryPieces = hashPieces.at(1).split(u'?');
    if (queryPieces.size() < 2) {
        return parameters;
    }
    const QStringList items = queryPieces.at(1).split(u'&');
    for (const QString &item : items) {
        const QStringList pair = item.split(u'=');
        // An item without '=' is skipped and only the piece up to a second '=' is kept:
        // "id=5&flag&n=a=b" gives id 5 and n "a". "k=" stores an empty value, and a repeated key
        // keeps its last one.
        if (pair.size() >= 2) {
            parameters.insert(pair.at(0), pair.at(1));
        }
    }
    return parameters;
}
