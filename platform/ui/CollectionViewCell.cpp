#include "platform/ui/CollectionViewCell.h"

#include <QResizeEvent>

CollectionReusableView::CollectionReusableView(QWidget *parent) : QWidget(parent) {
    contentView_ = new QWidget(this);
    contentView_->setObjectName(QStringLiteral("collectionContent"));
}

void CollectionReusableView::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    contentView_->setGeometry(rect());
}

CollectionViewCell::CollectionViewCell(QWidget *parent) : CollectionReusableView(parent) {
    setObjectName(QStringLiteral("collectionViewCell"));
}

void CollectionViewCell::setSelected(bool selected) {
    if (selected_ != selected) {
        selected_ = selected;
        selectionChanged();
    }
}
