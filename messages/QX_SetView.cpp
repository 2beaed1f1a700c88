/*
 * Shows a fixed table of four rows: three with a switch and a last one that leads to the black
 * list. Cells take their switch states from the stored values of QX_ChatMenuServers. A user's
 * toggle reaches swtClick, which gathers all three values and gives the delegate a finished url
 * and form. When code sets a switch, its signals are blocked so that the change is not taken for
 * the user's.
 */
#include "messages/QX_SetView.h"

#include "core/net/QX_UrlQuery.h"
#include "messages/QX_ChatMenuServers.h"
#include "platform/foundation/TextNumber.h"
#include "uikit/QX_IndexPathSwitch.h"
#include "uikit/QX_KitScreen.h"

#include <QLabel>
#include <QSignalBlocker>

namespace {

constexpr int kSetViewRows = 4;
// Also the index of the first row without a switch: rows 0 to 2 have one, and row 3 is the black
// list. The order of kTitles has to agree with this.
constexpr int kSetViewSwitchRows = 3;

}  // namespace

const QString QX_ChatSetTableViewCell::kReuseIdentifier = QStringLiteral("chatSetCell");
const QStringList QX_SetView::kTitles{QStringLiteral("新消息提醒"), QStringLiteral("加我为好友时需要验证"),
                                      QStringLiteral("允许陌生人给我发消息"), QStringLiteral("黑名单管理")};
const QStringList QX_SetView::kKeys{QStringLiteral("newMessage"), QStringLiteral("textingMsg"),
                                    QStringLiteral("unfamiliarMsg")};

// Each cell gets a switch, whatever row it will serve, because cells are reused; cellForRow hides
// it on the last row.
QX_ChatSetTableViewCell::QX_ChatSetTableViewCell(QWidget *parent)
    : TableViewCell(kReuseIdentifier, Style::Default, parent) {
    const int width = QX_KitScreen::width();
    indexSwitch_ = new QX_IndexPathSwitch(QRect(width - 60, 6, 40, 30), contentView());
    indexSwitch_->setObjectName(QStringLiteral("indexSwitch"));
    indexSwitch_->setOnTintColor(QColor(52, 141, 254));
    auto *line = new QWidget(contentView());
    // y 43 is the bottom pixel of a 44-pixel row.
    line->setGeometry(12, 43, width, 1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, QColor(237, 237, 237));
    line->setPalette(palette);
}

QX_SetView::QX_SetView(const QRect &frame, const QString &ipChatAddress, const QString &userId, QWidget *parent)
    : QWidget(parent), ipChatAddress_(ipChatAddress), userId_(userId) {
    setGeometry(frame);
    myTableView_ = new TableView(TableView::Style::Plain, this);
    myTableView_->setObjectName(QStringLiteral("myTableView"));
    // 4 rows of 44 make 176 pixels, so everything fits and scrolling can be off.
    myTableView_->setGeometry(0, 0, QX_KitScreen::width(), kSetViewRows * 44);
    myTableView_->setRowHeight(44);
    myTableView_->setScrollEnabled(false);
    myTableView_->setSeparatorStyle(TableView::SeparatorStyle::None);
    myTableView_->setDataSource(this);
    myTableView_->setDelegate(this);
    myTableView_->show();
}

void QX_SetView::renovateView() {
    myTableView_->reloadData();
}

// Null for the black list row, whose cell has a switch too but a hidden one, and for a row the
// table has no cell for. Callers must test the result.
QX_IndexPathSwitch *QX_SetView::switchOfRow(int row) const {
    auto *cell = qobject_cast<QX_ChatSetTableViewCell *>(myTableView_->cellForRow(IndexPath{0, row}));
    return cell && row < kSetViewSwitchRows ? cell->indexSwitch() : nullptr;
}

void QX_SetView::setSwitchOn(int row, bool on) {
    if (QX_IndexPathSwitch *swt = switchOfRow(row)) {
        // Without the blocker setOn would emit toggled, run swtClick and send the reverted value
        // as a new change.
        const QSignalBlocker quiet(swt);
        swt->setOn(on);
    }
}

int QX_SetView::numberOfRows(TableView *tableView, int section) {
    Q_UNUSED(tableView) Q_UNUSED(section)
    return kSetViewRows;
}

TableViewCell *QX_SetView::cellForRow(TableView *tableView, const IndexPath &path) {
    auto *cell = qobject_cast<QX_ChatSetTableViewCell *>(tableView->dequeueReusableCell(QX_ChatSetTableViewCell::kReuseIdentifier));
    if (!cell) {
        cell = new QX_ChatSetTableViewCell;
    }
    cell->textLabel()->setText(kTitles.value(path.row));
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    QX_IndexPathSwitch *swt = cell->indexSwitch();
    // A reused cell may still carry the connection from its last use. Left in place, one toggle
    // would run swtClick twice and send two requests.
    swt->disconnect(this);
    if (path.row >= kSetViewSwitchRows) {
        swt->hide();
        cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
        return cell;
    }
    cell->setAccessoryType(TableViewCell::AccessoryType::None);
    // One value per switch row, in row order: 1, 0, 1 shows on, off, on.
    const QStringList stored = QX_ChatMenuServers::storedSetMessage();
    {
        const QSignalBlocker quiet(swt);
        // Nothing stored yet shows every switch on.
        swt->setOn(stored.isEmpty() || TextNumber::integerValue(stored.value(path.row)) != 0);
    }
    swt->setEnabled(!stored.isEmpty());
    // swtClick learns from this which row was toggled, so it must be renewed whenever the cell is
    // given a row.
    swt->setIndexPath(path);
    swt->show();
    // Over the title label, which spans the row.
    swt->raise();
    connect(swt, &QAbstractButton::toggled, this, [this, swt] { swtClick(swt); });
    return cell;
}

void QX_SetView::didSelectRow(TableView *tableView, const IndexPath &path) {
    tableView->deselectRow(path, false);
    // The switch rows do nothing when tapped beside the switch; only row 3 acts.
    if (path.row == kSetViewSwitchRows) {
        if (QX_SetViewDelegate *d = delegate_.get()) {
            d->blackButtonClick();
        }
    }
}

void QX_SetView::swtClick(QX_IndexPathSwitch *sender) {
    const int changed = sender->indexPath().row;
    // `changed` indexes the array of three below, so anything outside 0 to 2 stops here.
    if (changed < 0 || changed >= kSetViewSwitchRows) {
        return;
    }
    // Every value as the switches show it: the changed one as the user put it, the others as
    // the server last answered.
    bool on[kSetViewSwitchRows] = {false, false, false};
    const QStringList stored = QX_ChatMenuServers::storedSetMessage();
    for (int row = 0; row < kSetViewSwitchRows; ++row) {
        // The stored value is the fallback for a row whose cell the table cannot supply; a switch
        // that is present overrides it.
        on[row] = TextNumber::integerValue(stored.value(row)) != 0;
        if (QX_IndexPathSwitch *swt = switchOfRow(row)) {
            on[row] = swt->isOn();
        }
    }
    // The sender decides for its own row even if switchOfRow found no cell there. With 1, 0, 1
    // stored and row 1 turned on, the form gets true, true, true and the delegate gets row 1 and
    // true.
    on[changed] = sender->isOn();
    const QX_NetworkHandle::Parameters parameters = QX_ChatMenuServers::settingForm(userId_, on[0], on[1], on[2]);
    const QString url = QX_UrlQuery::urlWithEndpoint(ipChatAddress_, QStringLiteral("setting.json"));
    if (QX_SetViewDelegate *d = delegate_.get()) {
        d->setMessageActionWithURLString(url, parameters, changed, on[changed]);
    }
}
