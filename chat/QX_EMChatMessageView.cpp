/*
 * Shows a chat's messages as rows of section 0 and keeps the table in step with datasource_, one
 * list entry per row. reloadTableViewWithMessage() changes just the list, the id index and the set
 * of replaced ids; updateTableView() later turns the difference into row inserts and redraws.
 * Calls that put rows in above or take them out run it first, so that table and list agree before
 * rows shift, and the index is built again at the next lookup. Taps and menu choices end at the
 * delegate, and a menu choice finds its message by id, since its row may have moved.
 */
#include "chat/QX_EMChatMessageView.h"

#include "chat/ChatCellPreparation.h"
#include "chat/QX_EMChatMTCCardFileTypeView.h"
#include "chat/QX_EMChatMessageHeightCell.h"
#include "chat/QX_EMChatMessageRules.h"
#include "chat/QX_EMFileManager.h"
#include "core/AppDelegate.h"
#include "im/QX_ChatMessageHelper.h"
#include "im/QX_MessageFormat.h"
#include "messages/QX_MessageServers.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "uikit/IndexPathButton.h"
#include "uikit/QX_IndexLongPressGestureRecognizer.h"

#include <QtMath>

#include <algorithm>

namespace {

const QColor kChatTableBackground(218, 226, 234);

}  // namespace

QX_EMChatMessageView::QX_EMChatMessageView(const QRectF &frame, quint64 viewType,
                                           const QList<EMMessagePtr> &currentMessageArray, QWidget *parent)
    : QX_EMBaseView(frame, viewType, false, parent), datasource_(currentMessageArray) {
    indexRows();
    // Before the first rows: what a kind's first row would do once is done here, while the chat
    // opens, not in a frame of a scroll.
    ChatCellPreparation::prepare();
    // Made before the table is first asked for on the next line, because cellForRow() hands this
    // one service to the cells it fills.
    mesageServers_ = QX_EMChatMessageHeightCell::makeMessageServers(this);
    chatTableView()->show();
}

// The menu is made on the key window, not on this view, so it has to be dismissed here; otherwise
// it could stay on screen with no list behind its choices.
QX_EMChatMessageView::~QX_EMChatMessageView() {
    if (msgMenuView_) {
        msgMenuView_->disMissMenu();
    }
}

// Makes the table at the first call and returns the same one afterwards. The pointer is a
// QPointer, so it reads null if the table is destroyed, and the next call would then make a new
// one.
TableView *QX_EMChatMessageView::chatTableView() {
    if (!chatTableView_) {
        auto *table = new TableView(TableView::Style::Grouped, this);
        chatTableView_ = table;
        table->registerCell(QString::fromLatin1(QX_EMChatMessageTableViewCell::kReuseIdentifier),
                            [] { return new QX_EMChatMessageTableViewCell; });
        table->setShowsVerticalScrollIndicator(false);
        table->setShowsHorizontalScrollIndicator(false);
        table->setSeparatorStyle(TableView::SeparatorStyle::None);
        table->setSeparatorColor(Qt::transparent);
        table->setBackgroundColor(kChatTableBackground);
        table->setGeometry(rect());
        table->setDelegate(this);
        table->setDataSource(this);
    }
    return chatTableView_;
}

// Tests the member instead of calling chatTableView(), so a resize does not make the table as a
// side effect; a table made later takes the view's current rect itself.
void QX_EMChatMessageView::resizeEvent(QResizeEvent *event) {
    QX_EMBaseView::resizeEvent(event);
    if (chatTableView_) {
        chatTableView_->setGeometry(rect());
    }
}

// ---- rows ------------------------------------------------------------------------------------------

quint64 QX_EMChatMessageView::makeChatMessageViewTypeWithMessage(const EMMessagePtr &message) {
    return QX_EMChatMessageRules::viewTypeOfMessage(message);
}

// Compares the sender with the account derived from the signed-in user's id. With no session or a
// blank id the answer is false, so no message is matched against an account made from an empty id.
bool QX_EMChatMessageView::sendMesageFlageWith(const EMMessagePtr &message) const {
    const AppDelegate *session = AppDelegate::shared();
    if (!message || !session || session->idUser.trimmed().isEmpty()) {
        return false;
    }
    return message->from == QX_MessageFormat::accountForUserId(session->idUser);
}

// cellForRow() and heightForRow() both take the label from here, so the height measured for a row
// and the label drawn in it follow the same rule. A row outside the list gives an empty string.
QString QX_EMChatMessageView::timeStringForRow(int row) const {
    if (row < 0 || row >= datasource_.size()) {
        return {};
    }
    // Row 0 has no message before it to measure a gap from, so it takes its own send time; reading
    // row - 1 there would leave the list.
    if (datasource_.size() == 1 || row == 0) {
        return QX_ChatMessageHelper::getTheMessageSendTimeWithAMessage(datasource_.first());
    }
    return QX_ChatMessageHelper::compearTwoMessageWhenTimeLabeShowWithFrontMessage(datasource_.at(row - 1),
                                                                                  datasource_.at(row));
}

// The bounds check for the whole view: a section other than 0 or a row outside the list gives
// null. The menu choices rely on this, since menuMessageRow() answers {-1, -1} for a message that
// is gone.
EMMessagePtr QX_EMChatMessageView::messageAt(const IndexPath &indexPath) const {
    if (indexPath.section != 0 || indexPath.row < 0 || indexPath.row >= datasource_.size()) {
        return nullptr;
    }
    return datasource_.at(indexPath.row);
}

// Null when there is no table yet or the table gives no cell for the row, so a delegate handed
// this cell must expect null.
QX_EMChatMessageTableViewCell *QX_EMChatMessageView::visibleCellAt(const IndexPath &indexPath) const {
    return chatTableView_ ? qobject_cast<QX_EMChatMessageTableViewCell *>(chatTableView_->cellForRow(indexPath))
                          : nullptr;
}

int QX_EMChatMessageView::numberOfRows(TableView *, int) {
    return int(datasource_.size());
}

TableViewCell *QX_EMChatMessageView::cellForRow(TableView *tableView, const IndexPath &path) {
    // The cast is unchecked: it holds because chatTableView() registers this one cell class under
    // the identifier.
    auto *cell = static_cast<QX_EMChatMessageTableViewCell *>(
        tableView->dequeueReusableCell(QString::fromLatin1(QX_EMChatMessageTableViewCell::kReuseIdentifier), path));
    const EMMessagePtr message = messageAt(path);
    const quint64 viewType = makeChatMessageViewTypeWithMessage(message);
    cell->clearnAction();
    cell->setMessageServers(mesageServers_);
    cell->setEMChatMessageTableViewWithMessage(message, vcTypes(), viewType, timeStringForRow(path.row),
                                               sendMesageFlageWith(message));
    if (IndexPathButton *status = cell->statusButton()) {
        status->setIndexPath(path);
        // The button is also the sender of the signal, so the pointer captured here is valid while
        // the action runs; passing this as context ends the connection with the view.
        connect(status, &QAbstractButton::clicked, this, [this, status] { statusButtonAction(status); });
    }
    // Both kinds of rich link get no recognizer and so no menu. System notices do get one, and
    // messageCellLong() turns them away after closing an open menu.
    if (viewType != QX_EMChatMessageRules::kViewRichLink && viewType != QX_EMChatMessageRules::kViewSystemRichLink) {
        auto *press = new QX_IndexLongPressGestureRecognizer(cell);
        press->setMinimumPressDuration(kLongPressMs);
        press->setIndexPath(path);
        press->setMsgType(viewType);
        press->setAction([this](QX_KitLongPressRecognizer *recognizer) {
            messageCellLong(static_cast<QX_IndexLongPressGestureRecognizer *>(recognizer));
        });
    }
    if (QX_EMChatMessageTabCellView *bubble = cell->cellView()) {
        bubble->setIndexPath(path);
    }
    cell->setDelegate(this);
    if (QX_EMChatMessageViewDelegate *d = delegate()) {
        d->_messageCellShown(cell);
    }
    return cell;
}

int QX_EMChatMessageView::heightForRow(TableView *, const IndexPath &path) {
    // The table takes whole numbers, so a fraction is rounded up and not cut off: a measured 40.2
    // becomes 41, which still holds the content.
    return qCeil(QX_EMChatMessageHeightCell::rowHeightWithMessage(messageAt(path), timeStringForRow(path.row)));
}

double QX_EMChatMessageView::heightForHeader(TableView *, int) {
    // Next to nothing, so that the grouped style shows no visible gap above the rows; the footer
    // does the same below them.
    return 0.01;
}

double QX_EMChatMessageView::heightForFooter(TableView *, int) {
    return 0.01;
}

// ---- changes from the chat screen -------------------------------------------------------------------

void QX_EMChatMessageView::indexRows() {
    rowsOfId_.clear();
    rowsOfId_.reserve(datasource_.size());
    for (int row = 0; row < int(datasource_.size()); ++row) {
        // A null entry keeps its row number but gets no index entry, so the numbers stored still
        // match positions in datasource_.
        if (const EMMessagePtr &message = datasource_.at(row)) {
            rowsOfId_.insert(message->messageId, row);
        }
    }
    rowsOfIdValid_ = true;
}

// Several rows may share an id. QMultiHash gives its values in no useful order, so they are sorted
// ascending: removal walks them backwards and computes the following rows from their positions.
QList<int> QX_EMChatMessageView::rowsOfId(const QString &messageId) {
    if (!rowsOfIdValid_) {
        indexRows();
    }
    QList<int> rows = rowsOfId_.values(messageId);
    std::sort(rows.begin(), rows.end());
    return rows;
}

void QX_EMChatMessageView::reloadTableViewWithMessage(const EMMessagePtr &message) {
    if (!message) {
        return;
    }
    // This lookup also rebuilds a stale index, which the append below needs: it adds just its own
    // entry and leaves the rest as it stands.
    const QList<int> rows = rowsOfId(message->messageId);
    for (const int row : rows) {
        datasource_[row] = message;
    }
    if (!rows.isEmpty()) {
        // The table is not told here. The id waits in the set until updateTableView() redraws its
        // rows, and several replacements of one message before then cost one redraw.
        replacedIds_.insert(message->messageId);
        return;
    }
    // Taken before the append, the size is the row the message is about to get: with 5 messages
    // held, rows 0 to 4, the new one is row 5.
    rowsOfId_.insert(message->messageId, int(datasource_.size()));
    datasource_.append(message);
}

void QX_EMChatMessageView::reloadTableViewWithMessageArray(const QList<EMMessagePtr> &messages) {
    datasource_ = messages;
    // Made with the list (the table measures every row now anyway), not by the first message in.
    indexRows();
    // The reload below covers every row, so no earlier replacement is left to redraw.
    replacedIds_.clear();
    chatTableView()->reloadData();
}

int QX_EMChatMessageView::insertOlderMessages(const QList<EMMessagePtr> &older) {
    QList<EMMessagePtr> added;
    for (const EMMessagePtr &message : older) {
        // Null messages and ids already in the list are dropped; the others keep their order, so
        // added stays oldest first.
        if (message && rowsOfId(message->messageId).isEmpty()) {
            added.append(message);
        }
    }
    if (added.isEmpty()) {
        return 0;
    }
    // The table knows every row before rows are put in above them.
    updateTableView();
    // Has to be read before the lists are joined, since afterwards the list is never empty.
    const bool hadRows = !datasource_.isEmpty();
    datasource_ = added + datasource_;
    // Every row held before has moved down by added.size(), so all the stored row numbers are out
    // of date.
    rowsOfIdValid_ = false;
    QList<IndexPath> paths;
    paths.reserve(added.size());
    for (int row = 0; row < int(added.size()); ++row) {
        paths.append(IndexPath{0, row});
    }
    TableView *table = chatTableView();
    table->insertRows(paths);
    if (hadRows) {
        // The former first row now stands right after the new ones: with 3 messages put in, they
        // take rows 0 to 2 and row 3 is drawn again.
        table->reloadRows({IndexPath{0, int(added.size())}});
    }
    return int(added.size());
}

void QX_EMChatMessageView::updateTableView() {
    TableView *table = chatTableView();
    // The table's own count, which lags behind the list after appends; the difference between the
    // two is what has to be inserted.
    const int shown = table->numberOfRows(0);
    const int rows = int(datasource_.size());
    if (shown > rows) {
        // Rows left the list without the table hearing of it: it reads the list again.
        replacedIds_.clear();
        table->reloadData();
        return;
    }
    QList<IndexPath> redrawn;
    for (const QString &id : std::as_const(replacedIds_)) {
        for (const int row : rowsOfId(id)) {
            for (const int r : {row, row + 1}) {
                // Rows from shown onward are unknown to the table and are drawn by the insert
                // below, so they are left out here. With 5 rows shown, 7 in the list and row 4
                // replaced, row 4 is redrawn, row 5 is skipped, and rows 5 and 6 are inserted. The
                // contains() test keeps neighbouring replacements from listing a row twice.
                if (r < shown && !redrawn.contains(IndexPath{0, r})) {
                    redrawn.append(IndexPath{0, r});
                }
            }
        }
    }
    // Emptied before the table draws: drawing reaches the delegate through _messageCellShown(),
    // and an id replaced from there must wait for the next update, not be wiped by this one.
    replacedIds_.clear();
    if (!redrawn.isEmpty()) {
        table->reloadRows(redrawn);
    }
    if (rows > shown) {
        QList<IndexPath> added;
        added.reserve(rows - shown);
        for (int row = shown; row < rows; ++row) {
            added.append(IndexPath{0, row});
        }
        table->insertRows(added);
    }
}

bool QX_EMChatMessageView::removeMessagesWithId(const QString &messageId) {
    const QList<int> rows = rowsOfId(messageId);
    if (rows.isEmpty()) {
        return false;
    }
    // A menu of the message leaving has nothing left to act on.
    if (msgMenuView_ && messageId == menuMessageId_) {
        msgMenuView_->disMissMenu();
        msgMenuView_ = nullptr;
    }
    // The table knows every row before rows are taken out under it.
    updateTableView();
    QList<IndexPath> gone;
    // From the last row to the first, so that each removal leaves the positions still to be
    // removed unchanged. The paths in gone are therefore the row numbers from before any removal,
    // the ones the table still knows.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        datasource_.removeAt(*it);
        gone.append(IndexPath{0, *it});
    }
    rowsOfIdValid_ = false;
    TableView *table = chatTableView();
    table->deleteRows(gone);
    // The row that came under a removed one shows its time against its new neighbour.
    QList<IndexPath> following;
    for (int k = 0; k < int(rows.size()); ++k) {
        // Each removed row moves up by the k rows removed above it. Taking out rows 2 and 5 gives
        // 2 and 4, where the old rows 3 and 6 now stand. Adjacent rows 2 and 3 both give 2, hence
        // the contains() test, and a removed last row has nothing after it.
        const IndexPath next{0, rows.at(k) - k};
        if (next.row < datasource_.size() && !following.contains(next)) {
            following.append(next);
        }
    }
    if (!following.isEmpty()) {
        table->reloadRows(following);
    }
    return true;
}

void QX_EMChatMessageView::reloadVisibleRows() {
    // Runs first so that the visible paths read next refer to rows as the list has them now.
    updateTableView();
    TableView *table = chatTableView();
    table->reloadRows(table->indexPathsForVisibleRows());
}

void QX_EMChatMessageView::scrollToBottom() {
    if (datasource_.isEmpty()) {
        return;
    }
    // The last row of the list may still be unknown to the table, and it has to be inserted before
    // it can be scrolled to.
    updateTableView();
    chatTableView()->scrollToRow(IndexPath{0, int(datasource_.size()) - 1}, TableView::ScrollPosition::Bottom, true);
}

// ---- taps, drags and the long-press menu -----------------------------------------------------------

void QX_EMChatMessageView::tapRecognizerAction() {
    if (cancleBlock_) {
        // Runs a copy, because the block may call setCancleBlock() and so replace the stored
        // function while it is still running.
        const std::function<void()> block = cancleBlock_;
        block();
    }
}

void QX_EMChatMessageView::scrollViewWillBeginDragging(ScrollView *) {
    tapRecognizerAction();
}

void QX_EMChatMessageView::didSelectRow(TableView *tableView, const IndexPath &path) {
    tableView->deselectRow(path, false);
    if (QX_EMChatMessageViewDelegate *d = delegate()) {
        d->_tableView(tableView, path);
    }
}

void QX_EMChatMessageView::statusButtonAction(IndexPathButton *button) {
    // Only a failed message offers to be sent again; one still under way must not go twice.
    const EMMessagePtr message = button ? button->message() : nullptr;
    if (!message || message->status != EMMessageStatusFailed) {
        return;
    }
    if (QX_EMChatMessageViewDelegate *d = delegate()) {
        d->_statusButtonAction(button);
    }
}

void QX_EMChatMessageView::messageCellLong(QX_IndexLongPressGestureRecognizer *recognizer) {
    // An open menu closes on any long press, before the checks below, so pressing a system notice
    // closes it too without opening another.
    if (msgMenuView_) {
        msgMenuView_->disMissMenu();
        msgMenuView_ = nullptr;
    }
    if (!recognizer) {
        return;
    }
    const quint64 type = recognizer->msgType();
    if (type == QX_EMChatMessageRules::kViewSystemNotice || type == QX_EMChatMessageRules::kViewNone) {
        return;
    }
    Window *window = Application::shared().keyWindow();
    const QRectF screen = window ? QRectF(window->rect()) : QRectF(QPointF(0, 0), QSizeF(Screen::mainSize()));
    // The row the pressed cell shows now: rows inserted or taken out since it was filled moved it.
    const IndexPath pressed = recognizer->indexPath();
    const EMMessagePtr message = messageAt(pressed);
    if (!message) {
        return;
    }
    // The id is kept, not the row: if 3 older messages come in while the menu is open, a message
    // pressed at row 4 is found at row 7.
    menuMessageId_ = message->messageId;
    auto *menu = new QX_EMChatCellMenuView(screen, type, pressed, window);
    menu->setMenuDelegate(this);
    // Of all body types, just files and videos pass on what the file manager finds for the
    // message, with 1 for a file and 0 for a video; other menus stay as constructed.
    if (message->bodyType() == EMMessageBodyTypeFile) {
        menu->setupForwardTitleType(1, QX_EMFileManager().getNewPathIfRealExsistWithFileMessage(message));
    } else if (message->bodyType() == EMMessageBodyTypeVideo) {
        menu->setupForwardTitleType(0, QX_EMFileManager().getNewPathIfRealExsistWithVideoMessage(message));
    }
    msgMenuView_ = menu;
    menu->show();
    menu->raise();
}

void QX_EMChatMessageView::messageCellTapWithMessage(EMMessagePtr message, QX_EMChatMessageTableViewCell *cell) {
    if (QX_EMChatMessageViewDelegate *d = delegate()) {
        d->_messageCellClicked(std::move(message), cell);
    }
}

void QX_EMChatMessageView::messageTapActionWith(quint64 fileType, EMMessagePtr message,
                                                QX_EMChatMessageTableViewCell *cell) {
    // Kept even when there is no delegate; downloadFileMessage() falls back on it when the message
    // has no file body.
    fileType_ = fileType;
    if (QX_EMChatMessageViewDelegate *d = delegate()) {
        d->_messageTapActionWith(fileType, std::move(message), cell);
    }
}

void QX_EMChatMessageView::_iconTapActionWithMessageFriendId(const QString &account) {
    if (QX_EMChatMessageViewDelegate *d = delegate()) {
        d->_FriendiconTapActionWithMessageFriendId(account);
    }
}

IndexPath QX_EMChatMessageView::menuMessageRow() {
    // An empty id is not looked up. If several rows share the id, the topmost one is taken, as
    // rowsOfId() sorts them.
    const QList<int> rows = menuMessageId_.isEmpty() ? QList<int>() : rowsOfId(menuMessageId_);
    return rows.isEmpty() ? IndexPath{-1, -1} : IndexPath{0, rows.first()};
}

// Like the other menu choices, leaves the path it is given unused, since that is the row at the
// time of the press, and asks menuMessageRow() for the present one.
void QX_EMChatMessageView::copyMessage(const IndexPath &) {
    const EMMessagePtr message = messageAt(menuMessageRow());
    if (!message) {
        return;
    }
    if (QX_EMChatMessageViewDelegate *d = delegate()) {
        d->_copyTextMessageWithMsgText(QX_EMChatMessageRules::textOf(message));
    }
}

void QX_EMChatMessageView::forwardMessage(const IndexPath &) {
    const EMMessagePtr message = messageAt(menuMessageRow());
    if (!message) {
        return;
    }
    if (QX_EMChatMessageViewDelegate *d = delegate()) {
        d->_forwardMessageWithMsg(message);
    }
}

void QX_EMChatMessageView::playVideoMessage(const IndexPath &) {
    const IndexPath row = menuMessageRow();
    const EMMessagePtr message = messageAt(row);
    if (!message) {
        return;
    }
    if (QX_EMChatMessageViewDelegate *d = delegate()) {
        d->_playVideoMsg(message, visibleCellAt(row));
    }
}

void QX_EMChatMessageView::downloadFileMessage(const IndexPath &) {
    const IndexPath row = menuMessageRow();
    const EMMessagePtr message = messageAt(row);
    if (!message) {
        return;
    }
    // The kind of the pressed row's file, not of whichever file bubble was tapped last.
    const auto *file = message->bodyAs<EMFileMessageBody>();
    // Worked out from the file's display name; without a file body, the kind from the last bubble
    // tap is used.
    const quint64 kind = file ? QX_EMChatMTCCardFileTypeView::fileKindOfName(file->displayName) : fileType_;
    if (QX_EMChatMessageViewDelegate *d = delegate()) {
        d->_downloadFile(kind, message, visibleCellAt(row));
    }
}

// Only passes the request on, with the message's present row. The list and the table keep the row
// until removeMessagesWithId() is called or the list is replaced.
void QX_EMChatMessageView::deleteMessage(const IndexPath &) {
    const IndexPath row = menuMessageRow();
    const EMMessagePtr message = messageAt(row);
    if (!message) {
        return;
    }
    if (QX_EMChatMessageViewDelegate *d = delegate()) {
        d->_deleteMessageWithMsg(message, row);
    }
}

void QX_EMChatMessageView::collectMessage(const IndexPath &) {}
