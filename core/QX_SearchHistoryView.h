#pragma once

#include "core/QX_SearchHistoryEntity.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WeakDelegate.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

// What a history view reports. Both are optional (empty by default).
class QX_SearchHistoryViewDelegate {
public:
    virtual ~QX_SearchHistoryViewDelegate() = default;
    // A history row was tapped.
    virtual void _tableView(TableView *tableView, const IndexPath &indexPath, const QX_SearchHistoryEntity &entity) {
        Q_UNUSED(tableView) Q_UNUSED(indexPath) Q_UNUSED(entity)
    }
    // The list scrolled (choosers close the keyboard here).
    virtual void _scrollViewDidScroll(ScrollView *scrollView) { Q_UNUSED(scrollView) }
};

// "搜索历史" under a chooser's search field: the rows of one chooser with a "清除记录" button that
// deletes that chooser's rows from the search-history store. The caller sets the rows (newest
// first) and reloads searchList().
class QX_SearchHistoryView final : public QWidget, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    // `deleteType` is the searchPlace whose rows the clear button deletes.
    QX_SearchHistoryView(const QRect &frame, const QString &deleteType, QWidget *parent = nullptr);

    void setSearchHisArray(const QList<QX_SearchHistoryEntity> &rows);
    [[nodiscard]] QList<QX_SearchHistoryEntity> &searchHisArray() { return searchHisArray_; }
    [[nodiscard]] TableView *searchList() const { return searchList_; }
    [[nodiscard]] QString deletTypes() const { return deletTypes_; }
    [[nodiscard]] QRect frames() const { return frames_; }
    void setDelegate(QX_SearchHistoryViewDelegate *delegate) { delegate_ = delegate; }

    // "清除记录": deletes the chooser's rows (no confirmation), empties the list, reloads.
    void clearButtonAction();

    // Table.
    int numberOfRows(TableView *tableView, int section) override;
    TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    int heightForRow(TableView *tableView, const IndexPath &path) override;
    double heightForHeader(TableView *tableView, int section) override;
    double heightForFooter(TableView *tableView, int section) override;
    void didSelectRow(TableView *tableView, const IndexPath &path) override;
    void scrollViewDidScroll(ScrollView *scrollView) override;

private:
    void setSubViewsAction();

    QRect frames_;
    QString deletTypes_;
    QLabel *iconView_ = nullptr;
    QLabel *titleLabel_ = nullptr;
    QPushButton *clearButton_ = nullptr;
    TableView *searchList_ = nullptr;
    QList<QX_SearchHistoryEntity> searchHisArray_;
    WeakDelegate<QX_SearchHistoryViewDelegate> delegate_;
};
