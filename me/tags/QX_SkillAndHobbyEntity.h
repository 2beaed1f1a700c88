#pragma once

#include <QJsonObject>
#include <QString>

// One skill or hobby tag of the personal module, filled by key; keys without a field are dropped.
// A skill list fills `skill` and `skillId`, a hobby list `hobby` and `hobbyId`. The text is the
// name, "#" and the colour as six hexadecimal digits: the colour travels inside the text.
struct QX_SkillAndHobbyEntity {
    QString skill;
    QString skillId;
    QString hobby;
    QString hobbyId;

    [[nodiscard]] static QX_SkillAndHobbyEntity fromReply(const QJsonObject &data);

    // The tag text: `skill` when it is not blank, else `hobby`.
    [[nodiscard]] QString tagText() const;
    // The id matching tagText().
    [[nodiscard]] QString tagId() const;

    friend bool operator==(const QX_SkillAndHobbyEntity &, const QX_SkillAndHobbyEntity &) = default;
};
