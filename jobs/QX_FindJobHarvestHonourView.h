#pragma once

#include "jobs/QX_FindJobPreviewRow.h"
#include "platform/ui/ImageView.h"

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QWidget>

// One honour of the preview: its text, then its pictures two to a row, each (W - 40) / 2 square.
class QX_FindJobHarvestHonourView final : public QWidget {
    Q_OBJECT
public:
    QX_FindJobHarvestHonourView(const QRect &frame, const QX_FindJobPreviewRow &row, QWidget *parent = nullptr);

    [[nodiscard]] QLabel *textLabel() const { return textLabel_; }
    [[nodiscard]] const QList<QPointer<ImageView>> &pictures() const { return pictures_; }
    // The height of the honour row: 0 for the placeholder.
    [[nodiscard]] static int getHarvestHonourCellHeightWithDataArray(const QX_FindJobPreviewRow &row);

private:
    QPointer<QLabel> textLabel_;
    QList<QPointer<ImageView>> pictures_;
};
