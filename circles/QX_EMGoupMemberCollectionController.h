#pragma once

#include "circles/QX_EMGoupMemberCollectionView.h"
#include "core/QX_BaseViewController.h"
#include "im/QX_EMGroupMemberEntity.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class QX_EMSettingServers;

// The member grid of a circle, opened from the circle screen's "圈子成员" row and its "全部成员"
// button with the members it already loaded; it asks the server for nothing but removals. A tap
// on a member opens the person screen. The owner also gets an add tile (invite through the
// address book or by number) and a delete tile that switches delete mode, in which a tap on a
// member removes that member from the circle at once.
class QX_EMGoupMemberCollectionController final : public QX_BaseViewController,
                                                  public QX_EMGoupMemberCollectionViewDelegate {
    Q_OBJECT
public:
    // Makes the find-by-number screen for inviting into circle `groupId` whose current members
    // are `members`; installed where that screen lives. Without one the entry opens nothing.
    using SearchByNumberFactory =
        std::function<QX_BaseViewController *(const QString &groupId, const QList<QX_EMGroupMemberEntity> &members)>;
    static void setSearchByNumberFactory(SearchByNumberFactory factory);

    explicit QX_EMGoupMemberCollectionController(QWidget *parent = nullptr);
    ~QX_EMGoupMemberCollectionController() override;

    void setName(const QString &name) { name_ = name; }
    [[nodiscard]] QString name() const { return name_; }
    void setDataSource(const QList<QX_EMGroupMemberEntity> &members) { dataSource_ = members; }
    [[nodiscard]] const QList<QX_EMGroupMemberEntity> &dataSource() const { return dataSource_; }
    void setGroupId(const QString &groupId) { groupId_ = groupId; }
    [[nodiscard]] QString groupId() const { return groupId_; }
    // The signed-in user owns the circle.
    void setEditings(bool editings) { editings_ = editings; }
    [[nodiscard]] bool editings() const { return editings_; }
    void setGroupManagerId(const QString &groupManagerId) { groupManagerId_ = groupManagerId; }
    [[nodiscard]] QString groupManagerId() const { return groupManagerId_; }

    [[nodiscard]] QX_EMGoupMemberCollectionView *collectionView() const { return collectionView_; }

    void configureNavigation() override;
    void layoutSubviews() override;

    void _didSelectItemAtIndexPath(const IndexPath &path, const QX_EMGroupMemberEntity &member) override;
    void _deleteMemberWithCollectionView(CollectionView *view, const IndexPath &path,
                                         const QX_EMGroupMemberEntity &member, RemovalDone done) override;
    void _addGroupMember() override;

private:
    [[nodiscard]] QX_EMSettingServers *dataServers();
    [[nodiscard]] QString me() const;

    QString name_;
    QList<QX_EMGroupMemberEntity> dataSource_;
    QString groupId_;
    bool editings_ = false;
    QString groupManagerId_;
    QX_EMGoupMemberCollectionView *collectionView_ = nullptr;
    std::unique_ptr<QX_EMSettingServers> dataServers_;
};
