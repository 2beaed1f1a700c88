#pragma once

#include <QList>
#include <QMap>
#include <QString>

// One row of the resume editor: a label and its value, a dated entry (date, school or company),
// or the comma-separated tags of a skill or hobby row.
struct QX_FindJobEditResumeRow {
    enum class Kind { Value, List, Tags };
    Kind kind = Kind::Value;
    QString title;
    QString value;
    bool operator==(const QX_FindJobEditResumeRow &) const = default;
};

// What the resume editor shows: the name and sex, and each section's rows by its title.
struct QX_FindJobEditResumeModel {
    QString name;
    QString sex;
    QMap<QString, QList<QX_FindJobEditResumeRow>> sections;
};

// A section header: its title, the action text and icon at its right.
struct QX_FindJobEditResumeHeader {
    QString title;
    QString arrowImage;  // "trade_filter_gray_up"; the list shows the down arrow while folded
    QString actionText;
    QString actionImage;
};
