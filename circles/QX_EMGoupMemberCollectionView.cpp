/*
 * Shows the members in a collection view and turns taps into delegate calls. Rows below the member
 * count are members; for the owner the next two rows are the add and the delete tile, and the
 * three data source and tap methods all rely on that numbering. deleteFlage_ decides whether a
 * member tap opens or removes. During a removal removingUserId_ holds the member's id, from the
 * tap until removalAnswered clears it.
 */
#include "circles/QX_EMGoupMemberCollectionView.h"

#include "circles/QX_EMGroupMemberViewCell.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/ImageView.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/UIView_Common.h"

#include <QFrame>

namespace {
const QString kMemberGridCell = QStringLiteral("membersCell");
}

QX_EMGoupMemberCollectionView::QX_EMGoupMemberCollectionView(const QRect &frame,
                                                             const QList<QX_EMGroupMemberEntity> &members,
                                                             bool editings, const QString &managerIds, QWidget *parent)
    : QWidget(parent), datasourceArray_(members), editings_(editings), managerIds_(managerIds) {
    setGeometry(frame);
}

// Built on first use, so reloadData or any caller of the getter can be the one to create it. With
// tiles 70 wide and insets of 10, a screen 375 wide has 355 left, enough for five in a row.
CollectionView *QX_EMGoupMemberCollectionView::memberView() {
    if (!memberView_) {
        auto *layout = new CollectionViewFlowLayout;
        layout->itemSize = QSize(QX_EMGroupMemberViewCell::kWidth, QX_EMGroupMemberViewCell::kHeight);
        layout->sectionInset = QMargins(10, 10, 10, 10);
        layout->minimumLineSpacing = 0;
        layout->minimumInteritemSpacing = 0;
        memberView_ = new CollectionView(layout, this);
        memberView_->setObjectName(QStringLiteral("memberCollectionGrid"));
        memberView_->setGeometry(0, 0, QX_KitScreen::width(), QX_KitScreen::height() - UIView_Common::kNavigationBarHeight);
        memberView_->setBackgroundColor(Qt::white);
        memberView_->registerCell(kMemberGridCell, [] { return new QX_EMGroupMemberViewCell; });
        memberView_->setDelegate(this);
        memberView_->setDataSource(this);
        memberView_->show();
    }
    return memberView_;
}

void QX_EMGoupMemberCollectionView::reloadData() {
    memberView()->reloadData();
}

// Five members give the owner seven items: rows 0 to 4 are members, 5 is add and 6 is delete.
// Others get five.
int QX_EMGoupMemberCollectionView::numberOfItems(CollectionView *, int) {
    return int(datasourceArray_.size()) + (editings_ ? 2 : 0);
}

CollectionViewCell *QX_EMGoupMemberCollectionView::cellForItem(CollectionView *view, const IndexPath &path) {
    auto *cell = static_cast<QX_EMGroupMemberViewCell *>(view->dequeueReusableCell(kMemberGridCell, path));
    // A reused cell may come from another row, even a tool tile, so it is cleared before it is
    // filled.
    cell->clearAction();
    const int count = int(datasourceArray_.size());
    if (editings_ && path.row >= count) {
        ImageView *tool = cell->imageViews();
        auto *border = new QFrame(tool);
        border->setGeometry(0, 0, tool->width(), tool->height());
        border->setAttribute(Qt::WA_TransparentForMouseEvents);
        border->setStyleSheet(QStringLiteral("QFrame { border: 1px solid rgb(211,211,211); border-radius: 5px; "
                                             "background: transparent; }"));
        border->show();
        QString picture = QStringLiteral("addMemberPic");
        QString objectName = QStringLiteral("memberAddTile");
        if (path.row > count) {
            picture = deleteFlage_ ? QStringLiteral("EMUnDeletePic") : QStringLiteral("deleteMemberPic");
            objectName = QStringLiteral("memberDeleteTile");
        }
        tool->setImage(QX_KitScreen::imageNamed(picture));
        tool->setObjectName(objectName);
        return cell;
    }
    const QX_EMGroupMemberEntity member = datasourceArray_.value(path.row);
    // The check for an empty id keeps a member without one from passing as the owner when
    // managerIds_ is empty too.
    cell->setMessageWithEntity(member, !member.userId.isEmpty() && member.userId == managerIds_, deleteFlage_);
    return cell;
}

void QX_EMGoupMemberCollectionView::didSelectItem(CollectionView *view, const IndexPath &path) {
    view->deselectItem(path);
    const int count = int(datasourceArray_.size());
    if (editings_ && path.row == count) {
        if (QX_EMGoupMemberCollectionViewDelegate *d = delegate_.get()) {
            d->_addGroupMember();
        }
        return;
    }
    if (editings_ && path.row == count + 1) {
        deleteFlage_ = !deleteFlage_;
        // Each cell takes the mode when it is filled, so a switch of mode needs all of them filled
        // again.
        reloadData();
        return;
    }
    if (path.row < 0 || path.row >= count) {
        return;
    }
    // A copy, not a reference: the answer may arrive during the delegate call and remove this
    // entry from the list.
    const QX_EMGroupMemberEntity member = datasourceArray_.at(path.row);
    QX_EMGoupMemberCollectionViewDelegate *d = delegate_.get();
    if (!deleteFlage_) {
        if (d) {
            d->_didSelectItemAtIndexPath(path, member);
        }
        return;
    }
    // An empty id has to be refused because removing() reads an empty removingUserId_ as no
    // removal under way.
    if (member.userId == managerIds_ || removing() || member.userId.isEmpty() || !d) {
        return;
    }
    // Set before the delegate is called, since the delegate may answer at once, as its default
    // version does. Set afterwards, the id would stay and block every later removal.
    removingUserId_ = member.userId;
    QPointer<QX_EMGoupMemberCollectionView> self(this);
    const QString userId = member.userId;
    d->_deleteMemberWithCollectionView(view, path, member, [self, userId](bool removed) {
        if (self) {
            self->removalAnswered(userId, removed);
        }
    });
}

void QX_EMGoupMemberCollectionView::removalAnswered(const QString &userId, bool removed) {
    // Also drops a second answer for the same member, because the first one cleared the id.
    if (removingUserId_ != userId) {
        return;
    }
    // Cleared before the result is looked at, so a failed removal can be tried again.
    removingUserId_.clear();
    if (!removed) {
        return;
    }
    for (qsizetype i = 0; i < datasourceArray_.size(); ++i) {
        if (datasourceArray_.at(i).userId == userId) {
            // The path is valid only until the entry is removed: taking out row 2 of five moves
            // rows 3 and 4 to 2 and 3.
            memberView()->deselectItem(IndexPath{0, int(i)});
            datasourceArray_.removeAt(i);
            break;
        }
    }
    reloadData();
}
