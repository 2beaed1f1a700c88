#pragma once

#include "platform/ui/TableView.h"
#include "schedule/detail/QX_RunMemberStuEntity.h"

#include <QList>
#include <QWidget>

class QPushButton;

class RunMemberClassStuListViewDelegate {
public:
    virtual ~RunMemberClassStuListViewDelegate() = default;
    virtual void confirmStuClick(const QString &accountIds) { Q_UNUSED(accountIds) }
    virtual void deleteStuClick(const QString &accountIds) { Q_UNUSED(accountIds) }
    virtual void moveStuClick(const QString &accountIds) { Q_UNUSED(accountIds) }
    virtual void errMind(const QString &text) { Q_UNUSED(text) }
};

// The members of a teaching group: confirmed members (section 0, "删除" and "移动") and members
// awaiting confirmation (section 1, "确认"), every row with a tick circle. A selection is kept in
// the order of ticking.
class QX_RunMemberClassStuListView final : public QWidget, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    explicit QX_RunMemberClassStuListView(const QRect &frame, QWidget *parent = nullptr);

    // The ids of `members` in their order, joined by ",".
    [[nodiscard]] static QString changeStusToStrin(const QList<QX_RunMemberStuEntity> &members);

    void setDelegate(RunMemberClassStuListViewDelegate *delegate) { delegate_ = delegate; }
    // Replacing a list drops the ticks of that list.
    void setClassStuArr(const QList<QX_RunMemberStuEntity> &members);
    void setUnConfirmedStuArr(const QList<QX_RunMemberStuEntity> &members);
    void clearSelections();
    [[nodiscard]] const QList<QX_RunMemberStuEntity> &classStuArr() const { return classStuArr_; }
    [[nodiscard]] const QList<QX_RunMemberStuEntity> &unConfirmedStuArr() const { return unConfirmedStuArr_; }
    [[nodiscard]] const QList<QX_RunMemberStuEntity> &deleteStuArr() const { return deleteStuArr_; }
    [[nodiscard]] const QList<QX_RunMemberStuEntity> &addStuArr() const { return addStuArr_; }
    [[nodiscard]] TableView *tableView() const { return table_; }

    int numberOfSections(TableView *tableView) override;
    int numberOfRows(TableView *tableView, int section) override;
    TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    double heightForHeader(TableView *tableView, int section) override;
    double heightForFooter(TableView *tableView, int section) override;
    QWidget *viewForHeader(TableView *tableView, int section) override;
    void didSelectRow(TableView *tableView, const IndexPath &path) override;
    void didDeselectRow(TableView *tableView, const IndexPath &path) override;

private:
    void headerButtonClick(const QString &title);
    [[nodiscard]] const QList<QX_RunMemberStuEntity> &rowsOf(int section) const;

    WeakDelegate<RunMemberClassStuListViewDelegate> delegate_;
    TableView *table_ = nullptr;
    QList<QX_RunMemberStuEntity> classStuArr_;
    QList<QX_RunMemberStuEntity> unConfirmedStuArr_;
    QList<QX_RunMemberStuEntity> deleteStuArr_;
    QList<QX_RunMemberStuEntity> addStuArr_;
};

// The outlined 40 x 20 button of a member list's header.
[[nodiscard]] QPushButton *runMemberHeaderButton(const QString &title, QWidget *parent);
// Unticks the rows of one section of a member list (-1: every section) after its reload.
void runUntickSections(TableView *table, int section);
