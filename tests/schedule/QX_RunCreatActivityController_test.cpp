#include "RunCreatTestSupport.h"

#include "app/refdb/QX_TypeExchange.h"
#include "schedule/calendar/QX_RunCreatActivityServer.h"
#include "schedule/calendar/QX_RunCreatMoreChoiceView.h"
#include "schedule/calendar/QX_RunSelectUnitController.h"
#include "uikit/QX_KitButton.h"

#include <QJsonArray>
#include <QLabel>

namespace rct = runcreattest;

namespace {

// Tuesday 26 July 2016, 08:00 to 09:00, as the week grid's slot "+" gives it.
const QX_RunCreatTimeEntity kEditorSlot{"2016-7-26", "08:00", "09:00", false};

// A stored teaching event with a main period and two further periods, as
// "queryEventInfoById.json" answers it.
QJsonObject storedEvent() {
    auto period = [](const char *id, const char *begin, const char *end, const char *cycle, const char *place) {
        return QJsonObject{{"accountId", "10001"}, {"eventTimeId", id},    {"eventId", "77"},
                           {"isAllDay", "0"},      {"eventPlace", t(place)}, {"beginDate", begin},
                           {"endDate", end},       {"cycleValue", cycle}};
    };
    return QJsonObject{
        {"accountId", "10001"},
        {"accountName", t("林晓")},
        {"eventName", t("数据结构")},
        {"eventId", "77"},
        {"eventType", "2"},
        {"color", "#5ADBEE"},
        {"eventUnit", t("计算机学院")},
        {"remindWay", "30"},
        {"remark", t("带课本")},
        {"isPublic", "1"},
        {"eventTimeEntity",
         QJsonArray{period("701", "2016-07-25 08:00:00", "2016-09-30 09:35:00", "1,3", "教学楼A201"),
                    period("702", "2016-07-26 14:00:00", "2016-07-26 15:35:00", "", "计算机楼B102"),
                    period("703", "2016-07-29 08:00:00", "2016-07-29 09:35:00", "", "实验中心301")}},
    };
}

class RunCreatEditorTest : public rct::EditorTest {
protected:
    void serveStoredEvent(const QJsonObject &event = storedEvent()) {
        server_.on(rct::kModule, "queryEventInfoById.json", QJsonObject{{"status", 1}, {"msg", "ok"}, {"data", event}});
    }
    QX_RunCreatActMoreTimeView *mainPeriod() const { return form()->defaultTimeView(); }
    QX_RunCreatActMoreTimeView *further(int i) const { return form()->moreTimesViewArr().value(i); }
    void typeName(const QString &name) {
        ASSERT_TRUE(rct::tapInForm(form(), form()->titField()));
        ASSERT_TRUE(ui::type(form()->titField(), name));
    }
    void chooseType(const QString &type) {
        ASSERT_TRUE(rct::tapRow(form(), form()->actTypeView()));
        ASSERT_TRUE(rct::chooseInSheet(type));
    }
    void typePlace(QX_RunCreatActMoreTimeView *period, const QString &place) {
        ASSERT_TRUE(rct::tapInForm(form(), period->addsField()));
        ASSERT_TRUE(ui::type(period->addsField(), place));
        form()->dismissInputKeyBoard();
    }
    // The organisation chosen through the chooser screen.
    void chooseUnit(const QString &unit) {
        server_.on(rct::kModule, "queryteachschool.json",
                   QJsonObject{{"status", 1},
                               {"data", QJsonArray{QJsonObject{{"statusId", "1"}, {"school", unit}}}}});
        ASSERT_TRUE(rct::tapRow(form(), form()->unitView()));
        auto *chooser = qobject_cast<QX_RunSelectUnitController *>(nav_->topViewController());
        ASSERT_NE(chooser, nullptr);
        ASSERT_TRUE(ui::waitFor([&] { return chooser->unitView()->dataArr().size() == 1; }, 5000, "units"));
        rct::settle();
        ASSERT_TRUE(ui::tap(unit));
        rct::settle();
        ASSERT_EQ(nav_->topViewController(), editor_);
    }
};

}  // namespace

TEST_F(RunCreatEditorTest, ScreenshotsOfEachEventType) {
    for (const char *type : {"管理", "授课", "自学", "活动"}) {
        showCreate(kEditorSlot);
        chooseType(t(type));
        ui::screenshot(QStringLiteral("run_creat_editor_%1").arg(QX_TypeExchange::getActTypeToNumber(t(type))));
        delete window_;
        window_ = nullptr;
        rct::settle();
    }
}
