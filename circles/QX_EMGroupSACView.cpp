/*
 * Builds one section of the circle screen, whose rows depend on the view type given at
 * construction; type 1 has a member grid in place of most rows. Row tags tie the parts together:
 * the text setters find their row by tag, and a tap on a row becomes a delegate call by tag. The
 * grid reads the stored member list, while its height comes from the member count passed to the
 * constructor. heightFor repeats the layout's arithmetic so that the height can be had without
 * building the section, and the two must be changed together.
 */
#include "circles/QX_EMGroupSACView.h"

#include "circles/QX_EMGroupMemberViewCell.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/ImageView.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/UIView_ViewStringRect.h"

#include <QLabel>
#include <QPushButton>

namespace {
const QColor kGroupSectionBackground(237, 236, 243);
const QString kGroupMemberCell = QStringLiteral("memberCell");
// Distance between the tops of neighbouring rows; the six rows of type 0 start at 0, 51, 102, 153,
// 204 and 255.
constexpr int kGroupRowPitch = 51;
}  // namespace

QX_EMGroupSACView::QX_EMGroupSACView(const QRect &frame, int viewType, int memberCount, const QString &ownerId,
                                     QWidget *parent)
    : QWidget(parent), viewType_(viewType), ownerId_(ownerId) {
    setGeometry(frame);
    // A plain child QWidget does not paint its palette's Window colour unless this is on.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kGroupSectionBackground);
    setPalette(pal);

    switch (viewType) {
    case 0:
        addRow(0, QStringLiteral("圈子名称"), NameTag, true);
        addRow(kGroupRowPitch, QStringLiteral("圈子头像"), IconTag, true);
        addRow(2 * kGroupRowPitch, QStringLiteral("圈子简介"), IntroductionTag, true);
        addRow(3 * kGroupRowPitch, QStringLiteral("圈子成员"), MemberTag, true);
        addRow(4 * kGroupRowPitch, QStringLiteral("我的圈子名片"), CardTag, true);
        addRow(5 * kGroupRowPitch, QStringLiteral("圈主转让"), ManagerTag, true);
        break;
    case 1:
        buildMemberSection(memberCount);
        break;
    case 2:
        addRow(0, QStringLiteral("圈子头像"), IconTag, true);
        addRow(kGroupRowPitch, QStringLiteral("圈子简介"), IntroductionTag, true);
        addRow(2 * kGroupRowPitch, QStringLiteral("圈子成员"), MemberTag, true);
        addRow(3 * kGroupRowPitch, QStringLiteral("我的圈子名片"), CardTag, true);
        addRow(4 * kGroupRowPitch, QStringLiteral("圈主转让"), ManagerTag, true);
        break;
    case 3:
        addRow(0, QStringLiteral("圈子简介"), IntroductionTag, false);
        addRow(kGroupRowPitch, QStringLiteral("圈子成员"), MemberTag, true);
        addRow(2 * kGroupRowPitch, QStringLiteral("我的圈子名片"), CardTag, true);
        break;
    default:
        addRow(0, QStringLiteral("圈子名称"), NameTag, false);
        addRow(kGroupRowPitch, QStringLiteral("圈子简介"), IntroductionTag, false);
        addRow(2 * kGroupRowPitch, QStringLiteral("圈子成员"), MemberTag, false);
        break;
    }
}

int QX_EMGroupSACView::gridColumns() {
    // The 20 is the grid's left and right insets of 10 each: at 375 points, 355 / 70 gives 5
    // columns. The lower bound of 1 keeps gridRows from dividing by zero on a very narrow screen.
    return qMax(1, (QX_KitScreen::width() - 20) / QX_EMGroupMemberViewCell::kWidth);
}

int QX_EMGroupSACView::gridRows(int memberCount) {
    const int columns = gridColumns();
    // Rounds up: with 5 columns, 12 members give 16 / 5 = 3 rows, and 0 members give 4 / 5 = 0.
    return qMax(0, (memberCount + columns - 1) / columns);
}

int QX_EMGroupSACView::heightFor(int viewType, int memberCount) {
    switch (viewType) {
    case 0:
        return 305;
    case 1: {
        const int rows = gridRows(memberCount);
        // Uncut, the sum is the grid's rows * 90 + 20, a gap of 5 and 50 for the card row, so 3
        // rows make 345. Cut, it is 830, 50 for the button strip, 5 and 50, which make 935.
        return rows < kGridRowLimit ? 50 + rows * QX_EMGroupMemberViewCell::kHeight + 25 : 935;
    }
    case 2:
        return 253;
    default:
        return 153;
    }
}

// The row is parented directly to this view, which rowWithTag relies on to find it.
QX_EMBSwitchView *QX_EMGroupSACView::addRow(int y, const QString &title, int tag, bool tappable) {
    auto *row = new QX_EMBSwitchView(QRect(0, y, 0, 0), title, this);
    row->setTag(tag);
    row->setRowEnabled(tappable);
    row->setDelegate(this);
    QLabel *value = row->rightLabel();
    const QRect frame = value->geometry();
    // Values end 30 points from the right edge, leaving room for the arrow.
    value->setGeometry(frame.x(), 0, qMax(0, QX_KitScreen::width() - 30 - frame.x()), frame.height());
    if (tappable) {
        row->rightView()->show();
    }
    return row;
}

void QX_EMGroupSACView::buildMemberSection(int memberCount) {
    const int width = QX_KitScreen::width();
    const int rows = gridRows(memberCount);
    const bool cut = rows >= kGridRowLimit;
    // In a cut grid 10 points of top inset and nine rows of 90 come to 820, so the tenth row is
    // mostly out of view. An uncut grid's extra 20 covers that inset and 10 points under the last
    // row.
    const int gridHeight = cut ? 830 : rows * QX_EMGroupMemberViewCell::kHeight + 20;

    auto *layout = new CollectionViewFlowLayout;
    layout->itemSize = QSize(QX_EMGroupMemberViewCell::kWidth, QX_EMGroupMemberViewCell::kHeight);
    layout->sectionInset = QMargins(10, 10, 10, 0);
    layout->minimumLineSpacing = 0;
    layout->minimumInteritemSpacing = 0;
    memberGrid_ = new CollectionView(layout, this);
    memberGrid_->setObjectName(QStringLiteral("groupMemberGrid"));
    memberGrid_->setGeometry(0, 0, width, gridHeight);
    memberGrid_->setBackgroundColor(Qt::white);
    memberGrid_->setScrollEnabled(false);
    memberGrid_->setBounces(false);
    // cellForItem casts dequeued cells to this class, so the registration and that cast must
    // match.
    memberGrid_->registerCell(kGroupMemberCell, [] { return new QX_EMGroupMemberViewCell; });
    memberGrid_->setDataSource(this);
    memberGrid_->setDelegate(this);

    int y = gridHeight;
    if (cut) {
        auto *strip = new QWidget(this);
        strip->setAutoFillBackground(true);
        QPalette stripPal = strip->palette();
        stripPal.setColor(QPalette::Window, Qt::white);
        strip->setPalette(stripPal);
        strip->setGeometry(0, y, width, 50);
        allMemberButton_ = new QPushButton(QStringLiteral("全部成员"), strip);
        allMemberButton_->setObjectName(QStringLiteral("allMemberButton"));
        allMemberButton_->setFont(QX_KitScreen::systemFont(14));
        allMemberButton_->setGeometry((width - width / 3) / 2, 5, width / 3, 40);
        allMemberButton_->setStyleSheet(QStringLiteral(
            "QPushButton { background: white; color: grey; border: 1px solid rgb(237,236,243); border-radius: 5px; }"));
        // With this view as context, Qt drops the connection when the view is destroyed. The
        // delegate is looked up at the click, so one set after construction is still told.
        connect(allMemberButton_, &QPushButton::clicked, this, [this] {
            if (QX_EMGroupSACViewDelegate *d = delegate_.get()) {
                d->_allMemberAction();
            }
        });
        y += 50;
    }
    // The 5 points leave a strip of the section's background above the row.
    addRow(y + 5, QStringLiteral("我的圈子名片"), CardTag, true);
}

QX_EMBSwitchView *QX_EMGroupSACView::rowWithTag(int tag) const {
    for (QX_EMBSwitchView *row : findChildren<QX_EMBSwitchView *>(Qt::FindDirectChildrenOnly)) {
        if (row->tag() == tag) {
            return row;
        }
    }
    // Types without the row get null; type 1 has the card row alone.
    return nullptr;
}

void QX_EMGroupSACView::setRowText(int tag, const QString &text) {
    QX_EMBSwitchView *row = rowWithTag(tag);
    // A text for a row this type lacks is dropped, so callers may set all four texts whatever the
    // type.
    if (!row) {
        return;
    }
    QLabel *value = row->rightLabel();
    value->setText(text);
    if (viewType_ == 4 && (tag == NameTag || tag == MemberTag)) {
        // Sized to the text and ending 10 points from the right edge.
        const int width = QX_KitScreen::width();
        const double textWidth =
            UIView_ViewStringRect::getRectWithStringStringFontWithLabelWidth(text, QX_KitScreen::systemFont(14), width)
                .width();
        // At 375 points a text 42 wide starts at 323 and ends at 365.
        value->setGeometry(QX_KitScreen::pixelFrame(QRectF(width - 10 - textWidth, 0, textWidth, 50)));
    }
}

void QX_EMGroupSACView::setGroupNameWithString(const QString &text) {
    setRowText(NameTag, text);
}

void QX_EMGroupSACView::setGroupIntroductionStringWithString(const QString &text) {
    setRowText(IntroductionTag, text);
}

void QX_EMGroupSACView::setGroupCardStringWithString(const QString &text) {
    setRowText(CardTag, text);
}

void QX_EMGroupSACView::setGroupMemberStringWithString(const QString &text) {
    setRowText(MemberTag, text);
}

void QX_EMGroupSACView::setGroupMemberStringWithArray(const QList<QX_EMGroupMemberEntity> &members) {
    members_ = members;
    // The grid exists in type 1 alone; other types just keep the list. Its height stays as built,
    // whatever the new list's length.
    if (memberGrid_) {
        memberGrid_->reloadData();
    }
}

void QX_EMGroupSACView::_buttonTapAction(QX_EMBSwitchView *row) {
    QX_EMGroupSACViewDelegate *d = delegate_.get();
    if (!d) {
        return;
    }
    switch (row->tag()) {
    case NameTag:
        d->_editingGroupNameAction();
        break;
    case IconTag:
        d->_editingGroupIconAction();
        break;
    case IntroductionTag:
        d->_editingGroupIntroductionAction();
        break;
    case MemberTag:
        d->_editingGroupMembeAction();
        break;
    case CardTag:
        d->_editingGroupCardAction();
        break;
    case ManagerTag:
        d->_editingGroupManagerAction();
        break;
    default:
        break;
    }
}

int QX_EMGroupSACView::numberOfItems(CollectionView *, int) {
    return int(members_.size());
}

CollectionViewCell *QX_EMGroupSACView::cellForItem(CollectionView *view, const IndexPath &path) {
    auto *cell = static_cast<QX_EMGroupMemberViewCell *>(view->dequeueReusableCell(kGroupMemberCell, path));
    const QX_EMGroupMemberEntity member = members_.value(path.row);
    cell->clearAction();
    // The empty check keeps a member without an id from being marked as owner when ownerId_ is
    // empty as well. Delete mode is off, so the badge stays hidden in this grid.
    cell->setMessageWithEntity(member, !member.userId.isEmpty() && member.userId == ownerId_, false);
    return cell;
}

void QX_EMGroupSACView::didSelectItem(CollectionView *view, const IndexPath &path) {
    view->deselectItem(path);
    if (path.row < 0 || path.row >= members_.size()) {
        return;
    }
    if (QX_EMGroupSACViewDelegate *d = delegate_.get()) {
        d->_didSelectItemAtIndexPath(path, members_.at(path.row));
    }
}
