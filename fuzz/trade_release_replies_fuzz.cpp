// Replies the trade release service reads: a photo upload, the status answers of the saves and
// the attachment removal, both edit loads and the place search; with what the forms and the
// address list make of them (the sell form's rows and photo strip, the "filePath" of a save, the
// ask-to-buy form's rows, the places' positions).
#include "FuzzApp.h"
#include "FuzzReplies.h"

#include "trade/release/QX_TradeMyReleaseBuyView.h"
#include "trade/release/QX_TradeMyReleaseSellView.h"
#include "trade/release/QX_TradeMyReleaseServer.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// The forms are made once for many inputs (making one was most of an input's time) and emptied
// before each fill, so that a fill sees what a new form would: no texts (setting them runs the
// typing rules as on a new form) and no photos. The first form of a process is dropped after its
// one fill and each later one after 32, so that even a short run reaches the forms' teardown.
// Never left at exit beyond the application: the pointer keeps the last one reachable.
template <typename Form>
class ReleaseKeptForm final {
public:
    static constexpr int kFillsPerForm = 32;

    Form &take() {
        if (!form_) {
            form_ = new Form(QRect(0, 64, 375, 603));
        } else {
            empty(*form_);
        }
        ++fills_;
        return *form_;
    }

    // After the fill has been read.
    void done() {
        if (fills_ % kFillsPerForm == 1) {
            delete form_;
            form_ = nullptr;
        } else {
            clearPhotos(*form_);
        }
    }

private:
    static void empty(QX_TradeMyReleaseSellView &form) { form.getValueMySellData(QX_TradeReleaseSellEntity{}); }
    static void empty(QX_TradeMyReleaseBuyView &form) { form.getValueMyBuyData(QX_TradeReleaseBuyEntity{}); }

    // A tap on a badge clears the strip as the user's delete does (the form has no screen to
    // tell); the event loop that ends the input deletes the tiles.
    static void clearPhotos(QX_TradeMyReleaseSellView &form) {
        if (!form.deleteButtons().isEmpty()) {
            form.deleteButtons().first()->click();
        }
    }
    static void clearPhotos(QX_TradeMyReleaseBuyView &) {}

    Form *form_ = nullptr;
    int fills_ = 0;
};

ReleaseKeptForm<QX_TradeMyReleaseSellView> sellForm;
ReleaseKeptForm<QX_TradeMyReleaseBuyView> buyForm;

void releaseTouchSell(const QX_TradeReleaseSellEntity &post) {
    QX_TradeMyReleaseSellView &form = sellForm.take();
    form.getValueMySellData(post);
    const QX_TradeReleaseSellEntity shown = form.getSellEntity();
    FuzzReplies::touch(QStringList{shown.commodityName, shown.price, shown.commodityCategory, shown.quality,
                                   shown.school, shown.address, shown.introduce, post.place});
    FuzzReplies::touch(form.upImgArr());
    const QList<QX_TradeReleaseImgEntity> photos = post.cimmodityImgList.value_or(QList<QX_TradeReleaseImgEntity>());
    FuzzReplies::touch(QX_TradeMyReleaseServer::filePathParameter(photos));
    FuzzReplies::touch(QString::number(QX_TradeMyReleaseServer::sortArray(photos).size()));
    FuzzReplies::touch(QString::number(QX_TradeMyReleaseServer::isModifyMySell(post, shown)));
    FuzzReplies::touch(QString::number(post.latitude + post.longitude));
    sellForm.done();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzApp::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::unique_ptr<QX_TradeMyReleaseServer> server = QX_TradeMyReleaseServer::defaultReleaseServer();
    const QString url = FuzzReplies::url();
    const auto failed = [] { FuzzReplies::touch(QStringLiteral("failed")); };
    const auto status = [](const QX_TradeReleaseAnswer &answer) { FuzzReplies::touch(answer.status.value_or("none")); };
    const std::vector<FuzzOperation> operations = {
        {"upload", [&] {
             server->uploadReleaseSellImgWithUrl(
                 url, {}, QByteArray("\xff\xd8", 2), QStringLiteral("file"), QStringLiteral("20260309080005.jpg"),
                 QStringLiteral("jpg"), 2, [](const QX_TradeReleaseAnswer &answer, qint32 index) {
                     QX_TradeReleaseImgEntity photo;
                     photo.index = index;
                     photo.filePath = answer.msg.value_or(QString());
                     FuzzReplies::touch(QX_TradeMyReleaseServer::filePathParameter({photo}));
                 }, failed);
         }},
        {"sellLoad", [&] {
             server->requestReleaseMySellWithUrl(url, [](const QX_TradeReleaseAnswer &answer) {
                 FuzzReplies::touch(answer.status.value_or("none"));
                 releaseTouchSell(answer.sellData.value_or(QX_TradeReleaseSellEntity{}));
             }, failed);
         }},
        {"buyLoad", [&] {
             server->requestReleaseMyBuyDataWithUrl(url, [](const QX_TradeReleaseAnswer &answer) {
                 const QX_TradeReleaseBuyEntity post = answer.data.value_or(QX_TradeReleaseBuyEntity{});
                 QX_TradeMyReleaseBuyView &form = buyForm.take();
                 form.getValueMyBuyData(post);
                 const QX_TradeReleaseBuyEntity shown = form.getBuyEntity();
                 FuzzReplies::touch(QStringList{shown.commodityName, shown.price, shown.commodityCategory, shown.school,
                                                shown.address, shown.commodityDetails, post.place});
                 FuzzReplies::touch(QString::number(QX_TradeMyReleaseServer::isModifyMyBuy(post, shown)));
                 buyForm.done();
             }, failed);
         }},
        {"placeSearch", [&] {
             server->requestSchoolAddsDataWithUrl(url, [](const QX_TradeReleaseAnswer &answer) {
                 FuzzReplies::touch(answer.total.value_or("none"));
                 for (const QX_TradeSchoolAddsEntity &place : answer.results.value_or(QList<QX_TradeSchoolAddsEntity>())) {
                     FuzzReplies::touch(QStringList{place.name, place.address, place.uid, place.street_id, place.telephone});
                     FuzzReplies::touch(QString::number(place.latitude() + place.longitude()));
                 }
             }, failed);
         }},
        {"sellSave", [&] { server->uploadReleaseSellWithUrl(url, {{"userId", "12"}}, status, failed); }},
        {"buySave", [&] { server->uploadReleaseBuyWithUrl(url, {{"userId", "12"}}, status, failed); }},
        {"deleteAttachment", [&] {
             server->uploadDeleteSellImgWithUrl(url, {{"userId", "12"}, {"attachmentId", "501"}}, status, failed);
         }},
    };
    FuzzReplies::run(data, size, operations);
    return 0;
}
