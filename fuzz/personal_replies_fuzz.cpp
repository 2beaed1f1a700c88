// Replies of the personal information service: both record queries, the portrait upload and the
// three updates; with what the me tab's summary, the personal page and the basic-information form
// make of a record (labels, rows, change strings, area conversions).
#include "FuzzApp.h"
#include "FuzzReplies.h"

#include "me/QX_MineRootView.h"
#include "me/profile/QX_BasicInfoView.h"
#include "me/profile/QX_PersonalServers.h"
#include "me/profile/QX_PersonalView.h"
#include "uikit/QX_FieldButton.h"

#include <QLineEdit>

namespace {

// The three screens are built once for the process, by the first input that shows a record
// (building them was most of an input's time); each record first takes them back to what they
// show before any record, so what one input filled never shows in the next.
struct PersonalScreens {
    QX_MineRootView summary{QRect(0, 64, 375, 554)};
    QX_PersonalView page{QRect(0, 64, 375, 603), std::nullopt};
    QX_BasicInfoView form{QRect(0, 64, 375, 603)};
};

PersonalScreens &personalScreens() {
    // Never destroyed: the process ends with libFuzzer's exit().
    static auto *screens = new PersonalScreens;
    return *screens;
}

void personalShowRecord(QX_PersonalServers &service, const QX_MineEntity &record) {
    PersonalScreens &screens = personalScreens();
    screens.summary.clearShownRecord();
    screens.summary.mineViewGetValueWithEntity(record);
    FuzzReplies::touch(QX_MineRootView::accountNumberText(record.userId));
    screens.page.showEntity(record);
    QX_BasicInfoView &form = screens.form;
    // Back to what the form shows before any record: every row empty.
    for (int tag = QX_BasicInfoView::CertificateType; tag <= QX_BasicInfoView::BirthAddress; ++tag) {
        form.row(tag)->rightTf()->clear();
    }
    form.basicInfoViewGetValueWithEntity(record);
    FuzzReplies::touch(form.text(QX_BasicInfoView::LiveAddress) + form.text(QX_BasicInfoView::BirthAddress));
    FuzzReplies::touch(QX_PersonalServers::appendPersonalStringWithEntity(record));
    FuzzReplies::touch(QX_PersonalServers::appendBasicInfoStringWithEntity(record));
    FuzzReplies::touch(QX_PersonalServers::getAreaSectionCodeWithDistrictCode(record.liveAreaCode));
    FuzzReplies::touch(QX_PersonalServers::getAreaSectionCodeWithDistrictCode(record.birthPlace));
    FuzzReplies::touch(service.getHistoryCityCode(record.liveAreaCode, record.liveAreaName));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzApp::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    QX_PersonalServers service;
    const auto failed = [](const QString &text) { FuzzReplies::touch(text); };
    const auto succeeded = [](const QString &text) { FuzzReplies::touch(text); };
    const auto shown = [&service](const QX_MineEntity &record) { personalShowRecord(service, record); };
    const QX_NetworkHandle::Parameters form{{QStringLiteral("userId"), QStringLiteral("25")}};
    const std::vector<FuzzOperation> operations = {
        {"summary", [&] { service.requestMineRootDataWithUrl(FuzzReplies::url("querypersonalinformationv161111.json?userId=25"), shown, failed); }},
        {"basic", [&] { service.requestMineRootDataWithUrl(FuzzReplies::url("querypersonalinformationv160614.json?userId=25"), shown, failed); }},
        {"portrait", [&] {
             service.uploadPersonalHeadImageWithUrl(FuzzReplies::url("uploadheadportrait.json"), form,
                                                    QX_PhotoDataModel{QByteArray("\xff\xd8\xff\xd9"), QStringLiteral("20260309080005.jpg")},
                                                    succeeded, failed);
         }},
        {"person", [&] { service.updatePersonalMessageWithUrl(FuzzReplies::url("updatepersonmsg.json"), form, succeeded, failed); }},
        {"signature", [&] { service.updateSignatureWithUrl(FuzzReplies::url("updatesignature.json"), form, succeeded, failed); }},
        {"basicSave", [&] {
             service.updateBasicInfoWithUrl(FuzzReplies::url("updatepersonalinformationv160519.json"), form, succeeded, failed);
         }},
    };
    FuzzReplies::run(data, size, operations);
    return 0;
}
