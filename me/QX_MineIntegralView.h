#pragma once

#include "me/QX_MineIntegralEntity.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;

// What the points view asks of its screen; the view calls only what is overridden.
class QX_MineIntegralViewDelegate {
public:
    virtual ~QX_MineIntegralViewDelegate() = default;
    // Page 1 again, replacing the rows.
    virtual void refreshIntegralData() {}
    // Page `pageNow`, appended.
    virtual void refreshIntegralMoreDataWithPageNow(qint64 pageNow) { Q_UNUSED(pageNow) }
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
    // Replaces the rows with `dataArr` (page 1) or appends them (a later page, which then counts
    // as the last page loaded), keeps the page total and ends the load-more control.
    void setIntegralValueWithDataArr(const QList<QX_MineIntegralEntity> &dataArr, qint64 pageTotal, bool isAddMore);
    // A page asked for did not come: the load-more control is ready for it again.
    void integralPageFailed();
    // Shows a new total, centred, with the unit and the rules button at its right edge.
    void setIntegralStr(const QString &total);

    [[nodiscard]] QString integralStr() const { return integralStr_; }
    [[nodiscard]] const QList<QX_MineIntegralEntity> &dataArr() const { return dataArr_; }
    [[nodiscard]] qint64 pageCounter() const { return pageCounter_; }
    [[nodiscard]] qint64 pageTotal() const { return pageTotal_; }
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

    QX_MineIntegralViewDelegate *delegate_ = nullptr;
    qint64 pageCounter_ = 1;
    qint64 pageTotal_ = 0;
    TableView *integralTab_ = nullptr;
    QString integralStr_;
    QLabel *integralLabel_ = nullptr;
    QLabel *scoresLabel_ = nullptr;
    QPushButton *markBtn_ = nullptr;
    QList<QX_MineIntegralEntity> dataArr_;
};
