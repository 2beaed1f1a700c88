#pragma once

#include "app/QX_BaseViewController.h"
#include "messages/QX_EMGroupMemberEntity.h"

#include <QList>
#include <QString>

// The member grid of a circle, opened from the circle screen's "圈子成员" row and its "全部成员"
// button with the members it already loaded. This screen holds its opening values and shows the
// circle's name; the grid is not part of it yet.
class QX_EMGoupMemberCollectionController final : public QX_BaseViewController {
    Q_OBJECT
public:
    explicit QX_EMGoupMemberCollectionController(QWidget *parent = nullptr);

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

    void configureNavigation() override;

private:
    QString name_;
    QList<QX_EMGroupMemberEntity> dataSource_;
    QString groupId_;
    bool editings_ = false;
    QString groupManagerId_;
};
