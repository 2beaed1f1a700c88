#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/WeakDelegate.h"
#include "schedule/calendar/QX_RunEventTimeEntity.h"
#include "schedule/detail/QX_RunActCheckCountView.h"
#include "schedule/detail/QX_RunActDetailResCltCell.h"
#include "schedule/resources/QX_RunResHomeworkEntity.h"
#include "schedule/resources/QX_RunResourcesCell.h"
#include "schedule/resources/QX_RunResourcesEntity.h"
#include "uikit/QX_ListPaging.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <variant>

class QLabel;
class QX_ImageButton;
class QX_ImgWordView;
class QX_KitButton;

// A row of the detail's file list: a courseware file, or a homework title on the homework tab.
using QX_RunActDetailRecord = std::variant<QX_RunResourcesEntity, QX_RunResHomeworkEntity>;

// The function buttons of the detail view. Each is sent only by the button it names.
class QX_RunActivityDetailViewDelegate {
public:
    virtual ~QX_RunActivityDetailViewDelegate() = default;
    virtual void detailMemberManage() {}
    virtual void detailTakeCall() {}
    virtual void detailResultAnalyse() {}
    virtual void detailGroupsChat() {}
    virtual void detailAnnounce() {}
};

// The file list's requests: paging, adding, opening and deleting files.
class QX_RunActivityDetailViewDataSource {
public:
    virtual ~QX_RunActivityDetailViewDataSource() = default;
    // Pull-down or a tap on a failed first page: the first page of the list (0 courseware, 1
    // homework), asked of the view's paging of that list.
    virtual void refreshResourcesDataWithPageIndex(int pageIndex) { Q_UNUSED(pageIndex) }
    // Pull-up or a tap on the footer: the page `ask` of the list's paging (the first page again
    // while none came); its reply goes back with the same ask.
    virtual void refreshResourcesMoreDataWithPageNow(const QX_ListPaging::Ask &ask, int pageIndex) {
        Q_UNUSED(ask) Q_UNUSED(pageIndex)
    }
    virtual void takePhotoFromcamera() {}
    virtual void takePhotoFromPhotoAlbum() {}
    virtual void SelectShareResources() {}
    virtual void addHomework() {}
    // A tapped row, or a courseware video a row asks to play.
    virtual void didSelectResourcesCellEntity(const QX_RunActDetailRecord &record, int pageIndex) {
        Q_UNUSED(record) Q_UNUSED(pageIndex)
    }
    virtual void openDocumentWithPath(const QString &path, const QString &displayName) {
        Q_UNUSED(path) Q_UNUSED(displayName)
    }
    virtual void resFileRecordCountWithFileId(const QString &fileId, const QString &type) {
        Q_UNUSED(fileId) Q_UNUSED(type)
    }
    // A confirmed swipe deletion by a viewer who may manage the event's files.
    virtual void delCourseWare(const QX_RunResourcesEntity &record, int row) { Q_UNUSED(record) Q_UNUSED(row) }
    virtual void delHomework(const QX_RunResHomeworkEntity &record, int row) { Q_UNUSED(record) Q_UNUSED(row) }
    // A confirmed swipe deletion by anyone else: only the downloaded copy goes.
    virtual void _deleteLocalCoursewareResourceWith(const QX_RunResourcesEntity &record, int row, bool eventMuster) {
        Q_UNUSED(record) Q_UNUSED(row) Q_UNUSED(eventMuster)
    }
    virtual void _deleteLocalHomeworkResourceWith(const QX_RunResHomeworkEntity &record, int row, bool eventMuster) {
        Q_UNUSED(record) Q_UNUSED(row) Q_UNUSED(eventMuster)
    }
    virtual void remindUser() {}
    // The photo browser over these picture addresses, from `curIndex`.
    virtual void browseActImgs(const QStringList &images, int curIndex) { Q_UNUSED(images) Q_UNUSED(curIndex) }
};

// The content of the event detail screen: the period block (name, dates and times, place,
// organiser), the strip of function buttons of the viewer's role, and one list section of files:
// the courseware and homework tabs of a teaching event, the photos of an activity ("活动时刻")
// or the related resources of any other event ("相关资源"). It sends no request; every action
// goes to its two delegates (the detail screen). The header block is the list's table header,
// so it scrolls with the files.
class QX_RunActivityDetailView final : public QWidget,
                                        public TableViewDataSource,
                                        public TableViewDelegate,
                                        public QX_RunResourcesCellDelegate,
                                        public QX_RunActCheckCountViewDelegate,
                                        public QX_RunActDetailResCltCellDelegate {
    Q_OBJECT
public:
    // Function button tags.
    enum { kMemberTag = 410, kTakeCallTag = 411, kGroupsTag = 412, kNoticeTag = 413 };
    static constexpr int kSectionHeaderHeight = 40;
    static constexpr int kTeachingSectionHeaderHeight = 70;
    static constexpr int kCoursewareRowHeight = 90;
    static constexpr int kHomeworkRowHeight = 80;

    QX_RunActivityDetailView(const QRect &frame, const QString &typeString, const QString &userId,
                             QWidget *parent = nullptr);
    ~QX_RunActivityDetailView() override;

    // After each load of the period: the texts of the four rows and the rules of the role.
    void setDetailViewType(int viewType, const QX_RunEventTimeEntity &detailData, bool isManger);
    // One page of a list: courseware records for index 0, homework titles for index 1; data for
    // another index is not stored. Either way the shown rows are refreshed.
    void setResourcesDataWithResArr(const QList<QX_RunResourcesEntity> &resArr, int pageCount, bool isAddMore,
                                    int pageIndex);
    void setResourcesDataWithResArr(const QList<QX_RunResHomeworkEntity> &resArr, int pageCount, bool isAddMore,
                                    int pageIndex);
    // The paging of a list (0 courseware, 1 homework): every request of a page asks it first.
    [[nodiscard]] QX_ListPaging &paging(int pageIndex) { return pageIndex == 1 ? homeworkPaging_ : coursewarePaging_; }
    // The reply to `ask` of the courseware or the homework paging: shown, false when the list was
    // asked again since (the rows are dropped).
    bool pageCame(const QX_ListPaging::Ask &ask, const QList<QX_RunResourcesEntity> &resArr, int pageCount);
    bool pageCame(const QX_ListPaging::Ask &ask, const QList<QX_RunResHomeworkEntity> &resArr, int pageCount);
    // `ask` of list `pageIndex` did not come: the rows stay, the footer says so and the next pull
    // or tap asks for the same page. False when the list was asked again since.
    bool pageFailed(const QX_ListPaging::Ask &ask, int pageIndex);

    void setDetailDelegate(QX_RunActivityDetailViewDelegate *delegate) { detailDelegate_ = delegate; }
    void setDataResourcesDelegate(QX_RunActivityDetailViewDataSource *delegate) { dataResourcesDelegate_ = delegate; }

    // "yyyy-MM-dd" in the Chinese form: 2016-03-05 gives 2016年3月5日. A text of another shape is
    // shown as it is.
    [[nodiscard]] static QString chineseDate(const QString &date);

    // The list's scroll position.
    [[nodiscard]] QPoint contentOffset() const;
    void setContentOffset(const QPoint &offset);

    // Switches the list to a tab of a teaching event (0 courseware, 1 homework).
    void selectTab(int index);
    // A file deleted on the server: its row leaves the shown list (and the loaded list) with the
    // sliding-left animation, found where it stands now (`row` was its place when it was swiped;
    // a reload or another deletion may have moved it since).
    void removeCoursewareRow(const QX_RunResourcesEntity &record, int row);
    void removeHomeworkRow(const QX_RunResHomeworkEntity &record, int row);
    // Reloads the rows shown (after a downloaded copy went).
    void reloadRows() { detailTab_->reloadData(); }
    // Runs the action of a function button.
    void functionButtonTapped(int tag);
    void addMoreTapped();
    // An owner's roll-call button waits for the roll-call hint until the settings key "check"
    // holds a text.
    [[nodiscard]] bool needsCheckCountHint() const;
    // The roll-call hint on screen (null when none shows).
    [[nodiscard]] QX_RunActCheckCountView *checkCountView() const { return checkCountView_; }
    // QX_RunActCheckCountViewDelegate: the hint was confirmed.
    void checkCount() override;

    [[nodiscard]] const QString &typeString() const { return typeString_; }
    [[nodiscard]] int viewType() const { return viewType_; }
    [[nodiscard]] bool canEditing() const { return canEditing_; }
    [[nodiscard]] int segmentIndex() const { return segmentIndex_; }
    // The last page shown of a list (0 before its first) and its page count.
    [[nodiscard]] int pageNow(int pageIndex) const { return int(pagingOf(pageIndex).pageNow()); }
    [[nodiscard]] int pageCount(int pageIndex) const { return int(pagingOf(pageIndex).pageCount()); }
    [[nodiscard]] QList<QX_RunResourcesEntity> &coursewareArr() { return coursewareArr_; }
    [[nodiscard]] QList<QX_RunResHomeworkEntity> &homeWorkArr() { return homeWorkArr_; }
    // The rows on screen: the selected tab's list of a teaching event, else a copy of the
    // courseware list.
    [[nodiscard]] int resourcesCount() const;
    [[nodiscard]] TableView *detailTab() const { return detailTab_; }
    [[nodiscard]] QWidget *headerView() const { return headerView_; }
    [[nodiscard]] QWidget *detailView() const { return detailView_; }
    [[nodiscard]] QWidget *functionView() const { return functionView_; }
    [[nodiscard]] QX_ImgWordView *titleView() const { return titleView_; }
    [[nodiscard]] QX_ImgWordView *timeView() const { return timeView_; }
    [[nodiscard]] QX_ImgWordView *addsView() const { return addsView_; }
    [[nodiscard]] QX_ImgWordView *organizerView() const { return organizerView_; }
    [[nodiscard]] QX_ImageButton *memberBtn() const { return memberBtn_; }
    [[nodiscard]] QX_ImageButton *takeCallBtn() const { return takeCallBtn_; }
    [[nodiscard]] QX_ImageButton *groupsBtn() const { return groupsBtn_; }
    [[nodiscard]] QX_ImageButton *pubNotBtn() const { return pubNotBtn_; }
    // The function buttons still in the strip, left to right.
    [[nodiscard]] const QList<QX_ImageButton *> &imageButtons() const { return imageButtons_; }
    // The section header's title ("相关资源" or "活动时刻") and whether its add button shows.
    [[nodiscard]] QString sectionTitle() const;
    [[nodiscard]] bool addButtonShown() const { return addShown_; }

    // Table.
    [[nodiscard]] int numberOfRows(TableView *tableView, int section) override;
    [[nodiscard]] TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    [[nodiscard]] bool canEditRow(TableView *tableView, const IndexPath &path) override;
    void commitEditingStyle(TableView *tableView, const IndexPath &path) override;
    [[nodiscard]] int heightForRow(TableView *tableView, const IndexPath &path) override;
    [[nodiscard]] double heightForHeader(TableView *tableView, int section) override;
    [[nodiscard]] QWidget *viewForHeader(TableView *tableView, int section) override;
    void didSelectRow(TableView *tableView, const IndexPath &path) override;

    // A long press on a photo of a photo grid: a viewer who may edit, or the photo's own uploader,
    // is asked "确定删除？" (on an activity "删除" deletes it); anyone else is reminded that it
    // cannot be deleted. While the question is open the add sheet's choices are not taken.
    void longPressClick(QX_IndexLongPressGestureRecognizer *recognizer) override;
    [[nodiscard]] bool isDeletePhoto() const { return isDeletePhoto_; }

    // Courseware rows.
    void recordCountWithFileId(const QString &fileId, const QString &type) override;
    bool openVedioSourse(const QX_RunResourcesEntity &courseware) override;
    void openDocWithPath(const QString &localPath, const QString &displayName) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildHeader();
    void layoutFunctionButtons(const QList<QX_ImageButton *> &buttons, double width, double height);
    void restackHeader(double blockBottomMargin);
    void applyRoleRules();
    void pullDown();
    void pullUp();
    void refreshRows();
    void storeCourseware(const QList<QX_RunResourcesEntity> &resArr, bool isAddMore);
    void storeHomework(const QList<QX_RunResHomeworkEntity> &resArr, bool isAddMore);
    [[nodiscard]] const QX_ListPaging &pagingOf(int pageIndex) const {
        return pageIndex == 1 ? homeworkPaging_ : coursewarePaging_;
    }
    // The footer after a page or a tab switch: ready while the list shown has pages left.
    void showPaging();
    [[nodiscard]] bool showsHomework() const;
    [[nodiscard]] bool isTeaching() const;

    QString typeString_;
    QString userId_;
    int viewType_ = 2;
    bool canEditing_ = false;
    bool stripRemoved_ = false;
    bool addShown_ = true;
    int segmentIndex_ = 0;
    QX_ListPaging coursewarePaging_;
    QX_ListPaging homeworkPaging_;
    QList<QX_RunResourcesEntity> coursewareArr_;
    QList<QX_RunResHomeworkEntity> homeWorkArr_;
    QList<QX_RunResourcesEntity> resourcesArr_;  // the shown copy for every type but teaching
    bool isDeletePhoto_ = false;
    IndexPath indexPath_;  // of the photo pressed last
    WeakDelegate<QX_RunActivityDetailViewDelegate> detailDelegate_;
    WeakDelegate<QX_RunActivityDetailViewDataSource> dataResourcesDelegate_;
    TableView *detailTab_ = nullptr;
    QWidget *headerView_ = nullptr;
    QWidget *detailView_ = nullptr;
    QX_ImgWordView *titleView_ = nullptr;
    QX_ImgWordView *timeView_ = nullptr;
    QX_ImgWordView *addsView_ = nullptr;
    QX_ImgWordView *organizerView_ = nullptr;
    QWidget *functionView_ = nullptr;
    QX_ImageButton *memberBtn_ = nullptr;
    QX_ImageButton *takeCallBtn_ = nullptr;
    QX_ImageButton *groupsBtn_ = nullptr;
    QX_ImageButton *pubNotBtn_ = nullptr;
    QList<QX_ImageButton *> imageButtons_;
    QPointer<QX_RunActCheckCountView> checkCountView_;
};
