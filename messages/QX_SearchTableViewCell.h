#pragma once

#include "im/QX_EMGroupEntity.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <QList>
#include <functional>

class ImageView;
class QLabel;
class QPushButton;

// A circle row with a "加入" button: icon, name and circle number. The list that shows it gives
// the join button its tag (the row index + 100) and its own action.
class QX_SearchTableViewCell final : public TableViewCell {
    Q_OBJECT
public:
    static const QString kReuseIdentifier;  // "QX_SearchTableViewCell"
    static constexpr int kRowHeight = 60;
    static constexpr int kJoinTagBase = 100;

    explicit QX_SearchTableViewCell(QWidget *parent = nullptr);

    // The row of `circles` at `path`, reused or made; its join button reports itself and the row
    // it stands on (from its tag) to `joinTapped`.
    using JoinTapped = std::function<void(QPushButton *button, int row)>;
    [[nodiscard]] static QX_SearchTableViewCell *cellForCircle(TableView *tableView, const IndexPath &path,
                                                               const QList<QX_EMGroupEntity> &circles,
                                                               const JoinTapped &joinTapped);

    // Icon from the circle's picture URL ("groupIcon" until it arrives), name, circle number.
    void relayoutWithModel(const QX_EMGroupEntity &model);

    // The number users see for a circle: its id + 1000000000.
    [[nodiscard]] static QString circleNumber(const QString &groupId);

    [[nodiscard]] ImageView *groupIconimageView() const { return groupIconimageView_; }
    [[nodiscard]] QLabel *groupNameLabel() const { return groupNameLabel_; }
    [[nodiscard]] QLabel *groupIdLabel() const { return groupIdLabel_; }
    [[nodiscard]] QPushButton *joinButton() const { return joinButton_; }

private:
    void creatContent();

    ImageView *groupIconimageView_ = nullptr;
    QLabel *groupNameLabel_ = nullptr;
    QLabel *groupIdLabel_ = nullptr;
    QPushButton *joinButton_ = nullptr;
};
