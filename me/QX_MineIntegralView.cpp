#include "me/QX_MineIntegralView.h"

#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_ObjectJudge.h"
#include "uikit/UIView_Common.h"
#include "uikit/UIView_ViewStringRect.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

const QString kIntegralCellId = QStringLiteral("IntegralCellID");
const QColor kIntegralGrey(0x66, 0x66, 0x66);
const QColor kIntegralTimeGrey(0x99, 0x99, 0x99);
const QColor kIntegralGold(0xF5, 0xB3, 0x24);
const QColor kIntegralRed(0xe2, 0x26, 0x1b);

QLabel *makeIntegralLabel(QWidget *parent, const QColor &colour, double fontSize, Qt::Alignment alignment) {
    auto *label = new QLabel(parent);
    label->setFont(QX_KitScreen::systemFont(fontSize));
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name()));
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

}  // namespace

QX_MineIntegralCell::QX_MineIntegralCell(QWidget *parent) : TableViewCell(kIntegralCellId, Style::Default, parent) {
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(Qt::white);
}

QString QX_MineIntegralCell::shownTime(const QString &createTime) {
    return createTime.size() > 18 ? createTime.left(19) : createTime;
}

void QX_MineIntegralCell::cleanSubviews() {
    for (QLabel *label : {titleLabel_, timeLabel_, scoresLabel_}) {
        delete label;
    }
    titleLabel_ = nullptr;
    timeLabel_ = nullptr;
    scoresLabel_ = nullptr;
}

void QX_MineIntegralCell::setIntegralValueWithIntegralEnity(const QX_MineIntegralEntity &entity) {
    cleanSubviews();
    const double s = QX_KitScreen::width();
    titleLabel_ = makeIntegralLabel(contentView(), kIntegralGrey, 16, Qt::AlignLeft);
    titleLabel_->setGeometry(QX_KitScreen::pixelFrame(QRectF(20, 10, 0.6 * s, 20)));
    titleLabel_->setText(entity.creditDetail);
    timeLabel_ = makeIntegralLabel(contentView(), kIntegralTimeGrey, 14, Qt::AlignLeft);
    timeLabel_->setGeometry(QX_KitScreen::lineFrame(QRectF(20, 40, s - 80, 10), timeLabel_->font()));
    timeLabel_->setText(shownTime(entity.createTime));
    scoresLabel_ = makeIntegralLabel(contentView(), kIntegralRed, 16, Qt::AlignRight);
    scoresLabel_->setGeometry(QX_KitScreen::pixelFrame(QRectF(0.6 * s + 20, 15, 0.4 * s - 40, 20)));
    scoresLabel_->setText(entity.credit);
    for (QLabel *label : {titleLabel_, timeLabel_, scoresLabel_}) {
        label->show();
    }
}

QX_MineIntegralView::QX_MineIntegralView(const QRect &frame, QWidget *parent) : QWidget(parent) {
    setGeometry(frame);
    integralTab_ = new TableView(TableView::Style::Grouped, this);
    integralTab_->setGeometry(rect());
    integralTab_->setBackgroundColor(Qt::white);
    integralTab_->setShowsVerticalScrollIndicator(false);
    integralTab_->setRowHeight(kRowHeight);
    integralTab_->setTableHeaderView(creatIntegralHeadView());
    // An empty footer: no separators below the last row, and no room either (a widget never
    // sized is 480 high).
    auto *footer = new QWidget;
    footer->resize(width(), 0);
    integralTab_->setTableFooterView(footer);
    integralTab_->registerCell(kIntegralCellId, [] { return new QX_MineIntegralCell; });
    integralTab_->setDataSource(this);
    integralTab_->setDelegate(this);
    QPointer<QX_MineIntegralView> self(this);
    integralTab_->setRefreshHeader(new RefreshHeader([self] {
        if (self) {
            self->loadIntegralRefreshData();
        }
    }));
    integralTab_->setLoadMoreFooter(new LoadMoreFooter([self] {
        if (self) {
            self->loadMoreintegralRefreshData();
        }
    }));
}

QWidget *QX_MineIntegralView::creatIntegralHeadView() {
    const int w = width();
    auto *head = new QWidget;
    head->resize(w, kHeaderHeight);
    head->setAutoFillBackground(true);
    QPalette palette = head->palette();
    palette.setColor(QPalette::Window, Qt::white);
    head->setPalette(palette);

    QLabel *title = makeIntegralLabel(head, kIntegralGrey, 18, Qt::AlignLeft);
    title->setGeometry(20, 10, 100, 40);
    title->setText(QStringLiteral("我的积分"));
    integralLabel_ = makeIntegralLabel(head, kIntegralGold, 50, Qt::AlignHCenter);
    integralLabel_->setObjectName(QStringLiteral("integralLabel"));
    scoresLabel_ = makeIntegralLabel(head, kIntegralGold, 15, Qt::AlignHCenter);
    scoresLabel_->setText(QStringLiteral("分"));
    markBtn_ = new QPushButton(head);
    markBtn_->setObjectName(QStringLiteral("markIntegral"));
    markBtn_->setIcon(QX_KitScreen::imageNamed(QStringLiteral("markIntegral")));
    // The picture sits 5 inside the button on every side.
    markBtn_->setIconSize(QSize(20, 20));
    markBtn_->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; padding: 5px; }"));
    QPointer<QX_MineIntegralView> self(this);
    connect(markBtn_, &QPushButton::clicked, this, [self] {
        if (self && self->delegate_) {
            self->delegate_->markBtnClick();
        }
    });
    UIView_Common::creatBackLineView(QRectF(0, 150, w, 10), head);
    QLabel *detail = makeIntegralLabel(head, kIntegralGrey, 18, Qt::AlignLeft);
    detail->setGeometry(20, 160, w - 30, 40);
    detail->setText(QStringLiteral("积分明细"));
    placeTotal();
    return head;
}

void QX_MineIntegralView::placeTotal() {
    const double w = UIView_ViewStringRect::getRectWithStringStringFontWithLabelHeight(
                         integralStr_, QX_KitScreen::systemFont(50), 50)
                         .width();
    const QRect total = QX_KitScreen::pixelFrame(QRectF((width() - w) / 2, 65, w, 50));
    integralLabel_->setGeometry(total);
    integralLabel_->setText(integralStr_);
    const int right = total.x() + total.width();
    scoresLabel_->setGeometry(right, 90, 20, 20);
    markBtn_->setGeometry(right, 50, 30, 30);
}

void QX_MineIntegralView::setIntegralStr(const QString &total) {
    integralStr_ = total;
    placeTotal();
}

bool QX_MineIntegralView::setIntegralValueWithDataArr(const QX_ListPaging::Ask &ask,
                                                      const QList<QX_MineIntegralEntity> &dataArr, qint64 pageTotal) {
    if (!paging_.pageCame(ask, pageTotal)) {
        return false;
    }
    if (ask.isFirst()) {
        dataArr_ = dataArr;
    } else {
        dataArr_ += dataArr;
    }
    integralTab_->reloadData();
    showPaging();
    return true;
}

bool QX_MineIntegralView::integralPageFailed(const QX_ListPaging::Ask &ask) {
    if (!paging_.pageFailed(ask)) {
        return false;
    }
    showPaging();
    return true;
}

void QX_MineIntegralView::showPaging() {
    paging_.showOn(integralTab_, [this] { loadIntegralRefreshData(); });
}

void QX_MineIntegralView::loadIntegralRefreshData() {
    if (LoadMoreFooter *footer = integralTab_->loadMoreFooter()) {
        footer->endLoading();
    }
    // The rows start again from page 1 once it has come.
    if (delegate_) {
        delegate_->refreshIntegralData();
    }
    // The loading view covers the wait.
    if (RefreshHeader *header = integralTab_->refreshHeader()) {
        header->endRefreshing();
    }
}

void QX_MineIntegralView::loadMoreintegralRefreshData() {
    if (RefreshHeader *header = integralTab_->refreshHeader()) {
        header->endRefreshing();
    }
    // The counter moves on only when the page arrives; until then the control stays busy, so
    // a second pull cannot ask for the same page again.
    if (const QX_ListPaging::Ask ask = delegate_ ? paging_.askMore() : QX_ListPaging::Ask{}) {
        delegate_->refreshIntegralMoreDataWithPageNow(ask);
    }
    showPaging();
}

int QX_MineIntegralView::numberOfRows(TableView *tableView, int section) {
    Q_UNUSED(tableView) Q_UNUSED(section)
    return static_cast<int>(dataArr_.size());
}

TableViewCell *QX_MineIntegralView::cellForRow(TableView *tableView, const IndexPath &path) {
    auto *cell = static_cast<QX_MineIntegralCell *>(tableView->dequeueReusableCell(kIntegralCellId, path));
    if (path.row >= 0 && path.row < dataArr_.size()) {
        cell->setIntegralValueWithIntegralEnity(dataArr_.at(path.row));
    }
    return cell;
}

int QX_MineIntegralView::heightForRow(TableView *tableView, const IndexPath &path) {
    Q_UNUSED(tableView) Q_UNUSED(path)
    return kRowHeight;
}
