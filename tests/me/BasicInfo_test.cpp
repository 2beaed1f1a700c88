// The basic information screen: loading and showing the record, the list, date and marital
// sheets, the residence chooser, the save's checks in order, the fourteen keys it sends, and the
// leave check.

#include "SheetPlacement.h"
#include "MeFixture.h"
#include "ScrollGestures.h"
#include "TextFit.h"

#include "me/profile/QX_AddressController.h"
#include "me/profile/QX_BasicInfoController.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ScrollView.h"
#include "uikit/QX_FieldButton.h"
#include "uikit/QX_FormScrollView.h"
#include "uikit/QX_KitButton.h"
#include "uikit/QX_KitPickerToolbar.h"
#include "uikit/QX_SelectedView.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>

namespace {

using namespace metest;

const QString kLoad = QStringLiteral("querypersonalinformationv160614.json");
const QString kUpdate = QStringLiteral("updatepersonalinformationv160519.json");

QJsonObject basicRecord() {
    return QJsonObject{{"userId", "25"},
                       {"certificateType", "0"},
                       {"certificateTypeName", "身份证"},
                       {"certificateNumber", "11010119900307001X"},
                       {"birthDate", "1990-03-07"},
                       {"personalPhone", "13800000000"},
                       {"mail", "linxiao@example.com"},
                       {"politicalStatus", "03"},
                       {"politicalStatusName", "共青团员"},
                       {"maritalStatus", "2"},
                       {"maritalStatusName", "未婚"},
                       {"nation", "01"},
                       {"nationName", "汉族"},
                       {"highestEducation", "21"},
                       {"highestEducationName", "大学本科"},
                       {"liveAreaCode", "110101"},
                       {"liveAreaName", "北京市市辖区东城区"},
                       {"liveStreet", "长安街"},
                       {"birthPlace", "610103"},
                       {"birthPlaceName", "陕西省西安市碑林区"},
                       {"birthStreet", "南大街 1号"}};
}

class BasicInfoTest : public MeTest {
public:
    void SetUp() override {
        MeTest::SetUp();
        installAreaCodeResolver();
        server_.on(kPersonalModule, kUpdate, ok({}, QStringLiteral("保存成功")));
    }
    void TearDown() override {
        QX_SelectedView::setAreaCodeResolver({});
        MeTest::TearDown();
    }

    QX_BasicInfoController *openScreen(const QJsonObject &loadReply) {
        server_.on(kPersonalModule, kLoad, loadReply);
        return openAndWait();
    }
    QX_BasicInfoController *openAndWait(QSize window = QSize(375, 667)) {
        show(new ViewController);
        ui::setPhoneSize(window);
        ui::spin();
        screen_ = new QX_BasicInfoController;
        nav_->pushViewController(screen_, false);
        EXPECT_TRUE(waitForSent(kLoad));
        ui::waitFor([this] { return !screen_->viewDataLoading() || !screen_->viewDataLoading()->isAnimating(); }, 5000,
                    "load done");
        ui::spin();
        return screen_;
    }
    [[nodiscard]] QX_BasicInfoView *form() const { return screen_->basicInfoView(); }
    [[nodiscard]] QString rowText(int tag) const { return form()->text(tag); }
    void setRow(int tag, const QString &text) { form()->setText(tag, text); }
    bool save() {
        const bool tapped = ui::tap(QStringLiteral("buttonDone"));
        ui::spin();
        return tapped;
    }
    [[nodiscard]] QStringList lastForm() const {
        const auto requests = sent(kUpdate);
        return requests.isEmpty() ? QStringList() : formOf(requests.last());
    }
    // Leaves by "取消"; true when the screen closed without a question.
    bool leave() {
        EXPECT_TRUE(ui::tap(QStringLiteral("cancelBtn")));
        ui::spin();
        return nav_->viewControllers().size() == 1;
    }
    // The residence (or birthplace) chooser completed at its starting choice, with `street`.
    void chooseAddress(int tag, const QString &street) {
        ASSERT_TRUE(ui::tap(form()->row(tag)));
        ui::spin();
        auto *chooser = qobject_cast<QX_AddressController *>(nav_->topViewController());
        ASSERT_NE(chooser, nullptr);
        ASSERT_TRUE(ui::tap(chooser->addrView()->cityBtn()));
        ui::spin();
        ASSERT_NE(chooser->addrView()->selectView(), nullptr);
        ASSERT_TRUE(ui::tap(chooser->addrView()->selectView()->completeButton()));
        ui::spin();
        chooser->addrView()->addrTv()->setPlainText(street);
        ASSERT_TRUE(ui::tap(QStringLiteral("buttonDone")));
        ui::spin();
        ASSERT_EQ(nav_->topViewController(), screen_);
    }

    QX_BasicInfoController *screen_ = nullptr;
};

// The record fills the rows ("市辖区" left out of the areas); untouched, it goes back as its own
// codes and streets — a street with a space included — and leaving asks nothing.
TEST_F(BasicInfoTest, LoadedRecordShowsAndSavesUnchanged) {
    openScreen(ok(basicRecord()));
    EXPECT_EQ(rowText(QX_BasicInfoView::CertificateType), QStringLiteral("身份证"));
    EXPECT_EQ(rowText(QX_BasicInfoView::LiveAddress), QStringLiteral("北京市东城区 长安街"));
    EXPECT_EQ(rowText(QX_BasicInfoView::BirthAddress), QStringLiteral("陕西省西安市碑林区 南大街 1号"));
    EXPECT_EQ(sent(kLoad).first().query, QStringLiteral("userId=25"));
    EXPECT_TRUE(tabs_->isTabBarHidden());
    for (const char *shown : {"基本资料", "证件类型", "证件号码", "出生日期", "联系电话", "邮箱", "政治面貌", "婚姻状况", "民族",
                              "最高学历", "居住地", "出生地", "保存", "取消"}) {
        EXPECT_TRUE(ui::visibleTexts().contains(QString::fromUtf8(shown))) << shown;
    }

    QStringList heard;
    QObject owner;
    for (const char *name : {"editRefresh", "queryPersonalInfo"}) {
        NotificationCenter::defaultCenter().addObserver(&owner, QString::fromLatin1(name),
                                                        [&heard](const Notification &note) { heard << note.name; });
    }
    ASSERT_TRUE(save());
    ASSERT_TRUE(waitForSent(kUpdate));
    EXPECT_EQ(lastForm(), (QStringList{"userId=25", "certificateType=0", "certificateNumber=11010119900307001X",
                                       "birthDate=1990-03-07", "personalPhone=13800000000", "mail=linxiao@example.com",
                                       "politicalStatus=03", "maritalStatus=2", "nation=01", "highestEducation=21",
                                       "liveAreaCode=110101", "liveStreet=长安街", "birthPlace=610103",
                                       "birthStreet=南大街 1号"}));
    ASSERT_TRUE(ui::waitFor([&] { return nav_->viewControllers().size() == 1; }, 5000, "closed"));
    EXPECT_EQ(heard, (QStringList{"editRefresh", "queryPersonalInfo"}));
}

// Long and markup-shaped values show from their start on their rows, ending in "…" where they
// are longer, with no half glyph at either end; the whole form scrolled through.
TEST_F(BasicInfoTest, LongValuesShowFromTheirStartOnTheirRows) {
    QJsonObject record = basicRecord();
    record["mail"] = QStringLiteral("lin.xiao.<b>student</b>.computer-science@northwest-university.example.edu.cn");
    record["liveStreet"] = QStringLiteral("长安街一号院东城区政务服务中心旁边的胡同里第三个院子北屋");
    record["birthStreet"] = QStringLiteral("<a href='x:y'>南大街</a> 1号钟楼饭店后面家属院十二号楼四单元五层");
    openScreen(ok(record));
    QX_FormScrollView *area = QX_FormScrollView::of(form());
    ASSERT_NE(area, nullptr);
    for (int y = 0;; y = std::min(area->maximumContentOffset().y(), y + area->height() / 2)) {
        ui::scrollInStrokes(area, QPoint(0, y));
        ui::spin();
        EXPECT_EQ(ui::textFitProblems(), QStringList()) << y;
        if (y == area->maximumContentOffset().y()) {
            break;
        }
    }
    ui::scrollInStrokes(area, QPoint(0, 0));
    ui::spin();
    EXPECT_FALSE(ui::screenshot("basic_info_long_values").isEmpty());
}

// The form fits the window, so nothing scrolls: a finger's drag that starts on 证件号码 selects
// none of it and takes no focus, whether another field or 证件号码 itself is being typed in; the
// next keys add to the field being typed in. A tap still moves the typing there.
TEST_F(BasicInfoTest, ADragOnAFieldOfTheFormEditsNothing) {
    openScreen(ok(basicRecord()));
    auto *number = ui::find<QLineEdit>(QStringLiteral("11010119900307001X"));
    auto *phone = ui::find<QLineEdit>(QStringLiteral("13800000000"));
    ASSERT_NE(number, nullptr);
    ASSERT_NE(phone, nullptr);
    for (QLineEdit *typing : {phone, number}) {
        SCOPED_TRACE(typing->text().toStdString());
        ASSERT_TRUE(ui::tap(typing));
        ASSERT_EQ(QApplication::focusWidget(), typing);
        typing->end(false);
        const QString before = typing->text();
        const QPoint middle = number->rect().center();
        for (const QPoint &to : {middle + QPoint(90, 0), middle - QPoint(90, 0), middle + QPoint(40, 30)}) {
            ASSERT_TRUE(ui::drag(number, middle, to, 6));
            ui::spin();
            EXPECT_EQ(number->selectedText(), QString());
            EXPECT_EQ(QApplication::focusWidget(), typing);
        }
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("9"));
        EXPECT_EQ(typing->text(), before + QStringLiteral("9"));
    }
    EXPECT_EQ(phone->text(), QStringLiteral("138000000009"));
    EXPECT_EQ(number->text(), QStringLiteral("11010119900307001X9"));
}

// The screen opened again shows the later record alone: rows that record leaves out are empty,
// not what the earlier record had put there.
TEST_F(BasicInfoTest, ScreenOpenedAgainShowsOnlyTheNextRecord) {
    openScreen(ok(basicRecord()));
    ASSERT_EQ(rowText(QX_BasicInfoView::Mail), QStringLiteral("linxiao@example.com"));
    openScreen(ok(QJsonObject{{"userId", "25"}, {"mail", "lx@example.org"}, {"birthStreet", "北大街"}}));
    EXPECT_EQ(rowText(QX_BasicInfoView::Mail), QStringLiteral("lx@example.org"));
    EXPECT_EQ(rowText(QX_BasicInfoView::BirthAddress), QStringLiteral(" 北大街"));
    for (int tag : {QX_BasicInfoView::CertificateType, QX_BasicInfoView::CertificateNumber, QX_BasicInfoView::BirthDate,
                    QX_BasicInfoView::PersonalPhone, QX_BasicInfoView::PoliticalStatus, QX_BasicInfoView::MaritalStatus,
                    QX_BasicInfoView::Nation, QX_BasicInfoView::HighestEducation, QX_BasicInfoView::LiveAddress}) {
        EXPECT_EQ(rowText(tag), QString()) << tag;
    }
}

TEST_F(BasicInfoTest, LeaveAsksOnlyAfterEdits) {
    openScreen(ok(basicRecord()));
    EXPECT_TRUE(leave());

    openScreen(ok(basicRecord()));
    ui::type(form()->row(QX_BasicInfoView::Mail)->rightTf(), "m");
    EXPECT_FALSE(leave());
    EXPECT_EQ(ui::readAlert().message, QStringLiteral("您是否放弃编辑？"));
    ASSERT_TRUE(ui::tapAlertAction(QStringLiteral("确定")));
    ui::spin();
    EXPECT_EQ(nav_->viewControllers().size(), 1);

    // After a failed load there is nothing to compare with: leaving asks.
    server_.on(kPersonalModule, kLoad, QByteArray("{}"), 500);
    openAndWait();
    ASSERT_TRUE(waitForNotice(QStringLiteral("数据请求失败！")));
    EXPECT_FALSE(leave());
}

// The checks run in order; the first failing one is shown and nothing is sent.
TEST_F(BasicInfoTest, SaveChecksInOrder) {
    struct Case {
        const char *what;
        std::function<void(BasicInfoTest &)> edit;
        const char *notice;  // null: the form is sent
    };
    using V = QX_BasicInfoView;
    const auto set = [](int tag, const char *text) {
        return [tag, text](BasicInfoTest &t) { t.setRow(tag, QString::fromUtf8(text)); };
    };
    const auto typeAndNumber = [](const char *type, const char *number) {
        return [type, number](BasicInfoTest &t) {
            t.setRow(V::CertificateType, QString::fromUtf8(type));
            t.setRow(V::CertificateNumber, QString::fromUtf8(number));
        };
    };
    const Case cases[] = {
        {"identity card of 17 digits and X", typeAndNumber("身份证", "11010119900307001X"), nullptr},
        {"identity card of 16 digits", typeAndNumber("身份证", "1101011990030700"), "身份证号码输入有误！"},
        {"identity card of 14 digits and x", typeAndNumber("身份证", "11010119900307x"), nullptr},
        {"identity card of 15 digits", typeAndNumber("身份证", "110101199003070"), nullptr},
        {"passport", typeAndNumber("护照", "G12345678"), nullptr},
        {"bad passport", typeAndNumber("护照", "X1234"), "护照号码输入有误！"},
        {"Hong Kong card", typeAndNumber("港澳身份证", "A123456(7)"), nullptr},
        {"bad Hong Kong card", typeAndNumber("港澳身份证", "A12345"), "港澳身份证号码输入有误！"},
        {"other type unchecked", typeAndNumber("军官证", "whatever"), nullptr},
        {"no type unchecked", typeAndNumber("", "whatever"), nullptr},
        {"all four required empty",
         [](BasicInfoTest &t) {
             for (int tag : {V::BirthDate, V::PersonalPhone, V::HighestEducation, V::LiveAddress}) {
                 t.setRow(tag, QString());
             }
         },
         "请选择出生日期"},
        {"phone empty", set(V::PersonalPhone, " "), "请输入联系电话"},
        {"phone second digit 2", set(V::PersonalPhone, "12800000000"), "联系电话输入有误！"},
        {"phone of ten digits", set(V::PersonalPhone, "1380000000"), "联系电话输入有误！"},
        {"bad mail", set(V::Mail, "a@b"), "邮箱格式输入有误！"},
        {"mail of spaces", set(V::Mail, "   "), nullptr},
        {"education empty", set(V::HighestEducation, ""), "请选择最高学历"},
        {"residence empty", set(V::LiveAddress, " "), "请选择居住地"},
        {"birthplace empty", set(V::BirthAddress, ""), nullptr},
    };
    openScreen(ok(basicRecord()));
    int updates = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        openScreen(ok(basicRecord()));
        c.edit(*this);
        ASSERT_TRUE(save());
        if (c.notice) {
            ASSERT_TRUE(waitForNotice(QString::fromUtf8(c.notice)));
            EXPECT_EQ(takeNotice(), QString::fromUtf8(c.notice));
            EXPECT_EQ(nav_->topViewController(), screen_);
        } else {
            ++updates;
            ASSERT_TRUE(waitForSent(kUpdate, updates));
        }
        ASSERT_TRUE(server_.waitUntilAllArrived());
        EXPECT_EQ(sent(kUpdate).size(), updates);
        delete window_;
        window_ = nullptr;
        ui::spin();
    }
}

// Blank optional rows are cleared and sent empty; a mail of spaces goes as "".
TEST_F(BasicInfoTest, ClearedRowsGoAsEmptyTexts) {
    openScreen(ok(basicRecord()));
    setRow(QX_BasicInfoView::Mail, QStringLiteral("   "));
    setRow(QX_BasicInfoView::CertificateNumber, QStringLiteral(" "));
    setRow(QX_BasicInfoView::BirthAddress, QString());
    ASSERT_TRUE(save());
    ASSERT_TRUE(waitForSent(kUpdate));
    const QStringList sentForm = lastForm();
    EXPECT_TRUE(sentForm.contains(QStringLiteral("mail=")));
    EXPECT_TRUE(sentForm.contains(QStringLiteral("certificateNumber=")));
    EXPECT_TRUE(sentForm.contains(QStringLiteral("birthStreet=")));
}

// Names the reference database does not know: while the row still shows the loaded name its
// loaded code is sent; a marital status outside the code table likewise. A name holding a quote
// or "%" matches only itself and gives no code.
TEST_F(BasicInfoTest, UnknownLoadedNamesKeepTheirCodes) {
    QJsonObject record = basicRecord();
    record.insert("nationName", "未识别民族");
    record.insert("nation", "99");
    record.insert("maritalStatusName", "离异");
    record.insert("maritalStatus", "3");
    record.insert("politicalStatusName", "群众' OR '1'='1");
    record.insert("politicalStatus", "");
    record.insert("highestEducationName", "%");
    record.insert("highestEducation", QJsonValue());
    record.insert("liveAreaCode", "(null)");
    openScreen(ok(record));
    ASSERT_TRUE(save());
    ASSERT_TRUE(waitForSent(kUpdate));
    const QStringList sentForm = lastForm();
    EXPECT_TRUE(sentForm.contains(QStringLiteral("nation=99")));
    EXPECT_TRUE(sentForm.contains(QStringLiteral("maritalStatus=3")));
    EXPECT_TRUE(sentForm.contains(QStringLiteral("politicalStatus=")));
    EXPECT_TRUE(sentForm.contains(QStringLiteral("highestEducation=")));
    EXPECT_TRUE(sentForm.contains(QStringLiteral("liveAreaCode=")));

    // Chosen anew, the table's code goes.
    openScreen(ok(record));
    ASSERT_TRUE(ui::tap(form()->row(QX_BasicInfoView::MaritalStatus)));
    ui::spin();
    EXPECT_EQ(ui::readAlert().actions, (QStringList{"未婚", "已婚", "取消"}));
    ASSERT_TRUE(ui::tapAlertAction(QStringLiteral("已婚")));
    ui::spin();
    ASSERT_TRUE(save());
    ASSERT_TRUE(waitForSent(kUpdate, 2));
    EXPECT_TRUE(lastForm().contains(QStringLiteral("maritalStatus=1")));
}

// On a 320 x 480 phone: the typed 邮箱 and the row after it stand above the keyboard, the form
// follows the finger down to 出生地, and a sheet opened down there covers the screen, not a part
// of the form scrolled away.
TEST_F(BasicInfoTest, OnASmallPhoneTheTypedRowStaysAboveTheKeyboard) {
    server_.on(kPersonalModule, kLoad, ok(basicRecord()));
    openAndWait(QSize(320, 480));
    QX_FieldButton *mail = form()->row(QX_BasicInfoView::Mail);
    ASSERT_TRUE(ui::tap(mail->rightTf()));
    ASSERT_TRUE(Keyboard::shared().isVisible());
    Clock::advance(Keyboard::kAnimationDurationMs);
    ui::spin();
    EXPECT_TRUE(ui::showsAboveKeyboard(mail));
    EXPECT_TRUE(ui::showsAboveKeyboard(form()->row(QX_BasicInfoView::PoliticalStatus))) << "the next row";
    EXPECT_FALSE(ui::screenshot("basic_info_small_phone_mail").isEmpty());
    ASSERT_TRUE(ui::type(mail->rightTf(), "x"));
    Keyboard::shared().dismiss();
    Clock::advance(Keyboard::kAnimationDurationMs);
    ui::spin();

    QX_FieldButton *birthPlace = form()->row(QX_BasicInfoView::BirthAddress);
    ui::scrollIntoView(birthPlace);
    EXPECT_TRUE(ui::showsAboveKeyboard(birthPlace));
    ASSERT_TRUE(ui::tap(form()->row(QX_BasicInfoView::HighestEducation)));
    ui::spin();
    QX_SelectedView *sheet = form()->selectView();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(ui::sheetPlacementProblems(sheet), QStringList()) << "over the window, the panel at its bottom";
    EXPECT_TRUE(ui::showsAboveKeyboard(sheet->completeButton()));
}

TEST_F(BasicInfoTest, ListAndDateSheets) {
    openScreen(ok(basicRecord()));
    ASSERT_TRUE(ui::tap(form()->row(QX_BasicInfoView::CertificateType)));
    ui::spin();
    QX_SelectedView *sheet = form()->selectView();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(ui::visibleTexts().contains(QStringLiteral("选择证件类型")));
    EXPECT_EQ(sheet->rowsOfList(0).value(sheet->chosenRowOfList(0)), QStringLiteral("身份证"));
    EXPECT_FALSE(ui::screenshot("basic_info_list_sheet").isEmpty());
    ui::dragScrollView(sheet->scrollViewOfList(0), QPoint(0, QX_SelectedView::kRowHeight));
    ui::spin(8);
    ASSERT_TRUE(sheet->completeButton()->isEnabled());
    ASSERT_TRUE(ui::tap(sheet->completeButton()));
    ui::spin();
    EXPECT_EQ(rowText(QX_BasicInfoView::CertificateType), QStringLiteral("护照"));

    ASSERT_TRUE(ui::tap(form()->row(QX_BasicInfoView::BirthDate)));
    ui::spin();
    sheet = form()->selectView();
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(sheet->datePicker(), nullptr);
    EXPECT_EQ(sheet->toolbar()->titleLabel()->text(), QStringLiteral("   选择出生日期"));
    EXPECT_EQ(sheet->datePicker()->date().date(), QDate(1990, 3, 7));
    EXPECT_FALSE(ui::screenshot("basic_info_date_sheet").isEmpty());
    sheet->datePicker()->setDate(QDateTime(QDate(1991, 12, 31), QTime(10, 0)));
    ASSERT_TRUE(ui::tap(sheet->toolbar()->doneButton()));
    ui::spin();
    EXPECT_EQ(rowText(QX_BasicInfoView::BirthDate), QStringLiteral("1991-12-31"));
}

// The chooser's code and street reach the form; after a failed load too (there is no record to
// hold them, the screen keeps them itself).
TEST_F(BasicInfoTest, ChooserCodeReachesTheFormAlsoAfterAFailedLoad) {
    openScreen(ok(basicRecord()));
    chooseAddress(QX_BasicInfoView::BirthAddress, QStringLiteral("王府井 大街"));
    EXPECT_EQ(rowText(QX_BasicInfoView::BirthAddress), QStringLiteral("陕西省西安市碑林区 王府井 大街"));
    ASSERT_TRUE(save());
    ASSERT_TRUE(waitForSent(kUpdate));
    EXPECT_TRUE(lastForm().contains(QStringLiteral("birthPlace=610103")));
    EXPECT_TRUE(lastForm().contains(QStringLiteral("birthStreet=王府井 大街")));

    server_.on(kPersonalModule, kLoad, QByteArray(R"({"status":0,"msg":"查询失败"})"));
    openAndWait();
    ASSERT_TRUE(waitForNotice(QStringLiteral("查询失败")));
    takeNotice();
    setRow(QX_BasicInfoView::BirthDate, QStringLiteral("1990-03-07"));
    setRow(QX_BasicInfoView::PersonalPhone, QStringLiteral("13800000000"));
    setRow(QX_BasicInfoView::HighestEducation, QStringLiteral("大学本科"));
    chooseAddress(QX_BasicInfoView::LiveAddress, QStringLiteral("长安街"));
    EXPECT_EQ(rowText(QX_BasicInfoView::LiveAddress), QStringLiteral("北京市东城区 长安街"));
    EXPECT_FALSE(ui::screenshot("basic_info_after_chooser").isEmpty());
    ASSERT_TRUE(save());
    ASSERT_TRUE(waitForSent(kUpdate, 2));
    EXPECT_EQ(lastForm(), (QStringList{"userId=25", "certificateType=", "certificateNumber=", "birthDate=1990-03-07",
                                       "personalPhone=13800000000", "mail=", "politicalStatus=", "maritalStatus=",
                                       "nation=", "highestEducation=21", "liveAreaCode=110101", "liveStreet=长安街",
                                       "birthPlace=", "birthStreet="}));
}

// The chooser opens with the street the row shows, spaces and all, and "保存" without a change
// leaves the row and what goes to the server as they were.
TEST_F(BasicInfoTest, TheChooserKeepsAStreetWithSpaces) {
    openScreen(ok(basicRecord()));
    EXPECT_EQ(rowText(QX_BasicInfoView::BirthAddress), QStringLiteral("陕西省西安市碑林区 南大街 1号"));
    ASSERT_TRUE(ui::tap(form()->row(QX_BasicInfoView::BirthAddress)));
    ui::spin();
    auto *chooser = qobject_cast<QX_AddressController *>(nav_->topViewController());
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->addrView()->cityBtn()->rightTf()->text(), QStringLiteral("陕西省西安市碑林区"));
    EXPECT_EQ(chooser->addrView()->addrTv()->toPlainText(), QStringLiteral("南大街 1号"));
    EXPECT_TRUE(chooser->addrView()->addrTv()->isVisible());
    EXPECT_FALSE(ui::screenshot("address_chooser_street_with_spaces").isEmpty());
    ASSERT_TRUE(ui::tap(QStringLiteral("buttonDone")));
    ui::spin();
    ASSERT_EQ(nav_->topViewController(), screen_);
    EXPECT_EQ(rowText(QX_BasicInfoView::BirthAddress), QStringLiteral("陕西省西安市碑林区 南大街 1号"));
    ASSERT_TRUE(save());
    ASSERT_TRUE(waitForSent(kUpdate));
    EXPECT_TRUE(lastForm().contains(QStringLiteral("birthPlace=610103")));
    EXPECT_TRUE(lastForm().contains(QStringLiteral("birthStreet=南大街 1号")));
}

// A session user id that is not a decimal id gives no load request; the form stays empty.
TEST_F(BasicInfoTest, UserIdThatIsNoIdLoadsNothing) {
    session_->idUser = QStringLiteral("25#");
    server_.on(kPersonalModule, kLoad, ok(basicRecord()));
    show(new ViewController);
    screen_ = new QX_BasicInfoController;
    nav_->pushViewController(screen_, false);
    ASSERT_TRUE(waitForNotice(QStringLiteral("数据请求失败！")));
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_TRUE(sent(kLoad).isEmpty());
    EXPECT_EQ(rowText(QX_BasicInfoView::CertificateType), QString());
}

TEST_F(BasicInfoTest, RefusedUpdateKeepsTheForm) {
    server_.on(kPersonalModule, kUpdate, refused(QStringLiteral("手机号已被占用")));
    openScreen(ok(basicRecord()));
    ASSERT_TRUE(save());
    ASSERT_TRUE(waitForNotice(QStringLiteral("手机号已被占用")));
    EXPECT_EQ(nav_->topViewController(), screen_);
    EXPECT_EQ(rowText(QX_BasicInfoView::PersonalPhone), QStringLiteral("13800000000"));
}

}  // namespace
