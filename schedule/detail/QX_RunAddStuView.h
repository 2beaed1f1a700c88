/*
 * Declares the people search view, its row cell and the delegate interface through which the view
 * hands out keywords and chosen people. The owner sets itself as delegate, answers a search by
 * calling setStuArr, and receives the tapped entity in addStuToClass. The view is data source and
 * delegate of its own table, so the stored list is the one source for the row count, cell contents
 * and taps.
 */
#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "schedule/detail/QX_RunMemberStuEntity.h"

#include <QList>
#include <QWidget>

class ImageView;
class QLabel;
class QLineEdit;
class QPushButton;

// Both callbacks have empty default bodies, so an implementer overrides just those it needs.
class RunAddStuViewDelegate {
public:
    virtual ~RunAddStuViewDelegate() = default;
    virtual void searchStuByNumAndNameClick(const QString &keyword, int pageNow) {
        Q_UNUSED(keyword) Q_UNUSED(pageNow)
    }
    // The reference points into the view's own list; copy the entity if it is needed after the
    // list is replaced.
    virtual void addStuToClass(const QX_RunMemberStuEntity &student) { Q_UNUSED(student) }
};

// A person found by the search: portrait, name and student number.
class QX_RunMemberStuCell final : public TableViewCell {
    Q_OBJECT
public:
    explicit QX_RunMemberStuCell(QWidget *parent = nullptr);
    void setStudent(const QX_RunMemberStuEntity &student);

protected:
    void layoutSubviews() override;

private:
    ImageView *portrait_ = nullptr;
    QLabel *name_ = nullptr;
    QLabel *number_ = nullptr;
};

// The people search: a keyword bar with "搜索" above the results; one tap on a result adds it.
class QX_RunAddStuView final : public QWidget, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    explicit QX_RunAddStuView(const QRect &frame, QWidget *parent = nullptr);

    void setDelegate(RunAddStuViewDelegate *delegate) { delegate_ = delegate; }
    void setStuArr(const QList<QX_RunMemberStuEntity> &people);
    [[nodiscard]] const QList<QX_RunMemberStuEntity> &stuArr() const { return stuArr_; }
    void setPageTotalCount(int count) { pageTotalCount_ = count; }
    [[nodiscard]] int pageTotalCount() const { return pageTotalCount_; }
    [[nodiscard]] int pageNow() const { return pageNow_; }
    [[nodiscard]] QLineEdit *searchBar() const { return searchBar_; }
    [[nodiscard]] TableView *stuTableView() const { return table_; }

    int numberOfRows(TableView *tableView, int section) override;
    TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    void didSelectRow(TableView *tableView, const IndexPath &path) override;

private:
    void searchClick();

    // Tested before each call, since the view also works with no delegate set.
    WeakDelegate<RunAddStuViewDelegate> delegate_;
    QLineEdit *searchBar_ = nullptr;
    QPushButton *searchButton_ = nullptr;
    TableView *table_ = nullptr;
    // Row index equals list index, as the table's section is ignored.
    QList<QX_RunMemberStuEntity> stuArr_;
    int pageNow_ = 1;
    int pageTotalCount_ = 0;
};
