/*
 * Looks up places by school name and area through the map service, lists them and hands the tapped
 * one back to the form. The controller builds the view in layoutSubviews and dataRequest fills it,
 * with found places, an empty list or a failure state that offers a retry. A tap travels from the
 * table to the view, from there to the controller, and on to the form's delegate before the screen
 * is popped. The school name has to be set before layout, because the view puts it into its label
 * only when constructed.
 */
#include "trade/release/QX_TradeSchoolAddsViewController.h"

#include "platform/map/MapWebService.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "trade/release/QX_TradeMyReleaseServer.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/UITableView_EmptyData.h"

#include <QLabel>

namespace {
const QString kSchoolAddsCellId = QStringLiteral("schoolAddsID");
constexpr int kHeaderHeight = 46;
}  // namespace

// ---- The view ---------------------------------------------------------------------------------

QX_TradeSchoolAddsView::QX_TradeSchoolAddsView(const QRect &frame, const QString &schoolName, QWidget *parent)
    : QWidget(parent) {
    setGeometry(frame);
    schoolLable_ = new QLabel(QStringLiteral("   %1").arg(schoolName), this);
    schoolLable_->setGeometry(0, 0, frame.width(), kHeaderHeight);
    schoolLable_->setFont(QX_KitScreen::systemFont(16));
    schoolLable_->setStyleSheet(
        QStringLiteral("QLabel { background: white; color: rgb(170, 170, 170); border: 1px solid rgb(191, 191, 191); }"));
    schoolAddsTab_ = new TableView(TableView::Style::Grouped, this);
    // The table takes what the header leaves: a frame 600 high gives it 554, starting at 46.
    schoolAddsTab_->setGeometry(0, kHeaderHeight, frame.width(), frame.height() - kHeaderHeight);
    schoolAddsTab_->setTableFooterView(new QWidget);
    // Registered under the same id that cellForRow dequeues with; the two must stay equal.
    schoolAddsTab_->registerCell(kSchoolAddsCellId,
                                 [] { return new TableViewCell(kSchoolAddsCellId, TableViewCell::Style::Subtitle); });
    schoolAddsTab_->setDataSource(this);
    schoolAddsTab_->setDelegate(this);
    emptyLabel_ = new QLabel(QStringLiteral("暂时没有地址"), schoolAddsTab_);
    emptyLabel_->setAlignment(Qt::AlignCenter);
    emptyLabel_->setGeometry(0, 0, frame.width(), 120);
    emptyLabel_->setStyleSheet(QStringLiteral("color: rgb(153, 153, 153);"));
}

// Replaces the whole list. The failure state is reset here too, so a retry that succeeds no longer
// shows the earlier failure.
void QX_TradeSchoolAddsView::getValueSchoolAddsWithSchollAddsArray(const QList<QX_TradeSchoolAddsEntity> &places) {
    schoolAdds_ = places;
    emptyLabel_->setVisible(places.isEmpty());
    UITableView_EmptyData::setLoadFailed(schoolAddsTab_, false);
    schoolAddsTab_->reloadData();
}

void QX_TradeSchoolAddsView::setSearchFailed(std::function<void()> retry) {
    // Cleared before the reload, so places from an earlier search do not stay listed beside the
    // failure.
    schoolAdds_.clear();
    emptyLabel_->hide();
    schoolAddsTab_->reloadData();
    UITableView_EmptyData::setLoadFailed(schoolAddsTab_, true, std::move(retry));
}

int QX_TradeSchoolAddsView::numberOfRows(TableView *tableView, int section) {
    Q_UNUSED(tableView) Q_UNUSED(section)
    return int(schoolAdds_.size());
}

TableViewCell *QX_TradeSchoolAddsView::cellForRow(TableView *tableView, const IndexPath &path) {
    TableViewCell *cell = tableView->dequeueReusableCell(kSchoolAddsCellId, path);
    // Cells are reused, so both labels are written each time; a row outside the list gets blank
    // texts instead of those of its previous use.
    const bool valid = path.row >= 0 && path.row < schoolAdds_.size();
    cell->textLabel()->setText(valid ? schoolAdds_.at(path.row).name : QString());
    cell->detailTextLabel()->setText(valid ? schoolAdds_.at(path.row).address : QString());
    return cell;
}

void QX_TradeSchoolAddsView::didSelectRow(TableView *tableView, const IndexPath &path) {
    tableView->deselectRow(path, true);
    if (path.row >= 0 && path.row < schoolAdds_.size() && delegate_) {
        // The place is passed as a reference into schoolAdds_, so a receiver must be done with it,
        // or have copied it, before the list is replaced.
        delegate_->didSelectSchoolAdds(schoolAdds_.at(path.row));
    }
}

// ---- The screen -------------------------------------------------------------------------------

QX_TradeSchoolAddsViewController::QX_TradeSchoolAddsViewController(QWidget *parent) : QX_BaseViewController(parent) {}

QX_TradeSchoolAddsViewController::~QX_TradeSchoolAddsViewController() = default;

QX_TradeMyReleaseServer &QX_TradeSchoolAddsViewController::addsServer() {
    if (!addsServer_) {
        addsServer_ = QX_TradeMyReleaseServer::defaultReleaseServer();
    }
    return *addsServer_;
}

// `delegate` is a plain pointer that cannot tell when its object dies, so `owner` has to be the
// same object, or one destroyed no later than it. Without an owner the choice is not reported.
void QX_TradeSchoolAddsViewController::setDelegate(QX_TradeSchoolAddsViewControllerDelegate *delegate,
                                                   QObject *owner) {
    delegate_ = delegate;
    delegateOwner_ = owner;
}

void QX_TradeSchoolAddsViewController::configureNavigation() { titleLab->setText(QStringLiteral("选择学校地址")); }

void QX_TradeSchoolAddsViewController::layoutSubviews() {
    // The view is a child of this screen and receives the name as it is now; a later setSchoolName
    // changes the next search but not the label.
    addsView_ = new QX_TradeSchoolAddsView(contentRect(), schoolName_, this);
    addsView_->setDelegate(this);
    addsView_->show();
}

// Also serves as the retry after a failure. Both callbacks test `self` first, since the screen may
// be gone when the answer comes, and addsView_ separately, since it is a weak pointer too.
void QX_TradeSchoolAddsViewController::dataRequest() {
    startLoading();
    QPointer<QX_TradeSchoolAddsViewController> self(this);
    addsServer().requestSchoolAddsDataWithUrl(
        MapWebService::placeSearchUrl(schoolName_, schoolAreaName_),
        [self](const QX_TradeReleaseAnswer &answer) {
            if (!self) {
                return;
            }
            self->stopLoading();
            // A missing total counts as "0". A total of "3" with no result list, or an empty one,
            // is still treated as nothing found.
            if (answer.total.value_or(QStringLiteral("0")) == QLatin1String("0") || !answer.results ||
                answer.results->isEmpty()) {
                self->notFound();
                return;
            }
            if (self->addsView_) {
                // Of 35 results the first 20 are shown; of 5, all 5.
                self->addsView_->getValueSchoolAddsWithSchollAddsArray(answer.results->mid(0, kMostPlaces));
            }
        },
        [self] {
            if (!self) {
                return;
            }
            self->stopLoading();
            // A search that did not come found nothing yet: the list says it failed, a tap asks again.
            if (self->addsView_) {
                // The view stores this closure, so it holds the screen weakly as well.
                self->addsView_->setSearchFailed([self] {
                    if (self) {
                        self->dataRequest();
                    }
                });
            }
            self->showNoticeView(QStringLiteral("数据请求失败！"));
        });
}

void QX_TradeSchoolAddsViewController::notFound() {
    showNoticeView(QStringLiteral("未找到结果！"));
    if (addsView_) {
        // The empty list brings up the "暂时没有地址" label and removes any places or failure state left
        // by an earlier search.
        addsView_->getValueSchoolAddsWithSchollAddsArray({});
    }
}

void QX_TradeSchoolAddsViewController::didSelectSchoolAdds(const QX_TradeSchoolAddsEntity &place) {
    // delegateOwner_ turns null when the form is destroyed, and delegate_ is then not called. The
    // form is told before the pop, while the view whose list holds `place` is still in use; the
    // screen is popped even if nobody was told.
    if (delegate_ && delegateOwner_) {
        delegate_->didSelectGetSchoolAdds(place);
    }
    if (NavigationController *nav = navigationController()) {
        nav->popViewController(true);
    }
}
