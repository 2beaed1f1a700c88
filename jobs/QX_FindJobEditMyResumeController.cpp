/*
 * Shows a resume in a table, opens the screen that edits a tapped part, and in three of its modes
 * submits an application. editType decides the title, the section numbering, whether confirming is
 * possible and which submission runs, so it and the matching id must be set before the screen
 * loads. A successful load fills both the table and editEntity_, and the row handlers look up
 * their record in that stored copy. Server replies reach the controller through a QPointer,
 * because they can arrive after the screen is gone.
 */
#include "jobs/QX_FindJobEditMyResumeController.h"

#include "core/AppDelegate.h"
#include "core/net/QX_UrlQuery.h"
#include "jobs/QX_FindJobEditNameController.h"
#include "jobs/QX_FindJobJobBeansController.h"
#include "jobs/QX_FindJobServers.h"
#include "me/status/QX_StatesController.h"
#include "me/honours/QX_AwardController.h"
#include "me/honours/QX_AwardDetailController.h"
#include "me/profile/QX_BasicInfoController.h"
#include "me/status/QX_EducationController.h"
#include "me/status/QX_JobController.h"
#include "me/status/QX_TrainingController.h"
#include "me/tags/QX_SkillAndHobbyController.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NoticeView.h"
#include "platform/ui/Window.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_LoadStateView.h"

#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {
const QString kEditorLoadFailed = QStringLiteral("数据加载失败，请稍后再试");
const QString kEditorRequestFailed = QStringLiteral("数据请求失败！");
constexpr int kIntroductionLimit = 200;
// The window's notice lasts 2 seconds and this pop comes after 1, so the text stays readable for
// about a second on the screen beneath.
constexpr int kTutorPopDelayMs = 1000;
// As long as a screen's own notice.
constexpr double kNoticeBeyondPopSeconds = 2.0;

// Read anew at each call, so a request carries the account of that moment; empty when there is no
// application delegate.
QString editorUser() {
    return AppDelegate::shared() ? AppDelegate::shared()->idUser : QString();
}
}  // namespace

QX_FindJobEditMyResumeController::QX_FindJobEditMyResumeController(QWidget *parent) : QX_BaseViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

// Defined here because the header only forward declares QX_FindJobServers, and the unique_ptr
// needs the complete type to delete it.
QX_FindJobEditMyResumeController::~QX_FindJobEditMyResumeController() = default;

// Created at the first call, which is when editType is read. A later change of editType does not
// reach the existing object.
QX_FindJobServers *QX_FindJobEditMyResumeController::servers() {
    if (!servers_) {
        servers_ = std::make_unique<QX_FindJobServers>(editType);
    }
    return servers_.get();
}

void QX_FindJobEditMyResumeController::viewDidLoad() {
    QX_BaseViewController::viewDidLoad();
    addNotification();
}

void QX_FindJobEditMyResumeController::configureNavigation() {
    titleLab->setText(editType == kTutorResume ? QStringLiteral("导师简历") : QStringLiteral("编辑简历"));
    // College modes show a cancel button in place of the back button and return early, so
    // refreshButton_ stays null in them.
    if (QX_FindJobServers::isCollegeEditType(editType)) {
        backBgBtn->hide();
        cancelBtn->show();
        return;
    }
    refreshButton_ = new QPushButton(navView);
    refreshButton_->setObjectName(QStringLiteral("refreshButton"));
    // 34 from the right edge with a width of 24 leaves a margin of 10: on a screen 375 wide the
    // button runs from 341 to 365.
    refreshButton_->setGeometry(screenSize().width() - 34, 28, 24, 24);
    refreshButton_->setFlat(true);
    refreshButton_->setIcon(QIcon(QX_KitScreen::imageNamed(QStringLiteral("iconfont-Refresh"))));
    refreshButton_->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
    connect(refreshButton_, &QPushButton::clicked, this, [this] { refreshResumed(); });
    buttonDone->hide();
}

// Makes the table and the load state, both of which dataRequest() uses without a null check, so
// this has to run before the first request.
void QX_FindJobEditMyResumeController::layoutSubviews() {
    editTableView_ =
        new QX_FindJobEditMyResumeTableView(contentRect(), editType, this);
    // An empty resume gives the table its sections before the reply is there.
    editTableView_->setMessageWithDatasource(servers()->getFindJobEditMyResumeViewMessageWith({}),
                                             servers()->getFindJobEditMyResumeOldViewMessage());
    editTableView_->setEditDelegate(this);
    // A submission without what identifies it would be refused by the server or misfiled. The
    // mode alone says what is submitted: a job id never turns a guidance application into a job
    // application.
    const bool ready = (editType == kJobApplication && QX_UrlQuery::isDecimalId(jobId)) ||
                       (editType == kTutorGuidance && QX_UrlQuery::isDecimalId(guideId)) || editType == kTutorResume;
    // The own resume is not among the cases, as it has nothing to submit. A job application whose
    // jobId is not a decimal id stays disabled even if guideId is valid.
    editTableView_->setConfirmEnabled(ready);
    editTableView_->show();
    resumeState_ = makePageState();
}

// Loads the resume, and also loads it again after the "editRefresh" notification, a changed sex or
// a tap on the failure text.
void QX_FindJobEditMyResumeController::dataRequest() {
    startLoading();
    resumeState_->showLoadingUnlessContent();
    QPointer<QX_FindJobEditMyResumeController> self(this);
    servers()->requestFindJobEditMyResumeDateWithURL(
        QX_FindJobServers::userListUrl(ipJobAddress, QStringLiteral("queryownresume.json"), editorUser()),
        [self](const QX_FindJobMyResumeEntity &resume) {
            if (!self) {
                return;
            }
            self->stopLoading();
            // The table and editEntity_ take the same reply. The row handlers depend on this: a
            // tapped row's index must find the same record in editEntity_.
            self->editTableView_->setMessageWithDatasource(self->servers()->getFindJobEditMyResumeOldViewMessageWith(resume),
                                                           self->servers()->getFindJobEditMyResumeOldViewMessage());
            self->editEntity_ = resume;
            self->resumeState_->showContent();
        },
        [self] {
            if (!self) {
                return;
            }
            self->stopLoading();
            // Not an empty resume to edit or submit: while none shows, the page says it failed,
            // and a tap asks again.
            self->resumeState_->showFailedUnlessContent([self] {
                if (self) {
                    self->dataRequest();
                }
            });
            // Shown even while an earlier resume stays on the page, where the failed reload would
            // otherwise go unnoticed.
            self->showNoticeView(kEditorLoadFailed);
        });
}

// Sends the refresh to the server and reports the outcome, but does not load the resume again.
// refreshResume(), close in name, is the one that does.
void QX_FindJobEditMyResumeController::refreshDataRequest() {
    startLoading();
    QPointer<QX_FindJobEditMyResumeController> self(this);
    servers()->refreshFindJobEditMyResumeDateWithURL(
        QX_FindJobServers::userListUrl(ipJobAddress, QStringLiteral("refreshjob.json"), editorUser()),
        [self](const QString &) {
            if (self) {
                self->stopLoading();
                self->showNoticeView(QStringLiteral("简历刷新成功"));
            }
        },
        [self] {
            if (self) {
                self->stopLoading();
                self->showNoticeView(kEditorLoadFailed);
            }
        });
}

void QX_FindJobEditMyResumeController::addNotification() {
    NotificationCenter &center = NotificationCenter::defaultCenter();
    // Lets a screen that changed part of the resume have it reloaded here without knowing this
    // controller.
    center.addObserver(this, QStringLiteral("editRefresh"), [this](const Notification &) { refreshResume(); });
    center.addObserver(this, QString::fromLatin1(Keyboard::kWillShowNotification), [this](const Notification &note) {
        keyboardWillShown(note.userInfo.value(QString::fromLatin1(Keyboard::kFrameEndUserInfoKey)).toRect());
    });
    center.addObserver(this, QString::fromLatin1(Keyboard::kWillHideNotification),
                       [this](const Notification &) { keyboardWillBeHidden(); });
}

void QX_FindJobEditMyResumeController::keyboardWillShown(const QRect &keyboard) {
    // Only the list's own introduction moves it: a keyboard of a screen opened from here (a field
    // of a section's edit screen) leaves the list where the user left it.
    const QWidget *input = Keyboard::shared().input();
    // Without a focused input there is nothing of the list's own to keep in view.
    if (!input || !editTableView_->isAncestorOf(input)) {
        return;
    }
    // Remembered so that hiding the keyboard restores the list only if this method shortened it.
    shrunk_ = true;
    const QSize screen = screenSize();
    // A screen height of 667 and a keyboard of 258 leave 667 - 258 - 60 = 349 for the list. The
    // scroll comes after the resize because the end position depends on the new height.
    editTableView_->setGeometry(0, contentRect().top(), screen.width(), screen.height() - keyboard.height() - 60);
    editTableView_->scrollToEnd();
}

void QX_FindJobEditMyResumeController::keyboardWillBeHidden() {
    // A keyboard that belonged to another screen never shortened the list, so there is nothing to
    // restore.
    if (!shrunk_) {
        return;
    }
    shrunk_ = false;
    editTableView_->setGeometry(contentRect());
}

// ---- the list's taps ----

void QX_FindJobEditMyResumeController::findJobEditMyResumeNameWithOldNameString(const QString &name) {
    auto *editor = new QX_FindJobEditNameController;
    editor->setName(name);
    push(editor);
}

void QX_FindJobEditMyResumeController::findJobEditMyResumeSexWithOldSexString(const QString &sex) {
    // The sheet offers both choices without marking the present one.
    Q_UNUSED(sex)
    auto *sheet = AlertController::alertControllerWithTitle(QString(), QString(), AlertController::Style::ActionSheet);
    QPointer<QX_FindJobEditMyResumeController> self(this);
    for (const QString &choice : {QStringLiteral("男"), QStringLiteral("女")}) {
        // The choice is captured by value: the loop's list is gone by the time the user taps.
        sheet->addAction(choice, AlertController::ActionStyle::Default, [self, choice] {
            if (self) {
                self->changeSexWithString(choice);
            }
        });
    }
    sheet->addAction(QStringLiteral("取消"), AlertController::ActionStyle::Cancel);
    presentViewController(sheet, true);
}

// Sends the single field and, once accepted, loads the whole resume again instead of patching the
// one shown. After a failure the page keeps the old value.
void QX_FindJobEditMyResumeController::changeSexWithString(const QString &sex) {
    startLoading();
    QPointer<QX_FindJobEditMyResumeController> self(this);
    servers()->upDateFindJobEditMyResumeDatechangeSexWithURLString(
        ipMineAddress + QStringLiteral("updatepersonmsg.json"),
        {{QStringLiteral("userId"), editorUser()}, {QStringLiteral("sex"), sex}},
        [self](const QString &) {
            if (self) {
                self->stopLoading();
                self->refreshResume();
            }
        },
        [self] {
            if (self) {
                self->showNoticeView(kEditorLoadFailed);
                self->stopLoading();
            }
        });
}

void QX_FindJobEditMyResumeController::setiontTapActionAndEditWithCurrentIndexPath(const IndexPath &path) {
    // The college forms have no intention, skills or hobbies: their sections map onto the
    // resume group's 1, 2, 3 and 6.
    static const int kCollegeToResume[] = {1, 2, 3, 6};
    int section = path.section;
    if (QX_FindJobServers::isCollegeEditType(editType)) {
        // The section indexes a table of four entries, so anything outside 0 to 3 has to stop
        // here.
        if (section < 0 || section > 3) {
            return;
        }
        // College section 0 becomes 1 and opens the basic information; section 3 becomes 6 and
        // opens the awards.
        section = kCollegeToResume[section];
    }
    switch (section) {
    case 0: {
        auto *form = new QX_FindJobJobBeansController;
        // jobBeans is optional; when the resume has none, the form opens without an entity.
        if (editEntity_.jobBeans) {
            form->setEntity(*editEntity_.jobBeans);
        }
        push(form);
        break;
    }
    case 1:
        push(new QX_BasicInfoController);
        break;
    case 2:
    case 3:
        push(new QX_StatesController);
        break;
    // Sections 4 and 5 share one screen, and its argument tells them apart.
    case 4:
        push(new QX_SkillAndHobbyController(0));
        break;
    case 5:
        push(new QX_SkillAndHobbyController(1));
        break;
    case 6:
        push(new QX_AwardController);
        break;
    default:
        break;
    }
}

void QX_FindJobEditMyResumeController::setionttapActionAndIfShowWithCurrentIndexPath(const IndexPath &path) {
    // The path goes back to the table in the table's own numbering, without the college mapping
    // used for editing.
    editTableView_->showOrHideSectionActionWith(path);
}

void QX_FindJobEditMyResumeController::selectedEducationListWithDataArray(const IndexPath &path) {
    // A missing list counts as empty, so the range check also covers a resume without education
    // records.
    const auto rows = editEntity_.educationLists.value_or(QList<QX_FindJobEducationListEntity>{});
    if (path.row < 0 || path.row >= rows.size()) {
        return;
    }
    const QX_FindJobEducationListEntity &record = rows.at(path.row);
    // Trimmed before comparing, so " 1 " still opens the education screen. A category other than 1
    // or 2 opens nothing.
    const QString category = record.statusCategory.trimmed();
    QX_StatusEditorScreen *screen = nullptr;
    if (category == QLatin1String("1")) {
        screen = new QX_EducationController(false);
    } else if (category == QLatin1String("2")) {
        screen = new QX_TrainingController(false);
    }
    if (screen) {
        // The id is set before the push, so the screen already knows its record when it appears.
        screen->setStatusId(record.vitaeId);
        push(screen);
    }
}

void QX_FindJobEditMyResumeController::selectedWorkListWithDataArray(const IndexPath &path) {
    const auto rows = editEntity_.workExperienceLists.value_or(QList<QX_FindJobWorkExperienceListEntity>{});
    if (path.row < 0 || path.row >= rows.size()) {
        return;
    }
    const QX_FindJobWorkExperienceListEntity &record = rows.at(path.row);
    // Here the category is a text and not a digit as in the education list: full-time work gives
    // 0, part-time work gives 1. Anything else leaves -1, and no screen opens.
    int jobType = -1;
    if (record.statusCategory == QStringLiteral("全职工作")) {
        jobType = 0;
    } else if (record.statusCategory == QStringLiteral("兼职工作")) {
        jobType = 1;
    }
    if (jobType < 0) {
        return;
    }
    auto *screen = new QX_JobController(jobType, false);
    screen->setStatusId(record.vitaeId);
    screen->setIsRead(true);
    push(screen);
}

void QX_FindJobEditMyResumeController::selectedHonourListWithDataArray(const IndexPath &path) {
    const QList<QX_FindJobHonorPrListEntity> honours = editEntity_.honorPraiseLists.value_or(QList<QX_FindJobHonorPrListEntity>{});
    if (path.row < 0 || path.row >= honours.size()) {
        return;
    }
    auto *detail = new QX_AwardDetailController(false);
    // The detail screen gets the record's id, not the contents of the row.
    detail->setGrantId(honours.at(path.row).honorId);
    push(detail);
}

// ---- the confirm and the submissions ----

void QX_FindJobEditMyResumeController::ensureButtonActionWithString(const QString &text) {
    // Kept for the whole submission, so that the reply of the resume check can be compared with
    // the account that asked for it.
    const QString user = editorUser();
    QPointer<QX_FindJobEditMyResumeController> self(this);
    // Shared by the two tutor submissions; the job application reports failures with its own
    // handlers.
    const auto failed = [self] {
        if (self) {
            self->stopLoading();
            self->showNoticeView(kEditorRequestFailed);
        }
    };
    // One branch for each submitting mode. In kOwnResume none of them matches and the call does
    // nothing.
    if (editType == kTutorResume) {
        // Trimming serves this test only; the text is measured and sent as typed, outer spaces
        // included.
        if (text.trimmed().isEmpty()) {
            showNoticeView(QStringLiteral("请填写个人简介"));
            return;
        }
        // size() counts UTF-16 units, so 200 pass and 201 are refused, and an emoji outside the
        // basic plane counts as two.
        if (text.size() > kIntroductionLimit) {
            showNoticeView(QStringLiteral("个人简介内容不可超过200字"));
            return;
        }
        startLoading();
        servers()->upLoadFindJobJobEnsureInserTutorApplyUrlURL(
            ipJobAddress + QStringLiteral("insertTutorApplyInfo.json"),
            {{QStringLiteral("accountId"), user}, {QStringLiteral("supplement"), text}},
            [self](const QString &) {
                if (self) {
                    self->tutorSucceeded(true);
                }
            },
            failed);
        return;
    }
    if (editType == kJobApplication) {
        // jobId is a public member and can change after layoutSubviews() set the button, so it is
        // tested again at the tap.
        if (!QX_UrlQuery::isDecimalId(jobId)) {
            return;
        }
        startLoading();
        AppDelegate *session = AppDelegate::shared();
        // A check passed earlier in the session is remembered, which saves the request and goes
        // straight to the application.
        if (session && session->qualifiedResume) {
            ensureApplication();
            return;
        }
        servers()->judgeResumeWithFindJobPreviewMyResumeDateWithURL(
            QX_FindJobServers::userListUrl(ipJobAddress, QStringLiteral("queryownresume.json"), user),
            [self, user](const QString &message, bool passed) {
                if (!self) {
                    return;
                }
                // The server answered but the resume does not qualify: its own message is shown
                // and nothing is submitted. A request that fails altogether ends in the handler
                // below with a general notice.
                if (!passed) {
                    self->stopLoading();
                    self->showNoticeView(message);
                    return;
                }
                // The pass belongs to the user who earned it, and only while still signed in.
                AppDelegate *now = AppDelegate::shared();
                if (now && now->idUser == user) {
                    now->qualifiedResume = true;
                }
                self->ensureApplication();
            },
            [self] {
                if (self) {
                    self->stopLoading();
                    self->showNoticeView(kEditorLoadFailed);
                }
            });
        return;
    }
    if (editType == kTutorGuidance) {
        if (!QX_UrlQuery::isDecimalId(guideId)) {
            return;
        }
        startLoading();
        servers()->upLoadFindJobGuideIdApplyUrlURL(
            ipJobAddress + QStringLiteral("insertTutorGuideApplyInfo.json"),
            {{QStringLiteral("accountId"), user}, {QStringLiteral("guideId"), guideId}},
            [self](const QString &) {
                if (self) {
                    self->tutorSucceeded(false);
                }
            },
            failed);
    }
}

// Sends the application itself. The id and the qualification are not tested here;
// ensureButtonActionWithString() does that before calling.
void QX_FindJobEditMyResumeController::ensureApplication() {
    startLoading();
    QPointer<QX_FindJobEditMyResumeController> self(this);
    servers()->upLoadFindJobApplicationWithURL(
        ipJobAddress + QStringLiteral("addjoborcollection.json"),
        QX_FindJobServers::collectionForm(editorUser(), jobId, QStringLiteral("3")),
        [self](const QString &) {
            if (!self) {
                return;
            }
            self->stopLoading();
            self->showNoticeBeyondPop(QStringLiteral("申请成功"));
            // The block is optional, and calling an empty std::function would throw.
            if (self->applyStatusBlock) {
                self->applyStatusBlock(1);
            }
            // The pop comes last because it can take this screen down; nothing of `self` is used
            // after it.
            if (NavigationController *nav = self->navigationController()) {
                nav->popViewController(true);
            }
        },
        [self] {
            if (self) {
                self->stopLoading();
                self->showNoticeView(kEditorLoadFailed);
            }
        });
}

void QX_FindJobEditMyResumeController::tutorSucceeded(bool tutorResume) {
    stopLoading();
    showNoticeBeyondPop(QStringLiteral("申请已经提交等待审核"));
    QPointer<QX_FindJobEditMyResumeController> self(this);
    // During the second of waiting the user may have left the screen, so both the controller and
    // its navigation controller are looked up again.
    Dispatch::after(kTutorPopDelayMs, [self] {
        if (self && self->navigationController()) {
            self->navigationController()->popViewController(true);
        }
    }, this);
    // The delegate hears of the success at once, before the delayed pop, with tutorResume choosing
    // which of its two callbacks runs.
    if (QX_FindJobEditMyResumeControllerDelegate *delegate = delegate_.get()) {
        if (tutorResume) {
            delegate->tearcherApplySuccess();
        } else {
            delegate->studentApplySuccess();
        }
    }
}

// ---- helpers ----

void QX_FindJobEditMyResumeController::showNoticeBeyondPop(const QString &text) {
    // A screen's notice goes with the screen; this one must stay readable after the pop, so it
    // belongs to the window (the screen beneath, covered until the pop, shows no notice).
    if (QWidget *host = Application::shared().keyWindow()) {
        NoticeView::showText(host, text, kNoticeBeyondPopSeconds);
    }
}

// The editing and detail screens opened by the tap handlers go through here; the sheet for the sex
// is presented instead.
void QX_FindJobEditMyResumeController::push(ViewController *screen) {
    pushController(screen);
}

