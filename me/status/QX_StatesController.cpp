/*
 * Runs the status list screen: it loads the entries, hands them to the list view and answers that
 * view's delegate calls. Taps on rows and the add menu both end in openEditor, while deleting and
 * switching go to the server first or are undone when it refuses. Replies come back later, so the
 * callbacks hold a QPointer to the screen and look entries up by id. Other screens learn of
 * changes through the notification centre.
 */
#include "me/status/QX_StatesController.h"

#include "core/net/QX_UrlQuery.h"
#include "me/status/QX_EducationController.h"
#include "me/status/QX_JobController.h"
#include "me/status/QX_StatesServers.h"
#include "me/status/QX_TrainingController.h"
#include "platform/foundation/NotificationCenter.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

QX_StatesController::QX_StatesController(QWidget *parent) : QX_ProfileScreen(parent) {}

QX_StatesController::~QX_StatesController() {
    // Ends the registration made in viewDidLoad, so the centre keeps no entry for a destroyed
    // screen.
    NotificationCenter::defaultCenter().removeObserver(this);
}

QX_StatesServers *QX_StatesController::statesServers() {
    // Created on first use and then kept, so the requests of this screen share one object.
    if (!statesServers_) {
        statesServers_ = std::make_unique<QX_StatesServers>();
    }
    return statesServers_.get();
}

void QX_StatesController::viewDidLoad() {
    QX_ProfileScreen::viewDidLoad();
    QPointer<QX_StatesController> self(this);
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("queryStatesList"), [self](const auto &) {
        if (self) {
            self->dataRequest();
        }
    });
}

void QX_StatesController::configureNavigation() {
    titleLab->setText(QStringLiteral("我的状态"));
    backBgBtn->show();
    cancelBtn->hide();
    buttonDone->setText(QStringLiteral("编辑"));
    // A checkable button holds the edit state itself; statesEditBtnClicked reads it from there
    // instead of from a separate flag.
    buttonDone->setCheckable(true);
    buttonDone->show();
    connect(buttonDone, &QPushButton::clicked, this, &QX_StatesController::statesEditBtnClicked);
}

void QX_StatesController::layoutSubviews() {
    // Must exist before dataRequest runs, which uses statesView_ without a null test.
    statesView_ = new QX_StatesView(contentRect(), this);
    statesView_->setDelegate(this);
    statesView_->show();
}

void QX_StatesController::dataRequest() {
    startLoading();
    QPointer<QX_StatesController> self(this);
    statesServers()->requestStatesListDataWithUrl(
        QX_UrlQuery::checkedUrlWithEndpoint(ipMineAddress, QStringLiteral("querystatuslist.json"),
                                            {{QStringLiteral("userId"), sessionUserId(), QX_UrlQuery::Kind::Id}}),
        [self](const QList<QX_StatesEntity> &list) {
            if (self) {
                // Loading ends before the new entries are shown; the whole array is replaced, so
                // pointers and indexes into the old list no longer hold.
                self->stopLoading();
                self->listLoadEnded(self->statesView_->stateTab(), false);
                self->statesView_->setStateArray(list);
            }
        },
        listFailedWithNotice(statesView_->stateTab()));
}

void QX_StatesController::statesEditBtnClicked() {
    // The button is checkable: the click has already flipped it.
    const bool editing = buttonDone->isChecked();
    buttonDone->setText(editing ? QStringLiteral("保存") : QStringLiteral("编辑"));
    // The edit state reaches the cells through the list view; no request is sent in either
    // direction.
    statesView_->setIsEdit(editing);
}

void QX_StatesController::openEditor(int kind, const QString &statusId) {
    switch (kind) {
    case 1: {
        auto *editor = new QX_EducationController(true);
        editor->setStatusId(statusId);
        pushController(editor);
        break;
    }
    case 2: {
        auto *editor = new QX_TrainingController(true);
        editor->setStatusId(statusId);
        pushController(editor);
        break;
    }
    case 3:
    case 4: {
        // Both work kinds share one editor, told apart by its first argument: kind 3 passes 0 and
        // kind 4 passes 1.
        auto *editor = new QX_JobController(kind == 3 ? 0 : 1, true);
        editor->setIsRead(false);
        editor->setStatusId(statusId);
        pushController(editor);
        break;
    }
    // A kind outside 1 to 4 opens nothing.
    default:
        break;
    }
}

void QX_StatesController::statesViewAddWithActionSheet(int buttonIndex) {
    // Menu positions start at 0 and kinds at 1, so index 2 opens kind 3. Another index, such as
    // -1, is ignored.
    if (buttonIndex >= 0 && buttonIndex <= 3) {
        openEditor(buttonIndex + 1, QString());
    }
}

void QX_StatesController::statesViewTableView(TableView *tableView, const IndexPath &path) {
    Q_UNUSED(tableView)
    const QList<QX_StatesEntity> &rows = statesView_->stateArray();
    // The path is checked against the list as it is now, before rows.at() is used, which must not
    // be given an index out of range.
    if (path.row < 0 || path.row >= rows.size()) {
        return;
    }
    bool ok = false;
    const int kind = rows.at(path.row).statusCategory.toInt(&ok);
    // An empty or non-numeric category fails the conversion and opens no editor; a number without
    // an editor is dropped in openEditor.
    if (ok) {
        openEditor(kind, rows.at(path.row).sId);
    }
}

QX_StatesEntity *QX_StatesController::entryWithId(const QString &sId) {
    // Walks the view's own list by reference, so a write through the returned pointer changes the
    // entry shown. The pointer is good only until that list is changed or replaced.
    for (QX_StatesEntity &entry : statesView_->stateArray()) {
        if (entry.sId == sId) {
            return &entry;
        }
    }
    return nullptr;
}

void QX_StatesController::statesViewDeleteButtonClicked(QX_StatesListCell *cell) {
    if (!cell) {
        return;
    }
    // The id is copied now because the reply comes later, when the cell may show another entry or
    // be gone.
    const QString sId = cell->statesEntity().sId;
    startLoading();
    QPointer<QX_StatesController> self(this);
    statesServers()->deleteStatesWithUrl(
        ipMineAddress + QStringLiteral("delstatusbyid.json"),
        {{QStringLiteral("userId"), sessionUserId()}, {QStringLiteral("statusId"), sId}},
        [self, sId](const QString &) {
            if (!self) {
                return;
            }
            self->stopLoading();
            // Found again by id: a reload may have replaced the list meanwhile.
            QList<QX_StatesEntity> &rows = self->statesView_->stateArray();
            for (qsizetype i = 0; i < rows.size(); ++i) {
                if (rows.at(i).sId == sId) {
                    rows.removeAt(i);
                    // Stops at the first match; going on would skip an entry, as removeAt has
                    // moved the rest down by one.
                    break;
                }
            }
            // The table is reloaded right after the removal, so its rows agree with the list again
            // before other screens are told.
            self->statesView_->stateTab()->reloadData();
            NotificationCenter &centre = NotificationCenter::defaultCenter();
            centre.post(QStringLiteral("editRefresh"));
            centre.post(QStringLiteral("UpdataConfidentState"));
            centre.post(QStringLiteral("queryPersonalInfo"));
        },
        failedWithNotice());
}

void QX_StatesController::statesViewIsSwitchButtonClicked(QX_StatesListCell *cell) {
    if (!cell) {
        return;
    }
    const QString sId = cell->statesEntity().sId;
    // The cell has already flipped its value when it calls, so this is the wanted state and the
    // opposite is the one to restore. An entry at "1" arrives here as "0"; "0" is sent, and a
    // failure puts "1" back.
    const QString shown = cell->statesEntity().displayConfig;
    const QString before = shown == QLatin1String("0") ? QStringLiteral("1") : QStringLiteral("0");
    startLoading();
    QPointer<QX_StatesController> self(this);
    statesServers()->updateStatesDisplayWithUrl(
        ipMineAddress + QStringLiteral("updatedisplay.json"),
        {{QStringLiteral("userId"), sessionUserId()},
         {QStringLiteral("statusId"), sId},
         {QStringLiteral("isDisplay"), shown == QLatin1String("0") ? QStringLiteral("0") : QStringLiteral("1")}},
        [self](const QString &) {
            // Posted before the test of self, so listeners hear of the accepted change even when
            // this screen has closed.
            NotificationCenter &centre = NotificationCenter::defaultCenter();
            centre.post(QStringLiteral("editRefresh"));
            centre.post(QStringLiteral("UpdataConfidentState"));
            if (self) {
                self->stopLoading();
            }
        },
        [self, sId, before](const QString &text) {
            if (!self) {
                return;
            }
            self->stopLoading();
            // The server kept the old value: the switch and the entry go back to it.
            if (QX_StatesEntity *entry = self->entryWithId(sId)) {
                // Skipped when the entry has left the list in the meantime; the notice below is
                // still shown.
                entry->displayConfig = before;
                self->statesView_->stateTab()->reloadData();
            }
            self->showNoticeView(text);
        });
}
