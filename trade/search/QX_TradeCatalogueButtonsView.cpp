#include "trade/search/QX_TradeCatalogueButtonsView.h"

#include "trade/search/QX_TradeSearchButtonCell.h"
#include "uikit/QX_ImageButton.h"
#include "uikit/QX_KitScreen.h"

namespace {
const QString kClosedArrow = QStringLiteral("trade_filter_gray_down");
const QString kOpenArrow = QStringLiteral("求购--搜索结果2");
const QString kOptionCellId = QStringLiteral("QX_TradeSearchButtonCell");
constexpr int kOptionHeight = 35;

// The untouched distance and order buttons stand for their lists' first option.
bool standsForFirstOption(const QString &title) {
    return title == QStringLiteral("范围") || title == QStringLiteral("排序");
}
}  // namespace

QX_TradeCatalogueButtonsView::QX_TradeCatalogueButtonsView(const QRect &viewFrame, const QRect &catalogueFrame,
                                                           const QList<QStringList> &classesArray,
                                                           const QStringList &buttonTitleArr, QWidget *parent)
    : QWidget(parent), viewFrame_(viewFrame), catalogueFrame_(catalogueFrame), titleArray_(buttonTitleArr) {
    for (const QStringList &options : classesArray) {
        classesArray_.append(std::make_shared<QStringList>(options));
    }
    setGeometry(catalogueFrame_);
    setAttribute(Qt::WA_TranslucentBackground);
    const double barHeight = catalogueFrame_.height();
    for (qint64 i = 0; i < titleArray_.size(); ++i) {
        const QRectF frame = buttonFrame(i);
        auto *button = new QX_ImageButton(frame.toRect(), this);
        button->setObjectName(QStringLiteral("catalogue-%1").arg(20 + i));
        button->setProperty("tag", int(20 + i));
        button->setBackgroundColor(Qt::white);
        button->setTitle(titleArray_.at(i));
        button->setTitleColor(Qt::black);
        button->setFont(QX_KitScreen::systemFont(14));
        button->setTitleAlignment(Qt::AlignCenter);
        button->setImageNamed(kClosedArrow);
        const double bw = frame.width();
        const QRectF titleRect(0.05 * bw, 0.1 * barHeight, 0.75 * bw, frame.height() - 0.2 * barHeight);
        button->setTitleRect(titleRect);
        const double side = 0.1 * bw;
        button->setImageRect(QRectF(titleRect.right() + 0.01 * bw, (barHeight - side) / 2, side, side));
        connect(button, &QAbstractButton::clicked, this, [this, button] { catalogueButtonClick(button); });
        button->show();
        buttons_.append(button);
    }
    const int listTop = catalogueFrame_.height() + 1;
    catalogueTab_ = new TableView(TableView::Style::Plain, this);
    catalogueTab_->setGeometry(0, listTop, catalogueFrame_.width(), std::max(0, viewFrame_.height() - listTop));
    catalogueTab_->setBackgroundColor(QColor::fromRgbF(0.6953125f, 0.6953125f, 0.6953125f, 0.4f));
    catalogueTab_->setBounces(false);
    catalogueTab_->setShowsVerticalScrollIndicator(false);
    catalogueTab_->registerCell(kOptionCellId, [] {
        return new QX_TradeSearchButtonCell(TableViewCell::Style::Default, kOptionCellId, kOptionHeight);
    });
    auto *footer = new QWidget;
    footer->resize(catalogueFrame_.width(), 0);
    catalogueTab_->setTableFooterView(footer);
    catalogueTab_->setDataSource(this);
    catalogueTab_->setDelegate(this);
    catalogueTab_->hide();
}

QRectF QX_TradeCatalogueButtonsView::buttonFrame(qint64 index) const {
    const qint64 n = std::max<qint64>(1, titleArray_.size());
    const double w = catalogueFrame_.width();
    const double bw = (w - 2.0 * double(n - 1)) / double(n);
    return {double(index) * (bw + 2), 0, bw, catalogueFrame_.height() - 1.0};
}

QStringList QX_TradeCatalogueButtonsView::classes(qint64 index) const {
    return index >= 0 && index < classesArray_.size() ? *classesArray_.at(index) : QStringList();
}

bool QX_TradeCatalogueButtonsView::isOpen() const { return !catalogueTab_->isHidden(); }

void QX_TradeCatalogueButtonsView::closeButton(QX_ImageButton *button) {
    button->setTitleColor(Qt::black);
    button->setImageNamed(kClosedArrow);
    button->setIsSelect(false);
}

void QX_TradeCatalogueButtonsView::catalogueButtonClick(QX_ImageButton *button) {
    const qint64 index = buttons_.indexOf(button);
    if (index < 0) {
        return;
    }
    raise();
    currentIndex_ = index;
    if (button->isSelect()) {
        setGeometry(catalogueFrame_);
        catalogueTab_->hide();
        closeButton(button);
    } else {
        setGeometry(0, 0, viewFrame_.width(), viewFrame_.height());
        catalogueTab_->show();
        button->setTitleColor(QX_TradeSearchButtonCell::selectedColor());
        button->setImageNamed(kOpenArrow);
        button->setIsSelect(true);
    }
    for (qint64 i = 0; i < buttons_.size(); ++i) {
        if (i == index) {
            refreshCatalogueTableViewWith(classes(i), i);
        } else {
            closeButton(buttons_.at(i));
        }
    }
}

void QX_TradeCatalogueButtonsView::refreshCatalogueTableViewWith(const QStringList &options, qint64 index) {
    Q_UNUSED(index)
    tradeCatalogueArr_ = options;
    catalogueTab_->reloadData();
}

void QX_TradeCatalogueButtonsView::getValueUpdateDataWith(const QStringList &options, qint64 index) {
    if (index < 0 || index >= classesArray_.size()) {
        return;
    }
    *classesArray_[index] = options;
    if (index == currentIndex_ && !catalogueTab_->isHidden() && !tradeCatalogueArr_.isEmpty()) {
        refreshCatalogueTableViewWith(options, index);
    }
}

bool QX_TradeCatalogueButtonsView::isTicked(int row) const {
    if (currentIndex_ < 0 || currentIndex_ >= buttons_.size() || row >= tradeCatalogueArr_.size()) {
        return false;
    }
    const QString title = buttons_.at(currentIndex_)->title();
    return tradeCatalogueArr_.at(row) == title || (row == 0 && standsForFirstOption(title));
}

QStringList QX_TradeCatalogueButtonsView::currentTitles() const {
    QStringList titles;
    for (const QX_ImageButton *button : buttons_) {
        titles.append(button->title());
    }
    return titles;
}

int QX_TradeCatalogueButtonsView::numberOfRows(TableView *tableView, int section) {
    Q_UNUSED(tableView)
    Q_UNUSED(section)
    return int(tradeCatalogueArr_.size());
}

TableViewCell *QX_TradeCatalogueButtonsView::cellForRow(TableView *tableView, const IndexPath &path) {
    auto *cell = static_cast<QX_TradeSearchButtonCell *>(tableView->dequeueReusableCell(kOptionCellId, path));
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    if (path.row >= 0 && path.row < tradeCatalogueArr_.size()) {
        cell->getValueSearchButtonCellWithTitle(tradeCatalogueArr_.at(path.row), isTicked(path.row));
    }
    return cell;
}

int QX_TradeCatalogueButtonsView::heightForRow(TableView *tableView, const IndexPath &path) {
    Q_UNUSED(tableView)
    Q_UNUSED(path)
    return kOptionHeight;
}

void QX_TradeCatalogueButtonsView::didSelectRow(TableView *tableView, const IndexPath &path) {
    Q_UNUSED(tableView)
    if (path.row < 0 || path.row >= tradeCatalogueArr_.size() || currentIndex_ < 0 ||
        currentIndex_ >= buttons_.size()) {
        return;
    }
    const QString chosen = tradeCatalogueArr_.at(path.row);
    setGeometry(catalogueFrame_);
    QX_ImageButton *button = buttons_.at(currentIndex_);
    button->setTitle(chosen);
    closeButton(button);
    const QStringList titles = currentTitles();
    tradeCatalogueArr_.clear();
    catalogueTab_->hide();
    catalogueTab_->reloadData();
    if (delegate_) {
        delegate_->tradeCatalogueButtonsClickRequestData(titles);
    }
}
