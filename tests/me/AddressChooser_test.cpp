// The residence and birthplace chooser: the handed-in address split into area and street (the
// street whole, its own spaces kept), the
// three-level sheet and its starting choice, the area text rules, the save and the back button,
// pushed and presented modally.

#include "MeFixture.h"

#include "me/profile/QX_AddressController.h"
#include "uikit/QX_FieldButton.h"
#include "uikit/QX_KitButton.h"
#include "uikit/QX_SelectedView.h"

#include <QLabel>
#include <QTextEdit>

namespace {

using namespace metest;

struct AddressResult {
    int calls = 0;
    QString address;
    qint64 type = -1;
    QString code;
};

class AddressReceiver final : public QObject, public QX_AddressControllerDelegate {
public:
    void getSelectedAddressString(const QString &address, qint64 addressType, const QString &addressCode) override {
        ++result.calls;
        result.address = address;
        result.type = addressType;
        result.code = addressCode;
    }
    AddressResult result;
};

class AddressChooserTest : public MeTest {
protected:
    void SetUp() override {
        MeTest::SetUp();
        installAreaCodeResolver();
    }
    void TearDown() override {
        QX_SelectedView::setAreaCodeResolver({});
        MeTest::TearDown();
    }
    QX_AddressController *openChooser(const QString &address, qint64 type, const QString &code) {
        show(new ViewController);
        chooser_ = new QX_AddressController(type == 0 ? QStringLiteral("居住地") : QStringLiteral("出生地"), address, type, code);
        chooser_->setDelegate(&receiver_);
        nav_->pushViewController(chooser_, false);
        ui::spin();
        return chooser_;
    }
    [[nodiscard]] QString areaRow() const { return chooser_->addrView()->cityBtn()->rightTf()->text(); }
    [[nodiscard]] QString street() const { return chooser_->addrView()->addrTv()->toPlainText(); }
    QX_SelectedView *openSheet() {
        EXPECT_TRUE(ui::tap(chooser_->addrView()->cityBtn()));
        ui::spin();
        return chooser_->addrView()->selectView();
    }
    static QStringList chosen(QX_SelectedView *sheet) {
        QStringList out;
        for (int list = 0; list < 3; ++list) {
            out << sheet->rowsOfList(list).value(sheet->chosenRowOfList(list));
        }
        return out;
    }

    AddressReceiver receiver_;
    QX_AddressController *chooser_ = nullptr;
};

TEST_F(AddressChooserTest, HandedInAddressSplitsIntoAreaAndStreet) {
    struct Case {
        const char *address;
        const char *area;
        const char *street;
        bool hint;
    };
    for (const Case &c : {Case{"北京市东城区 长安街", "北京市东城区", "长安街", false}, Case{"甲 乙 丙", "甲", "乙 丙", false},
                          Case{"陕西省西安市碑林区 南大街 1号", "陕西省西安市碑林区", "南大街 1号", false},
                          Case{"北京市东城区  Room 3 Bldg 5 ", "北京市东城区", "Room 3 Bldg 5", false},
                          Case{"陕西省西安市碑林区", "陕西省西安市碑林区", "", true},
                          Case{"", "", "", true}, Case{"北京市东城区 ", "北京市东城区", "", true}}) {
        SCOPED_TRACE(c.address);
        openChooser(QString::fromUtf8(c.address), 0, QString());
        EXPECT_EQ(areaRow(), QString::fromUtf8(c.area));
        EXPECT_EQ(street(), QString::fromUtf8(c.street));
        EXPECT_EQ(chooser_->addrView()->placeholder()->isVisible(), c.hint);
        EXPECT_TRUE(ui::visibleTexts().contains(QStringLiteral("居住地")));
        delete window_;
        window_ = nullptr;
        ui::spin();
    }
}

TEST_F(AddressChooserTest, AreaTextRules) {
    struct Case {
        QStringList names;
        const char *text;
    };
    for (const Case &c : {Case{{"北京市", "北京", "东城区"}, "北京市东城区"}, Case{{"重庆市", "重庆", "万州区"}, "重庆市万州区"},
                          Case{{"香港特别行政区", "香港", "香港"}, "香港特别行政区"}, Case{{"台湾省", "台湾", "台湾"}, "台湾省"},
                          Case{{"陕西省", "西安市", "碑林区"}, "陕西省西安市碑林区"}}) {
        EXPECT_EQ(QX_AddressController::areaTextForChoice(c.names), QString::fromUtf8(c.text));
    }
}

// With nothing to go on the sheet starts at 北京市 / 北京 / 东城区; completing it fills the row.
TEST_F(AddressChooserTest, SheetStartsAtTheDefaultAndCompletes) {
    openChooser(QString(), 0, QString());
    QX_SelectedView *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(chosen(sheet), (QStringList{"北京市", "北京", "东城区"}));
    EXPECT_TRUE(ui::visibleTexts().contains(QStringLiteral("选择城市")));
    EXPECT_FALSE(ui::screenshot("address_chooser_sheet").isEmpty());
    ASSERT_TRUE(ui::tap(sheet->completeButton()));
    ui::spin();
    EXPECT_EQ(areaRow(), QStringLiteral("北京市东城区"));
    EXPECT_EQ(chooser_->addressCode(), QStringLiteral("110101"));
}

// The current choice comes from the code; completing replaces the code; "保存" hands back the
// area and the street as typed (blanks at its ends left out), the type and the code, and closes.
TEST_F(AddressChooserTest, SaveHandsBackAreaStreetTypeAndCode) {
    openChooser(QStringLiteral("陕西省西安市碑林区 南大街"), 1, QStringLiteral("610103"));
    QX_SelectedView *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(chosen(sheet), (QStringList{"陕西省", "西安市", "碑林区"}));
    sheet->removeAction();
    ui::spin();
    QTextEdit *streetView = chooser_->addrView()->addrTv();
    streetView->setFocus();
    streetView->moveCursor(QTextCursor::End);
    ui::type(streetView, " 1 号 ");
    ASSERT_TRUE(ui::tap(QStringLiteral("buttonDone")));
    ui::spin();
    EXPECT_EQ(receiver_.result.calls, 1);
    EXPECT_EQ(receiver_.result.address, QStringLiteral("陕西省西安市碑林区 南大街 1 号"));
    EXPECT_EQ(receiver_.result.type, 1);
    EXPECT_EQ(receiver_.result.code, QStringLiteral("610103"));
    EXPECT_EQ(nav_->viewControllers().size(), 1);
}

// An address without a street saved unchanged stays as it was, its area not repeated as a street.
TEST_F(AddressChooserTest, AnAreaAloneSavedUnchangedIsNotRepeated) {
    openChooser(QStringLiteral("陕西省西安市碑林区"), 0, QStringLiteral("610103"));
    ASSERT_TRUE(ui::tap(QStringLiteral("buttonDone")));
    ui::spin();
    EXPECT_EQ(receiver_.result.calls, 1);
    EXPECT_EQ(receiver_.result.address.trimmed(), QStringLiteral("陕西省西安市碑林区"));
}

TEST_F(AddressChooserTest, BackDropsTheChoice) {
    openChooser(QStringLiteral("北京市东城区 长安街"), 0, QStringLiteral("110101"));
    QX_SelectedView *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(ui::tap(sheet->completeButton()));
    ui::spin();
    ASSERT_TRUE(ui::tap(QStringLiteral("backBgBtn")));
    ui::spin();
    EXPECT_EQ(receiver_.result.calls, 0);
    EXPECT_EQ(nav_->viewControllers().size(), 1);
    EXPECT_EQ(ui::visibleAlert(), nullptr);
}

// Presented on its own (plain creation, no delegate), the chooser has no stack to leave: both
// "保存" and back dismiss it.
TEST_F(AddressChooserTest, PresentedModallyItDismissesItself) {
    for (const char *button : {"buttonDone", "backBgBtn"}) {
        SCOPED_TRACE(button);
        show(new ViewController);
        auto *modal = new QX_AddressController;
        nav_->topViewController()->presentViewController(modal, false);
        ui::spin();
        EXPECT_EQ(modal->addrView()->cityBtn()->rightTf()->text(), QString());
        EXPECT_EQ(window_->presentedControllers().size(), 1);
        ASSERT_TRUE(ui::tap(QString::fromLatin1(button)));
        ui::spin();
        EXPECT_TRUE(window_->presentedControllers().isEmpty());
        delete window_;
        window_ = nullptr;
        ui::spin();
    }
}

}  // namespace
