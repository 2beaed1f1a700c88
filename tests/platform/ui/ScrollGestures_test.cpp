#include "Ui.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>

namespace {

// Fifty rows of 44 points, each with a label that fills it (the widget a finger presses), in
// sections of ten with a header. Rows of a table without reuse identifiers are made for each
// showing and deleted when they leave the screen, as some lists do.
class GestureRows final : public TableViewDataSource, public TableViewDelegate {
public:
    explicit GestureRows(bool reuse) : reuse_(reuse) {}
    int numberOfSections(TableView *) override { return 5; }
    int numberOfRows(TableView *, int) override { return 10; }
    TableViewCell *cellForRow(TableView *table, const IndexPath &path) override {
        TableViewCell *cell = reuse_ ? table->dequeueReusableCell(QStringLiteral("row")) : nullptr;
        if (!cell) {
            cell = new TableViewCell(reuse_ ? QStringLiteral("row") : QString());
        }
        cell->textLabel()->setText(QStringLiteral("第 %1 行").arg(path.section * 10 + path.row));
        return cell;
    }
    double heightForHeader(TableView *, int) override { return 30; }
    QWidget *viewForHeader(TableView *, int section) override {
        return new QLabel(QStringLiteral("第 %1 组").arg(section));
    }

private:
    bool reuse_;
};

TEST(ScrollGesturesTest, ALongDragKeepsScrollingWhenThePressedWidgetGoes) {
    struct Case {
        const char *what;
        bool reuse;
        bool onHeader;
    };
    const Case cases[] = {
        {"a reused row's label", true, false},
        {"a row deleted when it leaves", false, false},
        {"a section header", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TableView table;
        table.resize(375, 400);
        GestureRows rows(c.reuse);
        table.setDataSource(&rows);
        table.setDelegate(&rows);
        table.show();
        QWidget *pressed = c.onHeader ? table.headerView(0) : table.cellForRow({0, 1})->textLabel();
        ASSERT_NE(pressed, nullptr);
        const QPoint from = pressed->mapTo(&table, pressed->rect().center());

        // Up by 1000 points in steps of 50: the pressed widget leaves the screen early on.
        ASSERT_TRUE(ui::drag(&table, from, from - QPoint(0, 1000), 20, /*release=*/false));
        EXPECT_EQ(table.contentOffset(), QPoint(0, 1000)) << "the content followed the finger to the end";
        EXPECT_TRUE(table.isDragging());
        ui::release();
        ui::processEvents();
        EXPECT_FALSE(table.isDragging());
        EXPECT_EQ(table.contentOffset(), QPoint(0, 1000));
        EXPECT_TRUE(table.indexPathsForSelectedRows().isEmpty());
    }
}

// A list that leaves the screen in the middle of a drag (its screen was closed) lets the finger
// go: the drag ends there, and the next tap reaches what is under it.
TEST(ScrollGesturesTest, AListHiddenMidDragLetsTheFingerGo) {
    QWidget window;
    window.resize(375, 667);
    auto *table = new TableView(TableView::Style::Plain, &window);
    table->setGeometry(0, 0, 375, 400);
    GestureRows rows(true);
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    auto *button = new QPushButton(QStringLiteral("确定"), &window);
    button->setGeometry(0, 500, 375, 60);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    window.show();

    ASSERT_TRUE(ui::drag(table, QPoint(100, 300), QPoint(100, 100), 6, /*release=*/false));
    ASSERT_TRUE(table->isDragging());
    table->hide();
    EXPECT_FALSE(table->isDragging());
    ui::release();
    ASSERT_TRUE(ui::tap(button));
    EXPECT_EQ(clicks, 1);
}

// A column of buttons in a scroll view, each counting its clicks.
class GestureButtonsFixture : public ::testing::Test {
protected:
    GestureButtonsFixture() {
        view.resize(300, 400);
        view.setContentSize(QSize(300, 2000));
        for (int i = 0; i < 40; ++i) {
            auto *button = new QPushButton(QStringLiteral("按钮 %1").arg(i), view.contentView());
            button->setGeometry(0, i * 50, 300, 50);
            QObject::connect(button, &QPushButton::clicked, [this, i] { clicked.append(i); });
            buttons.append(button);
        }
        view.show();
    }
    ScrollView view;
    QList<QPushButton *> buttons;
    QList<int> clicked;
};

TEST_F(GestureButtonsFixture, ASwipeStartingOnAButtonScrollsAndDoesNotClick) {
    // A tap, and a press that moves less than the slop, click as always.
    ASSERT_TRUE(ui::tap(buttons[1]));
    ASSERT_TRUE(ui::drag(buttons[2], QPoint(150, 25), QPoint(153, 28), 3));
    EXPECT_EQ(clicked, (QList<int>{1, 2}));
    EXPECT_EQ(view.contentOffset(), QPoint(0, 0));

    clicked.clear();
    ASSERT_TRUE(ui::drag(buttons[3], QPoint(150, 25), QPoint(150, 25 - 120), 6, /*release=*/false));
    EXPECT_EQ(view.contentOffset(), QPoint(0, 120)) << "the content follows the finger";
    EXPECT_TRUE(view.isDragging());
    EXPECT_FALSE(buttons[3]->isDown()) << "the button lifted";
    ui::release();
    ui::processEvents();
    EXPECT_FALSE(view.isDragging());
    EXPECT_EQ(view.contentOffset(), QPoint(0, 120));
    EXPECT_TRUE(clicked.isEmpty()) << "the swipe clicked nothing";

    // The next tap is a tap again.
    ASSERT_TRUE(ui::tap(buttons[5]));
    EXPECT_EQ(clicked, QList<int>{5});
}

TEST(ScrollGesturesTest, ASidewaysSwipeOnAButtonInAListTurnsThePager) {
    ScrollView pager;
    pager.resize(300, 400);
    pager.setContentSize(QSize(900, 400));
    pager.setPagingEnabled(true);
    auto *list = new ScrollView(pager.contentView());
    list->setGeometry(0, 0, 300, 400);
    list->setContentSize(QSize(300, 1000));
    auto *button = new QPushButton(QStringLiteral("详情"), list->contentView());
    button->setGeometry(50, 100, 200, 60);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    pager.show();

    ASSERT_TRUE(ui::drag(button, QPoint(180, 30), QPoint(40, 35), 6));
    ASSERT_TRUE(ui::waitFor([&] { return !pager.isDragging() && pager.contentOffset() == QPoint(300, 0); }, 2000));
    EXPECT_EQ(list->contentOffset(), QPoint(0, 0));

    pager.setContentOffset(QPoint(0, 0));
    ASSERT_TRUE(ui::drag(button, QPoint(100, 50), QPoint(100, -50), 6));
    EXPECT_EQ(list->contentOffset(), QPoint(0, 100)) << "upward: the list scrolls";
    EXPECT_EQ(pager.contentOffset(), QPoint(0, 0));
    EXPECT_EQ(clicks, 0);
}

// A vertical wheel that a page's list has no more room for stops at the pager: the pager only
// turns with sideways wheels there. A page without a vertical list still turns with a vertical
// wheel.
TEST(ScrollGesturesTest, AVerticalWheelOverrunDoesNotTurnTheSidewaysPager) {
    Clock::setNowMs(1'700'000'000'000);
    ScrollView pager;
    pager.resize(300, 400);
    pager.setContentSize(QSize(900, 400));
    pager.setPagingEnabled(true);
    auto *list = new ScrollView(pager.contentView());
    list->setGeometry(0, 0, 300, 400);
    list->setContentSize(QSize(300, 460));
    auto *picture = new QLabel(pager.contentView());
    picture->setGeometry(300, 0, 300, 400);
    pager.show();

    for (int i = 0; i < 4; ++i) {
        ui::wheel(list, QPoint(0, -120));  // 60 points each: the list reaches its end on the 1st
        Clock::advance(50);
    }
    EXPECT_EQ(list->contentOffset(), QPoint(0, 60));
    // A trackpad's slightly slanted stroke is still the list's: the pager does not move with it.
    ui::wheel(list, QPoint(-40, -240), QPoint(-1, -1), Qt::NoScrollPhase, QPoint(-10, -60));
    EXPECT_FALSE(pager.isDragging());
    Clock::advance(200);
    ui::processEvents();
    EXPECT_EQ(pager.contentOffset(), QPoint(0, 0)) << "no page turned";
    EXPECT_FALSE(pager.isDragging());

    ui::wheel(list, QPoint(-240, 0));  // sideways, as a trackpad swipe
    Clock::advance(200);
    ui::processEvents();
    EXPECT_EQ(pager.contentOffset(), QPoint(300, 0));

    ui::wheel(picture, QPoint(0, -240));  // no list on this page: the wheel turns it
    Clock::advance(200);
    ui::processEvents();
    EXPECT_EQ(pager.contentOffset(), QPoint(600, 0));
    Clock::useSystemClock();
}

// A form in a scroll view: fields, a text box and buttons. A drag may start on any of them and
// scrolls the form; it moves no focus, so the keyboard stays with the field being typed in (it
// neither comes up for the field the finger started on nor goes for a button). A tap focuses as
// it always did.
TEST(ScrollGesturesTest, ADragStartingOnAFieldOrAButtonScrollsTheFormAndKeepsTheTyping) {
    ScrollView form;
    form.resize(300, 400);
    form.setContentSize(QSize(300, 1200));
    QList<QWidget *> rows;
    for (int i = 0; i < 20; ++i) {
        QWidget *row = nullptr;
        if (i % 3 == 0) {
            row = new QLineEdit(form.contentView());
        } else if (i % 3 == 1) {
            row = new QTextEdit(form.contentView());
        } else {
            row = new QPushButton(QStringLiteral("按钮 %1").arg(i), form.contentView());
        }
        row->setObjectName(QStringLiteral("row%1").arg(i));
        row->setGeometry(0, i * 60, 300, 50);
        rows.append(row);
    }
    QList<Qt::FocusPolicy> policies;
    for (QWidget *row : rows) {
        policies.append(row->focusPolicy());
    }
    form.show();
    ASSERT_TRUE(ui::tap(rows[0]));
    ASSERT_EQ(QApplication::focusWidget(), rows[0]);

    int y = 0;
    for (int i = 2; i < 8; ++i) {  // each in turn 120 points down the form
        SCOPED_TRACE(rows[i]->objectName().toStdString());
        QWidget *pressed = qobject_cast<QTextEdit *>(rows[i]) ? static_cast<QTextEdit *>(rows[i])->viewport() : rows[i];
        const QPoint from = pressed->mapTo(&form, pressed->rect().center());
        ASSERT_TRUE(ui::drag(&form, from, from - QPoint(0, 60), 6));
        y += 60;
        EXPECT_EQ(form.contentOffset(), QPoint(0, y)) << "the form followed the finger";
        EXPECT_EQ(QApplication::focusWidget(), rows[0]) << "the typing stays where it was";
        EXPECT_EQ(rows[i]->focusPolicy(), policies[i]) << "the widget takes the focus again";
    }
    ASSERT_TRUE(ui::tap(rows[9]));
    EXPECT_EQ(QApplication::focusWidget(), rows[9]) << "a tap on a field types there";
    ASSERT_TRUE(ui::tap(static_cast<QTextEdit *>(rows[10])->viewport()));
    EXPECT_EQ(QApplication::focusWidget(), rows[10]) << "a tap on a text box types there";
    ASSERT_TRUE(ui::tap(rows[11]));
    EXPECT_EQ(QApplication::focusWidget(), rows[11]) << "a tap on a button takes the focus as before";
}

// Controls a form greys out until they apply (an end date without a repeat, a type that can no
// longer change) still lie under the finger: a drag that starts on one scrolls the form as a drag
// from any other row does, and a tap on one does nothing.
TEST(ScrollGesturesTest, ADragStartingOnADisabledControlScrollsTheForm) {
    ScrollView form;
    form.resize(300, 400);
    form.setContentSize(QSize(300, 1200));
    auto *button = new QPushButton(QStringLiteral("2026年12月16日 星期三"), form.contentView());
    auto *field = new QLineEdit(QStringLiteral("B102"), form.contentView());
    auto *row = new QWidget(form.contentView());
    auto *inRow = new QPushButton(QStringLiteral("授课"), row);
    auto *box = new QTextEdit(QStringLiteral("课程通知与讨论"), form.contentView());
    int clicks = 0;
    for (QPushButton *b : {button, inRow}) {
        QObject::connect(b, &QPushButton::clicked, [&clicks] { ++clicks; });
    }
    const QList<QWidget *> pressed{button, field, inRow, box->viewport()};
    for (int i = 0; i < pressed.size(); ++i) {
        QWidget *top = pressed[i] == inRow ? row : pressed[i] == box->viewport() ? box : pressed[i];
        top->setGeometry(0, 20 + i * 60, 300, 50);
        top->setEnabled(false);
    }
    inRow->setGeometry(100, 0, 200, 50);
    form.show();
    int y = 0;
    for (QWidget *widget : pressed) {
        SCOPED_TRACE(widget->metaObject()->className());
        const QPoint from = widget->mapTo(&form, widget->rect().center());
        ASSERT_TRUE(ui::drag(&form, from, from - QPoint(0, 40), 6));
        y += 40;
        EXPECT_EQ(form.contentOffset(), QPoint(0, y)) << "the form followed the finger";
        ASSERT_TRUE(ui::tap(&form, widget->mapTo(&form, widget->rect().center())));
        EXPECT_EQ(form.contentOffset(), QPoint(0, y));
    }
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(field->text(), QStringLiteral("B102"));
}

// The text a field or a text box shows selected; empty when none.
QString selectionIn(QWidget *input) {
    if (auto *line = qobject_cast<QLineEdit *>(input)) {
        return line->selectedText();
    }
    if (auto *box = qobject_cast<QTextEdit *>(input)) {
        return box->textCursor().selectedText();
    }
    if (auto *plain = qobject_cast<QPlainTextEdit *>(input)) {
        return plain->textCursor().selectedText();
    }
    return {};
}

// Where a finger presses an input: a text box takes presses on its text area.
QWidget *pressedPartOf(QWidget *input) {
    if (auto *area = qobject_cast<QAbstractScrollArea *>(input)) {
        return area->viewport();
    }
    return input;
}

// A form that fits its view (nothing scrolls), with fields and text boxes, and more outside any
// scroll view. A drag that starts on any of them, the field being typed in too, in any direction,
// selects no text, moves no cursor and leaves the focus where it was: the keys typed next add to
// the text being typed. A tap still focuses where it lands; a long press, then a move, selects.
TEST(ScrollGesturesTest, ADragFromAFieldNeverSelectsOrMovesTheFocusWhetherOrNotAnythingScrolls) {
    Clock::setNow(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    QWidget screen;
    screen.resize(375, 667);
    auto *form = new ScrollView(&screen);
    form->setGeometry(0, 0, 375, 400);
    form->setContentSize(QSize(375, 380));
    auto *typing = new QLineEdit(QStringLiteral("把校园"), form->contentView());
    typing->setGeometry(20, 20, 335, 40);
    auto *number = new QLineEdit(QStringLiteral("61010319980307002X"), form->contentView());
    number->setGeometry(20, 80, 335, 40);
    auto *signature = new QTextEdit(form->contentView());
    signature->setPlainText(QStringLiteral("把校园装进口袋 keep the campus in your pocket"));
    signature->setGeometry(20, 140, 335, 100);
    auto *outside = new QLineEdit(QStringLiteral("在滚动视图之外 outside"), &screen);
    outside->setGeometry(20, 420, 335, 40);
    auto *outsideBox = new QPlainTextEdit(QStringLiteral("一段文字 some words"), &screen);
    outsideBox->setGeometry(20, 480, 335, 100);
    screen.show();
    ASSERT_FALSE(form->canDragAlong(QPoint(0, 60))) << "the form fits: nothing scrolls";

    ASSERT_TRUE(ui::tap(typing));
    ASSERT_EQ(QApplication::focusWidget(), typing);
    typing->end(false);
    QString typed = typing->text();
    const QList<QWidget *> inputs{number, signature, outside, outsideBox, typing};
    const QPoint drags[] = {{120, 0}, {-120, 0}, {0, 50}, {0, -50}, {90, 30}};
    const QString keys = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    int key = 0;
    for (QWidget *input : inputs) {
        for (const QPoint &drag : drags) {
            SCOPED_TRACE(QStringLiteral("%1 by %2,%3")
                             .arg(QString::fromLatin1(input->metaObject()->className()))
                             .arg(drag.x())
                             .arg(drag.y())
                             .toStdString());
            QWidget *pressed = pressedPartOf(input);
            const QPoint from = pressed->rect().center();
            ASSERT_TRUE(ui::drag(pressed, from, from + drag, 6));
            ui::spin();
            EXPECT_EQ(QApplication::focusWidget(), typing) << "the typing stays where it was";
            for (QWidget *each : inputs) {
                EXPECT_EQ(selectionIn(each), QString()) << each->metaObject()->className();
            }
            EXPECT_EQ(typing->cursorPosition(), typed.size()) << "the cursor stays at the end";
            // The next key adds to the text being typed.
            const QString letter = keys.mid(key++ % keys.size(), 1);
            QTest::keyClicks(QApplication::focusWidget(), letter);
            typed += letter;
            EXPECT_EQ(typing->text(), typed);
        }
    }
    EXPECT_EQ(number->text(), QStringLiteral("61010319980307002X"));
    EXPECT_EQ(outside->text(), QStringLiteral("在滚动视图之外 outside"));

    // A tap focuses the field it lands on, with the cursor where the finger was.
    ASSERT_TRUE(ui::tap(number, QPoint(4, number->height() / 2)));
    EXPECT_EQ(QApplication::focusWidget(), number);
    EXPECT_EQ(number->cursorPosition(), 0);
    ASSERT_TRUE(ui::tap(pressedPartOf(outsideBox)));
    EXPECT_EQ(QApplication::focusWidget(), outsideBox);

    // A long press, then a move, selects.
    ASSERT_TRUE(ui::press(outside, QPoint(4, outside->height() / 2)));
    Clock::advance(600);
    ui::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), outside) << "a long press focuses";
    ui::moveTo(outside, QPoint(outside->width() - 4, outside->height() / 2));
    ui::release();
    ui::spin();
    EXPECT_EQ(outside->selectedText(), QStringLiteral("在滚动视图之外 outside"));
    Clock::useSystemClock();
}

// Text boxes that hold more than they show follow a finger's drag with their text, read-only
// ones (a message, a description) and editable ones alike, inside a form or not: nothing is
// selected and the focus stays where it was. A box whose text fits leaves the drag to the form.
TEST(ScrollGesturesTest, ATextBoxThatHoldsMoreThanItShowsFollowsADrag) {
    QWidget screen;
    screen.resize(375, 667);
    auto *form = new ScrollView(&screen);
    form->setGeometry(0, 0, 375, 400);
    form->setContentSize(QSize(375, 800));
    auto *typing = new QLineEdit(form->contentView());
    typing->setGeometry(20, 10, 335, 40);
    auto *message = new QTextEdit(form->contentView());
    message->setReadOnly(true);
    message->setPlainText(QStringLiteral("验证消息的一行文字 a line of the request\n").repeated(30));
    message->setGeometry(20, 60, 335, 150);
    auto *outside = new QPlainTextEdit(&screen);
    outside->setReadOnly(true);
    outside->setPlainText(QStringLiteral("作业说明 homework description\n").repeated(40));
    outside->setGeometry(20, 420, 335, 150);
    screen.show();
    ASSERT_TRUE(ui::tap(typing));
    ASSERT_EQ(QApplication::focusWidget(), typing);

    for (QAbstractScrollArea *box :
         {static_cast<QAbstractScrollArea *>(message), static_cast<QAbstractScrollArea *>(outside)}) {
        SCOPED_TRACE(box->metaObject()->className());
        QScrollBar *bar = box->verticalScrollBar();
        // A text box scrolls by points; a plain one by lines.
        const double unit = qobject_cast<QPlainTextEdit *>(box) ? box->fontMetrics().lineSpacing() : 1.0;
        ASSERT_GT(bar->maximum(), 100 / unit);
        QWidget *area = box->viewport();
        const QPoint from = area->rect().center() + QPoint(0, 40);
        ASSERT_TRUE(ui::drag(area, from, from - QPoint(0, 80), 8));
        ui::spin();
        EXPECT_EQ(bar->value(), qRound(80 / unit)) << "the text followed the finger";
        EXPECT_EQ(form->contentOffset(), QPoint(0, 0)) << "the form stayed";
        EXPECT_EQ(selectionIn(box), QString());
        EXPECT_EQ(QApplication::focusWidget(), typing);
        ASSERT_TRUE(ui::drag(area, from - QPoint(0, 40), from, 8));
        ui::spin();
        EXPECT_EQ(bar->value(), qRound(80 / unit) - qRound(40 / unit)) << "and back";
    }

    // A box whose text fits: the form follows.
    message->setPlainText(QStringLiteral("你好"));
    ui::spin();
    const QPoint from = message->viewport()->rect().center();
    ASSERT_TRUE(ui::drag(message->viewport(), from, from - QPoint(0, 60), 6));
    ui::spin();
    EXPECT_EQ(form->contentOffset(), QPoint(0, 60));
    EXPECT_EQ(QApplication::focusWidget(), typing);
}

}  // namespace
