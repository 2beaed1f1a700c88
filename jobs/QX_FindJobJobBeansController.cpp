/*
 * Edits the five values of a job intention and saves them. The texts shown in allKindView_ are the
 * working copy: the sheets, the city picker and the choosers write into its rows, and both the
 * save and the check on leaving read them back through currentRows(). entity_ only fills the rows
 * at layout, which must come before dataRequest takes its snapshot of them. A save also needs the
 * intention's id, fetched on opening and again at the done button if it has not come.
 */
#include "jobs/QX_FindJobJobBeansController.h"

#include "core/AppDelegate.h"
#include "jobs/QX_FindJobChooseIndustryController.h"
#include "jobs/QX_FindJobChooseJobController.h"
#include "jobs/QX_FindJobChooserController.h"
#include "jobs/QX_FindJobServers.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "uikit/QX_FieldButton.h"
#include "uikit/QX_PopRemind.h"
#include "uikit/QX_SelectedView.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {
const QString kIntentionRequestFailed = QStringLiteral("数据请求失败！");
// One row for each text in currentRows(); it sets the height of the view.
constexpr int kIntentionRows = 5;
}  // namespace

QX_FindJobJobBeansController::QX_FindJobJobBeansController(QWidget *parent) : QX_BaseViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

QX_FindJobJobBeansController::~QX_FindJobJobBeansController() = default;

QX_FindJobServers *QX_FindJobJobBeansController::dataServers() {
    if (!dataServers_) {
        dataServers_ = std::make_unique<QX_FindJobServers>();
    }
    return dataServers_.get();
}

void QX_FindJobJobBeansController::configureNavigation() {
    titleLab->setText(QStringLiteral("求职意向"));
    backBgBtn->hide();
    cancelBtn->show();
    buttonDone->setText(QStringLiteral("完成"));
    connect(buttonDone, &QPushButton::clicked, this, [this] { buttonDoneAction(); });
}

void QX_FindJobJobBeansController::layoutSubviews() {
    const QList<QStringList> data = QX_FindJobServers::getFindJobJobBeanesViewDataWith(entity_);
    allKindView_ = new QX_FindJobAllKindView(QRect(0, contentRect().top(), screenSize().width(), kIntentionRows * QX_FindJobAllKindView::kRowHeight),
                                             data.at(0), data.at(1), this);
    allKindView_->setDelegate(this);
    allKindView_->show();
}

void QX_FindJobJobBeansController::dataRequest() {
    // Taken from the view rather than from entity_, so only a later change of a shown text counts
    // as an edit.
    oldString_ = currentRows().join(QString());
    requestIntentionId({});
}

// An empty `then`, as at opening, is skipped. After a failure it does not run at all, so a save
// waiting for the id is dropped and the next tap on done asks again.
void QX_FindJobJobBeansController::requestIntentionId(std::function<void()> then) {
    startLoading();
    const QString user = AppDelegate::shared() ? AppDelegate::shared()->idUser : QString();
    QPointer<QX_FindJobJobBeansController> self(this);
    dataServers()->requestFindJobBeansWithUrl(
        QX_FindJobServers::userListUrl(ipJobAddress, QStringLiteral("queryjobintention.json"), user),
        [self, then = std::move(then)](const QString &id) {
            if (self) {
                // Ended before `then` runs, because save() starts the loading view anew and would
                // otherwise lose it.
                self->stopLoading();
                self->intentionId_ = id;
                self->intentionIdCame_ = true;
                if (then) {
                    then();
                }
            }
        },
        [self] {
            if (self) {
                self->stopLoading();
                self->showNoticeView(kIntentionRequestFailed);
            }
        });
}

QStringList QX_FindJobJobBeansController::currentRows() const {
    return {allKindView_->showFindJobAddressNowNameAction(), allKindView_->showFindJobKindTypeNowNameAction(),
            allKindView_->showFindJobProfessionNowNameAction(), allKindView_->showFindJobPushDateNowNameAction(),
            allKindView_->showFindJobPushJobNameAction()};
}

// Compares values, not touches: a row changed and then set back counts as unedited.
void QX_FindJobJobBeansController::backClick() {
    QX_PopRemind::popRemindWithIsEditing(currentRows().join(QString()) != oldString_, this);
}

void QX_FindJobJobBeansController::buttonDoneAction() {
    if (!intentionIdCame_) {
        // The form's values stay; the id is asked for again, and the save follows it.
        QPointer<QX_FindJobJobBeansController> self(this);
        requestIntentionId([self] {
            if (self) {
                self->save();
            }
        });
        return;
    }
    save();
}

// Reads the rows when it runs, so a change made while the id was on its way is saved too.
void QX_FindJobJobBeansController::save() {
    const QString user = AppDelegate::shared() ? AppDelegate::shared()->idUser : QString();
    startLoading();
    QPointer<QX_FindJobJobBeansController> self(this);
    dataServers()->upLoadFindJobJobBeansWithURL(
        ipJobAddress + QStringLiteral("editjobintention.json"),
        dataServers()->jobBeansForm(user, intentionId_, currentRows()),
        [self](const QString &) {
            if (self) {
                self->stopLoading();
            }
            // Outside the check on self: the server has already accepted the new values, so the
            // reload is announced even if this screen has gone.
            NotificationCenter::defaultCenter().post(QStringLiteral("editRefresh"));
            if (self && self->navigationController()) {
                self->navigationController()->popViewController(true);
            }
        },
        [self] {
            if (self) {
                self->stopLoading();
                self->showNoticeView(kIntentionRequestFailed);
            }
        });
}

// `cut` is the number of characters dropped from the end of a chosen entry before the row shows
// it. With cut 2, "3000-5000元/月" becomes "3000-5000元"; with 0 the entry is shown whole. A `tag`
// other than kAddressTag sends the result to the salary row.
void QX_FindJobJobBeansController::openSheet(const QStringList &entries, const QString &current, int tag, int cut) {
    auto *sheet = new QX_SelectedView(0, 0, entries, {current}, this);
    sheet->setObjectName(QStringLiteral("optionSheet"));
    sheet->setViewTitleWithTitleString(QStringLiteral("选择类型"), QStringLiteral("完成"));
    sheet->move(0, contentRect().top());
    QPointer<QX_FindJobAllKindView> target(allKindView_);
    sheet->getResultStringWithBlock([target, tag, cut](const QString &chosen) {
        if (!target) {
            return;
        }
        // Without the floor of 0, a text shorter than `cut` would give a negative length, for
        // which QString::left returns the whole text.
        const QString shown = chosen.left(qMax<qsizetype>(0, chosen.size() - cut));
        if (tag == QX_FindJobAllKindView::kAddressTag) {
            target->exchangeFindJobAddressNameActionWithNameString(shown);
        } else {
            target->exchangeFindJobKindTypeNameActionWithNameString(shown);
        }
    });
    sheet->show();
    sheet->raise();
}

// The address row holds the kind of employment, and its entries are shown whole.
void QX_FindJobJobBeansController::findJobAddressButton(QX_FieldButton *button) {
    Q_UNUSED(button)
    openSheet({QStringLiteral("全职"), QStringLiteral("兼职"), QStringLiteral("实习")},
              allKindView_->showFindJobAddressNowNameAction(), QX_FindJobAllKindView::kAddressTag, 0);
}

// The row shows the salary without its last two characters, so "/月" is put back to match a sheet
// entry: "8000-10000元" is passed as "8000-10000元/月".
void QX_FindJobJobBeansController::findJobKindTypeButton(QX_FieldButton *button) {
    Q_UNUSED(button)
    openSheet({QStringLiteral("3000元以下/月"), QStringLiteral("3000-5000元/月"), QStringLiteral("5000-8000元/月"),
               QStringLiteral("8000-10000元/月"), QStringLiteral("10000元以上/月")},
              allKindView_->showFindJobKindTypeNowNameAction() + QStringLiteral("/月"), QX_FindJobAllKindView::kKindTypeTag,
              2);
}

// The profession row holds the place; passCityString writes the picked city back into it.
void QX_FindJobJobBeansController::findJobProfessionButton(QX_FieldButton *button) {
    Q_UNUSED(button)
    auto *picker = new QX_DirectChooseCityViewController;
    picker->setCityName(allKindView_->showFindJobProfessionNowNameAction());
    picker->setCityDelegate(this);
    pushController(picker);
}

void QX_FindJobJobBeansController::passCityString(const QString &city) {
    allKindView_->exchangeFindJobProfessionNameActionWithNameString(city);
}

// The push-date row holds the industry names, which findJobBeansButton also hands to the position
// chooser.
void QX_FindJobJobBeansController::findJobPushDateButton(QX_FieldButton *button) {
    Q_UNUSED(button)
    auto *chooser = new QX_FindJobChooseIndustryController;
    chooser->setCurrentString(allKindView_->showFindJobPushDateNowNameAction());
    // Only the chooser opened here answers this form: the search home may have one open too.
    QPointer<QX_FindJobAllKindView> target(allKindView_);
    NotificationCenter::defaultCenter().addObserver(
        this, QX_FindJobChooseIndustryController::kNotificationName,
        [target](const Notification &note) {
            if (target) {
                target->exchangeFindJobPushDateNameActionWithNameString(QX_FindJobChooserController::chosenNames(note));
            }
        },
        chooser);
    pushController(chooser);
}

// The position chooser gets two texts, the industries now shown and the positions already chosen;
// its answer replaces only the position row.
void QX_FindJobJobBeansController::findJobBeansButton(QX_FieldButton *button) {
    Q_UNUSED(button)
    auto *chooser = new QX_FindJobChooseJobController;
    chooser->setCurrentIString(allKindView_->showFindJobPushDateNowNameAction());
    chooser->setCurrentJString(allKindView_->showFindJobPushJobNameAction());
    QPointer<QX_FindJobAllKindView> target(allKindView_);
    NotificationCenter::defaultCenter().addObserver(
        this, QX_FindJobChooseJobController::kNotificationName,
        [target](const Notification &note) {
            if (target) {
                target->exchangeFindJobChooseJobActionWithNameString(QX_FindJobChooserController::chosenNames(note));
            }
        },
        chooser);
    pushController(chooser);
}

