#pragma once

#include "jobs/QX_FindJobPreviewRow.h"
#include "platform/ui/TableViewCell.h"

// The one row cell of the resume preview: the lines of a personal, intention, education or work
// row one under the other (the person's name larger), the tags of the skills or hobbies, or an
// honour with its pictures.
class QX_FindJobMyResumePreTableViewCell final : public TableViewCell {
    Q_OBJECT
public:
    explicit QX_FindJobMyResumePreTableViewCell(const QString &reuseIdentifier);

    // Removes every view of the last fill.
    void clearAction();
    // Fills the cell with one row of section `section` (0 to 6).
    void setRow(int section, const QX_FindJobPreviewRow &row);

    // The height of a row of section `section`.
    [[nodiscard]] static int rowHeight(int section, const QX_FindJobPreviewRow &row);
};
