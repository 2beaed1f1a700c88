#pragma once

#include "me/QX_MineIntegralEntity.h"
#include "platform/ui/TableView.h"
#include "uikit/QX_ListPaging.h"
#include "platform/ui/TableViewCell.h"

#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;

// What the points view asks of its screen; the view calls only what is overridden.
class QX_MineIntegralViewDelegate {
public:
    virtual ~QX_MineIntegralViewDelegate() = default;
    // Page 1 again, replacing the rows (asked of the view's paging).
    virtual void refreshIntegralData() {}
    // The page `ask` of the view's paging, appended (the first page again while none came).
    virtual void refreshIntegralMoreDataWithPageNow(const QX_ListPaging::Ask &ask) { Q_UNUSED(ask) }
    virtual void markBtnClick() {}
};

// One history row, 70 high: what the points were for over their time, the points at the right.
class QX_MineIntegralCell final : public TableViewCell {
    Q_OBJECT
public:
    explicit QX_MineIntegralCell(QWidget *parent = nullptr);

    // Fresh labels for every fill: a reused row keeps nothing of the entry it showed before.
    void setIntegralValueWithIntegralEnity(const QX_MineIntegralEntity &entity);
    [[nodiscard]] QLabel *titleLabel() const { return titleLabel_; }
    [[nodiscard]] QLabel *timeLabel() const { return timeLabel_; }
    [[nodiscard]] QLabel *scoresLabel() const { return scoresLabel_; }

    // The time as a row shows it: a text longer than 18 characters cut to its first 19.
    [[nodiscard]] static QString shownTime(const QString &createTime);

private:
    void cleanSubviews();

    QLabel *titleLabel_ = nullptr;
    QLabel *timeLabel_ = nullptr;
    QLabel *scoresLabel_ = nullptr;
};

// The points screen's content: the header with the total, its unit and the rules button, then
// the history rows, paged by the table's pull-down and load-more controls.
class QX_MineIntegralView final : public QWidget, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int kHeaderHeight = 200;
    static constexpr int kRowHeight = 70;

    explicit QX_MineIntegralView(const QRect &frame, QWidget *parent = nullptr);

    void setDelegate(QX_MineIntegralViewDelegate *delegate) { delegate_ = delegate; }
    // The paging every request of a page asks first.
    [[nodiscard]] QX_ListPaging &paging() { return paging_; }
    // The reply to `ask`: replaces the rows with `dataArr` (page 1) or appends them (a later page,
    // which then counts as the last page loaded), keeps the page total and ends the load-more
    // control. False when the history was asked again since (the rows are dropped).
    bool setIntegralValueWithDataArr(const QX_ListPaging::Ask &ask, const QList<QX_MineIntegralEntity> &dataArr,
                                     qint64 pageTotal);
    // `ask` did not come: the rows stay, the footer says so and is ready for it again.
    bool integralPageFailed(const QX_ListPaging::Ask &ask);
    // Shows a new total, centred, with the unit and the rules button at its right edge.
    void setIntegralStr(const QString &total);

    [[nodiscard]] QString integralStr() const { return integralStr_; }
    [[nodiscard]] const QList<QX_MineIntegralEntity> &dataArr() const { return dataArr_; }
    [[nodiscard]] qint64 pageCounter() const { return paging_.pageNow(); }
    [[nodiscard]] qint64 pageTotal() const { return paging_.pageCount(); }
    [[nodiscard]] TableView *integralTab() const { return integralTab_; }
    [[nodiscard]] QLabel *integralLabel() const { return integralLabel_; }
    [[nodiscard]] QLabel *scoresLabel() const { return scoresLabel_; }
    [[nodiscard]] QPushButton *markBtn() const { return markBtn_; }

    int numberOfRows(TableView *tableView, int section) override;
    TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    int heightForRow(TableView *tableView, const IndexPath &path) override;

private:
    QWidget *creatIntegralHeadView();
    void placeTotal();
    void loadIntegralRefreshData();
    void loadMoreintegralRefreshData();
    void showPaging();

    QX_MineIntegralViewDelegate *delegate_ = nullptr;
    QX_ListPaging paging_;
    TableView *integralTab_ = nullptr;
    QString integralStr_;
    QLabel *integralLabel_ = nullptr;
    QLabel *scoresLabel_ = nullptr;
    QPushButton *markBtn_ = nullptr;
    QList<QX_MineIntegralEntity> dataArr_;
};
