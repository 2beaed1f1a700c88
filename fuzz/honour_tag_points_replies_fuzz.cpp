// Replies of the honours, the skill and hobby tags, the points history and the invitation: every
// request of their services, with what the screens make of the results (the honours list and form
// with their picture strip and "attachment", the tag labels with their split colours, the history
// rows with their cut times, the points total placed in the header, and whether the scan screen
// takes an invitation as recorded).
#include "FuzzApp.h"
#include "FuzzReplies.h"

#include "core/net/QX_NetworkHandle.h"
#include "me/QX_MineIntegralServers.h"
#include "me/QX_MineIntegralView.h"
#include "me/about/InviteFriendViewController.h"
#include "me/honours/QX_AwardDetailController.h"
#include "me/honours/QX_AwardDetailView.h"
#include "me/honours/QX_AwardServers.h"
#include "me/honours/QX_AwardView.h"
#include "me/profile/QX_PersonalServers.h"
#include "me/tags/QX_SkillAndHobbyServers.h"
#include "me/tags/QX_SkillAndHobbyView.h"

#include <QLabel>

namespace {

// Reads the honours back from the table's cells instead of from the list, so the text touched has
// passed through the view's own row building.
void honourShowList(const QList<QX_AwardEntity> &list) {
    QX_AwardView view(QRect(0, 64, 375, 603));
    view.setAwardArr(list);
    for (int row = 0; row < view.awardTab()->numberOfRows(0); ++row) {
        // qobject_cast gives null for a null pointer or a cell of another class, and such a row is
        // skipped.
        if (auto *cell = qobject_cast<QX_AwardCell *>(view.awardTab()->cellForRow({0, row}))) {
            FuzzReplies::touch(cell->awardName()->text() + cell->awardUnit()->text());
        }
    }
}

// Fills the form first and then draws the pictures, which are unpacked separately from the
// record's raw picture list. The same entities serve the strip and the attachment text.
void honourShowDetail(const QX_AwardEntity &honour) {
    QX_AwardDetailView form(QRect(0, 64, 375, 603), true);
    form.awardDetailViewGetValueWithEntity(honour);
    QList<QX_AwardImageEntity> pictures;
    // toObject() gives an empty object for an element that is not one, so each element yields an
    // entity: a list of one object and the number 5 makes two, the second read from an empty
    // object.
    for (const QJsonValue &element : honour.grantPicList) {
        pictures.append(QX_AwardImageEntity::fromReply(element.toObject()));
    }
    form.drawAwardPictureWithPictureArray(pictures);
    FuzzReplies::touch(QX_AwardServers::appendStringWithEntity(honour));
    FuzzReplies::touch(QX_AwardDetailController::attachmentOf(pictures));
}

// The labels are drawn from the whole list before the tags are read one by one. An empty list
// still goes through the drawing and skips the loop.
void tagsShow(const QList<QX_SkillAndHobbyEntity> &tags) {
    QX_SkillAndHobbyView view(QRect(0, 64, 375, 603));
    view.drawIconsWithIconArray(tags);
    for (const QX_SkillAndHobbyEntity &tag : tags) {
        // The tag's single text is split into a name and a colour by the view's static helper, so
        // the split can be tried without reading any label.
        const auto [name, colour] = QX_SkillAndHobbyView::setSkillAndHobbyStringWith(tag.tagText());
        FuzzReplies::touch(name + colour + tag.tagId());
    }
}

// Shows one page of history as the answer to a first request, then reads the title, time and score
// back from the cells.
void pointsShow(const QX_MineIntegralPage &page) {
    QX_MineIntegralView view(QRect(0, 64, 375, 603));
    // askFirst() is called on this same view, and its result goes back in with the rows, tying the
    // reply to the request just asked for. toLongLong() gives 0 when the page count does not read
    // as a number or is out of range: "3" gives 3, "abc" gives 0.
    view.setIntegralValueWithDataArr(view.paging().askFirst(), page.dataArr, page.totalPages.toLongLong());
    for (int row = 0; row < view.integralTab()->numberOfRows(0); ++row) {
        if (auto *cell = qobject_cast<QX_MineIntegralCell *>(view.integralTab()->cellForRow({0, row}))) {
            FuzzReplies::touch(cell->titleLabel()->text() + cell->timeLabel()->text() + cell->scoresLabel()->text());
        }
    }
}

// The total is taken from the reserve01 field of the personal record, not from the history reply.
// It is set on the view and read back from the label, so the text touched is the one the header
// shows.
void pointsShowTotal(const QX_MineEntity &record) {
    QX_MineIntegralView view(QRect(0, 64, 375, 603));
    view.setIntegralStr(record.reserve01);
    FuzzReplies::touch(view.integralLabel()->text());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzApp::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // The services and the handle are declared ahead of the operations, which capture them by
    // reference and need them alive throughout the run.
    QX_AwardServers honours;
    QX_SkillAndHobbyServers tags;
    QX_MineIntegralServers points;
    QX_PersonalServers personal;
    QX_NetworkHandle invitation;
    const auto failed = [](const QString &text) { FuzzReplies::touch(text); };
    const auto succeeded = [](const QString &text) { FuzzReplies::touch(text); };
    // One form goes with all the posts, whatever keys the real requests carry: the input decides
    // the replies, and the request stays the same.
    const QX_NetworkHandle::Parameters form{{QStringLiteral("userId"), QStringLiteral("25")}};
    const QX_PhotoDataModel picture{QByteArray("\xff\xd8\xff\xd9"), QStringLiteral("20260309080005.jpg")};
    // The order of the operations is the first byte of every seed: new ones go at the end.
    const std::vector<FuzzOperation> operations = {
        {"honourList", [&] { honours.requestAwardListDataWithUrlString(FuzzReplies::url("querygrant.json?userId=25"), honourShowList, failed); }},
        {"honourDetail", [&] {
             honours.requestAwardDetailDataWithUrlString(FuzzReplies::url("querygrantbyid.json?userId=25&grantId=7"),
                                                         honourShowDetail, failed);
         }},
        {"honourAdd", [&] { honours.addAwardWithUrl(FuzzReplies::url("addhonor.json"), form, succeeded, failed); }},
        {"honourUpdate", [&] { honours.updateAwardWithUrl(FuzzReplies::url("updategrant.json"), form, succeeded, failed); }},
        {"honourDelete", [&] { honours.deleteAwardWithUrl(FuzzReplies::url("delhonor.json"), form, succeeded, failed); }},
        {"honourPictureDelete", [&] {
             honours.deleteAwardImageWithUrl(FuzzReplies::url("delhonorpic.json"), form, succeeded, failed);
         }},
        {"honourUpload", [&] {
             // A successful upload gives a single picture, wrapped in a list of one because
             // attachmentOf takes a list. This covers the one-picture attachment, next to the
             // longer ones a detail reply can make.
             honours.uploadAwardImageWithUrl(FuzzReplies::url("uploadhonor.json"), {}, picture,
                                             [](const QX_AwardImageEntity &image) {
                                                 FuzzReplies::touch(QX_AwardDetailController::attachmentOf({image}));
                                             },
                                             failed);
         }},
        {"skillList", [&] { tags.requestSkillAndHobbyIconWithUrl(FuzzReplies::url("queryskill.json?userId=25"), tagsShow, failed); }},
        {"tagAdd", [&] {
             // The new tag's id arrives as a number and is turned into text only so that touch()
             // can read it.
             tags.addSkillAndHobbyIconWithUrl(FuzzReplies::url("addskill.json"), form,
                                              [](qint64 id) { FuzzReplies::touch(QString::number(id)); }, failed);
         }},
        {"tagDelete", [&] { tags.deleteSkillAndHobbyIconWithUrl(FuzzReplies::url("delhobby.json"), form, succeeded, failed); }},
        {"pointsHistory", [&] {
             points.requestMineIntegralDataWithUrl(
                 FuzzReplies::url("queryusercreditdetail.json?userId=25&pageNow=1&pageSize=10"), pointsShow, failed);
         }},
        {"pointsTotal", [&] {
             // Uses the personal service, since the points total comes with the user's record,
             // while the points service supplies the history.
             personal.requestMineRootDataWithUrl(FuzzReplies::url("querypersonalinformationv161111.json?userId=25"),
                                                 pointsShowTotal, failed);
         }},
        {"invitation", [&] {
             // postInvitation is called without a screen and works through the handle passed in.
             // Its outcomes are kept apart: an answer that counts as recorded, an answer that does
             // not, and no usable answer, each with its own text.
             InviteFriendViewController::postInvitation(
                 invitation, FuzzReplies::url("addinvited.json"), QStringLiteral("25"), QStringLiteral("10002"),
                 [](bool recorded) { FuzzReplies::touch(recorded ? QStringLiteral("邀请成功") : QStringLiteral("邀请失败")); },
                 [] { FuzzReplies::touch(QStringLiteral("网络异常")); });
         }},
    };
    FuzzReplies::run(data, size, operations);
    return 0;
}
