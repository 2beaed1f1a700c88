#pragma once

// The event editor in tests: a signed-in session whose module table points the schedule module
// at the test's loopback server, a window with a navigation stack (the calendar's place at the
// root, then whatever the test pushes), the notifications the editor posts recorded in order, and
// helpers that work the editor's sheets and pickers as a finger would.

#include "SheetPlacement.h"
#include "TestServer.h"
#include "Text.h"
#include "Ui.h"
#include "core/AppDelegate.h"
#include "core/QX_ModuleTable.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/notify/UserNotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "schedule/calendar/QX_RunCreatActMoreTimeView.h"
#include "schedule/calendar/QX_RunCreatActView.h"
#include "schedule/calendar/QX_RunCreatActivityController.h"
#include "schedule/calendar/QX_RunCreatActivityView.h"
#include "uikit/QX_DateSelectedView.h"
#include "uikit/QX_KitButton.h"
#include "uikit/QX_SelectedView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QTimeZone>
#include <memory>

namespace runcreattest {

inline const QString kModule = QStringLiteral("lomira-schedule-mobile2");

inline QDateTime at(int y, int m, int d, int hour, int minute) {
    return QDateTime(QDate(y, m, d), QTime(hour, minute), QTimeZone(QByteArrayLiteral("Asia/Shanghai")));
}

inline LoopbackServer::Reply reply(const QJsonObject &body) {
    LoopbackServer::Reply r;
    r.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    return r;
}

// Lets deferred deletes and queued events run.
inline void settle(int rounds = 4) {
    ui::spin(rounds);
}

// The visible sheet or picker of a type, null when none shows.
template <typename T>
T *visibleOverlay() {
    const QList<T *> all = ui::findAll<T>();
    return all.isEmpty() ? nullptr : all.last();
}

// Scrolls the list of the open one-list sheet to `text` and taps "完成".
inline bool chooseInSheet(const QString &text) {
    QX_SelectedView *sheet = visibleOverlay<QX_SelectedView>();
    if (!sheet) {
        ADD_FAILURE() << "no sheet is showing";
        return false;
    }
    EXPECT_EQ(ui::sheetPlacementProblems(sheet), QStringList());
    const int row = int(sheet->rowsOfList(0).indexOf(text));
    if (row < 0) {
        ADD_FAILURE() << "the sheet has no row " << text.toStdString();
        return false;
    }
    ui::dragScrollView(sheet->scrollViewOfList(0), QPoint(0, row * QX_SelectedView::kRowHeight));
    settle();
    if (sheet->chosenRowOfList(0) != row) {
        ADD_FAILURE() << "the sheet's list did not come to rest on " << text.toStdString();
        return false;
    }
    const bool tapped = ui::tap(sheet->completeButton());
    settle();
    return tapped;
}

// Spins the open picker to a date or a time and taps "确 定".
inline bool pickDate(int year, int month, int day) {
    QX_DateSelectedView *picker = visibleOverlay<QX_DateSelectedView>();
    if (!picker) {
        ADD_FAILURE() << "no picker is showing";
        return false;
    }
    picker->setSelectYear(year, month, day, false);
    const bool tapped = ui::tap(picker->sureBtn());
    settle();
    return tapped;
}

inline bool pickTime(int hour, int minute) {
    QX_DateSelectedView *picker = visibleOverlay<QX_DateSelectedView>();
    if (!picker) {
        ADD_FAILURE() << "no picker is showing";
        return false;
    }
    picker->setSelectHour(hour, minute, 0, false);
    const bool tapped = ui::tap(picker->sureBtn());
    settle();
    return tapped;
}

// Scrolls the form with the finger until `widget` lies wholly in its visible part (above the
// keyboard bar while a text field has the keyboard).
inline void reveal(QX_RunCreatActivityView *form, QWidget *widget) {
    const QRect inForm(widget->mapTo(form, QPoint(0, 0)), widget->size());
    const bool keyboardUp = qobject_cast<QLineEdit *>(QApplication::focusWidget()) != nullptr;
    const int visibleBottom = form->height() - (keyboardUp ? 30 : 0);
    QPoint offset = form->contentOffset();
    if (inForm.top() < 0) {
        offset.ry() += inForm.top() - 10;
    } else if (inForm.bottom() >= visibleBottom) {
        offset.ry() += inForm.bottom() + 1 - visibleBottom + 10;
    } else {
        return;
    }
    offset.setY(qBound(form->minimumContentOffset().y(), offset.y(), form->maximumContentOffset().y()));
    if (offset == form->contentOffset()) {
        return;
    }
    ui::dragScrollView(form, offset);
    settle();
}

// Taps a part of the form after scrolling it into sight.
inline bool tapInForm(QX_RunCreatActivityView *form, QWidget *widget) {
    reveal(form, widget);
    const bool tapped = ui::tap(widget);
    settle();
    return tapped;
}

// Taps a whole tappable row (its cover).
inline bool tapRow(QX_RunCreatActivityView *form, QX_RunCreatActView *row) {
    return tapInForm(form, row->tapCover());
}

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application::reset();
        UserNotificationCenter::reset();
        AppDelegate::setUnreadSource([] { return qint64(0); });
        session_ = std::make_unique<AppDelegate>();
        session_->idUser = QStringLiteral("10001");
        session_->myName = t("林晓");
        Application::shared().setDelegate(session_.get());
        QX_ModuleTable::Table table;
        table.insert(kModule, server_.moduleUrl(kModule));
        ASSERT_TRUE(QX_ModuleTable::write(table));
        NotificationCenter::defaultCenter().addObserver(&recorder_, QString(), [this](const Notification &n) {
            if (n.name == QLatin1String("RunDeleteActLocalNoti") || n.name == QLatin1String("updateRunningRootData") ||
                n.name == QLatin1String("RunSelectDateNoti") || n.name == QLatin1String("RunSelectTimeNoti")) {
                posted_.append(n);
            }
        });
    }

    void TearDown() override {
        server_.server().clearRoutes();
        // A reply under way may still run a route of the test, which can read members of a derived
        // fixture (the development server's data): stopping waits for it, before those go.
        server_.server().stop();
        NotificationCenter::defaultCenter().removeObserver(&recorder_);
        delete window_;
        settle();
        session_.reset();
        Application::reset();
        UserNotificationCenter::reset();
        AppDelegate::setUnreadSource({});
        Clock::useSystemClock();
    }

    // A window whose navigation stack holds a root screen and, when `withDetail`, a second one in
    // the place of the occurrence detail; the editor is pushed on top.
    QX_RunCreatActivityController *showEditor(QX_RunCreatActivityController *editor, bool withDetail = false) {
        delete window_;
        settle();
        window_ = new Window;
        root_ = new ViewController;
        root_->setObjectName(QStringLiteral("calendarRoot"));
        nav_ = new NavigationController(root_);
        window_->setRootViewController(nav_);
        window_->makeKeyAndVisible();
        if (withDetail) {
            detail_ = new ViewController;
            detail_->setObjectName(QStringLiteral("eventDetail"));
            nav_->pushViewController(detail_, false);
        }
        nav_->pushViewController(editor, true);
        editor_ = editor;
        settle();
        return editor;
    }

    // The create screen for a slot.
    QX_RunCreatActivityController *showCreate(const QX_RunCreatTimeEntity &slot) {
        auto *editor = new QX_RunCreatActivityController;
        editor->setCreatTime(slot);
        editor->setIsModify(false);
        return showEditor(editor);
    }

    // The modify screen of event `eventId` opened from the detail of period `eventTimeId`; waits
    // until the event has been loaded (or failed to).
    QX_RunCreatActivityController *showModify(const QString &eventId, const QString &eventTimeId) {
        auto *editor = new QX_RunCreatActivityController;
        editor->setIsModify(true);
        editor->setEventID(eventId);
        editor->setEventTimeID(eventTimeId);
        showEditor(editor, true);
        EXPECT_TRUE(ui::waitFor([&] { return !server_.requests(kModule, "queryEventInfoById.json").isEmpty(); }, 5000,
                                "event load"));
        waitUntilIdle();
        return editor;
    }

    [[nodiscard]] QX_RunCreatActivityView *form() const { return editor_->activityView(); }
    [[nodiscard]] QStringList postedNames() const {
        QStringList names;
        for (const Notification &n : posted_) {
            names << n.name;
        }
        return names;
    }

    // Answers "insertEventInfo.json" with this status.
    void serveSave(int status = 1) {
        server_.on(kModule, "insertEventInfo.json",
                   QJsonObject{{"status", status}, {"msg", status == 1 ? t("保存成功") : t("保存失败")}});
    }
    [[nodiscard]] QList<TestServer::Request> saves() const { return server_.requests(kModule, "insertEventInfo.json"); }
    // The event JSON of the last save.
    [[nodiscard]] QJsonObject lastSavedEvent() const {
        const QList<TestServer::Request> sent = saves();
        if (sent.isEmpty()) {
            return {};
        }
        return QJsonDocument::fromJson(sent.last().formValue("jsonString").toUtf8()).object();
    }

    // Waits until the editor's request has been answered and handled (its loading view is gone),
    // or the editor itself is.
    void waitUntilIdle() {
        EXPECT_TRUE(ui::waitFor(
            [&] {
                return !editor_ || !editor_->viewDataLoading() || !editor_->viewDataLoading()->parentWidget();
            },
            5000, "the editor's reply"));
        settle();
    }

    // Taps "保存" and waits for the reply to be handled.
    void tapSave(int expectedSaves) {
        ASSERT_TRUE(ui::tap(t("保存")));
        ASSERT_TRUE(ui::waitFor([&] { return saves().size() >= expectedSaves; }, 5000, "save request"));
        waitUntilIdle();
    }

    TestServer server_;
    std::unique_ptr<AppDelegate> session_;
    QObject recorder_;
    QList<Notification> posted_;
    Window *window_ = nullptr;
    ViewController *root_ = nullptr;
    ViewController *detail_ = nullptr;
    NavigationController *nav_ = nullptr;
    // Guarded: a save that succeeds pops and deletes the editor, possibly while a test waits.
    QPointer<QX_RunCreatActivityController> editor_;
};

}  // namespace runcreattest
