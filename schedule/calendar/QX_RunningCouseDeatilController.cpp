#include "schedule/calendar/QX_RunningCouseDeatilController.h"

#include "core/AppDelegate.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TabBarController.h"
#include "schedule/calendar/QX_RunningRootServers.h"
#include "uikit/QX_IndexPathButton.h"
#include "uikit/UITableView_EmptyData.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace {
constexpr int kRunCousePageSize = 20;
const QString kRunCouseNoneText = QStringLiteral("当前没有任何课程");
}  // namespace

QX_RunningCouseDeatilController::QX_RunningCouseDeatilController(QWidget *parent) : QX_BaseViewController(parent) {}

QX_RunningCouseDeatilController::~QX_RunningCouseDeatilController() = default;

void QX_RunningCouseDeatilController::viewDidLoad() {
    QX_BaseViewController::viewDidLoad();
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addObserver(this, QString::fromLatin1(kKeyboardWillShow),
                       [this](const Notification &notification) { keyboardWillShow(notification); });
    center.addObserver(this, QString::fromLatin1(kKeyboardWillHide),
                       [this](const Notification &) { keyboardWillHide(); });
}

void QX_RunningCouseDeatilController::configureNavigation() {
    titleLab->setText(QStringLiteral("搜索课程"));
}

void QX_RunningCouseDeatilController::layoutSubviews() {
    couseView_ = new QX_RunningCouseDeatilView(contentRect(), this);
    couseView_->setDelegate(this);
    couseView_->searchView()->setDelegate(this);
    TableView *list = couseView_->listTableView();
    listFrame_ = list->geometry();
    QPointer<QX_RunningCouseDeatilController> self(this);
    list->setRefreshHeader(new RefreshHeader([self] {
        if (self) {
            self->dataRequestWithCurrentPage(self->currentPage_, true);
        }
    }));
    list->setLoadMoreFooter(new LoadMoreFooter([self] {
        if (self) {
            self->dataRequestWithCurrentPage(self->currentPage_ + 1, false);
        }
    }));
}

void QX_RunningCouseDeatilController::viewWillAppear(bool animated) {
    Q_UNUSED(animated)
    firstEnter_ = true;
    currentPage_ = 1;
    if (TabBarController *tabs = tabBarController()) {
        tabs->setTabBarHidden(true);
    }
}

QX_RunningRootServers &QX_RunningCouseDeatilController::dataServers() {
    if (!dataServers_) {
        dataServers_ = std::make_unique<QX_RunningRootServers>();
    }
    return *dataServers_;
}

QString QX_RunningCouseDeatilController::keywords() const {
    const QString text = couseView_->searchView()->searchBar()->text();
    return text.trimmed().isEmpty() ? QString(QLatin1String("")) : text;
}

QX_NetworkHandle::Parameters QX_RunningCouseDeatilController::listParameters(const QString &pageNow,
                                                                             const QString &pageSize) const {
    const AppDelegate *session = appDelegate();
    return {{QStringLiteral("userId"), session ? session->idUser : QString()},
            {QStringLiteral("pageNow"), pageNow},
            {QStringLiteral("pageSize"), pageSize},
            {QStringLiteral("keywords"), keywords()}};
}

void QX_RunningCouseDeatilController::stopRefreshControls() {
    TableView *list = couseView_->listTableView();
    if (RefreshHeader *header = list->refreshHeader()) {
        header->endRefreshing();
    }
    if (LoadMoreFooter *footer = list->loadMoreFooter()) {
        footer->endLoading();
    }
}

void QX_RunningCouseDeatilController::showCourses(const QList<QX_RunningCouseEntity> &courses, bool replace,
                                                  int rowsAsked) {
    if (replace) {
        dataSource_.clear();
        couseView_->dataSource().clear();
    }
    dataSource_.append(courses);
    couseView_->dataSource().append(courses);
    couseView_->listTableView()->reloadData();
    stopRefreshControls();
    if (replace) {
        UITableView_EmptyData::setLoadFailed(couseView_->listTableView(), false);
    }
    // A short answer was the last page: the footer says so and asks for nothing more.
    if (LoadMoreFooter *footer = couseView_->listTableView()->loadMoreFooter()) {
        footer->setHasMoreData(courses.size() >= rowsAsked);
    }
    // Only a search that found nothing says so; a page past the end leaves the rows to speak.
    if (dataSource_.isEmpty() && !firstEnter_) {
        showNoticeView(kRunCouseNoneText);
    }
    firstEnter_ = false;
}

void QX_RunningCouseDeatilController::dataRequest() {
    currentPage_ = 1;
    const quint64 generation = ++generation_;
    startLoading();
    QPointer<QX_RunningCouseDeatilController> self(this);
    dataServers().requestRunningCouseDataWithUrl(
        QX_RunningRootServers::couseListUrl(ipRunAddress),
        listParameters(QStringLiteral("1"), QString::number(kRunCousePageSize)),
        [self, generation](const QList<QX_RunningCouseEntity> &courses) {
            if (!self) {
                return;
            }
            self->stopLoading();
            if (generation != self->generation_) {
                return;
            }
            self->showCourses(courses, true, kRunCousePageSize);
        },
        [self, generation](const QString &text) {
            if (!self) {
                return;
            }
            self->stopLoading();
            if (generation == self->generation_) {
                self->listFailed(true, text);
            }
        });
}

void QX_RunningCouseDeatilController::listFailed(bool firstPage, const QString &text) {
    stopRefreshControls();
    TableView *list = couseView_->listTableView();
    if (firstPage) {
        // A list without rows says it failed, never that there are no courses; a tap asks again.
        QPointer<QX_RunningCouseDeatilController> self(this);
        UITableView_EmptyData::setLoadFailed(list, true, [self] {
            if (self) {
                self->dataRequestWithCurrentPage(self->currentPage_, true);
            }
        });
    } else if (LoadMoreFooter *footer = list->loadMoreFooter()) {
        // The page did not come: the footer says so, and the next pull asks for it again.
        footer->endLoadingWithFailure();
    }
    showNoticeView(text);
}

void QX_RunningCouseDeatilController::dataRequestWithCurrentPage(int page, bool refresh) {
    // A refresh asks again for every page the list holds, in one answer; a pull-up for the page
    // after them, which counts once it has brought rows.
    const int rowsAsked = refresh ? currentPage_ * kRunCousePageSize : kRunCousePageSize;
    const QString pageNow = refresh ? QStringLiteral("1") : QString::number(page);
    const quint64 generation = refresh ? ++generation_ : generation_;
    startLoading();
    QPointer<QX_RunningCouseDeatilController> self(this);
    dataServers().requestRunningCouseDataWithUrl(
        QX_RunningRootServers::couseListUrl(ipRunAddress), listParameters(pageNow, QString::number(rowsAsked)),
        [self, refresh, page, rowsAsked, generation](const QList<QX_RunningCouseEntity> &courses) {
            if (!self) {
                return;
            }
            self->stopLoading();
            if (generation != self->generation_) {
                return;  // a page of a list searched or refreshed since
            }
            if (!refresh && !courses.isEmpty()) {
                self->currentPage_ = page;
            }
            self->showCourses(courses, refresh, rowsAsked);
        },
        [self, refresh, generation](const QString &text) {
            if (!self) {
                return;
            }
            self->stopLoading();
            if (generation != self->generation_) {
                return;  // a page of a list searched or refreshed since
            }
            // A page that did not arrive is asked for again by the next pull-up.
            self->listFailed(refresh, text);
        });
}

void QX_RunningCouseDeatilController::searchBtnAction(QPushButton *button) {
    Q_UNUSED(button)
    currentPage_ = 1;
    dataRequestWithCurrentPage(1, true);
}

void QX_RunningCouseDeatilController::searchBtnActionSearchBar(QLineEdit *searchBar, const QString &searchText) {
    Q_UNUSED(searchBar)
    if (!searchText.trimmed().isEmpty()) {
        return;
    }
    firstEnter_ = true;
    currentPage_ = 1;
    dataRequestWithCurrentPage(1, true);
}

void QX_RunningCouseDeatilController::_applyButtonAction(QX_IndexPathButton *button) {
    const int row = button->indexPath().row;
    if (row < 0 || row >= dataSource_.size()) {
        return;
    }
    const QX_RunningCouseEntity &course = dataSource_[row];
    if (course.isApply == QLatin1String("1")) {
        showNoticeView(QStringLiteral("该课程已申请"));
        return;
    }
    auto *alert = new AlertController(QString(), QStringLiteral("您确定申请加入《%1》课程吗？").arg(course.eventName));
    QPointer<QX_RunningCouseDeatilController> self(this);
    QPointer<QX_IndexPathButton> target(button);
    alert->addAction(QStringLiteral("确定"), AlertController::ActionStyle::Default, [self, target] {
        if (self && target) {
            self->applyButtonAction(target);
        }
    });
    alert->addAction(QStringLiteral("取消"), AlertController::ActionStyle::Cancel);
    if (NavigationController *nav = navigationController()) {
        nav->presentViewController(alert, true);
    } else {
        alert->presentOnKeyWindow();
    }
}

void QX_RunningCouseDeatilController::applyButtonAction(QX_IndexPathButton *button) {
    const IndexPath path = button->indexPath();
    if (path.row < 0 || path.row >= dataSource_.size()) {
        return;
    }
    const QString eventId = dataSource_[path.row].eventId;
    startLoading();
    const AppDelegate *session = appDelegate();
    QPointer<QX_RunningCouseDeatilController> self(this);
    dataServers().applayRunningCouseDataWithUrl(
        QX_RunningRootServers::couseApplyUrl(ipRunAddress),
        {{QStringLiteral("userId"), session ? session->idUser : QString()}, {QStringLiteral("eventId"), eventId}},
        [self, path, eventId] {
            if (!self) {
                return;
            }
            self->stopLoading();
            // The row may have moved if the list was reloaded meanwhile: mark the course itself.
            for (QList<QX_RunningCouseEntity> *list : {&self->dataSource_, &self->couseView_->dataSource()}) {
                if (path.row < list->size() && (*list)[path.row].eventId == eventId) {
                    (*list)[path.row].isApply = QStringLiteral("1");
                }
            }
            self->couseView_->listTableView()->reloadData();
        },
        [self](const QString &text) {
            if (!self) {
                return;
            }
            self->stopLoading();
            self->showNoticeView(text);
        });
}

void QX_RunningCouseDeatilController::keyboardWillShow(const Notification &notification) {
    const QRect keyboard = notification.userInfo.value(QString::fromLatin1(kKeyboardFrameEndKey)).toRect();
    QRect frame = listFrame_;
    frame.setHeight(qMax(0, listFrame_.height() - keyboard.height()));
    couseView_->listTableView()->setGeometry(frame);
}

void QX_RunningCouseDeatilController::keyboardWillHide() {
    couseView_->listTableView()->setGeometry(listFrame_);
}
