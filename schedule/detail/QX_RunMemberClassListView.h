#pragma once

#include "im/QX_EMGroupMemberEntity.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "schedule/detail/QX_RunClassEntity.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;

// What the groups list asks of its screen.
class RunMemberClassListViewDelegate {
public:
    virtual ~RunMemberClassListViewDelegate() = default;
    virtual void didSelect(const QX_RunClassEntity &group) { Q_UNUSED(group) }
    virtual void stuClick(QPushButton *avatar) { Q_UNUSED(avatar) }
    virtual void circleChatClick() {}
    virtual void circleMemberClick() {}
    virtual void deleteClassWithTableView(TableView *tableView, const IndexPath &path,
                                          const QList<QX_RunClassEntity> &classArray) {
        Q_UNUSED(tableView) Q_UNUSED(path) Q_UNUSED(classArray)
    }
    virtual void editClassWithGroupId(const QString &groupId, const QString &className) {
        Q_UNUSED(groupId) Q_UNUSED(className)
    }
};

// A group row: its name at the left, "%@人" right-aligned and the arrow.
class QX_RunMemberClassListCell final : public TableViewCell {
    Q_OBJECT
public:
    explicit QX_RunMemberClassListCell(QWidget *parent = nullptr);
    void setGroup(const QX_RunClassEntity &group);

    [[nodiscard]] QLabel *nameLabel() const { return name_; }
    [[nodiscard]] QLabel *countLabel() const { return count_; }

protected:
    void layoutSubviews() override;

private:
    QLabel *name_ = nullptr;
    QLabel *count_ = nullptr;
    QLabel *arrow_ = nullptr;
};

// The groups of an event under a header with the event circle's first members, "群聊" and
// "更多". Rows other than the first can be swiped by the event's owners.
class QX_RunMemberClassListView final : public QWidget, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    QX_RunMemberClassListView(const QRect &frame, unsigned activityType, QWidget *parent = nullptr);

    void setDeletage(RunMemberClassListViewDelegate *delegate) { deletage_ = delegate; }
    void setClassArr(const QList<QX_RunClassEntity> &groups);
    [[nodiscard]] QList<QX_RunClassEntity> &classArr() { return classArr_; }
    // Rebuilds the header with these chat members.
    void setStuArr(const QList<QX_EMGroupMemberEntity> &members);
    [[nodiscard]] const QList<QX_EMGroupMemberEntity> &stuArr() const { return stuArr_; }

    [[nodiscard]] TableView *classListTableView() const { return table_; }
    [[nodiscard]] QWidget *tableHeaderView() const { return header_; }
    // The avatar buttons of the header (tag 100 + index, as object name "classListAvatar<tag>").
    [[nodiscard]] QList<QPushButton *> avatarButtons() const;

    int numberOfRows(TableView *tableView, int section) override;
    TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    bool canEditRow(TableView *tableView, const IndexPath &path) override;
    double heightForHeader(TableView *tableView, int section) override;
    QWidget *viewForHeader(TableView *tableView, int section) override;
    void didSelectRow(TableView *tableView, const IndexPath &path) override;
    QList<TableSwipeAction> trailingSwipeActions(TableView *tableView, const IndexPath &path) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    [[nodiscard]] bool isOwner() const;
    QWidget *buildHeader(QWidget *parent);

    unsigned activityType_ = 0;
    WeakDelegate<RunMemberClassListViewDelegate> deletage_;
    TableView *table_ = nullptr;
    QPointer<QWidget> header_;
    bool headerBuilt_ = false;
    QList<QX_RunClassEntity> classArr_;
    QList<QX_EMGroupMemberEntity> stuArr_;
};
