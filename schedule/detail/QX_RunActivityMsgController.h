#pragma once

#include "core/QX_BaseViewController.h"
#include "platform/share/DocumentInteractionController.h"
#include "schedule/calendar/QX_RunCreatActivityServer.h"
#include "schedule/calendar/QX_RunEventTimeEntity.h"
#include "schedule/calendar/QX_RunningRootEntity.h"
#include "schedule/detail/QX_RunActDetailMenuView.h"
#include "schedule/detail/QX_RunActivityDetailView.h"
#include "schedule/detail/QX_RunClassEntity.h"
#include "schedule/detail/QX_RunResImgDataEntity.h"
#include "uikit/QX_PhotoViewController.h"

#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class LocationService;
class QX_LoadStateView;
class QX_RunActCheckSignManger;
class QX_RunResourcesServer;

// The screen of one occurrence ("事件详情"), pushed by the week grid and the day list with the
// tapped occurrence. It loads the occurrence's period, works out the viewer's role, fills its
// content view and loads the event's courseware (and, for a teaching event, its homework) page
// by page. Its menu edits the event in the editor or deletes it: the calendar is told which
// periods went ("RunDeleteActLocalNoti") and to reload ("updateRunningRootData"), and the screen
// closes. An event found gone on the server (deleted, or the user taken out of its groups), by
// this screen or by one it opened (QX_RunEventGone), or the event's circle ending in messaging,
// shows "该事件已被删除！" (or "您不是该事件的成员") once and closes after 1 second with every screen
// over it.
//
// Roles (`detailType`, from the event type and the owner): 0, 2 and 5 own a management,
// teaching or activity event; 1, 3 and 6 are its other members; 4 is a self-study event, an
// event of another type or no signed-in user. Only an owner of an event with an owner id that is
// no system course manages it (`isManger`, the menu); a system course (owner "0") keeps a
// delete-only menu.
class QX_RunActivityMsgController final : public QX_BaseViewController,
                                          public QX_RunActivityDetailViewDelegate,
                                          public QX_RunActivityDetailViewDataSource,
                                          public QX_RunActDetailMenuViewDelegate,
                                          public QX_PhotoViewControllerDelegate,
                                          public DocumentInteractionControllerDelegate {
    Q_OBJECT
public:
    static const QString kLoadFailed;       // "数据获取失败！"
    static const QString kEventDeleted;     // "该事件已被删除！"
    static const QString kNotMember;        // "您不是该事件的成员"
    static const QString kDeleteFailed;     // "删除事件失败！"
    static const QString kNetworkError;     // "网络错误！"

    explicit QX_RunActivityMsgController(QWidget *parent = nullptr);
    ~QX_RunActivityMsgController() override;

    void configureNavigation() override;
    void layoutSubviews() override;
    // Loads the occurrence's period (nothing once the event is gone).
    void dataRequest() override;

    [[nodiscard]] const QX_RunningRootEntity &rootEntity() const { return rootEntity_; }
    void setRootEntity(const QX_RunningRootEntity &occurrence) { rootEntity_ = occurrence; }

    [[nodiscard]] const QX_RunEventTimeEntity &timeEntity() const { return timeEntity_; }
    [[nodiscard]] int detailType() const { return detailType_; }
    [[nodiscard]] bool isManger() const { return isManger_; }
    [[nodiscard]] bool ifSystmeCouse() const { return ifSystmeCouse_; }
    [[nodiscard]] bool isDelete() const { return isDelete_; }
    // Whether this screen shows the event of `eventId` (as opened, or as loaded).
    [[nodiscard]] bool isDetailOf(const QString &eventId) const;
    // The event is no more for the user (`gone`: deleted, or the user no longer one of its
    // people): the words once, on the window, as this screen may lie under others of its event;
    // the calendar reloads; a second later this screen closes with every screen over it. Nothing
    // more once the event is gone.
    void eventVanished(QX_RunCreatActivityServer::Gone gone);
    // The event's circle: its end, or the user's removal from it, closes this screen.
    [[nodiscard]] bool closesForEndedCircle(const QString &imGroupId, int reason) const override;
    [[nodiscard]] qint64 paNow() const { return paNow_; }
    [[nodiscard]] qint64 homePaNow() const { return homePaNow_; }
    [[nodiscard]] qint64 pageSize() const { return pageSize_; }
    // A courseware refresh after a logged use is on its way.
    [[nodiscard]] bool isRefresh() const { return isRefresh_; }
    [[nodiscard]] QX_RunActivityDetailView *actDetailView() const { return actDetailView_; }
    // What lies over the content until the period came: loading, or its failure with a retry.
    [[nodiscard]] QX_LoadStateView *pageState() const { return pageState_; }
    [[nodiscard]] QPushButton *menuButton() const { return buttonDone; }
    // The menu on screen (null when none shows).
    [[nodiscard]] QX_RunActDetailMenuView *shownMenu() const;

    // Lists: the page `ask` of the view's courseware or homework paging (a first page replaces
    // the list, a later one is appended). A page that does not come, or comes refused, says so
    // and is asked again by the next pull or tap on the footer.
    void requestResourcesPage(const QX_ListPaging::Ask &ask);
    void requestHomeworkPage(const QX_ListPaging::Ask &ask);
    // A list's page refused with `msg`: the event gone (eventVanished), else `failed`.
    void listRefused(const QString &msg, const std::function<void()> &failed);
    // After the server logged an open or a download: the courseware rows shown so far come back
    // as one page, and the list returns to its scroll position.
    void refreshViewWhenCellChickViewlog();

    // Menu.
    void layoutActMenuView();
    void deleteActTimeParts(const QStringList &timeIds);

    // QX_RunActivityDetailViewDelegate
    void detailMemberManage() override;
    void detailResultAnalyse() override;
    void detailGroupsChat() override;
    // The roll-call button: an owner starts a roll call, a member signs in, through the sign
    // manager. Both send one location fix, after the event's groups came back. A refused group
    // request shows the server's text and closes the screen; a started roll call opens its
    // results with the groups and UUID it went out with, even with no groups.
    void detailTakeCall() override;
    // The last roll call's groups, fix and id.
    [[nodiscard]] const QList<QX_RunClassEntity> &classArr() const;
    [[nodiscard]] const QString &lng() const;
    [[nodiscard]] const QString &lat() const;
    [[nodiscard]] const QString &uuid() const;
    // The location service of the fix under way (null when none runs).
    [[nodiscard]] LocationService *locationService() const;
    void detailAnnounce() override;
    void SelectShareResources() override;
    // QX_RunActivityDetailViewDataSource
    void refreshResourcesDataWithPageIndex(int pageIndex) override;
    void refreshResourcesMoreDataWithPageNow(const QX_ListPaging::Ask &ask, int pageIndex) override;
    // A downloaded file: a picture (".jpg", ".png" in its path) in the preview, anything else in
    // the menu that hands it to another application.
    void openDocumentWithPath(const QString &path, const QString &displayName) override;
    [[nodiscard]] DocumentInteractionController *docController() const { return docController_; }
    ViewController *documentInteractionControllerViewControllerForPreview(
        DocumentInteractionController *controller) override;
    // Courseware (page 0) opens by its kind; a homework title (page 1) opens its homework screen.
    void didSelectResourcesCellEntity(const QX_RunActDetailRecord &record, int pageIndex) override;
    // The homework screen in publish mode.
    void addHomework() override;
    void browseActImgs(const QStringList &images, int curIndex) override;
    void remindUser() override;
    void resFileRecordCountWithFileId(const QString &fileId, const QString &type) override;
    // Adding photos as courseware: up to 5 from the camera or the album, each uploaded on its
    // own, then the uploaded ones attached to the event in one request once every upload
    // answered. A failed upload is reported; the others are still attached.
    void takePhotoFromcamera() override;
    void takePhotoFromPhotoAlbum() override;
    void getImageArray(const QList<QX_PhotoDataModel> &imageArr) override;
    // Deleting a file on the server: its row goes only once the server agreed; a refusal keeps
    // it and says why. The downloaded copy goes with it.
    void delCourseWare(const QX_RunResourcesEntity &record, int row) override;
    void delHomework(const QX_RunResHomeworkEntity &record, int row) override;
    // Only the downloaded copy; `eventMuster` is set after a server deletion, when a missing
    // copy is no news.
    void _deleteLocalCoursewareResourceWith(const QX_RunResourcesEntity &record, int row, bool eventMuster) override;
    void _deleteLocalHomeworkResourceWith(const QX_RunResHomeworkEntity &record, int row, bool eventMuster) override;
    // QX_RunActDetailMenuViewDelegate
    void delegateActivity() override;
    void modifyActivity() override;
    void disappearMenuView() override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    [[nodiscard]] QString userId() const;
    [[nodiscard]] QX_RunCreatActivityServer &detailActServer();
    [[nodiscard]] QX_RunResourcesServer &resServer();
    void fillSignManger();
    void deleteLocalCopy(const QString &address, bool eventMuster);
    void presentPhotoPicker(int photoType);
    void uploadImgResDataWithImgArr(const QList<QX_RunResImgDataEntity> &files);
    void periodLoaded(const QString &status, const QX_RunEventTimeEntity &period);
    // The period did not come: a page that shows none says so and asks again at a tap.
    void periodFailed();
    // Back to the screen this one was opened from, with every screen over it.
    void closeWithItsScreens();
    // Whether the period came: what the screen opens needs its event.
    [[nodiscard]] bool hasEvent() const;
    void refreshEventDetail();
    void requestResourcesData();
    void requestHomeworkData();
    [[nodiscard]] QX_RunActDetailMenuView *menuForCurrentEvent();

    QX_RunningRootEntity rootEntity_;
    QX_RunEventTimeEntity timeEntity_;
    int detailType_ = 2;
    bool isManger_ = false;
    bool ifSystmeCouse_ = false;
    bool isDelete_ = false;
    bool deleting_ = false;  // the user's deletion of the event is on its way
    qint64 paNow_ = 1;
    qint64 homePaNow_ = 1;
    qint64 pageSize_ = 10;
    qint64 currentPaNow_ = 1;
    bool isRefresh_ = false;
    QPoint currentOffset_;
    QPointer<QX_RunActDetailMenuView> menuView_;
    QPointer<QX_RunActDetailMenuView> SyetmeDeleMView_;
    std::unique_ptr<QX_RunCreatActivityServer> detailActServer_;
    std::unique_ptr<QX_RunResourcesServer> resServer_;
    QX_RunActCheckSignManger *signManger_ = nullptr;
    QPointer<DocumentInteractionController> docController_;
    QX_RunActivityDetailView *actDetailView_ = nullptr;
    QX_LoadStateView *pageState_ = nullptr;
};
