#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <vector>

// Presence checks used by nearly every screen, and the app-route parser.
//
// A text counts as present when it is non-empty after trimming horizontal spaces (space, tab and
// the other space separators) at both ends; line breaks are content, so "\n" is present.
// "Any object" arguments are QVariant: an invalid QVariant is an absent value, and a number is
// never a text.
class QX_ObjectJudge final {
public:
    QX_ObjectJudge() = delete;

    [[nodiscard]] static bool isExistWithString(const QVariant &object);

    [[nodiscard]] static bool isExistWithArray(const QVariant &object);
    template <typename T>
    [[nodiscard]] static bool isExistWithArray(const QList<T> &list) { return !list.isEmpty(); }
    template <typename T>
    [[nodiscard]] static bool isExistWithArray(const std::vector<T> &list) { return !list.empty(); }

    // A dictionary passes when every key is a present text; an empty dictionary passes.
    [[nodiscard]] static bool isExistWithDictory(const QVariant &object);

    // Empties a list that has elements and a dictionary that passes isExistWithDictory; anything
    // else is left alone.
    static void cleanObjectWith(QVariant &object);
    static void cleanObjectWith(QVariantMap &dictionary);
    template <typename T>
    static void cleanObjectWith(QList<T> &list) { list.clear(); }
    template <typename T>
    static void cleanObjectWith(std::vector<T> &list) { list.clear(); }

    // Equal when neither is a present text, or both are and match character for character.
    [[nodiscard]] static bool isEqualToObjectWith(const QVariant &content, const QVariant &otherContent);

    [[nodiscard]] static QString decreaseSpaceString(const QString &text);
    [[nodiscard]] static QString stringByTrimmingLeftParameterString(const QString &text);
    [[nodiscard]] static QString stringByTrimmingRightParameterString(const QString &text);

    // App route: "app://<other platform's screen>#<class name>?k=v&k=v". Nothing is decoded.
    [[nodiscard]] static QString getObjectNameWithAPPRealKindString(const QString &route);
    [[nodiscard]] static QVariantMap getDictWithAPPRealKindString(const QString &route);

    // The two whitespace sets the checks use.
    [[nodiscard]] static bool isHorizontalSpace(QChar c);
    [[nodiscard]] static bool isSpaceOrLineBreak(QChar c);
};
