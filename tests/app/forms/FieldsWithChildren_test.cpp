// Every kind of text field that holds widgets of its own (a magnifier, a clear button, an eye, a
// line along its bottom), on phones of 320, 375 and 414 points: at rest it shows what it holds,
// whole or ending in "…", in Chinese, English, right-to-left and Devanagari text, and its text
// stays clear of what stands at its ends.

#include "TextFit.h"
#include "Ui.h"
#include "account/QX_ModifyPwdView.h"
#include "jobs/QX_FindJobSearchTextField.h"
#include "messages/QX_ChangeInfoView.h"
#include "uikit/QX_KitButton.h"
#include "uikit/QX_UISearchBarAndButtonView.h"

#include <gtest/gtest.h>

#include <QLineEdit>

#include <functional>
#include <memory>

namespace {

// One row of the table: `name` goes into the failure trace, and `make` builds the view under
// `screen`, so the view is destroyed with that screen and the returned field must not be used
// after it.
struct FieldCase {
    const char *name;
    // Makes the field's view in `screen` (as wide as the phone) and gives the field.
    std::function<QLineEdit *(QWidget *screen)> make;
};

// The list is built once and handed out by const reference, so its elements keep their addresses
// between calls; the screenshot's name relies on that to work out a case's index.
const QList<FieldCase> &fieldCases() {
    static const QList<FieldCase> cases = {
        {"找工作's keyword (magnifier, clear button, line along its bottom)",
         [](QWidget *screen) {
             return new QX_FindJobSearchTextField(QRect(0, 44, screen->width(), 50), QStringLiteral("输入职位/公司名"),
                                                  screen);
         }},
        {"a search bar across the screen (magnifier, clear button)",
         [](QWidget *screen) {
             const int w = screen->width();
             return (new QX_UISearchBarAndButtonView(QRect(0, 0, w, 60), QRect(15, 13, w - 30, 40), QRect(), screen))
                 ->searchBar();
         }},
        {"a search bar beside its button",
         [](QWidget *screen) {
             const int w = screen->width();
             // At w = 320 the bar covers x 10 to 249 and the button starts at 255, which leaves a
             // gap of 5.
             return (new QX_UISearchBarAndButtonView(QRect(0, 0, w, 50), QRect(10, 5, w - 80, 40),
                                                     QRect(w - 65, 5, 55, 40), screen))
                 ->searchBar();
         }},
        {"a new password shown (eye)",
         [](QWidget *screen) {
             auto *view = new QX_ModifyPwdView(QRect(0, 64, screen->width(), screen->height() - 64), screen);
             // The view has to be on screen before its eye is tapped. The tap must switch the echo
             // mode to Normal, or the field would draw mask characters and the fit checks would
             // not be measuring the real text.
             view->show();
             EXPECT_TRUE(ui::tap(view->eyesBtn()));
             EXPECT_EQ(view->newpwdTf()->echoMode(), QLineEdit::Normal);
             return view->newpwdTf();
         }},
        {"a circle's name (clear button)",
         [](QWidget *screen) {
             return (new QX_ChangeInfoView(QRect(0, 64, screen->width(), screen->height() - 64), QString(), 0, 0, screen))
                 ->changeInfoTextField();
         }},
    };
    return cases;
}

TEST(FieldsWithChildren, AtRestEachShowsItsTextClearOfWhatStandsAtItsEnds) {
    const QStringList texts = {
        QStringLiteral("abc"),
        QStringLiteral("软件"),
        QStringLiteral("周末读书会 Weekend reading club 第二期：每周六下午三点图书馆"),
        QStringLiteral("Introduction to distributed systems and cloud computing"),
        QStringLiteral("مرحبا بكم في نادي القراءة الأسبوعي في المكتبة المركزية"),
        QStringLiteral("हिंदी पुस्तक क्लब हर शनिवार पुस्तकालय में मिलता है"),
    };
    for (const QSize phone : {QSize(320, 480), QSize(375, 667), QSize(414, 736)}) {
        for (const FieldCase &c : fieldCases()) {
            SCOPED_TRACE(QStringLiteral("%1 on %2").arg(QString::fromUtf8(c.name)).arg(phone.width()).toStdString());
            auto screen = std::make_unique<QWidget>();
            screen->resize(phone);
            // A child counts as visible only when its ancestors are shown too; without this the
            // loop over the side widgets would skip them all and check nothing.
            screen->show();
            QLineEdit *field = c.make(screen.get());
            field->show();
            ui::spin();
            for (const QString &text : texts) {
                SCOPED_TRACE(text.toStdString());
                // Focus is given and then taken away around the change, so each text is measured
                // in the state a field is left in after editing, not while the cursor is in it.
                field->setFocus();
                field->setText(text);
                field->clearFocus();
                ui::spin();
                const QString drawn = ui::drawnText(field);
                EXPECT_FALSE(drawn.trimmed().isEmpty()) << "the field at rest draws nothing";
                EXPECT_EQ(ui::textFitProblems(field), QStringList());
                const QRectF ink = ui::drawnInk(field);
                const int middle = field->width() / 2;
                for (const QWidget *side : field->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                    if (!side->isVisible()) {
                        continue;
                    }
                    const QRect place = side->geometry();
                    // Only a child lying wholly in one half counts as standing at an end. In a
                    // field 290 wide the middle is 145: a child starting at 250 is at the right,
                    // while a line from 0 to 289 meets neither condition and is left out.
                    if (place.left() > middle) {
                        EXPECT_LE(ink.right(), place.left()) << "under what stands at its right end";
                    } else if (place.right() < middle) {
                        // QRect::right() is the last pixel inside, hence the + 1: a child at x 0
                        // and 30 wide has right() 29, and the ink may begin at 30.
                        EXPECT_GE(ink.left(), place.right() + 1) << "under what stands at its left end";
                    }
                }
            }
            // Subtracting the list's start from the element's address gives the case's index, so
            // the first case at 320 is "field-at-rest-0-320". `c` must stay a reference for this,
            // as a copy would have an unrelated address. The picture shows the last text of the
            // list.
            ui::screenshot(QStringLiteral("field-at-rest-%1-%2").arg(&c - fieldCases().data()).arg(phone.width()),
                           screen.get());
        }
    }
}

}  // namespace
