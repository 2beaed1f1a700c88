#pragma once

// What the sell and the ask-to-buy release tests do alike: answer the school and address
// choosers, and pick an entry in an open picker sheet.

#include "TextFit.h"
#include "core/refdb/QX_SchoolEntity.h"
#include "platform/ui/TextInput.h"
#include "trade/release/QX_TradeReleaseInputRules.h"
#include "platform/ui/ScrollView.h"
#include "tests/support/SheetPlacement.h"
#include "tests/support/Ui.h"
#include "trade/release/QX_TradeReleaseViewController.h"
#include "uikit/QX_KitButton.h"
#include "uikit/QX_SelectedView.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace tradetest {

inline void chooseSchool(QX_TradeReleaseViewController *screen, const QString &name, const QString &area) {
    QX_SchoolEntity school;
    school.schoolName = name;
    school.areaName = area;
    screen->schoolNameSellrcted(school);
}

inline void choosePlace(QX_TradeReleaseViewController *screen, const QString &address, double lat, double lng) {
    QX_TradeSchoolAddsEntity place;
    place.name = "某处";
    place.address = address;
    place.location = QJsonObject{{"lat", lat}, {"lng", lng}};
    screen->didSelectGetSchoolAdds(place);
}

// Scrolls the open sheet's list `steps` rows down and taps its done button.
inline void pickInSheet(QX_SelectedView *sheet, qsizetype steps) {
    ASSERT_TRUE(sheet);
    if (steps > 0) {
        ui::dragScrollView(sheet->scrollViewOfList(0), QPoint(0, int(steps) * QX_SelectedView::kRowHeight));
        ui::spin(8);
    }
    ASSERT_TRUE(ui::tap(sheet->completeButton()));
    ui::spin();
}

// The open sheet lies over the whole window, whatever its size (see sheetPlacementProblems); a
// drag where its panel lies moves the sheet's list, never the form under it.
inline void expectSheetOverTheWindow(QX_SelectedView *sheet, ScrollView *form) {
    ASSERT_TRUE(sheet);
    EXPECT_EQ(ui::sheetPlacementProblems(sheet), QStringList());
    const int w = sheet->window()->width();
    const int h = sheet->window()->height();
    const QPoint formAt = form->contentOffset();
    ASSERT_TRUE(ui::drag(sheet, sheet->mapFrom(sheet->window(), QPoint(w / 2, h - 10)),
                         sheet->mapFrom(sheet->window(), QPoint(w / 2, h - 150))));
    ui::spin(8);
    EXPECT_EQ(form->contentOffset(), formAt) << "the form under the sheet stays";
}

// The sentence the title tests type: Latin words around Chinese ones, longer than the budget.
inline const QString kLongTitle = QStringLiteral("Used textbook set 二手教材 in good condition");

// The title field as it reads: its text with the no-break spaces shown for typed spaces as spaces.
inline QString titleRead(const QLineEdit *field) { return QX_TradeReleaseInputRules::sentText(field); }

// The field, once the focus left it, draws `text` whole or its beginning followed by "…".
inline void expectTitleDrawn(QLineEdit *field, const QString &text) {
    field->clearFocus();
    ui::spin();
    QString drawn = ui::drawnText(field);
    drawn.replace(QChar(0x00A0), QLatin1Char(' '));
    const QString shown = drawn.endsWith(QChar(0x2026)) ? drawn.chopped(1) : drawn;
    EXPECT_TRUE(drawn == text || (drawn.endsWith(QChar(0x2026)) && shown.size() > 4 && text.startsWith(shown)))
        << drawn.toStdString() << " for " << text.toStdString();
}

// What a title field keeps of kLongTitle, each way it comes: typed key by key (and pasted whole),
// pasted between "Used " and "condition", and "Used textbook set " followed by a composition
// committed as kLongCommit.
struct TitleKept {
    QString typed;
    QString pastedBetween;
    QString composed;
};
inline const QString kLongCommit = QStringLiteral("二手教材很多书都是九成新的");

// A title typed, pasted and composed into `field` never loses what was typed before: every key
// that would pass the limit is refused where the caret stands, a paste or a commit gives only its
// beginning that fits, and the field draws what it holds.
inline void expectTitleKeepsWhatWasTyped(QLineEdit *field, const TitleKept &kept) {
    // Key by key, on the English keyboard (each Chinese character a commit of its own).
    field->clear();
    for (const QChar c : kLongTitle) {
        ASSERT_TRUE(ui::type(field, QString(c)));
        const QString read = titleRead(field);
        ASSERT_TRUE(kLongTitle.startsWith(read)) << read.toStdString() << ": what was typed stays as typed";
    }
    EXPECT_EQ(titleRead(field), kept.typed);
    EXPECT_EQ(field->cursorPosition(), kept.typed.size());
    // A key in the middle is refused too, and the caret stays where it was.
    field->setCursorPosition(5);
    ASSERT_TRUE(ui::type(field, QStringLiteral("x")));
    EXPECT_EQ(titleRead(field), kept.typed);
    EXPECT_EQ(field->cursorPosition(), 5);
    // A deletion is taken, and the room it made takes a key again.
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(titleRead(field), kept.typed.left(4) + kept.typed.mid(5));
    ASSERT_TRUE(ui::type(field, QStringLiteral(" ")));
    EXPECT_EQ(titleRead(field), kept.typed);
    expectTitleDrawn(field, kept.typed);

    // Pasted whole, and between words already typed.
    field->clear();
    ASSERT_TRUE(ui::paste(field, kLongTitle));
    EXPECT_EQ(titleRead(field), kept.typed);
    field->clear();
    ASSERT_TRUE(ui::type(field, QStringLiteral("Used condition")));
    field->setCursorPosition(5);
    ASSERT_TRUE(ui::paste(field, QStringLiteral("textbook set 二手教材 in good ")));
    EXPECT_EQ(titleRead(field), kept.pastedBetween);
    expectTitleDrawn(field, kept.pastedBetween);

    // Composed on the Chinese keyboard: the composition stands whole while it is picked, and of its
    // commit only what fits is taken.
    ui::useChineseKeyboard();
    field->clear();
    ASSERT_TRUE(ui::typeOnChineseKeyboard(field, QStringLiteral("Used textbook set ")));
    QInputMethodEvent composing(QStringLiteral("ershoujiaocaihenduo"),
                                {QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, 19, 1)});
    QApplication::sendEvent(field, &composing);
    ui::spin();
    EXPECT_EQ(TextInput::currentText(field).size(), 18 + 19) << "the composition stands whole";
    QInputMethodEvent commit;
    commit.setCommitString(kLongCommit);
    QApplication::sendEvent(field, &commit);
    ui::spin();
    EXPECT_EQ(titleRead(field), kept.composed);
    EXPECT_EQ(field->cursorPosition(), kept.composed.size());
    expectTitleDrawn(field, kept.composed);
    ui::useEnglishKeyboard();
}

}  // namespace tradetest
