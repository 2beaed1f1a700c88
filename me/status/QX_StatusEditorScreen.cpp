/*
 * Carries the load, save and leave steps shared by the editors built on this screen. A load leaves
 * one of two marks: the change string of the record, which is later compared on leaving, or the
 * failure text, which blocks saving until a load succeeds. Replies and alert choices can arrive
 * after the editor has closed, so their callbacks hold a guarded pointer and test it before
 * touching the screen. The saved notifications need no editor at all and can be posted without
 * one.
 */
#include "me/status/QX_StatusEditorScreen.h"

#include "core/AppDelegate.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "uikit/QX_ObjectJudge.h"
#include "uikit/QX_PopRemind.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

const QString QX_StatusEditorScreen::kSevenDaysMessage = QStringLiteral("个人状态创建7天后不可删除");

QX_StatusEditorScreen::QX_StatusEditorScreen(bool editFlage, QWidget *parent)
    : QX_ProfileScreen(parent), editFlage_(editFlage) {}

QX_StatusEditorScreen::~QX_StatusEditorScreen() = default;

// The service belongs to the editor, so requests on the service's own handle end with the screen.
QX_StatesServers *QX_StatusEditorScreen::statesServers() {
    if (!statesServers_) {
        statesServers_ = std::make_unique<QX_StatesServers>();
    }
    return statesServers_.get();
}

// Static and free of members, so that a save callback can still call it when its editor no longer
// exists.
void QX_StatusEditorScreen::postStatusSaved() {
    NotificationCenter &centre = NotificationCenter::defaultCenter();
    centre.post(QStringLiteral("queryStatesList"));
    centre.post(QStringLiteral("editRefresh"));
    centre.post(QStringLiteral("UpdataConfidentState"));
    centre.post(QStringLiteral("queryPersonalInfo"));
}

void QX_StatusEditorScreen::configureEditorBar(const QString &title, std::function<void()> save) {
    titleLab->setText(title);
    if (editFlage_) {
        backBgBtn->hide();
        cancelBtn->show();
        buttonDone->setText(QStringLiteral("保存"));
        buttonDone->show();
        // Each call in edit mode adds another connection, so configure the bar once per editor; a
        // second call would make one click save twice.
        connect(buttonDone, &QPushButton::clicked, this, [save = std::move(save)] {
            if (save) {
                save();
            }
        });
    } else {
        backBgBtn->show();
        cancelBtn->hide();
        buttonDone->hide();
    }
}

bool QX_StatusEditorScreen::hasStatusId() const {
    return QX_ObjectJudge::isExistWithString(statusId_);
}

QString QX_StatusEditorScreen::moduleUrl(const QString &endpoint, const QX_UrlQuery::CheckedItems &ids) const {
    // The user id comes first and the caller's ids follow in their given order. It is marked as an
    // id and so is checked like them.
    QX_UrlQuery::CheckedItems items{{QStringLiteral("userId"), sessionUserId(), QX_UrlQuery::Kind::Id}};
    items.append(ids);
    return QX_UrlQuery::checkedUrlWithEndpoint(ipMineAddress, endpoint, items);
}

// Both functions are called without a test for empty, so a caller must supply them. They run only
// while the editor exists and may therefore use its widgets.
void QX_StatusEditorScreen::loadRecord(const QString &url, bool educationLevel,
                                       std::function<QString(const QX_StatesDetailEntity &)> changeString,
                                       std::function<void(const QX_StatesDetailEntity &)> fill) {
    startLoading();
    QPointer<QX_StatusEditorScreen> self(this);
    auto loaded = [self, changeString = std::move(changeString),
                   fill = std::move(fill)](const QX_StatesDetailEntity &entity) {
        if (!self) {
            return;
        }
        self->stopLoading();
        // Lifts the refusal left by an earlier failed load, so a successful retry makes saving
        // possible again.
        self->loadFailure_.reset();
        // Taken from the record itself before the form is filled, so nothing the form does to the
        // values can alter the reference.
        self->oldStr_ = changeString(entity);
        fill(entity);
    };
    auto failed = [self](const QString &text) {
        if (!self) {
            return;
        }
        self->stopLoading();
        // Kept so that `refusedAfterFailedLoad` can show the same text again at each attempt to
        // save. `oldStr_` is not touched: after a failed first load it stays unset.
        self->loadFailure_ = text;
        self->showNoticeView(text);
    };
    // The flag picks the request that turns the level code into its name; the other one serves
    // records without such a code.
    if (educationLevel) {
        statesServers()->requestEducationDataWithUrl(url, std::move(loaded), std::move(failed));
    } else {
        statesServers()->requestTrainingDataWithUrl(url, std::move(loaded), std::move(failed));
    }
}

// A new entry that never loaded a record has no failure text and passes.
bool QX_StatusEditorScreen::refusedAfterFailedLoad() {
    if (!loadFailure_) {
        return false;
    }
    showNoticeView(*loadFailure_);
    return true;
}

void QX_StatusEditorScreen::confirmSevenDays(std::function<void()> go) {
    auto *alert = AlertController::alertControllerWithTitle(QString(), kSevenDaysMessage, AlertController::Style::Alert);
    alert->addAction(QStringLiteral("取消"), AlertController::ActionStyle::Cancel);
    QPointer<QX_StatusEditorScreen> self(this);
    // `go` usually works on the editor, so it is dropped when the editor has gone while the alert
    // was open.
    alert->addAction(QStringLiteral("确定"), AlertController::ActionStyle::Default, [self, go = std::move(go)] {
        if (self && go) {
            go();
        }
    });
    presentViewController(alert, true);
}

// `announceWhenGone` has an effect only with a detached post, because the service's own handle
// goes with the editor and its reply with it.
std::function<void(const QString &)> QX_StatusEditorScreen::statusSaved(bool announceWhenGone) {
    QPointer<QX_StatusEditorScreen> self(this);
    return [self, announceWhenGone](const QString &) {
        if (!self) {
            if (announceWhenGone) {
                postStatusSaved();
            }
            return;
        }
        self->stopLoading();
        // The notifications go out before the editor closes, so their observers are called while
        // it is still on the stack.
        postStatusSaved();
        self->closeIfOnTop();
    };
}

void QX_StatusEditorScreen::closeIfOnTop() {
    NavigationController *nav = navigationController();
    if (nav && nav->topViewController() == this) {
        nav->popViewController(true);
    }
}

void QX_StatusEditorScreen::leaveWithChangeString(const QString &newStr, bool readOnly) {
    // An unset `oldStr_` counts as changed and is tested first, which keeps the dereference valid.
    // With "2020-09-01A" loaded, the same string leaves without a question and "2020-09-01B" asks.
    QX_PopRemind::popRemindWithIsEditing(editFlage_ && !readOnly && (!oldStr_ || *oldStr_ != newStr), this);
}

QString QX_StatusEditorScreen::sessionUserName() const {
    // Without an app delegate the name is a null string, so callers need no check of their own.
    const AppDelegate *session = appDelegate();
    return session ? session->myName : QString();
}
