/*
 * Lays out one row of a member list from a member record: picture at the left, name above account
 * number, and on the name's line an optional owner mark and student number. Each fill creates the
 * row's views and clearnAction destroys them, so a reused cell has to be cleared before it is
 * filled again. Widths are worked out before anything is placed, because the name gets what the
 * mark and the student number leave over.
 */
#include "circles/QX_EMGroupMTableViewCell.h"

#include "im/QX_MessageFormat.h"
#include "platform/foundation/TextNumber.h"
#include "platform/ui/ImageView.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/UIView_ViewStringRect.h"

#include <QLabel>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kMarkGap = 8;
constexpr int kMarkWidth = 50;
constexpr int kStudentIdGap = 10;

// In Qt a child added to a parent that is already visible stays hidden until it is shown, hence
// the show() here.
QLabel *memberRowLabel(QWidget *parent, const QString &objectName) {
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setFont(QX_KitScreen::systemFont(16));
    label->setStyleSheet(QStringLiteral("color: rgb(102,102,102); background: transparent;"));
    label->show();
    return label;
}
}  // namespace

QX_EMGroupMTableViewCell::QX_EMGroupMTableViewCell(const QString &reuseIdentifier, int viewType, QWidget *parent)
    : TableViewCell(reuseIdentifier, Style::Default, parent) {
    Q_UNUSED(viewType)
}

// Nulling each pointer lets this run on a fresh or already cleared cell, where delete on null does
// nothing. The getters return null until the next fill.
void QX_EMGroupMTableViewCell::clearnAction() {
    delete iconImage_;
    iconImage_ = nullptr;
    delete memberName_;
    memberName_ = nullptr;
    delete memberNumber_;
    memberNumber_ = nullptr;
    delete studentId_;
    studentId_ = nullptr;
    delete setGroupPerson_;
    setGroupPerson_ = nullptr;
}

// The pointers are overwritten without deleting what they held, so a second fill without
// clearnAction would leave the old views on the row.
void QX_EMGroupMTableViewCell::setGroupMemberViewMessageWith(const QX_EMGroupMemberEntity &member) {
    const int screenWidth = QX_KitScreen::width();
    iconImage_ = new ImageView(contentView());
    iconImage_->setObjectName(QStringLiteral("memberRowIcon"));
    iconImage_->setGeometry(10, 8, 44, 44);
    iconImage_->setCornerRadius(5);
    iconImage_->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    iconImage_->setImageWithURL(member.imager, QX_KitScreen::imageNamed(QStringLiteral("personIcon")));
    iconImage_->show();

    const QString name = member.nameString();
    memberName_ = memberRowLabel(contentView(), QStringLiteral("memberRowName"));
    const bool owner = TextNumber::integerValue(member.idType) == 1;
    const bool student = TextNumber::integerValue(member.groupType) == 3;
    // What follows the name on its line: the owner's mark, then the student number (at most half
    // the line, ending in "…" beyond). The name leaves them their room and ends in "…" itself.
    const int line = screenWidth - 74;
    int snoWidth = 0;
    if (student) {
        snoWidth = std::min(line / 2, int(std::ceil(UIView_ViewStringRect::getRetureFlageRectWithString(
                                           member.sno, memberName_->font(), screenWidth).width())));
    }
    // On a 375-point screen the line is 301: an owner with a 60-point student number reserves 58 +
    // 70 = 128, and the name is measured against the remaining 173.
    const int trailing = (owner ? kMarkGap + kMarkWidth : 0) + (student ? kStudentIdGap + snoWidth : 0);
    const int nameWidth = int(std::ceil(UIView_ViewStringRect::getRetureFlageRectWithString(
                                            name, memberName_->font(), std::max(0, line - trailing))
                                            .width()));
    memberName_->setGeometry(60, 8, nameWidth, 20);
    memberName_->setText(name);

    memberNumber_ = memberRowLabel(contentView(), QStringLiteral("memberRowNumber"));
    memberNumber_->setGeometry(60, 32, screenWidth / 2, 20);
    memberNumber_->setText(QX_MessageFormat::accountForUserId(member.userId));

    int right = 60 + nameWidth;
    if (owner) {
        setGroupPerson_ = new ImageView(QX_KitScreen::imageNamed(QStringLiteral("activiico")), contentView());
        setGroupPerson_->setObjectName(QStringLiteral("memberRowOwnerMark"));
        setGroupPerson_->setGeometry(right + kMarkGap, memberName_->y(), kMarkWidth, 20);
        setGroupPerson_->show();
        // QRect::right() is x + width - 1, so 1 is added to get the true edge. A name 80 wide ends
        // at 140, the mark covers 148 to 198 and the student number starts at 208.
        right = setGroupPerson_->geometry().right() + 1;
    }
    if (student) {
        // Beside the owner's mark, not under it.
        studentId_ = memberRowLabel(contentView(), QStringLiteral("memberRowStudentId"));
        studentId_->setGeometry(right + kStudentIdGap, 8, snoWidth, 20);
        studentId_->setText(member.sno);
    }
}
