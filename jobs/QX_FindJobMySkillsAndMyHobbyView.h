#pragma once

#include <QPushButton>
#include <QList>
#include <QPointer>
#include <QWidget>

// Skill or hobby tags: one bordered grey tag per item of a ","-joined text, in rows that wrap
// at the right edge; nothing for an empty text.
class QX_FindJobMySkillsAndMyHobbyView final : public QWidget {
    Q_OBJECT
public:
    QX_FindJobMySkillsAndMyHobbyView(const QRect &frame, const QString &tags, QWidget *parent = nullptr);

    [[nodiscard]] const QList<QPointer<QPushButton>> &tagButtons() const { return tags_; }
    // The height the tags take: 0 for an empty text.
    [[nodiscard]] static int getMyPreTCellMyHobbyTypeAndSkillsWithDataArray(const QString &tags);
    // The tags' font, "Helvetica-Bold" 14.
    [[nodiscard]] static QFont tagFont();

private:
    QList<QPointer<QPushButton>> tags_;
};
