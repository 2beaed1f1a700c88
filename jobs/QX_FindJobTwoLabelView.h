#pragma once

#include "jobs/QX_FindJobPreviewRow.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>

// One line of the resume preview: the label at the left (none for "" and "tilte"), the value
// beside it, both wrapping, grey, 14 points.
class QX_FindJobTwoLabelView final : public QWidget {
    Q_OBJECT
public:
    QX_FindJobTwoLabelView(const QRect &frame, const QX_FindJobPreviewRow::Line &line, QWidget *parent = nullptr);

    [[nodiscard]] QLabel *leftLabel() const { return leftLabel_; }
    [[nodiscard]] QLabel *rightLabel() const { return rightLabel_; }

    // The line's height at a font size: the taller of label and value, plus 10.
    [[nodiscard]] static int lineHeight(const QX_FindJobPreviewRow::Line &line, int fontSize = 14);

private:
    QPointer<QLabel> leftLabel_;
    QPointer<QLabel> rightLabel_;
};
