/*
 * Loads the user's black list and shows it as a table. dataRequest asks the server through a
 * QX_ChatMenuServers object, and its success callback hands the people to QX_BlackListView, whose
 * table then pulls them back row by row through numberOfRows and cellForRow. A tap runs the other
 * way: didSelectRow turns the row into a user id, and the controller, as the view's delegate,
 * pushes the person screen. The people are held in the view's dataArray_, so a failed load leaves
 * the rows as they were.
 */
#include "messages/QX_BlackListController.h"

#include "core/AppDelegate.h"
#include "core/net/QX_UrlQuery.h"
#include "im/QX_MessageFormat.h"
#include "messages/QX_ChatMenuServers.h"
#include "messages/QX_EMFriendController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ImageView.h"
#include "uikit/QX_KitScreen.h"

#include <QLabel>
#include <memory>

// The row's constructor registers this key and cellForRow asks for the same one; if the two
// differed, no row would be found for reuse.
const QString QX_BlackListTableViewCell::kReuseIdentifier = QStringLiteral("cell");
const QString QX_BlackListController::kLoadFailed = QStringLiteral("数据请求失败！");

// ---- row ------------------------------------------------------------------------------------------

QX_BlackListTableViewCell::QX_BlackListTableViewCell(QWidget *parent)
    : TableViewCell(kReuseIdentifier, Style::Default, parent) {
    picture_ = new ImageView(contentView());
    picture_->setObjectName(QStringLiteral("blackPicture"));
    picture_->setGeometry(10, 8, 44, 44);
    picture_->setCornerRadius(5);
    picture_->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    title_ = new QLabel(contentView());
    title_->setObjectName(QStringLiteral("blackTitle"));
    title_->setFont(QX_KitScreen::systemFont(16));
    QPalette palette = title_->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    title_->setPalette(palette);
}

// Falls through to the next name only when the one before is empty, so a remark hides the real
// name. With neither, user id 25 shows as 100025.
QString QX_BlackListTableViewCell::titleOf(const QX_UserBookEntity &person) {
    if (!person.remarkName.isEmpty()) {
        return person.remarkName;
    }
    if (!person.realName.isEmpty()) {
        return person.realName;
    }
    return QX_MessageFormat::accountForUserId(person.userId);
}

// Sets both picture and title every time, because a reused row still carries those of its former
// person.
void QX_BlackListTableViewCell::setPerson(const QX_UserBookEntity &person) {
    picture_->setImageWithURL(person.image, QX_KitScreen::imageNamed(QStringLiteral("personIcon")));
    title_->setText(titleOf(person));
}

void QX_BlackListTableViewCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    // Set at each layout because the width depends on the content view. The title starts at 64,
    // which is 10 + 44 for the picture plus a gap of 10, and ends 6 before the right edge: a width
    // of 320 gives 250, from 64 to 314.
    title_->setGeometry(64, 20, contentView()->width() - 70, 20);
}

// ---- view -----------------------------------------------------------------------------------------

QX_BlackListView::QX_BlackListView(const QRect &frame, QWidget *parent) : QWidget(parent) {
    setGeometry(frame);
    blackListTableView_ = new TableView(TableView::Style::Grouped, this);
    blackListTableView_->setObjectName(QStringLiteral("blackListTableView"));
    blackListTableView_->setGeometry(0, 0, frame.width(), frame.height());
    // Matches the row's fixed offsets: 8 + 44 + 8 for the picture and 20 + 20 + 20 for the title
    // both make 60. Change them together.
    blackListTableView_->setRowHeight(60);
    blackListTableView_->setDataSource(this);
    blackListTableView_->setDelegate(this);
    blackListTableView_->show();
}

void QX_BlackListView::reloadTableView(const QList<QX_UserBookEntity> &people) {
    // The new list must be in place before reloadData, since the table's questions are answered
    // from dataArray_.
    dataArray_ = people;
    blackListTableView_->reloadData();
}

int QX_BlackListView::numberOfRows(TableView *tableView, int section) {
    Q_UNUSED(tableView) Q_UNUSED(section)
    return int(dataArray_.size());
}

TableViewCell *QX_BlackListView::cellForRow(TableView *tableView, const IndexPath &path) {
    auto *cell = qobject_cast<QX_BlackListTableViewCell *>(
        tableView->dequeueReusableCell(QX_BlackListTableViewCell::kReuseIdentifier));
    if (!cell) {
        cell = new QX_BlackListTableViewCell;
    }
    // value() gives a default person for a row outside the list, where at() would not tolerate the
    // index.
    cell->setPerson(dataArray_.value(path.row));
    return cell;
}

double QX_BlackListView::heightForHeader(TableView *tableView, int section) {
    Q_UNUSED(tableView) Q_UNUSED(section)
    return 0.01;
}

void QX_BlackListView::didSelectRow(TableView *tableView, const IndexPath &path) {
    // The highlight is cleared first, so it goes even when the row is out of range or no delegate
    // is set.
    tableView->deselectRow(path, true);
    // Needed before at() below, which requires a valid index.
    if (path.row < 0 || path.row >= dataArray_.size()) {
        return;
    }
    if (QX_BlackListViewDelegate *d = delegate_.get()) {
        d->_didSelectRowAtIndexPath(dataArray_.at(path.row).userId);
    }
}

// ---- screen ---------------------------------------------------------------------------------------

QX_BlackListController::QX_BlackListController(QWidget *parent) : QX_BaseViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

QX_BlackListController::~QX_BlackListController() {
    // Dropping the service first ends a load still running before the rest of the screen is torn
    // down.
    menuServers_.reset();
    // The observer's lambda holds a plain this, so it must not outlive the screen.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void QX_BlackListController::viewDidLoad() {
    QX_BaseViewController::viewDidLoad();
    // QX_ChangeInfoController posts this after saving a remark with ifBlackPost set, so a changed
    // name shows up here through a full reload.
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("refreshBlackListVC"),
                                                    [this](const Notification &) { refreshBlackListVCActon(); });
}

void QX_BlackListController::configureNavigation() {
    titleLab->setText(QStringLiteral("黑名单"));
}

void QX_BlackListController::layoutSubviews() {
    auto *view = new QX_BlackListView(contentRect(), this);
    view->setDelegate(this);
    view->show();
    // blackView_ is a QPointer: it turns null when the view is destroyed, which the load callbacks
    // check before touching the table.
    blackView_ = view;
}

void QX_BlackListController::dataRequest() {
    startLoading();
    AppDelegate *session = appDelegate();
    // A new service per load; a load still running is dropped with its service.
    menuServers_ = std::make_unique<QX_ChatMenuServers>();
    // The callbacks can run after the screen is gone; each one tests this guarded pointer before
    // using any member.
    QPointer<QX_BlackListController> self(this);
    menuServers_->requestBlackDataWithUrl(
        QX_UrlQuery::urlWithEndpoint(ipChatAddress, QStringLiteral("userbookinfo.json")),
        QX_ChatMenuServers::blackListForm(session ? session->idUser : QString()),
        [self](const QList<QX_UserBookEntity> &people) {
            if (!self) {
                return;
            }
            // Without a view there is nothing to fill, but the loading state below must still end.
            if (self->blackView_) {
                self->listLoadEnded(self->blackView_->blackListTableView(), false);
                self->blackView_->reloadTableView(people);
            }
            self->stopLoading();
        },
        [self](const QString &) {
            if (!self) {
                return;
            }
            // A refusal is not an empty list: the rows stay, and a list without any says it
            // failed, a tap asking again.
            self->stopLoading();
            if (self->blackView_) {
                self->listLoadEnded(self->blackView_->blackListTableView(), true);
            }
            self->showNoticeView(kLoadFailed);
        });
}

void QX_BlackListController::refreshBlackListVCActon() {
    dataRequest();
}

void QX_BlackListController::_didSelectRowAtIndexPath(const QString &userId) {
    auto *person = new QX_EMFriendController(4);
    person->setFriendId(userId);
    pushController(person);
}
