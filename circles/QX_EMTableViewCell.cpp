/*
 * Fills the inherited avatar and name row from a circle entity; each call sets both again, so a
 * reused cell does not keep the former circle's name.
 */
#include "circles/QX_EMTableViewCell.h"

#include "platform/ui/ImageView.h"
#include "uikit/QX_KitScreen.h"

#include <QLabel>

QX_EMTableViewCell::QX_EMTableViewCell(const QString &reuseIdentifier, QWidget *parent)
    : QX_UserBookTableViewCell(reuseIdentifier, parent) {}

void QX_EMTableViewCell::relayoutEMGroupListWithModel(const QX_EMGroupEntity &model) {
    userIconImageView()->setImageWithURL(model.groupRealImageString(),
                                         QX_KitScreen::imageNamed(QStringLiteral("groupIcon")));
    userNameLabel()->setText(model.groupName);
}
