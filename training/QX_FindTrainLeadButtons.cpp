#include "training/QX_FindTrainLeadButtons.h"

#include "trade/search/QX_TradeSearchButtonCell.h"
#include "uikit/QX_ImageButton.h"
#include "uikit/QX_KitScreen.h"

namespace {
const QString kClosedArrow = QStringLiteral("trade_filter_gray_down");
const QString kOpenArrow = QStringLiteral("求购--搜索结果2");
const QString kOptionCellId = QStringLiteral("leadCell");
constexpr int kOptionHeight = 35;
constexpr int kFirstTag = 40;
// The system orange of the open filter's title.
const QColor kOpenOrange = QColor::fromRgbF(1, 0.5f, 0);
}  // namespace

QX_FindTrainLeadButtons::QX_FindTrainLeadButtons(const QRect &viewFrame, const QRect &leadButtonFrame,
                                                 const QList<QStringList> &classesArray,
                                                 const QStringList &buttonTitleArr, QWidget *parent)
    : QWidget(parent),
      viewFrame_(viewFrame),
      leadButtonFrame_(leadButtonFrame),
      titleCount_(buttonTitleArr.size()),
      classesArray_(classesArray) {
    setAttribute(Qt::WA_TranslucentBackground);
    const double stripHeight = leadButtonFrame_.height();
    for (qint64 i = 0; i < titleCount_; ++i) {
        const QRectF frame = buttonFrame(i);
        auto *button = new QX_ImageButton(QX_KitScreen::pixelFrame(frame), this);
        button->setProperty("tag", int(kFirstTag + i));
        button->setBackgroundColor(Qt::white);
        button->setTitle(buttonTitleArr.at(i));
        button->setFont(QX_KitScreen::systemFont(14));
        button->setTitleAlignment(Qt::AlignCenter);
        closeButton(button);
        const double w = frame.width();
        const QRectF title(0.05 * w, 0.1 * stripHeight, 0.75 * w, frame.height() - 0.2 * stripHeight);
        button->setTitleRect(title);
        const double side = 0.1 * w;
        button->setImageRect(QRectF(title.x() + title.width() + 0.01 * w, (stripHeight - side) / 2, side, side));
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QAbstractButton::clicked, this, [this, button] { leadButtonClick(button); });
        button->show();
        buttons_.append(button);
        chosen_.append(false);
    }
    const int listTop = leadButtonFrame_.y() + leadButtonFrame_.height() + 1;
    leadTab_ = new TableView(TableView::Style::Plain, this);
    leadTab_->setGeometry(0, listTop, leadButtonFrame_.width(), std::max(0, viewFrame_.height() - listTop));
    leadTab_->setBackgroundColor(QColor::fromRgbF(0.6953125f, 0.6953125f, 0.6953125f, 0.4f));
    leadTab_->setBounces(false);
    leadTab_->setShowsVerticalScrollIndicator(false);
    leadTab_->registerCell(kOptionCellId, [] {
        return new QX_TradeSearchButtonCell(TableViewCell::Style::Default, kOptionCellId, kOptionHeight);
    });
    auto *footer = new QWidget;
    footer->resize(leadButtonFrame_.width(), 0);
    leadTab_->setTableFooterView(footer);
    leadTab_->setDataSource(this);
    leadTab_->setDelegate(this);
    leadTab_->hide();
    close();
}

QRectF QX_FindTrainLeadButtons::buttonFrame(qint64 index) const {
    const double n = double(std::max<qsizetype>(1, titleCount_));
    const double w = (leadButtonFrame_.width() - 2 * (n - 1)) / n;
    return {double(index) * (w + 2), 0, w, leadButtonFrame_.height() - 1.0};
}

void QX_FindTrainLeadButtons::close() {
    setGeometry(0, viewFrame_.y(), viewFrame_.width(), leadButtonFrame_.height());
}

void QX_FindTrainLeadButtons::closeButton(QX_ImageButton *button) {
    button->setTitleColor(Qt::black);
    button->setImageNamed(kClosedArrow);
    button->setIsSelect(false);
}

void QX_FindTrainLeadButtons::leadButtonClick(QX_ImageButton *button) {
    const qint64 index = buttons_.indexOf(button);
    if (index < 0) {
        return;
    }
    raise();
    currentIndex_ = index;
    if (button->isSelect()) {
        close();
        leadTab_->hide();
        closeButton(button);
    } else {
        setGeometry(viewFrame_);
        leadTab_->show();
        button->setTitleColor(kOpenOrange);
        button->setImageNamed(kOpenArrow);
        button->setIsSelect(true);
    }
    for (qint64 i = 0; i < buttons_.size(); ++i) {
        if (i == index) {
            refreshLeadTableViewWith(classesArray_.value(i), i);
        } else {
            closeButton(buttons_.at(i));
        }
    }
}

void QX_FindTrainLeadButtons::refreshLeadTableViewWith(const QStringList &options, qint64 index) {
    Q_UNUSED(index)
    leadArr_ = options;
    leadTab_->reloadData();
}

void QX_FindTrainLeadButtons::getValueUpdateDataWith(const QStringList &names, qint64 index) {
    if (index < 0 || index >= classesArray_.size() || names.isEmpty()) {
        return;
    }
    QStringList &options = classesArray_[index];
    QStringList updated(options.mid(0, 1));
    for (const QString &name : names) {
        if (!updated.contains(name)) {
            updated.append(name);
        }
    }
    options = updated;
    if (index == currentIndex_ && isOpen() && !leadArr_.isEmpty()) {
        refreshLeadTableViewWith(options, index);
    }
}

QStringList QX_FindTrainLeadButtons::currentTitles() const {
    QStringList titles;
    for (const QX_ImageButton *button : buttons_) {
        titles.append(button->title());
    }
    return titles;
}

bool QX_FindTrainLeadButtons::isTicked(int row) const {
    if (currentIndex_ < 0 || currentIndex_ >= buttons_.size() || row < 0 || row >= leadArr_.size()) {
        return false;
    }
    return leadArr_.at(row) == buttons_.at(currentIndex_)->title() || (row == 0 && !chosen_.at(currentIndex_));
}

int QX_FindTrainLeadButtons::numberOfRows(TableView *, int) { return int(leadArr_.size()); }

TableViewCell *QX_FindTrainLeadButtons::cellForRow(TableView *tableView, const IndexPath &path) {
    auto *cell = static_cast<QX_TradeSearchButtonCell *>(tableView->dequeueReusableCell(kOptionCellId, path));
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    cell->getValueSearchButtonCellWithTitle(leadArr_.value(path.row), isTicked(path.row));
    return cell;
}

int QX_FindTrainLeadButtons::heightForRow(TableView *, const IndexPath &) { return kOptionHeight; }

void QX_FindTrainLeadButtons::didSelectRow(TableView *, const IndexPath &path) {
    if (path.row < 0 || path.row >= leadArr_.size() || currentIndex_ < 0 || currentIndex_ >= buttons_.size()) {
        return;
    }
    const QString option = leadArr_.at(path.row);
    close();
    chosen_[currentIndex_] = true;
    QX_ImageButton *button = buttons_.at(currentIndex_);
    button->setTitle(option);
    closeButton(button);
    const QStringList titles = currentTitles();
    leadArr_.clear();
    leadTab_->hide();
    leadTab_->reloadData();
    if (QX_FindTrainLeadButtonsDelegate *delegate = delegate_.get()) {
        delegate->leadButtonsClickRequestData(titles);
    }
}
