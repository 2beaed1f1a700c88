/*
 * Shows a job and its company as two pages under a title switch. Opening starts two independent
 * requests, the job detail and the company detail; the company's jobs are asked for only once its
 * detail has come. jobEntity_ stays empty until the job detail arrives, and apply and contact wait
 * for it, while collect works from the ids alone. layoutSubviews must run before dataRequest,
 * since the requests and their replies write straight into the pages and the button bar. Each
 * server reply goes through a QPointer and does nothing once the screen is gone.
 */
#include "jobs/QX_FindJobJACDatailController.h"

#include "core/AppDelegate.h"
#include "core/QX_AppRouteTable.h"
#include "core/net/QX_ReplyEnvelope.h"
#include "im/QX_ContactRoad.h"
#include "jobs/QX_FindJobDetailController.h"
#include "jobs/QX_FindJobEditMyResumeController.h"
#include "jobs/QX_FindJobJobDetailView.h"
#include "jobs/QX_FindJobScrollView.h"
#include "jobs/QX_FindJobServers.h"
#include "platform/foundation/NotificationCenter.h"
#include "uikit/QX_ImageButton.h"
#include "uikit/QX_KitScreen.h"

#include <QLabel>

namespace {

const QString kDetailLoadFailed = QStringLiteral("数据连接失败，请稍后再试！");
const QString kCollectFailed = QStringLiteral("数据加载失败，请稍后再试");
// What a collect or its removal says when the server's answer has no words, as on the course page.
const QString kCollected = QStringLiteral("收藏成功！");
const QString kUncollected = QStringLiteral("取消成功！");
const QString kLookUpFailed = QStringLiteral("数据请求失败！");
const QString kAlreadyApplied = QStringLiteral("不能重复申请同一职位");
const QString kApplied = QStringLiteral("已申请");
// The name posted after a successful collect or removal; it must match the text that observers
// register with.
const QString kCollectionChanged = QStringLiteral("refreshFJCAction");

}  // namespace

QX_FindJobJACDatailController::QX_FindJobJACDatailController(QWidget *parent) : QX_BaseViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

// Defined here, where QX_FindJobServers can be complete: the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
QX_FindJobJACDatailController::~QX_FindJobJACDatailController() = default;

// The route builds the screen without a parent and takes two decimal ids whose names match the
// Q_PROPERTYs positionId and companyId, so renaming one means renaming the other.
void QX_FindJobJACDatailController::registerRoute() {
    QX_AppRouteTable::registerRoute(
        QStringLiteral("QX_FindJobJACDatailController"),
        {[] { return new QX_FindJobJACDatailController; },
         {{QStringLiteral("positionId"), QX_AppRouteTable::ParameterType::Decimal},
          {QStringLiteral("companyId"), QX_AppRouteTable::ParameterType::Decimal}}});
}

QX_FindJobServers *QX_FindJobJACDatailController::dataServer() {
    if (!dataServer_) {
        dataServer_ = std::make_unique<QX_FindJobServers>();
    }
    return dataServer_.get();
}

// A blank or all-space positionId_ falls back to the list row's id. The trim serves only the test:
// the id is returned as it was set.
QString QX_FindJobJACDatailController::jobIdInUse() const {
    return positionId_.trimmed().isEmpty() ? entity_.jobId : positionId_;
}

QString QX_FindJobJACDatailController::companyIdInUse() const {
    return companyId_.trimmed().isEmpty() ? entity_.companyId : companyId_;
}

// The order of the titles fixes the pages: index 0 is the job, index 1 the company, as the two
// segment callbacks and showPage expect.
void QX_FindJobJACDatailController::configureNavigation() {
    sgement_ = QX_CooperateSegment::inDetailTitle(navView, titleLab, {QStringLiteral("职位"), QStringLiteral("公司")}, this);
}

void QX_FindJobJACDatailController::layoutSubviews() {
    const int w = QX_KitScreen::width();
    const int h = QX_KitScreen::height();
    // The bar is made first because the scroll view is stacked under it at the end, which keeps
    // the buttons on top where the two meet.
    acnButtons_ = new QX_CooperateACNButtons(QRect(0, h - QX_CooperateACNButtons::kBarHeight, w,
                                                   QX_CooperateACNButtons::kBarHeight),
                                             this);
    acnButtons_->setDelegate(this);
    acnButtons_->creatButtonWithEntity(nullptr);
    acnButtons_->show();

    // The 44 taken off the bottom leaves room for the button bar;
    // segmentActionForIndexZeroWithSegments repeats the same inset and must change with it.
    backScrollView_ = new QX_FindJobScrollView(contentRect().adjusted(0, 0, 0, -44), this);
    backScrollView_->setPositionDetailSubScrollView();
    backScrollView_->setCommanyDetailSubScrollView();
    backScrollView_->companyDetailView()->setDetailDelegate(this);
    backScrollView_->show();
    backScrollView_->stackUnder(acnButtons_);
}

// Also the retry of a failed job page, so it asks for the company again as well. The two requests
// run side by side, and either may answer first.
void QX_FindJobJACDatailController::dataRequest() {
    companyFlage_ = false;
    const QString me = appDelegate() ? appDelegate()->idUser : QString();
    // Only the job holds the loading view: the company page fills when its part comes, and back
    // and the title switch stay live meanwhile; it shows its loading sign until then.
    startLoading();
    backScrollView_->jobState()->showLoading();
    QPointer<QX_FindJobJACDatailController> self(this);
    dataServer()->requestFindJobJobDetailMessageWithURL(
        QX_FindJobServers::jobDetailsUrl(ipJobAddress, me, jobIdInUse()),
        [self](const QX_FindJobPositionDetailEntity &job) {
            if (!self) {
                return;
            }
            self->stopLoading();
            self->jobEntity_ = job;
            self->backScrollView_->jobDetailView()->setMessageWith(job);
            self->backScrollView_->jobState()->showContent();
            // isCellected_ decides what the next tap on collect does, so it is set together with
            // the button's picture.
            self->isCellected_ = job.collected();
            if (self->isCellected_) {
                self->acnButtons_->setCollectButtonIamgeWhenCollectionSuccessed();
            } else {
                self->acnButtons_->setDisCollectButtonIamgeWhenDisCollectionSuccessed();
            }
            if (job.delivered()) {
                self->acnButtons_->setApplyButtonTitltWithString(kApplied);
            }
        },
        [self] {
            if (!self) {
                return;
            }
            self->stopLoading();
            // Not a blank page: the job page says it failed, and a tap asks again.
            if (!self->jobEntity_) {
                self->backScrollView_->jobState()->showFailed([self] {
                    if (self) {
                        self->dataRequest();
                    }
                });
            }
            self->showNoticeView(kDetailLoadFailed);
        });
    requestCompany();
}

// Can be retried on its own: after a failure, a tap on the company page asks for the company only
// and leaves the job page alone.
void QX_FindJobJACDatailController::requestCompany() {
    backScrollView_->companyState()->showLoading();
    QPointer<QX_FindJobJACDatailController> self(this);
    dataServer()->requestFindJobCompanyDetailMessageWithURL(
        QX_FindJobServers::companyDetailsUrl(ipJobAddress, companyIdInUse()),
        [self](const QX_FindJobCompanyDetailEntity &company) {
            if (!self) {
                return;
            }
            self->backScrollView_->companyDetailView()->setMessageWithEntity(company);
            self->backScrollView_->companyState()->showContent();
            self->dataRequestComJobs();
        },
        [self] {
            if (self) {
                self->backScrollView_->companyState()->showFailed([self] {
                    if (self) {
                        self->requestCompany();
                    }
                });
                self->showNoticeView(kDetailLoadFailed);
            }
        });
}

void QX_FindJobJACDatailController::dataRequestComJobs() {
    QPointer<QX_FindJobJACDatailController> self(this);
    dataServer()->requestFindJobRecuitmentListWithURL(
        QX_FindJobServers::companyJobsUrl(ipJobAddress, companyIdInUse()),
        [self](const QList<QX_FindJobEntity> &jobs) {
            if (!self) {
                return;
            }
            // Set even when the list is empty: it records that an answer came, not that there are
            // jobs. A failed request leaves it false.
            self->companyFlage_ = true;
            self->backScrollView_->companyDetailView()->setComJobsValue(jobs);
        },
        [self] {
            // The company's jobs did not come: never an empty list without a word.
            if (self) {
                self->backScrollView_->companyDetailView()->setComJobsFailed([self] {
                    if (self) {
                        self->dataRequestComJobs();
                    }
                });
                self->showNoticeView(kDetailLoadFailed);
            }
        });
}

void QX_FindJobJACDatailController::viewWillAppear(bool animated) {
    QX_BaseViewController::viewWillAppear(animated);
    if (backScrollView_) {
        // A hidden switch leads to the job page, and so does a switch with nothing selected, whose
        // negative index qMax turns into 0.
        backScrollView_->showPage(sgement_ && !sgement_->isHidden() ? qMax(0, sgement_->selectedSegmentIndex()) : 0);
    }
}

void QX_FindJobJACDatailController::segmentActionForIndexZeroWithSegments(QX_CooperateSegment *) {
    acnButtons_->show();
    backScrollView_->showPage(0);
    backScrollView_->setGeometry(contentRect().adjusted(0, 0, 0, -44));
}

void QX_FindJobJACDatailController::segmentActionForIndexOneWithSegments(QX_CooperateSegment *) {
    acnButtons_->hide();
    // With the bar hidden, the page takes back the 44 at the bottom.
    backScrollView_->setGeometry(contentRect());
    backScrollView_->showPage(1);
}

// Tells the user itself when there is no job, so callers just return. They must call it before
// touching jobEntity_, which they dereference unchecked.
bool QX_FindJobJACDatailController::jobHasArrived() {
    if (!jobEntity_) {
        showNoticeView(kDetailLoadFailed);
        return false;
    }
    return true;
}

void QX_FindJobJACDatailController::applicationBtnAction(QX_ImageButton *) {
    if (!jobHasArrived()) {
        return;
    }
    if (jobEntity_->delivered()) {
        showNoticeView(kAlreadyApplied);
        return;
    }
    auto *editor = new QX_FindJobEditMyResumeController;
    editor->editType = QX_FindJobEditMyResumeController::kJobApplication;
    editor->jobId = jobEntity_->jobId;
    QPointer<QX_FindJobJACDatailController> self(this);
    editor->applyStatusBlock = [self](int) {
        if (!self) {
            return;
        }
        self->acnButtons_->setApplyButtonTitltWithString(kApplied);
        if (self->jobEntity_) {
            // The stored job is marked as well as the button, because the next tap on apply asks
            // jobEntity_, not the button's title.
            self->jobEntity_->isDelivery = QStringLiteral("1");
        }
    };
    pushController(editor);
}

void QX_FindJobJACDatailController::collectBtnAction(QX_ImageButton *) {
    // The direction is fixed at the tap and carried into the reply, so the button, the flag and
    // the message agree with the request sent, even if a late job detail changes isCellected_
    // meanwhile.
    const bool removing = isCellected_;
    const QString me = appDelegate() ? appDelegate()->idUser : QString();
    const QString url = ipJobAddress + (removing ? QStringLiteral("deljoborcollection.json")
                                                 : QStringLiteral("addjoborcollection.json"));
    startLoading();
    QPointer<QX_FindJobJACDatailController> self(this);
    dataServer()->upLoadFindJobJACDatailDateWithURL(
        url, QX_FindJobServers::collectionForm(me, jobIdInUse(), QStringLiteral("2")),
        [self, removing](const QString &msg) {
            if (!self) {
                return;
            }
            // The state changes only after the server has agreed; a failure leaves the button and
            // the flag as they were.
            self->stopLoading();
            if (removing) {
                self->acnButtons_->setDisCollectButtonIamgeWhenDisCollectionSuccessed();
                self->isCellected_ = false;
            } else {
                self->acnButtons_->setCollectButtonIamgeWhenCollectionSuccessed();
                self->isCellected_ = true;
            }
            NotificationCenter::defaultCenter().post(kCollectionChanged);
            self->showNoticeView(QX_ReplyEnvelope::textOr(msg, removing ? kUncollected : kCollected));
        },
        [self] {
            if (!self) {
                return;
            }
            self->stopLoading();
            self->showNoticeView(kCollectFailed);
        });
}

void QX_FindJobJACDatailController::contactBtnAction(QX_ImageButton *) {
    if (!jobHasArrived()) {
        return;
    }
    const QString me = appDelegate() ? appDelegate()->idUser : QString();
    QPointer<QX_FindJobJACDatailController> self(this);
    // A recruiter id that names no account (blank, not a positive number, a system account) is
    // no recruiter: the company is dialled instead.
    const bool chatting = QX_ContactRoad::hasAccount(jobEntity_->userId);
    if (chatting) {
        startLoading();
        // The loading view started above is ended by whichever callback runs, or just below when
        // openChat returns false and no look-up is under way.
        const bool opening = QX_ContactRoad::openChat(
            this, ipChatAddress, me, jobEntity_->userId, std::nullopt,
            [self] {
                if (self) {
                    self->stopLoading();
                }
            },
            [self] {
                if (!self) {
                    return;
                }
                self->stopLoading();
                self->showNoticeView(kLookUpFailed);
            });
        if (!opening) {
            stopLoading();  // the user posted the job: the road said so
        }
        return;
    }
    QX_MakeCallManger::makeCallNoticeToBack(jobEntity_->companyTel, this);
}

// The chosen job opens on a new screen above this one, whose own ids and pages stay as they are.
void QX_FindJobJACDatailController::findJobCompanyDidSelectJob(const QX_FindJobEntity &job) {
    auto *detail = new QX_FindJobDetailController;
    detail->setEntity(job);
    pushController(detail);
}
