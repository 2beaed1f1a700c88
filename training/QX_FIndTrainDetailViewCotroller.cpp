/*
 * Runs the course detail screen: two pages laid over the same area, each filled by its own
 * request, and the actions of the course page's bar. `layoutSubviews` has to run before
 * `dataRequest`, because the requests write to the load state views it creates. All requests to
 * the training service go through one service object, and booking and collecting share `operate`.
 * Answers can arrive after the screen has closed, so the callbacks hold a QPointer to it and test
 * that before they touch anything.
 */
#include "training/QX_FIndTrainDetailViewCotroller.h"

#include "core/AppDelegate.h"
#include "core/net/QX_ReplyEnvelope.h"
#include "im/QX_ContactRoad.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/VideoPlayerView.h"
#include "platform/ui/TabBarController.h"
#include "schedule/resources/QX_RunResFileOpener.h"
#include "training/QX_FindTrainDetailOrgView.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_ObjectJudge.h"

#include <QUrl>

namespace {

const QString kTrainCourseFailed = QStringLiteral("网络错误！");
// The organisation request has two texts: this one for an answer whose status is not success, the
// next for a request that failed altogether.
const QString kTrainOrgRefused = QStringLiteral("网络错误！");
const QString kTrainOrgFailed = QStringLiteral("网络出错！");
const QString kTrainAlreadyBooked = QStringLiteral("您已经预约过了");
const QString kTrainBooked = QStringLiteral("预约成功！");
const QString kTrainBookFailed = QStringLiteral("预约失败！");
const QString kTrainCollected = QStringLiteral("收藏成功！");
const QString kTrainCollectFailed = QStringLiteral("收藏失败！");
const QString kTrainUncollected = QStringLiteral("取消成功！");
const QString kTrainUncollectFailed = QStringLiteral("取消失败！");
const QString kTrainLookUpFailed = QStringLiteral("数据请求失败！");
// Both names are appended to the training address in `operate`. Booking and collecting use the
// same add endpoint, so only the "type" field tells them apart.
const QString kTrainAddOperate = QStringLiteral("addoperate.json");
const QString kTrainDelOperate = QStringLiteral("deloperate.json");
const QString kTrainBookType = QStringLiteral("3");
const QString kTrainCollectType = QStringLiteral("2");
const QString kTrainVideoHost = QStringLiteral("lomira-mobile2");

}  // namespace

// Set in the constructor so that it already holds when an opener pushes the screen.
QX_FIndTrainDetailViewCotroller::QX_FIndTrainDetailViewCotroller(QWidget *parent) : QX_BaseViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

QX_FIndTrainDetailViewCotroller::~QX_FIndTrainDetailViewCotroller() = default;

// Made on first use and then kept for the life of the screen, so the two opening requests, the
// retries and the bar's actions all share it. The screen owns it; callers must not delete the
// pointer.
QX_FindTrainSearchServer *QX_FIndTrainDetailViewCotroller::detailServer() {
    if (!detailServer_) {
        detailServer_ = QX_FindTrainSearchServer::defaultFindTrainSearchServer();
    }
    return detailServer_.get();
}

QUrl QX_FIndTrainDetailViewCotroller::trialVideoUrl(const QString &videoPath) {
    return QX_RunResFileOpener::playerUrl(videoPath, kTrainVideoHost, kTrainVideoHost);
}

// The order of the titles matters: index zero shows the course page and index one the organisation
// page.
void QX_FIndTrainDetailViewCotroller::configureNavigation() {
    segment_ = QX_CooperateSegment::inDetailTitle(navView, titleLab, {QStringLiteral("课程"), QStringLiteral("机构")}, this);
}

// Builds both pages in the same rectangle and shows only the course. The booked and collected
// flags are read here once, so openers have to set them before the layout; a later setter call
// does not reach the page.
void QX_FIndTrainDetailViewCotroller::layoutSubviews() {
    const QRect page = contentRect();
    courseView_ = new QX_FindTrainDetailCourseView(page, isApplay_, isCollect_, this);
    courseView_->setDelegate(this);
    courseView_->show();
    orgView_ = new QX_FindTrainDetailOrgView(page, this);
    orgView_->hide();
    // The bottom bar stays usable: booking needs only the course's id.
    courseState_ = new QX_LoadStateView(
        courseView_->rect().adjusted(0, 0, 0, -QX_FinaTrainDetailBottomButtons::kBarHeight), Qt::white, courseView_);
    orgState_ = new QX_LoadStateView(orgView_->rect(), Qt::white, orgView_);
}

// The two requests are independent: either can fail, and be retried, without touching the other
// page.
void QX_FIndTrainDetailViewCotroller::dataRequest() {
    requestCourse();
    requestOrganisation();
}

// Runs on opening and again from the retry. Without an app delegate the user id is sent empty.
// `startLoading` is matched by one `stopLoading` on both the success and the failure path while
// the screen lives.
void QX_FIndTrainDetailViewCotroller::requestCourse() {
    const QString me = appDelegate() ? appDelegate()->idUser : QString();
    startLoading();
    courseState_->showLoading();
    QPointer<QX_FIndTrainDetailViewCotroller> self(this);
    // Uses `self` without a test, so whoever calls it must have checked that the screen still
    // exists. Both callers below do.
    const auto failed = [self] {
        self->stopLoading();
        // Not a blank page: the course page says it failed, and a tap asks again.
        if (!self->trainCoureseEntity_) {
            // The tap may come much later, so the retry tests the pointer again for itself.
            self->courseState_->showFailed([self] {
                if (self) {
                    self->requestCourse();
                }
            });
        } else {
            // A course loaded earlier stays readable: this takes away the loading sign put up at
            // the start, and only the notice tells of the failure.
            self->courseState_->showContent();
        }
        self->showNoticeView(kTrainCourseFailed);
    };
    detailServer()->requestFindtrainCoureseDataWithUrl(
        QX_FindTrainSearchServer::courseDetailUrl(ipTrainAddress, me, trainId_),
        [self, failed](const QX_FindTrainDataDict &dict) {
            if (!self) {
                return;
            }
            // An answer that arrives but is refused is treated just like a failed request,
            // including the retry.
            if (!QX_ReplyEnvelope::isSuccessStatus(dict.status)) {
                failed();
                return;
            }
            self->stopLoading();
            // Keeping the record does two jobs: a later failure then leaves the page visible, and
            // `contactBtnActionWithContactID` takes the organisation's telephone number from it.
            self->trainCoureseEntity_ = dict.entity;
            self->courseView_->getValueFindTrainDetailCourseWith(dict.entity);
            self->courseState_->showContent();
        },
        [self, failed] {
            if (self) {
                failed();
            }
        });
}

void QX_FIndTrainDetailViewCotroller::requestOrganisation() {
    // Only the course holds the loading view: the organisation page fills when its part comes,
    // and back and the title switch stay live meanwhile; it shows its loading sign until then.
    orgState_->showLoading();
    QPointer<QX_FIndTrainDetailViewCotroller> self(this);
    // Takes the text as a parameter because a refusal and a failed request are worded differently.
    // Like the course's version it relies on its callers to test `self`, but it puts up the failed
    // state whether or not the page was filled before.
    const auto failed = [self](const QString &text) {
        self->orgState_->showFailed([self] {
            if (self) {
                self->requestOrganisation();
            }
        });
        self->showNoticeView(text);
    };
    detailServer()->requestFindtrainOrgDataWithUrl(
        QX_FindTrainSearchServer::orgDetailUrl(ipJobAddress, companyId_),
        [self, failed](const QX_FindTrainDataDict &dict) {
            if (!self) {
                return;
            }
            if (!QX_ReplyEnvelope::isSuccessStatus(dict.status)) {
                failed(kTrainOrgRefused);
                return;
            }
            self->orgView_->getValueOrgViewWith(dict.dataEntity);
            self->orgState_->showContent();
        },
        [self, failed] {
            if (self) {
                failed(kTrainOrgFailed);
            }
        });
}

// Switching changes visibility only. No request is sent, so a page keeps its content or its load
// state while it is hidden.
void QX_FIndTrainDetailViewCotroller::segmentActionForIndexZeroWithSegments(QX_CooperateSegment *) {
    orgView_->hide();
    courseView_->show();
}

void QX_FIndTrainDetailViewCotroller::segmentActionForIndexOneWithSegments(QX_CooperateSegment *) {
    courseView_->hide();
    orgView_->show();
}

// Sends one form and sorts the outcome three ways: `accepted` for a success status, the answer's
// own message for a refusal, and `failureText` when the request fails. `accepted` runs only after
// the screen was found alive, which is why the callers' lambdas use `self` untested. The callback
// and the text are captured by value, since the answer comes after this method has returned.
void QX_FIndTrainDetailViewCotroller::operate(const QString &endpoint, const QX_FormParameters &form,
                                              std::function<void(const QX_FindTrainDataDict &answer)> accepted,
                                              const QString &failureText) {
    QPointer<QX_FIndTrainDetailViewCotroller> self(this);
    detailServer()->requestFindtrainApplyAndCollectWithUrl(
        ipTrainAddress + endpoint, form,
        [self, accepted = std::move(accepted), failureText](const QX_FindTrainDataDict &dict) {
            if (!self) {
                return;
            }
            if (QX_ReplyEnvelope::isSuccessStatus(dict.status)) {
                accepted(dict);
                return;
            }
            // A refusal says why in "msg"; one that says nothing still tells the user it failed.
            self->showNoticeView(QX_ReplyEnvelope::textOr(dict.msg, failureText));
        },
        [self, failureText] {
            if (self) {
                self->showNoticeView(failureText);
            }
        });
}

// A course already booked gets a notice and no request. Otherwise the page is marked booked only
// once the server accepts, so a refused booking leaves it unchanged.
void QX_FIndTrainDetailViewCotroller::applicationBtnActionWithIsApply(bool isApply) {
    if (isApply) {
        showNoticeView(kTrainAlreadyBooked);
        return;
    }
    const QString me = appDelegate() ? appDelegate()->idUser : QString();
    QPointer<QX_FIndTrainDetailViewCotroller> self(this);
    operate(kTrainAddOperate, {{QStringLiteral("userId"), me}, {QStringLiteral("courseId"), trainId_}, {QStringLiteral("type"), kTrainBookType}},
            [self](const QX_FindTrainDataDict &) {
                self->courseView_->setIsApply(true);
                self->showNoticeView(kTrainBooked);
            },
            kTrainBookFailed);
}

// `isCollect` is the state before the tap: false adds a collection, true removes it. Adding names
// the course, whereas removing names the collection itself, so its id has to be known by then.
void QX_FIndTrainDetailViewCotroller::collectBtnActionWithIsCollect(bool isCollect, const QString &collectID) {
    const QString me = appDelegate() ? appDelegate()->idUser : QString();
    QPointer<QX_FIndTrainDetailViewCotroller> self(this);
    if (!isCollect) {
        operate(kTrainAddOperate,
                {{QStringLiteral("userId"), me}, {QStringLiteral("courseId"), trainId_}, {QStringLiteral("type"), kTrainCollectType}},
                [self](const QX_FindTrainDataDict &answer) {
                    // The success answer carries the new collection's id in "msg". It is kept so
                    // that the collection can be removed again without reloading the course.
                    self->collectedID_ = answer.msg;
                    // The page's flag and the bar's picture are set by separate calls, so both
                    // have to change together here and in the removal below.
                    self->courseView_->setIsCollect(true);
                    self->courseView_->bottomButtons()->collectButtonClickChangeIsSelected(true);
                    // Posted only after the server has accepted, so an observer that reloads its
                    // list on it finds the change already made.
                    NotificationCenter::defaultCenter().post(QString::fromLatin1(kCollectionChanged), self.data());
                    self->showNoticeView(kTrainCollected);
                },
                kTrainCollectFailed);
        return;
    }
    // The collection made here, else the one the course had when it was loaded.
    const QString oId = QX_ObjectJudge::isExistWithString(collectedID_) ? collectedID_ : collectID;
    // For example, a course loaded with collection "12" is uncollected and collected again, and
    // the answer names "34". The next removal then sends "34", as "12" is gone.
    operate(kTrainDelOperate, {{QStringLiteral("userId"), me}, {QStringLiteral("oId"), QX_FormParameters::fieldText(oId)}},
            [self](const QX_FindTrainDataDict &) {
                self->courseView_->setIsCollect(false);
                self->courseView_->bottomButtons()->collectButtonClickChangeIsSelected(false);
                NotificationCenter::defaultCenter().post(QString::fromLatin1(kCollectionChanged), self.data());
                self->showNoticeView(kTrainUncollected);
            },
            kTrainUncollectFailed);
}

void QX_FIndTrainDetailViewCotroller::contactBtnActionWithContactID(const QString &contactID) {
    // A contact id that names no account (blank, not a positive number, a system account) is no
    // contact person: the organisation is dialled instead.
    if (!QX_ContactRoad::hasAccount(contactID)) {
        // The number comes from the loaded course; until that has arrived an empty text is passed.
        QX_MakeCallManger::makeCallNoticeToBack(trainCoureseEntity_ ? trainCoureseEntity_->companyTel : QString(), this);
        return;
    }
    const QString me = appDelegate() ? appDelegate()->idUser : QString();
    // The loading view goes up before the chat is asked for, so each way out has to take it down:
    // the two callbacks, and the case below where `openChat` returns false.
    startLoading();
    QPointer<QX_FIndTrainDetailViewCotroller> self(this);
    const bool opening = QX_ContactRoad::openChat(
        this, ipChatAddress, me, contactID, std::nullopt,
        [self] {
            if (self) {
                self->stopLoading();
            }
        },
        [self] {
            if (self) {
                self->stopLoading();
                self->showNoticeView(kTrainLookUpFailed);
            }
        });
    if (!opening) {
        stopLoading();  // the course is of the user's own organisation: the road said so
    }
}

void QX_FIndTrainDetailViewCotroller::videoPlayWithVideoUrl(const QString &videoUrl) {
    const QUrl url = trialVideoUrl(videoUrl);
    // An invalid or empty address opens no player, and the tap passes without a notice.
    if (!url.isValid() || url.isEmpty()) {
        return;
    }
    presentViewController(new VideoPlayerView(url), true);
}
