/*
 * Builds and drives the widget of the quick-message tab: a table of conversations under a
 * two-entry header, with a notice band that can push the table down. The constructor makes the
 * table first, then the header that is attached to it, then the hidden band. Rows are counted from
 * messageArr_, while filling a cell, opening a row and deleting it go to the delegate, which is
 * looked up at each event. Setting messageArr_ redraws nothing by itself, so whoever changes it
 * must also tell the table.
 */
#include "messages/QX_MessageView.h"

#include "messages/QX_MessageCell.h"
#include "platform/ui/ImageView.h"
#include "uikit/QX_FieldButton.h"
#include "uikit/QX_KitScreen.h"

#include <QLabel>

namespace {

constexpr int kMessageViewRowHeight = 70;
// The entries take 5 + 44 + 5 + 44 = 98 points from the top, which leaves 6 points of header below
// the second one.
constexpr int kMessageViewHeaderHeight = 104;
// The band that says messages could not be kept: its text's padding around it.
constexpr int kMessageViewNoticePadding = 8;

}  // namespace

const QString QX_MessageView::kMayKnowTitle = QStringLiteral("可能认识的人");
const QString QX_MessageView::kInboxTitle = QStringLiteral("验证消息");
const QString QX_MessageView::kNotKeptNotice = QStringLiteral("存储空间不足，新消息未能保存");

QX_MessageView::QX_MessageView(const QRect &frame, QWidget *parent) : QWidget(parent) {
    setGeometry(frame);
    msgTableView_ = new TableView(TableView::Style::Plain, this);
    msgTableView_->setObjectName(QStringLiteral("msgTableView"));
    msgTableView_->setGeometry(0, 0, frame.width(), frame.height());
    msgTableView_->setSeparatorStyle(TableView::SeparatorStyle::None);
    msgTableView_->setRowHeight(kMessageViewRowHeight);
    // An empty footer, so no empty rows are drawn under the last conversation.
    msgTableView_->setTableFooterView(new QWidget);
    // Needs msgTableView_ to exist already, because it ends by attaching the header to that table.
    buildHeader();
    msgTableView_->setDataSource(this);
    msgTableView_->setDelegate(this);
    msgTableView_->show();

    notKeptNotice_ = new QLabel(kNotKeptNotice, this);
    notKeptNotice_->setObjectName(QStringLiteral("notKeptNotice"));
    notKeptNotice_->setTextFormat(Qt::PlainText);
    notKeptNotice_->setWordWrap(true);
    notKeptNotice_->setAlignment(Qt::AlignCenter);
    notKeptNotice_->setFont(QX_KitScreen::systemFont(14));
    notKeptNotice_->setContentsMargins(kMessageViewNoticePadding, kMessageViewNoticePadding, kMessageViewNoticePadding,
                                       kMessageViewNoticePadding);
    // A label paints no background of its own by default; without this the Window colour set below
    // would not show.
    notKeptNotice_->setAutoFillBackground(true);
    QPalette palette = notKeptNotice_->palette();
    palette.setColor(QPalette::Window, QColor(0xFF, 0xF1, 0xF0));
    palette.setColor(QPalette::WindowText, QColor(0xCF, 0x13, 0x22));
    notKeptNotice_->setPalette(palette);
    // An explicit hide keeps the band away when the parent is shown; Qt would otherwise show this
    // child along with it.
    notKeptNotice_->hide();
}

void QX_MessageView::setNotKeptNoticeShown(bool shown) {
    // isVisibleTo(this) tells whether the band is switched on even while this widget itself is not
    // on screen yet. isVisible() would be false then, and the controller sets the band before it
    // shows the view.
    if (notKeptNotice_->isVisibleTo(this) == shown) {
        return;
    }
    notKeptNotice_->setVisible(shown);
    // Comes after setVisible, since layoutParts reads the band's visibility to decide where the
    // table starts.
    layoutParts();
}

// Gives the band the height its wrapped text needs at the current width and the table the rest.
// With a 36-point band in a view 600 high, the table gets y = 36 and height 564; with the band off
// it gets y = 0 and all 600.
void QX_MessageView::layoutParts() {
    int top = 0;
    if (notKeptNotice_->isVisibleTo(this)) {
        top = notKeptNotice_->heightForWidth(width());
        notKeptNotice_->setGeometry(0, 0, width(), top);
    }
    msgTableView_->setGeometry(0, top, width(), height() - top);
}

// Needs headerView_, which becomes the button's parent. The title colour and rect set here are
// defaults that buildHeader replaces for both entries once their icons are placed.
QX_FieldButton *QX_MessageView::createButtonWithButtonFrame(const QRect &frame, const QString &title) {
    auto *button = new QX_FieldButton(frame, headerView_);
    button->setTitle(title);
    button->setTitleRect(QRectF(10, 0, QX_KitScreen::width() / 3.0 - 10, 50));
    button->setTitleColor(Qt::black);
    button->setFont(QX_KitScreen::systemFont(16));
    button->setBackgroundImage(QX_KitScreen::imageNamed(QStringLiteral("buttonHighLight")),
                               QX_KitButton::State::Highlighted);
    return button;
}

void QX_MessageView::buildHeader() {
    headerView_ = new QWidget;
    headerView_->setObjectName(QStringLiteral("messageHeaderView"));
    headerView_->resize(width(), kMessageViewHeaderHeight);
    headerView_->setAutoFillBackground(true);
    QPalette palette = headerView_->palette();
    palette.setColor(QPalette::Window, QColor::fromRgbF(0.95f, 0.95f, 0.95f));
    headerView_->setPalette(palette);

    const QColor titleGrey = QColor::fromRgbF(0.4f, 0.4f, 0.4f);
    mayKnowBtn_ = createButtonWithButtonFrame(QRect(0, 5, QX_KitScreen::width(), 44), kMayKnowTitle);
    mayKnowBtn_->setObjectName(QStringLiteral("mayKnowBtn"));
    auto *smiley = new ImageView(QX_KitScreen::imageNamed(QStringLiteral("smiley")), mayKnowBtn_);
    smiley->setGeometry(10, 5, 30, 30);
    // Lets a press on the icon reach the button beneath it.
    smiley->setAttribute(Qt::WA_TransparentForMouseEvents);
    mayKnowBtn_->setTitleColor(titleGrey);
    // QRect::right() is x + width - 1, hence the + 1: the icon spans 10 to 39, so the title starts
    // at 39 + 1 + 10 = 50.
    mayKnowBtn_->setTitleRect(QRectF(smiley->geometry().right() + 1 + 10, 5, mayKnowBtn_->width() / 2.0, 30));

    // The same + 1 applies to bottom(): the first entry ends at 48, so this one starts at 48 + 1 +
    // 5 = 54.
    messageBtn_ = createButtonWithButtonFrame(QRect(0, mayKnowBtn_->geometry().bottom() + 1 + 5, width(), 44),
                                              kInboxTitle);
    messageBtn_->setObjectName(QStringLiteral("messageBtn"));
    auto *envelope = new ImageView(QX_KitScreen::imageNamed(QStringLiteral("message")), messageBtn_);
    envelope->setGeometry(10, 5, 30, 30);
    envelope->setAttribute(Qt::WA_TransparentForMouseEvents);
    // At (34, 0) of the icon; a child of the entry so it is not clipped to the icon.
    redPointView_ = new QWidget(messageBtn_);
    redPointView_->setObjectName(QStringLiteral("redPointView"));
    redPointView_->setGeometry(envelope->x() + 34, envelope->y(), 10, 10);
    redPointView_->setAttribute(Qt::WA_TransparentForMouseEvents);
    redPointView_->setStyleSheet(QStringLiteral("background: red; border-radius: 5px;"));
    redPointView_->setAttribute(Qt::WA_StyledBackground);
    redPointView_->hide();
    messageBtn_->setTitleColor(titleGrey);
    messageBtn_->setTitleRect(QRectF(envelope->geometry().right() + 1 + 12, 5, mayKnowBtn_->width() / 2.0, 30));

    connect(mayKnowBtn_, &QAbstractButton::clicked, this, [this] {
        if (QX_MessageViewDelegate *d = delegate_.get()) {
            d->messageViewMayKnowBtnClicked(mayKnowBtn_);
        }
    });
    connect(messageBtn_, &QAbstractButton::clicked, this, [this] {
        // The dot goes out before the delegate hears of the click, so it disappears even when no
        // delegate is set.
        redPointView_->hide();
        if (QX_MessageViewDelegate *d = delegate_.get()) {
            d->messageViewMessageBtnClicked(messageBtn_);
        }
    });
    msgTableView_->setTableHeaderView(headerView_);
}

void QX_MessageView::receiveCmdMessages(const QList<EMMessagePtr> &messages) {
    setRedPointShown(!messages.isEmpty());
}

void QX_MessageView::setRedPointShown(bool shown) {
    redPointView_->setVisible(shown);
}

int QX_MessageView::numberOfRows(TableView *tableView, int section) {
    Q_UNUSED(tableView) Q_UNUSED(section)
    return int(messageArr_.size());
}

TableViewCell *QX_MessageView::cellForRow(TableView *tableView, const IndexPath &path) {
    // A pooled cell is emptied and not used: every row gets a fresh cell.
    if (TableViewCell *pooled = tableView->dequeueReusableCell(QX_MessageCell::kReuseIdentifier)) {
        // deleteLater leaves the old cell alive until control is back in the event loop, so an
        // event still being handled on it can finish.
        pooled->deleteLater();
    }
    auto *cell = new QX_MessageCell;
    // The cell's content comes from the delegate alone; without one the row stays as the cell was
    // constructed.
    if (QX_MessageViewDelegate *d = delegate_.get()) {
        d->messageViewTableView(tableView, path, cell);
    }
    return cell;
}

bool QX_MessageView::canEditRow(TableView *tableView, const IndexPath &path) {
    Q_UNUSED(tableView)
    return path.row >= 0 && path.row < messageArr_.size();
}

int QX_MessageView::heightForRow(TableView *tableView, const IndexPath &path) {
    Q_UNUSED(tableView) Q_UNUSED(path)
    return kMessageViewRowHeight;
}

void QX_MessageView::didSelectRow(TableView *tableView, const IndexPath &path) {
    // The selection is cleared before the delegate runs, which may push another screen over the
    // list.
    tableView->deselectRow(path, true);
    if (QX_MessageViewDelegate *d = delegate_.get()) {
        d->messageViewTableViewDidSelectRow(tableView, path);
    }
}

QList<TableSwipeAction> QX_MessageView::trailingSwipeActions(TableView *tableView, const IndexPath &path) {
    Q_UNUSED(path)
    TableSwipeAction remove;
    remove.title = QStringLiteral("删除");
    QPointer<TableView> table(tableView);
    // The handler works on the row it is given when the action is chosen, not on the path this
    // method was asked for. The table pointer is guarded because the handler runs later. Nothing
    // is removed here: the delegate deletes the row or closes the swipe.
    remove.handler = [this, table](const IndexPath &row) {
        if (QX_MessageViewDelegate *d = delegate_.get(); d && table) {
            d->messageViewTableViewDeleteRow(table, row);
        }
    };
    return {remove};
}
