#pragma once

#include "im/QX_EMGroupMemberEntity.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/WeakDelegate.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QX_EMGoupMemberCollectionView;

// Told of the grid's taps.
class QX_EMGoupMemberCollectionViewDelegate {
public:
    // Called once with true when the server removed the member, with false when it did not.
    using RemovalDone = std::function<void(bool removed)>;

    virtual ~QX_EMGoupMemberCollectionViewDelegate() = default;
    // A member was tapped to be opened.
    virtual void _didSelectItemAtIndexPath(const IndexPath &path, const QX_EMGroupMemberEntity &member) {
        Q_UNUSED(path) Q_UNUSED(member)
    }
    // A member was tapped in delete mode: remove it and report through `done`.
    virtual void _deleteMemberWithCollectionView(CollectionView *view, const IndexPath &path,
                                                 const QX_EMGroupMemberEntity &member, RemovalDone done) {
        Q_UNUSED(view) Q_UNUSED(path) Q_UNUSED(member)
        done(false);
    }
    // The add tile was tapped.
    virtual void _addGroupMember() {}
};

// The members of a circle as 70 x 90 tiles. For the owner two tool tiles follow the members: add
// and delete. The delete tile switches delete mode, in which a tap on a member (other than the
// owner) asks the delegate to remove it.
//
// A removal names its member by user id, and the grid takes no member taps while one is on its
// way: the answer removes exactly the member that was tapped, whatever happened in between.
class QX_EMGoupMemberCollectionView final : public QWidget,
                                            public CollectionViewDataSource,
                                            public CollectionViewDelegate {
    Q_OBJECT
public:
    QX_EMGoupMemberCollectionView(const QRect &frame, const QList<QX_EMGroupMemberEntity> &members, bool editings,
                                  const QString &managerIds, QWidget *parent = nullptr);

    void setDelegate(QX_EMGoupMemberCollectionViewDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] CollectionView *memberView();
    [[nodiscard]] const QList<QX_EMGroupMemberEntity> &datasourceArray() const { return datasourceArray_; }
    [[nodiscard]] bool editings() const { return editings_; }
    [[nodiscard]] bool deleteFlage() const { return deleteFlage_; }
    // A removal is on its way to the server.
    [[nodiscard]] bool removing() const { return !removingUserId_.isEmpty(); }
    void reloadData();

    int numberOfItems(CollectionView *view, int section) override;
    CollectionViewCell *cellForItem(CollectionView *view, const IndexPath &path) override;
    void didSelectItem(CollectionView *view, const IndexPath &path) override;

private:
    void removalAnswered(const QString &userId, bool removed);

    QList<QX_EMGroupMemberEntity> datasourceArray_;
    bool editings_ = false;
    QString managerIds_;
    bool deleteFlage_ = false;
    QString removingUserId_;
    CollectionView *memberView_ = nullptr;
    WeakDelegate<QX_EMGoupMemberCollectionViewDelegate> delegate_;
};
