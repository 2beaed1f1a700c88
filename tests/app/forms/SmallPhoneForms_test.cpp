// Every form with fields on a 320 x 480 phone, as a finger uses it: each field that takes typing is
// brought into view by dragging the form, tapped, and then stands whole between the top of the
// form and the keyboard (a text box taller than that room shows the line being typed); with the
// keyboard down, the form's last part is reached by dragging and shows whole above the screen's
// bottom (above the tab bar on the me tab).

#include "ScrollGestures.h"
#include "me/MeFixture.h"

#include "account/QX_LoginController.h"
#include "account/QX_ModifyNumController.h"
#include "account/QX_ModifyPwdController.h"
#include "account/QX_RegistAndChangePwdController.h"
#include "account/QX_SetPwdAndNameViewController.h"
#include "cooperation/QX_CooperateApplyMessageController.h"
#include "core/QX_ModuleTable.h"
#include "me/QX_MineRootController.h"
#include "me/about/QX_SuggestController.h"
#include "me/honours/QX_AwardDetailController.h"
#include "me/profile/QX_AddressController.h"
#include "me/profile/QX_BasicInfoController.h"
#include "me/profile/QX_PersonalController.h"
#include "me/profile/QX_SignatureController.h"
#include "me/status/QX_EducationController.h"
#include "me/status/QX_JobController.h"
#include "me/status/QX_JobExperienceDetailController.h"
#include "me/status/QX_JobResponsController.h"
#include "me/status/QX_TrainingController.h"
#include "messages/QX_ChangeInfoController.h"
#include "messages/QX_EMVerificationMessageController.h"
#include "messages/QX_NotifyVerifyController.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "schedule/resources/QX_RunHomeworkController.h"
#include "uikit/QX_KeyboardFormScroller.h"
#include "uikit/UIView_Common.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

#include <algorithm>
#include <functional>

namespace {

// Where the screen stands: pushed over a tab's first screen, as a tab's first screen (above the
// tab bar), or alone in the window (signing in).
enum class Place { Pushed, TabRoot, WindowRoot };

struct FormCase {
    const char *name;
    std::function<ViewController *()> make;
    Place place = Place::Pushed;
};

// gtest prints a parameter it knows no printer for byte by byte, the padding behind `place` too,
// which nothing ever wrote: the case's name says which it is.
void PrintTo(const FormCase &form, std::ostream *os) {
    *os << form.name;
}

// The me tab's signed-in session, with every module these screens ask on the test's server.
class SmallPhoneForms : public metest::MeTest, public ::testing::WithParamInterface<FormCase> {
protected:
    void SetUp() override {
        MeTest::SetUp();
        QX_ModuleTable::Table table;
        for (const char *module : {"lomira-personal-mobile2", "lomira-chat-mobile2", "lomira-schedule-mobile2",
                                   "lomira-cooperation-mobile2", "lomira-hr-mobile2", "lomira-entry-mobile"}) {
            table.insert(QString::fromLatin1(module), server_.moduleUrl(QString::fromLatin1(module)));
        }
        ASSERT_TRUE(QX_ModuleTable::write(table));
    }

    void TearDown() override {
        Keyboard::shared().dismiss();
        MeTest::TearDown();
    }

    // The screen in a 320 x 480 window, loaded (its first requests answered, here with failures:
    // the form stays as laid out).
    ViewController *open(const FormCase &form, const QSize &phone = QSize(320, 480)) {
        delete window_;
        window_ = nullptr;
        ui::spin();
        show(new ViewController);
        ui::setPhoneSize(phone);
        ui::spin();
        // Made once the phone's size is known, as the app makes its screens.
        ViewController *screen = form.make();
        switch (form.place) {
        case Place::Pushed:
            nav_->pushViewController(screen, false);
            break;
        case Place::TabRoot:
            nav_->setViewControllers({screen});
            break;
        case Place::WindowRoot:
            window_->setRootViewController(new NavigationController(screen));
            break;
        }
        ui::spin();
        EXPECT_TRUE(server_.waitUntilAllArrived());
        EXPECT_TRUE(ui::waitFor([] { return !ui::find<QPushButton>("loadingCover"); }, 5000, "loaded"));
        Clock::advance(2100);  // past any failure notice
        ui::spin();
        return screen;
    }

    static void settleKeyboard() {
        Clock::advance(Keyboard::kAnimationDurationMs);
        ui::spin();
    }

    // The fields of the screen a user can type in, top to bottom.
    static QList<QWidget *> typingFields(const QWidget *screen) {
        QList<QWidget *> fields;
        for (QWidget *widget : screen->findChildren<QWidget *>()) {
            const auto *line = qobject_cast<QLineEdit *>(widget);
            const auto *box = qobject_cast<QTextEdit *>(widget);
            const auto *plain = qobject_cast<QPlainTextEdit *>(widget);
            const bool typing = (line && !line->isReadOnly()) || (box && !box->isReadOnly()) ||
                                (plain && !plain->isReadOnly());
            if (typing && widget->isEnabled() && widget->isVisible()) {
                fields.append(widget);
            }
        }
        std::sort(fields.begin(), fields.end(), [](const QWidget *a, const QWidget *b) {
            return ui::rectInWindow(a).top() < ui::rectInWindow(b).top();
        });
        return fields;
    }

    // The part of `field` that must show: the field, or in a box taller than `room`, its caret's
    // line.
    static QRect mustShow(QWidget *field, int room) {
        QRect rect = ui::rectInWindow(field);
        if (rect.height() <= room) {
            return rect;
        }
        QWidget *viewport = nullptr;
        QRect caret;
        if (auto *box = qobject_cast<QTextEdit *>(field)) {
            viewport = box->viewport();
            caret = box->cursorRect();
        } else if (auto *plain = qobject_cast<QPlainTextEdit *>(field)) {
            viewport = plain->viewport();
            caret = plain->cursorRect();
        }
        return viewport ? QRect(viewport->mapTo(field->window(), caret.topLeft()), caret.size()) : rect;
    }

};

// The scroll view the screen's form scrolls in: the largest one showing that is inside no other.
ScrollView *formScrollOf(const ViewController *screen) {
    ScrollView *form = nullptr;
    for (ScrollView *view : screen->findChildren<ScrollView *>()) {
        bool inner = false;
        for (QWidget *w = view->parentWidget(); w && w != screen; w = w->parentWidget()) {
            inner = inner || qobject_cast<ScrollView *>(w);
        }
        const QSize size = view->size();
        if (view->isVisible() && !inner &&
            (!form || size.width() * size.height() > form->width() * form->height())) {
            form = view;
        }
    }
    return form;
}

// The lowest edge, in the form's content, of what shows in it (scroll views inside count whole).
int contentBottom(ScrollView *form) {
    int bottom = 0;
    QList<QWidget *> level = form->contentView()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    while (!level.isEmpty()) {
        QList<QWidget *> next;
        for (QWidget *widget : level) {
            if (widget->isHidden()) {
                continue;
            }
            bottom = qMax(bottom, widget->mapTo(form->contentView(), QPoint(0, widget->height())).y());
            if (!qobject_cast<ScrollView *>(widget)) {
                next += widget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
            }
        }
        level = next;
    }
    return bottom;
}

TEST_P(SmallPhoneForms, EachFieldTypesAboveTheKeyboardAndTheFormScrollsToItsEnd) {
    const FormCase &form = GetParam();
    ViewController *screen = open(form);
    ScrollView *scroll = formScrollOf(screen);
    ASSERT_NE(scroll, nullptr) << "the form is in a scroll view that follows the finger";
    const QRect frame = ui::rectInWindow(scroll);
    const int bottom = form.place == Place::TabRoot ? 480 - UIView_Common::kTabBarHeight : 480;
    EXPECT_LE(frame.bottom() + 1, bottom) << "the form ends where the screen does";

    const QList<QWidget *> fields = typingFields(screen->view());
    for (QWidget *field : fields) {
        SCOPED_TRACE(field->objectName().isEmpty() ? field->metaObject()->className()
                                                   : field->objectName().toStdString());
        ASSERT_TRUE(scroll->isAncestorOf(field)) << "the field is in the form that scrolls";
        ui::scrollIntoView(field);
        QWidget *target = field;
        if (auto *box = qobject_cast<QAbstractScrollArea *>(field)) {
            target = box->viewport();
        }
        const QRect shown = ui::rectInWindow(target) & frame;
        ASSERT_FALSE(shown.isEmpty());
        ASSERT_TRUE(ui::tap(target, target->mapFrom(window_, shown.center())));
        settleKeyboard();
        ASSERT_TRUE(field->hasFocus());
        ASSERT_TRUE(Keyboard::shared().isVisible());
        const int keysTop = Keyboard::shared().frameIn(window_).top();
        const QRect wanted = mustShow(field, keysTop - frame.top());
        EXPECT_GE(wanted.top(), frame.top()) << "below the top of the form";
        EXPECT_LE(wanted.bottom() + 1, keysTop) << "above the keyboard and its bar";
        if (field == fields.last()) {
            ui::screenshot(QStringLiteral("small_phone_form_%1_typing").arg(QString::fromLatin1(form.name)));
        }
        Keyboard::shared().dismiss();
        settleKeyboard();
    }
    if (!fields.isEmpty()) {
        EXPECT_NE(scroll->findChild<QX_KeyboardFormScroller *>(QString(), Qt::FindDirectChildrenOnly), nullptr)
            << "the form keeps the edited field above the keyboard";
    }

    // The finger takes the form to its end: the lowest part of the form shows above the bottom.
    const int end = contentBottom(scroll);
    EXPECT_GE(scroll->contentSize().height(), end) << "the form scrolls as far as its content goes";
    if (scroll->maximumContentOffset().y() > scroll->contentOffset().y()) {
        ui::scrollInStrokes(scroll, QPoint(0, scroll->maximumContentOffset().y()));
    }
    EXPECT_LE(frame.top() + end - scroll->contentOffset().y(), bottom)
        << "the end of the form shows above the screen's bottom";
    ui::screenshot(QStringLiteral("small_phone_form_%1_end").arg(QString::fromLatin1(form.name)));
}

// On a small, a middling and a large phone the form fills the window's width, and from its top to
// its end, as the finger takes it there, every text shows whole or ends in "…" and nothing shows
// past the window's right edge.
TEST_P(SmallPhoneForms, EveryTextFitsOnEveryPhone) {
    const FormCase &form = GetParam();
    for (const QSize phone : {QSize(320, 480), QSize(375, 667), QSize(414, 736)}) {
        SCOPED_TRACE(phone.width());
        ViewController *screen = open(form, phone);
        ScrollView *scroll = formScrollOf(screen);
        ASSERT_NE(scroll, nullptr);
        EXPECT_EQ(ui::rectInWindow(scroll).width(), phone.width());
        for (int y = 0;; y = std::min(scroll->maximumContentOffset().y(), y + scroll->height() / 2)) {
            if (y != scroll->contentOffset().y()) {
                ui::scrollInStrokes(scroll, QPoint(0, y));
            }
            ui::spin();
            EXPECT_EQ(ui::textFitProblems(), QStringList()) << y;
            // What the form lays out (a part shows only inside the parts of the form that hold it).
            for (QWidget *part : scroll->contentView()->findChildren<QWidget *>()) {
                QRect shown = ui::rectInWindow(part);
                for (QWidget *holder = part->parentWidget(); holder != scroll; holder = holder->parentWidget()) {
                    shown &= ui::rectInWindow(holder);
                }
                if (part->isVisible() && !shown.isEmpty() && !part->inherits("QScrollBar")) {
                    EXPECT_LE(shown.right(), phone.width() - 1) << part->metaObject()->className() << " "
                                                                << part->objectName().toStdString();
                }
            }
            if (y >= scroll->maximumContentOffset().y()) {
                break;
            }
        }
        ui::screenshot(QStringLiteral("phone_%1_form_%2").arg(phone.width()).arg(QString::fromLatin1(form.name)));
    }
}

const FormCase kForms[] = {
    {"login", [] { return new QX_LoginController; }, Place::WindowRoot},
    {"register", [] { return new QX_RegistAndChangePwdController(false); }},
    {"forgotten_password", [] { return new QX_RegistAndChangePwdController(true); }},
    {"password_and_name", [] { return new QX_SetPwdAndNameViewController; }},
    {"change_number", [] { return new QX_ModifyNumController; }},
    {"change_password", [] { return new QX_ModifyPwdController; }},
    {"me_tab", [] { return new QX_MineRootController; }, Place::TabRoot},
    {"personal", [] { return new QX_PersonalController; }},
    {"basic_info", [] { return new QX_BasicInfoController; }},
    {"address", [] { return new QX_AddressController; }},
    {"signature", [] { return new QX_SignatureController; }},
    {"suggestion", [] { return new QX_SuggestController; }},
    {"award", [] { return new QX_AwardDetailController(true); }},
    {"study", [] { return new QX_EducationController(true); }},
    {"work", [] { return new QX_JobController(0, true); }},
    {"work_experience", [] { return new QX_JobExperienceDetailController; }},
    {"work_duties", [] { return new QX_JobResponsController; }},
    {"training", [] { return new QX_TrainingController(true); }},
    {"cooperation_application", [] { return new QX_CooperateApplyMessageController; }},
    {"friend_request", [] { return new QX_EMVerificationMessageController(0); }},
    {"change_info", [] { return new QX_ChangeInfoController(0); }},
    {"notify_verify", [] { return new QX_NotifyVerifyController; }},
    {"homework", [] {
         auto *screen = new QX_RunHomeworkController;
         screen->setCanEditing(true);
         return screen;
     }},
};

INSTANTIATE_TEST_SUITE_P(AllForms, SmallPhoneForms, ::testing::ValuesIn(kForms),
                         [](const ::testing::TestParamInfo<FormCase> &info) { return std::string(info.param.name); });

}  // namespace
