#include "schedule/detail/QX_RunActivityDetailView.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "schedule/resources/QX_RunHomeworkCell.h"
#include "uikit/QX_ImageButton.h"
#include "uikit/QX_ImgWordView.h"
#include "uikit/QX_IndexLongPressGestureRecognizer.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_ObjectJudge.h"

#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QResizeEvent>
#include <memory>
#include <optional>

namespace {

const QString kDetailViewCoursewareCell = QStringLiteral("QX_RunResourcesCell");
const QString kDetailViewHomeworkCell = QStringLiteral("QX_RunHomeworkCell");
const QString kDetailViewBrand = QStringLiteral("Brevanto");
constexpr int kDetailViewRowHeight = 40;
constexpr int kDetailViewStripHeight = 80;
constexpr int kDetailViewCaptionX = 45;

QColor detailViewGrey() {
    return QX_KitScreen::rgb(237, 236, 243);
}

bool detailViewPresent(const QString &text) {
    return QX_ObjectJudge::isExistWithString(QVariant(text));
}

bool detailViewIsOwner(int role) {
    return role == 0 || role == 2 || role == 5;
}

// A white panel with a 1-point border in the header grey, as the section header is drawn.
class DetailViewSectionPanel final : public QWidget {
public:
    explicit DetailViewSectionPanel(QWidget *parent = nullptr) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setPen(detailViewGrey());
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        painter.fillRect(QRect(0, kDetailViewRowHeight - 1, width(), 1), detailViewGrey());
    }
};

}  // namespace

QX_RunActivityDetailView::QX_RunActivityDetailView(const QRect &frame, const QString &typeString,
                                                   const QString &userId, QWidget *parent)
    : QWidget(parent), typeString_(typeString), userId_(userId) {
    setObjectName(QStringLiteral("QX_RunActivityDetailView"));
    setGeometry(frame);
    detailTab_ = new TableView(TableView::Style::Plain, this);
    detailTab_->setObjectName(QStringLiteral("detailTab"));
    detailTab_->setGeometry(rect());
    detailTab_->setShowsVerticalScrollIndicator(false);
    detailTab_->setSeparatorStyle(TableView::SeparatorStyle::SingleLine);
    detailTab_->setBackgroundColor(detailViewGrey());
    detailTab_->setDataSource(this);
    detailTab_->setDelegate(this);
    buildHeader();
    detailTab_->setTableHeaderView(headerView_);
    QPointer<QX_RunActivityDetailView> self(this);
    detailTab_->setRefreshHeader(new RefreshHeader([self] {
        if (self) {
            self->pullDown();
        }
    }));
    detailTab_->setLoadMoreFooter(new LoadMoreFooter([self] {
        if (self) {
            self->pullUp();
        }
    }));
}

QX_RunActivityDetailView::~QX_RunActivityDetailView() = default;

void QX_RunActivityDetailView::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    detailTab_->setGeometry(rect());
}

bool QX_RunActivityDetailView::isTeaching() const {
    return typeString_ == QLatin1String("2");
}

bool QX_RunActivityDetailView::showsHomework() const {
    return isTeaching() && segmentIndex_ == 1;
}

// ---- Header block ------------------------------------------------------------------------------

void QX_RunActivityDetailView::buildHeader() {
    const int w = width();
    headerView_ = new QWidget;
    headerView_->setObjectName(QStringLiteral("headerView"));
    headerView_->setAutoFillBackground(true);
    QPalette grey = headerView_->palette();
    grey.setColor(QPalette::Window, detailViewGrey());
    headerView_->setPalette(grey);

    detailView_ = new QWidget(headerView_);
    detailView_->setObjectName(QStringLiteral("detailView"));
    detailView_->setAutoFillBackground(true);
    QPalette white = detailView_->palette();
    white.setColor(QPalette::Window, Qt::white);
    detailView_->setPalette(white);
    const struct {
        QX_ImgWordView **row;
        const char *icon;
        const char *name;
    } rows[] = {{&titleView_, "titleIcon", "titleView"},
                {&timeView_, "timeIcon", "timeView"},
                {&addsView_, "addsIcon", "addsView"},
                {&organizerView_, "accountIcon", "organizerView"}};
    int y = 0;
    for (const auto &row : rows) {
        auto *view = new QX_ImgWordView(QRect(0, y, w, kDetailViewRowHeight),
                                        QRectF(kDetailViewCaptionX, 5, w - kDetailViewCaptionX, 30), QString(),
                                        QRectF(10, 10, 20, 20), QString::fromLatin1(row.icon), detailView_);
        view->setObjectName(QString::fromLatin1(row.name));
        view->setTitleSize(14);
        *row.row = view;
        y += kDetailViewRowHeight;
    }
    detailView_->setGeometry(0, 10, w, y + 5);

    functionView_ = new QWidget(headerView_);
    functionView_->setObjectName(QStringLiteral("functionView"));
    const struct {
        QX_ImageButton **button;
        int tag;
        const char *image;
        const char *title;
    } buttons[] = {{&memberBtn_, kMemberTag, "member", "成员"},
                   {&takeCallBtn_, kTakeCallTag, "signIn", "查签到"},
                   {&groupsBtn_, kGroupsTag, "achievement", "成绩"},
                   {&pubNotBtn_, kNoticeTag, "publicNotice", "公告"}};
    for (const auto &entry : buttons) {
        auto *button = new QX_ImageButton(functionView_);
        button->setObjectName(QStringLiteral("functionButton%1").arg(entry.tag));
        button->setProperty("tag", entry.tag);
        button->setBackgroundColor(Qt::white);
        button->setBorder(1, detailViewGrey());
        button->setImageNamed(QString::fromLatin1(entry.image));
        button->setTitle(QString::fromUtf8(entry.title));
        button->setTitleColor(Qt::black);
        button->setTitleAlignment(Qt::AlignCenter);
        button->setFont(QX_KitScreen::systemFont(12));
        const int tag = entry.tag;
        connect(button, &QPushButton::clicked, this, [this, tag] { functionButtonTapped(tag); });
        *entry.button = button;
        imageButtons_.append(button);
    }
    layoutFunctionButtons(imageButtons_, w / 4.0, kDetailViewStripHeight);
    functionView_->setGeometry(0, detailView_->geometry().bottom() + 1 + 10, w, kDetailViewStripHeight);
    headerView_->setGeometry(0, 0, w, functionView_->geometry().bottom() + 1 + 10);
}

void QX_RunActivityDetailView::layoutFunctionButtons(const QList<QX_ImageButton *> &buttons, double width,
                                                     double height) {
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        QX_ImageButton *button = buttons.at(i);
        button->setGeometry(QX_KitScreen::pixelFrame(QRectF(i * width, 0, width, height)));
        button->setImageRect(QRectF((width - 30) / 2, 15, 30, 30));
        button->setTitleRect(QRectF(0, 55, width, 15));
    }
}

// "yyyy-MM-dd": year, month without a leading zero up to 9, day without one below 10.
QString QX_RunActivityDetailView::chineseDate(const QString &date) {
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})"));
    const QRegularExpressionMatch match = pattern.match(date.trimmed());
    if (!match.hasMatch()) {
        return date;
    }
    const QString month = match.captured(2);
    const QString day = match.captured(3);
    const int monthNumber = month.toInt();
    const int dayNumber = day.toInt();
    return QStringLiteral("%1年%2月%3日")
        .arg(match.captured(1), monthNumber <= 9 ? QString::number(monthNumber) : month,
             dayNumber < 10 ? QString::number(dayNumber) : day);
}

void QX_RunActivityDetailView::setDetailViewType(int viewType, const QX_RunEventTimeEntity &detailData,
                                                 bool isManger) {
    canEditing_ = isManger;
    viewType_ = viewType;

    QString title = detailViewPresent(detailData.eventName) ? detailData.eventName : QString();
    if (viewType == 2 || viewType == 3) {
        title = QStringLiteral("%1(编号:%2)").arg(title, detailData.eventId);
    }
    titleView_->setTitle(title);

    const QString dates = QStringLiteral("%1 ～ %2").arg(chineseDate(detailData.beginDate), chineseDate(detailData.endDate));
    const QString times = detailData.isAllDay == QLatin1String("0")
                              ? QStringLiteral("%1 ～ %2").arg(detailData.beginTime, detailData.endTime)
                              : QStringLiteral("全天");
    timeView_->setTitle(QStringLiteral(" %1\n %2").arg(dates, times));

    addsView_->setTitle(detailViewPresent(detailData.eventPlace) ? detailData.eventPlace : QString());

    QString organiser = detailViewPresent(detailData.realName) ? detailData.realName : kDetailViewBrand;
    if (detailViewPresent(detailData.eventUnit)) {
        organiser = QStringLiteral("%1(%2)").arg(organiser, detailData.eventUnit);
    }
    organizerView_->setTitle(organiser);

    restackHeader(viewType == 4 ? 10 : 5);
    applyRoleRules();
}

void QX_RunActivityDetailView::restackHeader(double blockBottomMargin) {
    const int w = width();
    int y = 0;
    for (QX_ImgWordView *row : {titleView_, timeView_, addsView_, organizerView_}) {
        row->setGeometry(0, y, w, row->height());
        y += row->height();
    }
    detailView_->setGeometry(0, 10, w, qRound(y + blockBottomMargin));
    functionView_->setGeometry(0, detailView_->y() + detailView_->height() + 10, w, kDetailViewStripHeight);
}

void QX_RunActivityDetailView::applyRoleRules() {
    const int w = width();
    const int role = viewType_;
    addShown_ = role == 5 || role == 6 || (canEditing_ && (role == 0 || role == 2 || role == 4));
    takeCallBtn_->setTitle(detailViewIsOwner(role) ? QStringLiteral("查签到") : QStringLiteral("签到"));

    if (role == 4) {
        stripRemoved_ = true;
    }
    if ((role == 0 || role == 1 || role == 5 || role == 6) && imageButtons_.contains(groupsBtn_)) {
        // The notices button takes the scores button's place.
        imageButtons_.removeAll(groupsBtn_);
        groupsBtn_->hide();
    }
    if (imageButtons_.size() == 3) {
        const double bw = w / 3.0;
        layoutFunctionButtons(imageButtons_, bw, 0.8 * bw);
        functionView_->setGeometry(0, functionView_->y(), w, qRound(0.8 * bw));
    } else {
        layoutFunctionButtons(imageButtons_, w / 4.0, kDetailViewStripHeight);
    }
    functionView_->setVisible(!stripRemoved_);

    const int stripBottom = functionView_->y() + functionView_->height();
    const int blockBottom = detailView_->y() + detailView_->height();
    const int height = typeString_ == QLatin1String("3") ? blockBottom + 10 : stripBottom + 10;
    headerView_->setGeometry(0, 0, w, height);
    detailTab_->reloadData();
}

QString QX_RunActivityDetailView::sectionTitle() const {
    return typeString_ == QLatin1String("4") ? QStringLiteral("活动时刻") : QStringLiteral("相关资源");
}

// ---- Lists -------------------------------------------------------------------------------------

void QX_RunActivityDetailView::setResourcesDataWithResArr(const QList<QX_RunResourcesEntity> &resArr, int pageCount,
                                                          bool isAddMore, int pageIndex) {
    if (pageIndex == 0) {
        const QX_ListPaging::Ask ask = isAddMore ? coursewarePaging_.askMore() : coursewarePaging_.askFirst();
        coursewarePaging_.pageCame(ask, pageCount);
        storeCourseware(resArr, isAddMore);
    }
    refreshRows();
}

void QX_RunActivityDetailView::setResourcesDataWithResArr(const QList<QX_RunResHomeworkEntity> &resArr,
                                                          int pageCount, bool isAddMore, int pageIndex) {
    if (pageIndex == 1) {
        const QX_ListPaging::Ask ask = isAddMore ? homeworkPaging_.askMore() : homeworkPaging_.askFirst();
        homeworkPaging_.pageCame(ask, pageCount);
        storeHomework(resArr, isAddMore);
    }
    refreshRows();
}

bool QX_RunActivityDetailView::pageCame(const QX_ListPaging::Ask &ask, const QList<QX_RunResourcesEntity> &resArr,
                                        int pageCount) {
    if (!coursewarePaging_.pageCame(ask, pageCount)) {
        return false;
    }
    storeCourseware(resArr, !ask.isFirst());
    refreshRows();
    return true;
}

bool QX_RunActivityDetailView::pageCame(const QX_ListPaging::Ask &ask, const QList<QX_RunResHomeworkEntity> &resArr,
                                        int pageCount) {
    if (!homeworkPaging_.pageCame(ask, pageCount)) {
        return false;
    }
    storeHomework(resArr, !ask.isFirst());
    refreshRows();
    return true;
}

bool QX_RunActivityDetailView::pageFailed(const QX_ListPaging::Ask &ask, int pageIndex) {
    if (!paging(pageIndex).pageFailed(ask)) {
        return false;
    }
    showPaging();
    return true;
}

void QX_RunActivityDetailView::storeCourseware(const QList<QX_RunResourcesEntity> &resArr, bool isAddMore) {
    if (isAddMore) {
        coursewareArr_.append(resArr);
    } else {
        coursewareArr_ = resArr;
    }
}

void QX_RunActivityDetailView::storeHomework(const QList<QX_RunResHomeworkEntity> &resArr, bool isAddMore) {
    if (isAddMore) {
        homeWorkArr_.append(resArr);
    } else {
        homeWorkArr_ = resArr;
    }
}

void QX_RunActivityDetailView::refreshRows() {
    if (!isTeaching()) {
        resourcesArr_ = coursewareArr_;
    }
    detailTab_->reloadData();
    showPaging();
}

void QX_RunActivityDetailView::showPaging() {
    // The one footer speaks for the list shown: after its last page there is no more to pull,
    // and a page that did not come is asked again by the next pull or tap.
    pagingOf(segmentIndex_).showOn(detailTab_, [this] { pullDown(); });
}

namespace {

// Where the record stands in the list now: at `row` when it is still there (of two equal records,
// the one swiped), else wherever it moved; -1 when it is gone.
template <typename Record>
int detailViewRowOf(const QList<Record> &list, const Record &record, int row) {
    if (row >= 0 && row < list.size() && list.at(row) == record) {
        return row;
    }
    return int(list.indexOf(record));
}

}  // namespace

void QX_RunActivityDetailView::removeCoursewareRow(const QX_RunResourcesEntity &record, int row) {
    QList<QX_RunResourcesEntity> &shown = isTeaching() ? coursewareArr_ : resourcesArr_;
    const int at = detailViewRowOf(shown, record, row);
    if (at < 0) {
        return;
    }
    shown.removeAt(at);
    if (!isTeaching()) {
        coursewareArr_.removeOne(record);
    }
    if (!showsHomework()) {
        detailTab_->deleteRows({IndexPath{0, at}});
    }
}

void QX_RunActivityDetailView::removeHomeworkRow(const QX_RunResHomeworkEntity &record, int row) {
    const int at = detailViewRowOf(homeWorkArr_, record, row);
    if (at < 0) {
        return;
    }
    homeWorkArr_.removeAt(at);
    if (showsHomework()) {
        detailTab_->deleteRows({IndexPath{0, at}});
    }
}

int QX_RunActivityDetailView::resourcesCount() const {
    if (isTeaching()) {
        return int(segmentIndex_ == 1 ? homeWorkArr_.size() : coursewareArr_.size());
    }
    return int(resourcesArr_.size());
}

void QX_RunActivityDetailView::selectTab(int index) {
    if (!isTeaching() || (index != 0 && index != 1)) {
        return;
    }
    segmentIndex_ = index;
    detailTab_->reloadData();
    showPaging();
}

QPoint QX_RunActivityDetailView::contentOffset() const {
    return detailTab_->contentOffset();
}

void QX_RunActivityDetailView::setContentOffset(const QPoint &offset) {
    const QPoint max = detailTab_->maximumContentOffset();
    const QPoint min = detailTab_->minimumContentOffset();
    detailTab_->setContentOffset(QPoint(qBound(min.x(), offset.x(), qMax(min.x(), max.x())),
                                        qBound(min.y(), offset.y(), qMax(min.y(), max.y()))));
}

void QX_RunActivityDetailView::pullDown() {
    if (LoadMoreFooter *footer = detailTab_->loadMoreFooter()) {
        footer->endLoading();
    }
    if (QX_RunActivityDetailViewDataSource *source = dataResourcesDelegate_.get()) {
        source->refreshResourcesDataWithPageIndex(segmentIndex_);
    }
    if (RefreshHeader *header = detailTab_->refreshHeader()) {
        header->endRefreshing();
    }
}

void QX_RunActivityDetailView::pullUp() {
    if (RefreshHeader *header = detailTab_->refreshHeader()) {
        header->endRefreshing();
    }
    // The server counts its pages; none beyond the last, and a count of 0 means one page at most.
    // The page counts once its rows came: until then the footer keeps loading.
    QX_RunActivityDetailViewDataSource *source = dataResourcesDelegate_.get();
    const QX_ListPaging::Ask ask = source ? paging(segmentIndex_).askMore() : QX_ListPaging::Ask{};
    if (ask) {
        source->refreshResourcesMoreDataWithPageNow(ask, segmentIndex_);
    }
    showPaging();
}

// ---- Table -------------------------------------------------------------------------------------

int QX_RunActivityDetailView::numberOfRows(TableView *tableView, int section) {
    Q_UNUSED(tableView)
    Q_UNUSED(section)
    return resourcesCount();
}

int QX_RunActivityDetailView::heightForRow(TableView *tableView, const IndexPath &path) {
    Q_UNUSED(tableView)
    Q_UNUSED(path)
    return showsHomework() ? kHomeworkRowHeight : kCoursewareRowHeight;
}

double QX_RunActivityDetailView::heightForHeader(TableView *tableView, int section) {
    Q_UNUSED(tableView)
    Q_UNUSED(section)
    return isTeaching() ? kTeachingSectionHeaderHeight : kSectionHeaderHeight;
}

QWidget *QX_RunActivityDetailView::viewForHeader(TableView *tableView, int section) {
    Q_UNUSED(tableView)
    Q_UNUSED(section)
    const int w = width();
    auto *showView = new DetailViewSectionPanel;
    showView->setObjectName(QStringLiteral("showView"));
    showView->resize(w, isTeaching() ? kTeachingSectionHeaderHeight : kSectionHeaderHeight);

    auto *resourcesLabel = new QLabel(sectionTitle(), showView);
    resourcesLabel->setObjectName(QStringLiteral("resourcesLabel"));
    resourcesLabel->setGeometry(10, 0, 100, kDetailViewRowHeight);
    resourcesLabel->setFont(QX_KitScreen::systemFont(16));
    resourcesLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto *addMoreBtn = new QX_ImageButton(QRect(w - 40, 0, 40, 40), showView);
    addMoreBtn->setObjectName(QStringLiteral("addMoreBtn"));
    addMoreBtn->setImageNamed(QStringLiteral("addMoreTimes"));
    addMoreBtn->setImageRect(QRectF(10, 10, 20, 20));
    addMoreBtn->setVisible(addShown_);
    connect(addMoreBtn, &QPushButton::clicked, this, [this] { addMoreTapped(); });

    if (isTeaching()) {
        const double tabWidth = (w - 1) / 2.0;
        const char *titles[] = {"课件", "作业"};
        for (int i = 0; i < 2; ++i) {
            auto *tab = new QX_KitButton(QX_KitScreen::pixelFrame(QRectF(i * (tabWidth + 1), 41, tabWidth, 28)), showView);
            tab->setObjectName(QStringLiteral("tabButton%1").arg(30 + i));
            tab->setProperty("tag", 30 + i);
            tab->setBackgroundColor(Qt::white);
            tab->setTitle(QString::fromUtf8(titles[i]));
            tab->setTitleColor(Qt::black);
            tab->setFont(QX_KitScreen::systemFont(14));
            connect(tab, &QPushButton::clicked, this, [this, i] { selectTab(i); });
        }
        auto *lineView = new QWidget(showView);
        lineView->setObjectName(QStringLiteral("lineView"));
        lineView->setAutoFillBackground(true);
        QPalette blue = lineView->palette();
        blue.setColor(QPalette::Window, QX_KitScreen::accentBlue());
        lineView->setPalette(blue);
        lineView->setGeometry(QX_KitScreen::pixelFrame(QRectF(segmentIndex_ * (tabWidth + 1), 68, tabWidth, 2)));
    }
    return showView;
}

TableViewCell *QX_RunActivityDetailView::cellForRow(TableView *tableView, const IndexPath &path) {
    const int row = path.row;
    if (showsHomework()) {
        auto *cell = qobject_cast<QX_RunHomeworkCell *>(tableView->dequeueReusableCell(kDetailViewHomeworkCell));
        if (!cell) {
            cell = new QX_RunHomeworkCell(kDetailViewHomeworkCell);
        }
        cell->cleanCellSubViews();
        if (row >= 0 && row < homeWorkArr_.size()) {
            cell->setValueWithHomeworkEntity(homeWorkArr_.at(row));
        }
        return cell;
    }
    auto *cell = qobject_cast<QX_RunResourcesCell *>(tableView->dequeueReusableCell(kDetailViewCoursewareCell));
    if (!cell) {
        cell = new QX_RunResourcesCell(kDetailViewCoursewareCell);
    }
    cell->celeanSubViews();
    cell->setDelegate(this);
    if (row >= 0 && row < coursewareArr_.size()) {
        const QX_RunResourcesEntity &record = coursewareArr_.at(row);
        cell->setCourseDetail(record);
        auto session = std::make_shared<QX_MPSessionEntity>();
        session->courseware = record;
        session->downLoadPath = QX_RunResourcesCell::escapedAddress(record.downloadPath);
        cell->setSessionModel(session);
    }
    return cell;
}

void QX_RunActivityDetailView::didSelectRow(TableView *tableView, const IndexPath &path) {
    tableView->deselectRow(path, true);
    QX_RunActivityDetailViewDataSource *source = dataResourcesDelegate_.get();
    if (!source) {
        return;
    }
    if (showsHomework()) {
        if (path.row >= 0 && path.row < homeWorkArr_.size()) {
            source->didSelectResourcesCellEntity(homeWorkArr_.at(path.row), segmentIndex_);
        }
    } else {
        const QList<QX_RunResourcesEntity> &shown = isTeaching() ? coursewareArr_ : resourcesArr_;
        if (path.row >= 0 && path.row < shown.size()) {
            source->didSelectResourcesCellEntity(shown.at(path.row), segmentIndex_);
        }
    }
}

bool QX_RunActivityDetailView::canEditRow(TableView *tableView, const IndexPath &path) {
    Q_UNUSED(tableView)
    Q_UNUSED(path)
    return true;
}

void QX_RunActivityDetailView::commitEditingStyle(TableView *tableView, const IndexPath &path) {
    Q_UNUSED(tableView)
    QX_RunActivityDetailViewDataSource *source = dataResourcesDelegate_.get();
    if (!source) {
        return;
    }
    const int row = path.row;
    if (showsHomework()) {
        if (row < 0 || row >= homeWorkArr_.size()) {
            return;
        }
        const QX_RunResHomeworkEntity record = homeWorkArr_.at(row);
        if (canEditing_) {
            source->delHomework(record, row);
        } else {
            source->_deleteLocalHomeworkResourceWith(record, row, false);
        }
        return;
    }
    const QList<QX_RunResourcesEntity> &shown = isTeaching() ? coursewareArr_ : resourcesArr_;
    if (row < 0 || row >= shown.size()) {
        return;
    }
    const QX_RunResourcesEntity record = shown.at(row);
    if (canEditing_) {
        source->delCourseWare(record, row);
    } else {
        source->_deleteLocalCoursewareResourceWith(record, row, false);
    }
}

// ---- Actions -----------------------------------------------------------------------------------

void QX_RunActivityDetailView::addMoreTapped() {
    QX_RunActivityDetailViewDataSource *source = dataResourcesDelegate_.get();
    if (showsHomework()) {
        if (source) {
            source->addHomework();
        }
        return;
    }
    QPointer<QX_RunActivityDetailView> self(this);
    // While a photo's deletion is being asked, the add sheet's choices are not taken.
    auto dataSource = [self]() -> QX_RunActivityDetailViewDataSource * {
        return self && !self->isDeletePhoto_ ? self->dataResourcesDelegate_.get() : nullptr;
    };
    AlertController *sheet = AlertController::alertControllerWithTitle(QString(), QString(),
                                                                       AlertController::Style::ActionSheet);
    sheet->addAction(QStringLiteral("拍照"), AlertController::ActionStyle::Default, [dataSource] {
        if (QX_RunActivityDetailViewDataSource *s = dataSource()) {
            s->takePhotoFromcamera();
        }
    });
    sheet->addAction(QStringLiteral("照片"), AlertController::ActionStyle::Default, [dataSource] {
        if (QX_RunActivityDetailViewDataSource *s = dataSource()) {
            s->takePhotoFromPhotoAlbum();
        }
    });
    if (typeString_ != QLatin1String("4")) {
        sheet->addAction(QStringLiteral("共享课程资源"), AlertController::ActionStyle::Default, [dataSource] {
            if (QX_RunActivityDetailViewDataSource *s = dataSource()) {
                s->SelectShareResources();
            }
        });
    }
    sheet->addAction(QStringLiteral("取消"), AlertController::ActionStyle::Cancel);
    sheet->presentFrom(this);
}

void QX_RunActivityDetailView::longPressClick(QX_IndexLongPressGestureRecognizer *recognizer) {
    if (!recognizer) {
        return;
    }
    indexPath_ = recognizer->indexPath();
    const QList<QX_RunResourcesEntity> &shown = isTeaching() ? coursewareArr_ : resourcesArr_;
    const int row = indexPath_.row;
    const bool known = row >= 0 && row < shown.size();
    const bool ownPhoto = known && !userId_.isEmpty() && shown.at(row).accountId == userId_;
    if (!canEditing_ && !ownPhoto) {
        if (QX_RunActivityDetailViewDataSource *source = dataResourcesDelegate_.get()) {
            source->remindUser();
        }
        return;
    }
    isDeletePhoto_ = true;
    const std::optional<QX_RunResourcesEntity> photo = known ? std::optional(shown.at(row)) : std::nullopt;
    QPointer<QX_RunActivityDetailView> self(this);
    AlertController *sheet = AlertController::alertControllerWithTitle(QStringLiteral("确定删除？"), QString(),
                                                                       AlertController::Style::ActionSheet);
    sheet->addAction(QStringLiteral("取消"), AlertController::ActionStyle::Cancel, [self] {
        if (self) {
            self->isDeletePhoto_ = false;
        }
    });
    sheet->addAction(QStringLiteral("删除"), AlertController::ActionStyle::Destructive, [self, photo, row] {
        if (!self) {
            return;
        }
        self->isDeletePhoto_ = false;
        QX_RunActivityDetailViewDataSource *source = self->dataResourcesDelegate_.get();
        if (photo && source && self->typeString_ == QLatin1String("4")) {
            source->delCourseWare(*photo, row);
        }
    });
    sheet->presentFrom(this);
}

bool QX_RunActivityDetailView::needsCheckCountHint() const {
    return detailViewIsOwner(viewType_) &&
           !detailViewPresent(UserDefaults::standard().stringForKey(QStringLiteral("check")));
}

void QX_RunActivityDetailView::functionButtonTapped(int tag) {
    QX_RunActivityDetailViewDelegate *delegate = detailDelegate_.get();
    if (!delegate) {
        return;
    }
    switch (tag) {
    case kMemberTag:
        delegate->detailMemberManage();
        break;
    case kTakeCallTag:
        // The hint shows first for an owner who has not turned it off; its "查签到" starts the roll call.
        if (needsCheckCountHint()) {
            if (!checkCountView_) {
                checkCountView_ = new QX_RunActCheckCountView(rect(), this);
                checkCountView_->setCheckDelegate(this);
                checkCountView_->show();
                checkCountView_->raise();
            }
        } else {
            delegate->detailTakeCall();
        }
        break;
    case kGroupsTag:
        if (viewType_ == 2 || viewType_ == 3) {
            delegate->detailResultAnalyse();
        } else if (viewType_ == 5 || viewType_ == 6) {
            delegate->detailGroupsChat();
        }
        break;
    case kNoticeTag:
        delegate->detailAnnounce();
        break;
    default:
        break;
    }
}

void QX_RunActivityDetailView::checkCount() {
    if (QX_RunActivityDetailViewDelegate *delegate = detailDelegate_.get()) {
        delegate->detailTakeCall();
    }
}

// ---- Courseware rows ---------------------------------------------------------------------------

void QX_RunActivityDetailView::recordCountWithFileId(const QString &fileId, const QString &type) {
    if (QX_RunActivityDetailViewDataSource *source = dataResourcesDelegate_.get()) {
        source->resFileRecordCountWithFileId(fileId, type);
    }
}

bool QX_RunActivityDetailView::openVedioSourse(const QX_RunResourcesEntity &courseware) {
    if (QX_RunActivityDetailViewDataSource *source = dataResourcesDelegate_.get()) {
        source->didSelectResourcesCellEntity(courseware, segmentIndex_);
    }
    return true;
}

void QX_RunActivityDetailView::openDocWithPath(const QString &localPath, const QString &displayName) {
    if (QX_RunActivityDetailViewDataSource *source = dataResourcesDelegate_.get()) {
        source->openDocumentWithPath(localPath, displayName);
    }
}
