#pragma once

#include <QWidget>

// A section header of the resume preview: the icon, the title and a blue line under them.
class QX_FindJobMyResueTHView final : public QWidget {
    Q_OBJECT
public:
    QX_FindJobMyResueTHView(const QRect &frame, const QString &icon, const QString &title, QWidget *parent = nullptr);
};
