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
            self->dataRequestWithCurrentPage(self->paging_.askShown());
        }
    }));
    list->setLoadMoreFooter(new LoadMoreFooter([self] {
        if (!self) {
            return;
        }
        if (const QX_ListPaging::Ask ask = self->paging_.askMore()) {
            self->dataRequestWithCurrentPage(ask);
        } else if (LoadMoreFooter *footer = self->couseView_->listTableView()->loadMoreFooter()) {
            footer->endLoading();  // the list's pages are on their way
        }
    }));
}

void QX_RunningCouseDeatilController::viewWillAppear(bool animated) {
    Q_UNUSED(animated)
    // The pages shown stay counted: back from a screen that covered this one, a pull-up asks for
    // the page after them (counting from 1 again brought page 2 a second time under page 3).
    firstEnter_ = true;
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

void QX_RunningCouseDeatilController::showCourses(const QList<QX_RunningCouseEntity> &courses,
                                                  const QX_ListPaging::Ask &ask) {
    if (ask.replaces()) {
        dataSource_.clear();
        couseView_->dataSource().clear();
    }
    dataSource_.append(courses);
    couseView_->dataSource().append(courses);
    couseView_->listTableView()->reloadData();
    stopRefreshControls();
    showPaging();
    // Only a search that found nothing says so; a page past the end leaves the rows to speak.
    if (dataSource_.isEmpty() && !firstEnter_) {
        showNoticeView(kRunCouseNoneText);
    }
    firstEnter_ = false;
}

void QX_RunningCouseDeatilController::showPaging() {
    // A list without rows whose first page failed says so; a tap asks again.
    QPointer<QX_RunningCouseDeatilController> self(this);
    paging_.showOn(couseView_->listTableView(), [self] {
        if (self) {
            self->dataRequestWithCurrentPage(self->paging_.askShown());
        }
    });
}

void QX_RunningCouseDeatilController::dataRequest() { dataRequestWithCurrentPage(paging_.askFirst()); }

void QX_RunningCouseDeatilController::dataRequestWithCurrentPage(const QX_ListPaging::Ask &ask) {
    if (!ask) {
        return;
    }
    // The pages shown asked again come in one answer of as many rows; a further page alone.
    const int rowsAsked = ask.whole ? int(ask.page) * kRunCousePageSize : kRunCousePageSize;
    const QString pageNow = ask.whole ? QStringLiteral("1") : QString::number(ask.page);
    startLoading();
    QPointer<QX_RunningCouseDeatilController> self(this);
    dataServers().requestRunningCouseDataWithUrl(
        QX_RunningRootServers::couseListUrl(ipRunAddress), listParameters(pageNow, QString::number(rowsAsked)),
        [self, ask, rowsAsked](const QList<QX_RunningCouseEntity> &courses) {
            if (!self) {
                return;
            }
            self->stopLoading();
            if (!self->paging_.isCurrent(ask)) {
                return;  // a page of a list searched or refreshed since
            }
            if (courses.isEmpty() && !ask.replaces()) {
                // A page past the end: the list ends with the pages shown.
                self->paging_.pageEnded(ask, ask.page - 1);
            } else {
                // A short answer was the last page: the footer says so and asks for nothing more.
                self->paging_.pageCame(ask, courses.size() >= rowsAsked ? ask.page + 1 : ask.page);
            }
            self->showCourses(courses, ask);
        },
        [self, ask](const QString &text) {
            if (!self) {
                return;
            }
            self->stopLoading();
            if (!self->paging_.pageFailed(ask)) {
                return;  // a page of a list searched or refreshed since
            }
            // The rows stay; a further page is asked again by the next pull, the footer saying it
            // failed, and a first page that failed leaves a list without rows saying so.
            self->stopRefreshControls();
            self->showPaging();
            self->showNoticeView(text);
        });
}

void QX_RunningCouseDeatilController::searchBtnAction(QPushButton *button) {
    Q_UNUSED(button)
    dataRequestWithCurrentPage(paging_.askFirst());
}

void QX_RunningCouseDeatilController::searchBtnActionSearchBar(QLineEdit *searchBar, const QString &searchText) {
    Q_UNUSED(searchBar)
    if (!searchText.trimmed().isEmpty()) {
        return;
    }
    firstEnter_ = true;
    dataRequestWithCurrentPage(paging_.askFirst());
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
    presentViewController(alert, true);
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
