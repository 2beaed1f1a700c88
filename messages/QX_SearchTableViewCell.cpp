#include "messages/QX_SearchTableViewCell.h"

#include "im/QX_MessageFormat.h"
#include "platform/ui/ImageView.h"
#include "uikit/QX_KitScreen.h"

#include <QLabel>
#include <QPushButton>

const QString QX_SearchTableViewCell::kReuseIdentifier = QStringLiteral("QX_SearchTableViewCell");

QX_SearchTableViewCell::QX_SearchTableViewCell(QWidget *parent)
    : TableViewCell(kReuseIdentifier, Style::Default, parent) {
    setSelectionStyle(SelectionStyle::None);
    creatContent();
}

QX_SearchTableViewCell *QX_SearchTableViewCell::cellForCircle(TableView *tableView, const IndexPath &path,
                                                              const QList<QX_EMGroupEntity> &circles,
                                                              const JoinTapped &joinTapped) {
    auto *cell = qobject_cast<QX_SearchTableViewCell *>(tableView->dequeueReusableCell(kReuseIdentifier));
    if (!cell) {
        cell = new QX_SearchTableViewCell;
        QPushButton *join = cell->joinButton();
        QObject::connect(join, &QPushButton::clicked, cell, [join, joinTapped] {
            joinTapped(join, join->property("tag").toInt() - kJoinTagBase);
        });
    }
    cell->relayoutWithModel(circles.value(path.row));
    cell->joinButton()->setProperty("tag", path.row + kJoinTagBase);
    return cell;
}

void QX_SearchTableViewCell::creatContent() {
    const int width = QX_KitScreen::width();
    groupIconimageView_ = new ImageView(contentView());
    groupIconimageView_->setGeometry(15, 10, 40, 40);
    groupIconimageView_->setCornerRadius(5);
    groupIconimageView_->setContentMode(ImageView::ContentMode::ScaleAspectFill);

    groupNameLabel_ = new QLabel(contentView());
    groupNameLabel_->setObjectName(QStringLiteral("groupNameLabel"));
    groupNameLabel_->setFont(QX_KitScreen::systemFont(14));
    groupNameLabel_->setGeometry(70, 10, width - 140, 20);

    groupIdLabel_ = new QLabel(contentView());
    groupIdLabel_->setObjectName(QStringLiteral("groupIdLabel"));
    groupIdLabel_->setFont(QX_KitScreen::systemFont(13));
    groupIdLabel_->setStyleSheet(QStringLiteral("color: rgb(85,85,85);"));
    groupIdLabel_->setGeometry(70, 35, width - 140, 20);

    joinButton_ = new QPushButton(QStringLiteral("加入"), contentView());
    joinButton_->setObjectName(QStringLiteral("joinButton"));
    joinButton_->setGeometry(width - 60, 15, 45, 30);
    joinButton_->setFont(QX_KitScreen::systemFont(15));
    joinButton_->setStyleSheet(QStringLiteral("QPushButton { color: #666666; background: white; border: 1px solid "
                                              "rgb(237,237,237); border-radius: 5px; }"));
}

QString QX_SearchTableViewCell::circleNumber(const QString &groupId) {
    return QX_MessageFormat::circleNumberForCircleId(groupId);
}

void QX_SearchTableViewCell::relayoutWithModel(const QX_EMGroupEntity &model) {
    groupIconimageView_->setImageWithURL(model.image, QX_KitScreen::imageNamed(QStringLiteral("groupIcon")));
    groupNameLabel_->setText(model.groupName);
    groupIdLabel_->setText(circleNumber(model.groupId));
}
