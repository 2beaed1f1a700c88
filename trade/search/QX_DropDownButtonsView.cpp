/*
 * Runs a bar of filter buttons that share one drop-down list. A tap enlarges the widget from its
 * closed to its open frame and fills the list from the tapped button's options; choosing a row,
 * tapping again or Escape shrinks it back. currentIndex_ ties the list to its button, and the
 * names, values and chosen flags run parallel to the buttons by index. Subclasses supply the look
 * and the tick rule, and receive the titles through didChoose once the list has closed.
 */
#include "trade/search/QX_DropDownButtonsView.h"

#include "platform/ui/Overlay.h"
#include "trade/search/QX_TradeSearchButtonCell.h"
#include "uikit/QX_ImageButton.h"
#include "uikit/QX_KitScreen.h"

#include <QFontMetricsF>

#include <algorithm>

namespace {
const QString kClosedArrow = QStringLiteral("trade_filter_gray_down");
const QString kOpenArrow = QStringLiteral("求购--搜索结果2");
constexpr int kOptionHeight = 35;
// The option that filters nothing: a button set to it shows its own name, not "不限".
const QString kNoFilter = QStringLiteral("不限");
}  // namespace

// titleCount_ has to be set before the loop, because buttonFrame divides the strip by it.
QX_DropDownButtonsView::QX_DropDownButtonsView(const QRect &barFrame, int viewHeight,
                                               const QList<QStringList> &classesArray,
                                               const QStringList &buttonTitleArr, const Look &look, QWidget *parent)
    : QWidget(parent),
      barFrame_(barFrame),
      look_(look),
      titleCount_(buttonTitleArr.size()),
      classesArray_(classesArray) {
    setGeometry(look_.closedFrame);
    setAttribute(Qt::WA_TranslucentBackground);
    for (qint64 i = 0; i < buttonTitleArr.size(); ++i) {
        const QRectF frame = buttonFrame(i);
        auto *button =
            new QX_ImageButton(look_.roundFramesOut ? QX_KitScreen::pixelFrame(frame) : frame.toRect(), this);
        // Tags count up from firstTag: with 20 and three buttons they are 20, 21 and 22.
        const int tag = int(look_.firstTag + i);
        if (!look_.objectNamePrefix.isEmpty()) {
            button->setObjectName(look_.objectNamePrefix + QString::number(tag));
        }
        button->setProperty("tag", tag);
        button->setBackgroundColor(Qt::white);
        button->setTitle(buttonTitleArr.at(i));
        button->setFont(QX_KitScreen::systemFont(14));
        button->setTitleAlignment(Qt::AlignCenter);
        closeButton(button);
        // Follows setTitle and setFont, since the layout measures the title in the button's font.
        placeTitleAndArrow(button, frame);
        if (!look_.buttonsTakeFocus) {
            button->setFocusPolicy(Qt::NoFocus);
        }
        connect(button, &QAbstractButton::clicked, this, [this, button] { buttonClick(button); });
        button->show();
        buttons_.append(button);
        names_.append(buttonTitleArr.at(i));
        // Until an option is chosen a button stands for its own name, so names_ and values_ start
        // out equal.
        values_.append(buttonTitleArr.at(i));
        chosen_.append(false);
    }
    optionsTab_ = new TableView(TableView::Style::Plain, this);
    // The list fills the open area below listTop: with a height of 600 and a top of 41 it gets
    // 559. An area shorter than listTop gives 0 rather than a negative height.
    optionsTab_->setGeometry(0, look_.listTop, barFrame_.width(), std::max(0, viewHeight - look_.listTop));
    optionsTab_->setBackgroundColor(QColor::fromRgbF(0.6953125f, 0.6953125f, 0.6953125f, 0.4f));
    optionsTab_->setBounces(false);
    optionsTab_->setShowsVerticalScrollIndicator(false);
    const QString cellId = look_.cellId;
    optionsTab_->registerCell(cellId, [cellId] {
        return new QX_TradeSearchButtonCell(TableViewCell::Style::Default, cellId, kOptionHeight);
    });
    auto *footer = new QWidget;
    footer->resize(barFrame_.width(), 0);
    optionsTab_->setTableFooterView(footer);
    optionsTab_->setDataSource(this);
    optionsTab_->setDelegate(this);
    optionsTab_->hide();
    // The open list lies over the screen: it holds the keys while it is up, and Escape closes it
    // as a second tap on its button does.
    Overlay::install(optionsTab_, {.escape = [this] { closeOptions(); }});
}

// Divides the strip with gaps of 2 between buttons. For a width of 375 and three buttons each is
// (375 - 4) / 3 = 123.67 wide, so they start at 0, 125.67 and 251.33 and the last ends at 375. The
// count is taken as at least 1 to avoid dividing by zero.
QRectF QX_DropDownButtonsView::buttonFrame(qint64 index) const {
    const double n = double(std::max<qsizetype>(1, titleCount_));
    const double bw = (barFrame_.width() - 2.0 * (n - 1)) / n;
    return {double(index) * (bw + 2), 0, bw, barFrame_.height() - 1.0};
}

// The title centred in the left three quarters of the button and the arrow just after them. A
// title that would come closer to the arrow than kArrowGap (a long name on a narrow phone, a long
// choice) stands with the arrow as one group centred in the button instead, ending in "…" when
// the button cannot hold it.
void QX_DropDownButtonsView::placeTitleAndArrow(QX_ImageButton *button, const QRectF &frame) const {
    constexpr double kArrowGap = 4;
    constexpr double kEdge = 2;
    const double barHeight = barFrame_.height();
    const double bw = frame.width();
    const double side = 0.1 * bw;
    QRectF title(0.05 * bw, 0.1 * barHeight, 0.75 * bw, frame.height() - 0.2 * barHeight);
    QRectF arrow(title.right() + 0.01 * bw, (barHeight - side) / 2, side, side);
    const double text = QFontMetricsF(button->font()).horizontalAdvance(button->title());
    // For a button 100 wide the title area runs from 5 to 80, its centre is 42.5 and the arrow
    // starts at 81, so a text wider than 69 takes this branch.
    if (title.center().x() + text / 2 + kArrowGap > arrow.left()) {
        // In the same button a text of 80 fits: it starts at 3 and the arrow stands at 87. A text
        // of 120 is cut to 100 - 4 - 4 - 10 = 82, starts at the edge of 2, and the arrow ends at
        // 98.
        const double width = std::min(text, bw - 2 * kEdge - kArrowGap - side);
        const double start = std::max(kEdge, (bw - width - kArrowGap - side) / 2);
        title.setLeft(start);
        title.setWidth(width);
        arrow.moveLeft(title.right() + kArrowGap);
    }
    button->setTitleRect(title);
    button->setImageRect(arrow);
}

// Resets the look and the select flag of one button only; its title, the list and the widget's
// frame are left to the caller.
void QX_DropDownButtonsView::closeButton(QX_ImageButton *button) {
    button->setTitleColor(Qt::black);
    button->setImageNamed(kClosedArrow);
    button->setIsSelect(false);
}

// Opens, switches or closes, depending on the select flag. Going from button 0 to button 2 keeps
// the open frame, fills the list with the options of button 2 and resets button 0 in the loop.
void QX_DropDownButtonsView::buttonClick(QX_ImageButton *button) {
    const qint64 index = buttons_.indexOf(button);
    if (index < 0) {
        return;
    }
    // The open frame can overlap sibling widgets, and the list has to lie above them.
    raise();
    // Set before closeOptions, which finds the button to reset through it.
    currentIndex_ = index;
    if (button->isSelect()) {
        closeOptions();
    } else {
        setGeometry(look_.openFrame);
        optionsTab_->show();
        button->setTitleColor(QX_TradeSearchButtonCell::selectedColor());
        button->setImageNamed(kOpenArrow);
        button->setIsSelect(true);
    }
    for (qint64 i = 0; i < buttons_.size(); ++i) {
        if (i == index) {
            // Also runs after closing, where it just refills the hidden list. A button without an
            // option list gets an empty one.
            showOptions(classesArray_.value(i));
        } else {
            closeButton(buttons_.at(i));
        }
    }
}

void QX_DropDownButtonsView::closeOptions() {
    setGeometry(look_.closedFrame);
    optionsTab_->hide();
    // value() yields null for a bar without buttons, where currentIndex_ is still 0.
    if (QX_ImageButton *button = buttons_.value(currentIndex_)) {
        closeButton(button);
    }
}

void QX_DropDownButtonsView::showOptions(const QStringList &options) {
    shownOptions_ = options;
    optionsTab_->reloadData();
}

// Stores the options for the next opening and refreshes the list at once only if it is showing
// this filter. The choice already made stays, even if the new options lack it; an index without a
// list is ignored.
void QX_DropDownButtonsView::replaceClasses(qint64 index, const QStringList &options) {
    if (index < 0 || index >= classesArray_.size()) {
        return;
    }
    classesArray_[index] = options;
    if (index == currentIndex_ && isOpen() && !shownOptions_.isEmpty()) {
        showOptions(options);
    }
}

QStringList QX_DropDownButtonsView::currentTitles() const { return values_; }

bool QX_DropDownButtonsView::isTicked(int row) const {
    if (currentIndex_ < 0 || currentIndex_ >= buttons_.size() || row < 0 || row >= shownOptions_.size()) {
        return false;
    }
    // Compares with values_ rather than the button's text: after "不限" the button shows its own
    // name, yet the "不限" row must be ticked.
    const QString title = values_.at(currentIndex_);
    return shownOptions_.at(row) == title || (row == 0 && firstOptionStandsFor(currentIndex_, title));
}

int QX_DropDownButtonsView::numberOfRows(TableView *, int) { return int(shownOptions_.size()); }

TableViewCell *QX_DropDownButtonsView::cellForRow(TableView *tableView, const IndexPath &path) {
    // The cast holds because the constructor registers only QX_TradeSearchButtonCell under this
    // id.
    auto *cell = static_cast<QX_TradeSearchButtonCell *>(tableView->dequeueReusableCell(look_.cellId, path));
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    cell->getValueSearchButtonCellWithTitle(shownOptions_.value(path.row), isTicked(path.row));
    return cell;
}

int QX_DropDownButtonsView::heightForRow(TableView *, const IndexPath &) { return kOptionHeight; }

void QX_DropDownButtonsView::didSelectRow(TableView *, const IndexPath &path) {
    if (path.row < 0 || path.row >= shownOptions_.size() || currentIndex_ < 0 || currentIndex_ >= buttons_.size()) {
        return;
    }
    // A copy, since shownOptions_ is cleared before the method ends.
    const QString option = shownOptions_.at(path.row);
    setGeometry(look_.closedFrame);
    // Stays true from here on, also when the choice is "不限", so hasChosen tells a touched filter
    // from an untouched one.
    chosen_[currentIndex_] = true;
    QX_ImageButton *button = buttons_.at(currentIndex_);
    values_[currentIndex_] = option;
    button->setTitle(option == kNoFilter ? names_.at(currentIndex_) : option);
    closeButton(button);
    // The new title may be longer or shorter, so the choice between the two layouts is made
    // afresh.
    placeTitleAndArrow(button, buttonFrame(currentIndex_));
    const QStringList titles = currentTitles();
    shownOptions_.clear();
    optionsTab_->hide();
    optionsTab_->reloadData();
    // Called last, so that a subclass finds the bar closed, the list empty and values_ up to date.
    didChoose(titles);
}
