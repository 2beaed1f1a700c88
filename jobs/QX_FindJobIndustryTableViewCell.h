#pragma once

#include "core/refdb/QX_FindJobSchoolEntity.h"
#include "platform/ui/TableViewCell.h"

#include <QPointer>

class ImageView;
class QLabel;

// A row of the industry and position choosers: the name, and a tick at the right while chosen.
class QX_FindJobIndustryTableViewCell final : public TableViewCell {
    Q_OBJECT
public:
    explicit QX_FindJobIndustryTableViewCell(const QString &reuseIdentifier);

    // Shows `entity` for a chooser of `viewType` (0 industries, 1 positions). In the industry
    // chooser a row whose code is below 100 is a heading: blue, and not highlighted when touched.
    void findJobIndustryTableViewCellGetDataWithEntity(const QX_FindJobSchoolEntity &entity, unsigned viewType);
    // Removes and forgets the name and the tick, so the next fill makes them afresh.
    void clearAction();

    [[nodiscard]] QLabel *nameTitleLabel();
    [[nodiscard]] ImageView *makeImageView();

    // Whether a row of `viewType` is a heading of the industry chooser.
    [[nodiscard]] static bool isHeading(const QX_FindJobSchoolEntity &entity, unsigned viewType);

private:
    QPointer<QLabel> nameTitleLabel_;
    QPointer<ImageView> makeImageView_;
};
