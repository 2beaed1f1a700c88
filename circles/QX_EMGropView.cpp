/*
 * Builds one scrolling page for a fixed view type and passes what the user does on it to a single
 * delegate. The constructor creates and stacks the header, circle section, switch rows and
 * buttons, taking their heights from the record it is given; texts and switch states come
 * afterwards through setEMGroupSubViewMessageWith. The three lower parts report to this view,
 * which hands their events on unchanged and drops them when no delegate is there. The last record
 * is kept because a tap on the header icon reads the picture address from it.
 */
#include "circles/QX_EMGropView.h"

#include "im/QX_MessageFormat.h"
#include "platform/foundation/TextNumber.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "uikit/QX_KitScreen.h"

#include <QLabel>
#include <QPushButton>

// Positions are worked out once, from top to bottom, for this view type and this record's member
// count. The setters below change contents only, so another view type needs a new page.
QX_EMGropView::QX_EMGropView(const QRect &frame, int viewType, const QX_EMGroupEntity &record, QWidget *parent)
    : QWidget(parent), viewType_(viewType), record_(record) {
    setGeometry(frame);
    const int width = QX_KitScreen::width();
    scroll_ = new ScrollView(this);
    scroll_->setObjectName(QStringLiteral("groupPage"));
    scroll_->setGeometry(0, 0, frame.width(), frame.height());
    scroll_->setShowsVerticalScrollIndicator(false);
    QWidget *content = scroll_->contentView();
    // A plain child widget does not paint its palette's Window colour by itself; without this the
    // grey set below would not show.
    content->setAutoFillBackground(true);
    QPalette pal = content->palette();
    pal.setColor(QPalette::Window, QColor(237, 236, 243));
    content->setPalette(pal);

    // Header: a band one ninth of the screen high.
    const int band = QX_KitScreen::height() / 9;
    auto *header = new ImageView(QX_KitScreen::imageNamed(QStringLiteral("groupDetailBack")), content);
    header->setGeometry(0, 0, width, band);
    // Leaves 5 above and below the icon. With a screen 900 high the band is 100, the icon 90, and
    // the text beside it starts at x = 110.
    const int icon = band - 10;
    iconButton_ = new QPushButton(header);
    iconButton_->setObjectName(QStringLiteral("groupIconButton"));
    iconButton_->setGeometry(10, 5, icon, icon);
    iconButton_->setFlat(true);
    iconButton_->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    iconImage_ = new ImageView(QX_KitScreen::imageNamed(QStringLiteral("groupIcon")), iconButton_);
    iconImage_->setGeometry(0, 0, icon, icon);
    iconImage_->setCornerRadius(5);
    iconImage_->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    // The picture covers the whole button, so it has to let mouse events through or the button
    // would never be clicked.
    iconImage_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The address is read from record_ at the click, not captured here, so a tap uses the record
    // set last.
    connect(iconButton_, &QPushButton::clicked, this, [this] {
        if (QX_EMGropViewDelegate *d = delegate_.get()) {
            d->_iconImgBtnActionWithIconURLString(record_.groupRealImageString());
        }
    });
    const int textX = 10 + icon + 10;
    nameLabel_ = new QLabel(header);
    nameLabel_->setObjectName(QStringLiteral("groupNameLine"));
    nameLabel_->setFont(QX_KitScreen::systemFont(16));
    nameLabel_->setStyleSheet(QStringLiteral("color: rgb(51,51,51); background: transparent;"));
    numberLabel_ = new QLabel(header);
    numberLabel_->setObjectName(QStringLiteral("groupNumberLine"));
    numberLabel_->setFont(QX_KitScreen::systemFont(12));
    numberLabel_->setStyleSheet(QStringLiteral("color: rgb(102,102,102); background: transparent;"));
    // Measured from the band's lower edge: in a band of 100 the line starts at 75 and ends at 90.
    numberLabel_->setGeometry(QX_KitScreen::lineFrame(QRectF(textX, band - 25, width - textX - 10, 15), numberLabel_->font()));
    // Only type 1 takes this branch; type 3, a member of an event circle, gets the name and number
    // lines like the others.
    if (viewType == 1) {
        // A member sees the introduction on two lines and no number.
        nameLabel_->setWordWrap(true);
        nameLabel_->setGeometry(textX, 5, width - textX - 10, band - 10);
        numberLabel_->hide();
    } else {
        nameLabel_->setGeometry(QX_KitScreen::lineFrame(QRectF(textX, 12, width - textX - 10, 20), nameLabel_->font()));
    }

    const int sectionTop = band + (viewType == 1 ? 5 : 0);
    // The same count goes into the height and into the section itself, so both work from one
    // number.
    const int memberCount = int(TextNumber::integerValue(record.groupMemberNumberString()));
    const int sectionHeight = QX_EMGroupSACView::heightFor(viewType, memberCount);
    sacView_ = new QX_EMGroupSACView(QRect(0, sectionTop, width, sectionHeight), viewType, memberCount,
                                     record.oldUserId, content);
    sacView_->setDelegate(this);
    // From here on, bottom is the lower edge of what has been placed so far, and each part adds
    // its gap and height to it.
    int bottom = sectionTop + sectionHeight;

    setMessageView_ = new QX_EMGroupSetMessageView(QRect(0, bottom + 5, width, QX_EMGroupSetMessageView::kHeight), content);
    setMessageView_->setDelegate(this);
    int buttonsHeight = 130;
    // For a non-member the rows are still created, only hidden and without size, so later calls
    // through setMessageView_ stay valid. Since bottom is not moved, the buttons follow the
    // section directly.
    if (viewType == 4) {
        setMessageView_->setGeometry(0, bottom, 0, 0);
        setMessageView_->hide();
        // Fills the rest of the page, but never less than 130. In a frame of 800, a section ending
        // at 400 gives 390 and the content ends exactly at 800; one ending at 700 gives 130, the
        // content becomes 840 and scrolls.
        buttonsHeight = qMax(130, frame.height() - (bottom + 10));
    } else {
        bottom += 5 + QX_EMGroupSetMessageView::kHeight;
    }
    buttonView_ = new QX_EMSADButtonView(QRect(0, bottom + 10, width, buttonsHeight), 0, content);
    buttonView_->setGroupButtonTitleAndFrameWithGroupViewType(viewType);
    buttonView_->setDelegate(this);
    bottom += 10 + buttonsHeight;
    scroll_->setContentSize(QSize(width, bottom));
}

QString QX_EMGropView::circleNumberText(const QString &groupId) {
    return QStringLiteral("(%1)").arg(QX_MessageFormat::circleNumberForCircleId(groupId));
}

// Chooses the texts by the page's own viewType_, not by anything in the record. Frames stay as
// they were built, even if the member count differs.
void QX_EMGropView::setEMGroupSubViewMessageWith(const QX_EMGroupEntity &record) {
    record_ = record;
    switch (viewType_) {
    case 0:
        sacView_->setGroupNameWithString(record.groupName);
        sacView_->setGroupIntroductionStringWithString(record.circleIntroduce);
        sacView_->setGroupMemberStringWithString(record.groupMemberNumberString());
        sacView_->setGroupCardStringWithString(record.groupRemarkNameString());
        break;
    case 4:
        sacView_->setGroupNameWithString(record.groupName);
        sacView_->setGroupIntroductionStringWithString(record.circleIntroduce);
        sacView_->setGroupMemberStringWithString(record.groupMemberNumberString());
        break;
    // Types 1, 2 and 3 pass no name to the section. Types 2 and 3 still show it in the header;
    // type 1 shows it nowhere on this page.
    default:
        sacView_->setGroupIntroductionStringWithString(record.circleIntroduce);
        sacView_->setGroupMemberStringWithString(record.groupMemberNumberString());
        sacView_->setGroupCardStringWithString(record.groupRemarkNameString());
        break;
    }
    setMessageView_->setGroupSetSwitchStatWith(record);
    iconImage_->setImageWithURL(record.groupRealImageString(), QX_KitScreen::imageNamed(QStringLiteral("groupIcon")));
    // For type 1 the name label carries the introduction, and the hidden number label is left
    // empty.
    if (viewType_ == 1) {
        nameLabel_->setText(record.circleIntroduce);
    } else {
        nameLabel_->setText(record.groupName);
        numberLabel_->setText(circleNumberText(record.groupId));
    }
}

// The list is not kept in this view, so a page built anew must be given the members again.
void QX_EMGropView::setEMGroupSubViewMessageWithArray(const QList<QX_EMGroupMemberEntity> &members) {
    sacView_->setGroupMemberStringWithArray(members);
}

// Leaves record_ alone: a tap still reports the previous address, and the next record loads its
// own picture over this one.
void QX_EMGropView::setIconImageViewWithImage(const QPixmap &image) {
    iconImage_->setImage(image);
}

// ---- events on their way to the screen --------------------------------------------------------------

void QX_EMGropView::_editingGroupNameAction() {
    if (QX_EMGropViewDelegate *d = delegate_.get()) {
        d->_editingGroupNameAction();
    }
}

void QX_EMGropView::_editingGroupIconAction() {
    if (QX_EMGropViewDelegate *d = delegate_.get()) {
        d->_editingGroupIconAction();
    }
}

void QX_EMGropView::_editingGroupIntroductionAction() {
    if (QX_EMGropViewDelegate *d = delegate_.get()) {
        d->_editingGroupIntroductionAction();
    }
}

void QX_EMGropView::_editingGroupMembeAction() {
    if (QX_EMGropViewDelegate *d = delegate_.get()) {
        d->_editingGroupMembeAction();
    }
}

void QX_EMGropView::_editingGroupCardAction() {
    if (QX_EMGropViewDelegate *d = delegate_.get()) {
        d->_editingGroupCardAction();
    }
}

void QX_EMGropView::_editingGroupManagerAction() {
    if (QX_EMGropViewDelegate *d = delegate_.get()) {
        d->_editingGroupManagerAction();
    }
}

void QX_EMGropView::_allMemberAction() {
    if (QX_EMGropViewDelegate *d = delegate_.get()) {
        d->allMemberAction();
    }
}

void QX_EMGropView::_didSelectItemAtIndexPath(const IndexPath &path, const QX_EMGroupMemberEntity &member) {
    if (QX_EMGropViewDelegate *d = delegate_.get()) {
        d->didSelectItemAtIndexPath(path, member);
    }
}

// The control itself is passed on, not its state, so the receiver can read it or move it back.
void QX_EMGropView::groupChatStickActionWith(QX_EMBSwitch *switchs) {
    if (QX_EMGropViewDelegate *d = delegate_.get()) {
        d->_groupChatStickActionWith(switchs);
    }
}

void QX_EMGropView::groupNewsDoNotDisturbActionWith(QX_EMBSwitch *switchs) {
    if (QX_EMGropViewDelegate *d = delegate_.get()) {
        d->_groupNewsDoNotDisturbActionWith(switchs);
    }
}

void QX_EMGropView::groupReportActionWith(QX_EMBSwitchView *row) {
    if (QX_EMGropViewDelegate *d = delegate_.get()) {
        d->_groupReportActionWith(row);
    }
}

void QX_EMGropView::sendFriendMessageAction() {
    if (QX_EMGropViewDelegate *d = delegate_.get()) {
        d->_sendFriendMessageActions();
    }
}

// Sent the same way for every view type; what the button means for the user's role is left to the
// delegate.
void QX_EMGropView::deleteFriendAction() {
    if (QX_EMGropViewDelegate *d = delegate_.get()) {
        d->_deleteFriendActions();
    }
}
