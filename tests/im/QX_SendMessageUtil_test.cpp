/*
 * Drives the sending utility from end to end: two clients sign in to one service object, user 7
 * sends or forwards, and a delegate on user 12's client collects what arrives. The fixture builds
 * the service, accounts and clients before each test, and a shared helper sends a model, logs the
 * order of the callbacks and waits for delivery. The tests then compare the message and ext map
 * given to the completion callback with the message the peer received. Delivery is asynchronous,
 * so a received message may be read only after waitFor has seen it. The stores and the application
 * delegate are process-wide state, reset around each test.
 */
#include "im/QX_SendMessageUtil.h"

#include "im/QX_EMGroupDB.h"
#include "im/QX_EMMessageExtDB.h"
#include "im/QX_ForwardFileCopy.h"
#include "im/QX_MessageFormat.h"
#include "im/QX_UserBookEntity.h"

#include "core/AppDelegate.h"
#include "platform/foundation/Container.h"
#include "platform/im/EMChatManager.h"
#include "platform/im/EMClient.h"
#include "platform/im/EMService.h"
#include "platform/ui/Application.h"
#include "tests/support/Pictures.h"
#include "tests/support/Ui.h"
#include "tests/support/ScriptedServiceNetwork.h"
#include "tests/xmppsupport/ClientSignIn.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace {

using ui::processEvents;
using ui::waitFor;

// User 7 (account 100007) writes to user 12 (account 100012).
const QString kSelf = QStringLiteral("7");
// An account is the user id plus 100000, so 7 becomes 100007. Conversations and sign-in use
// accounts, while the ext map carries the bare user ids; mixing the two makes the comparisons
// below fail.
const QString kSelfAccount = QStringLiteral("100007");
const QString kPeer = QStringLiteral("12");
const QString kPeerAccount = QStringLiteral("100012");

// Appends each batch, so several sends in one test pile up here. Tests therefore remember the size
// before a send and wait for it to grow.
struct Inbox : EMChatManagerDelegate {
    void didReceiveMessages(const QList<EMMessagePtr> &list) override { messages += list; }
    QList<EMMessagePtr> messages;
};

class SendMessageUtil : public testing::Test {
protected:
    void SetUp() override {
        // Clears the stores first, so that group rows left by an earlier test cannot be found by
        // this one.
        QX_StoreDB::resetAllShared();
        Application::shared().setDelegate(&session_);
        // These three values come back in each outgoing ext map as fromId, fromName and fromImage,
        // and in the attribute string.
        session_.idUser = kSelf;
        session_.myName = QStringLiteral("A");
        session_.myPortrait = QStringLiteral("p.png");
        service_ = std::make_unique<EMService>();
        // The account and sign-in calls yield an error on failure, so a false result means
        // success. Both accounts have to exist before their clients sign in.
        ASSERT_FALSE(service_->createAccount(kSelfAccount, "pw"));
        ASSERT_FALSE(service_->createAccount(kPeerAccount, "pw"));
        self_ = std::make_unique<EMClient>(service_.get());
        peer_ = std::make_unique<EMClient>(service_.get());
        ASSERT_FALSE(signInAndWait(*self_, kSelfAccount, "pw"));
        ASSERT_FALSE(signInAndWait(*peer_, kPeerAccount, "pw"));
        peer_->chatManager()->addDelegate(&inbox_);
    }
    void TearDown() override {
        // The clients hold a raw pointer to the service, so they go before it. Resetting peer_
        // here also matters for inbox_: it is declared after peer_ and would otherwise be
        // destroyed while the client still has it registered as a delegate.
        self_.reset();
        peer_.reset();
        service_.reset();
        QX_StoreDB::resetAllShared();
        Application::shared().setDelegate(nullptr);
    }

    // Sends and records the order of the blocks; returns the message the peer received.
    EMMessagePtr sendAndReceive(qint64 chatType, qint64 messageType, const QX_MessageUtilModel &model) {
        // The utility lives only for this call, which normally ends after the success callback has
        // run. The callbacks write to fixture members, not to locals, so what they record stays
        // readable for the test.
        QX_SendMessageUtil util(self_.get());
        const qsizetype before = inbox_.messages.size();
        util.sendMessageWithChatType(
            chatType, messageType, model, [&](const QVariantMap &, const EMMessagePtr &) { order_ << "success"; },
            [&](const QVariantMap &, const EMMessagePtr &) { order_ << "failed"; },
            [&](const QVariantMap &ext, const EMMessagePtr &m) {
                order_ << "complete";
                sentExt_ = ext;
                sent_ = m;
            });
        // Marks the point where the call came back. Entries before it in order_ were made inside
        // the call, entries after it came later through the event loop.
        order_ << "returned";
        // The peer's copy and the sender's success callback may come in either order, so both are
        // awaited. On a timeout the result is null, which callers must check before they use it.
        if (!waitFor([&] { return inbox_.messages.size() > before && order_.contains("success"); })) {
            return nullptr;
        }
        return inbox_.messages.last();
    }

    // Takes a path relative to the documents folder, creates the folders in between and replaces
    // earlier content. The QFile closes on return, so the bytes are on disk before the caller
    // passes the path on.
    QString writeFile(const QString &relative, const QByteArray &content) {
        const QString path = QDir(Container::documents()).filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    // Creates the group on the service and a matching local row. The owner goes only into the
    // local row's oldUserId; the service group is made the same way each time. The real name and
    // the remark differ so that a test can tell which one was sent.
    QX_EMGroupEntity circle(const QString &owner) {
        QX_EMGroupEntity row;
        row.groupId = "25";
        row.easemobGroupId = service_->createGroup("Run", kSelfAccount, {kPeerAccount});
        row.groupName = "Run";
        row.groupImage = "run.png";
        row.realName = "Captain";
        row.groupRemarkName = "Remark";
        row.oldUserId = owner;
        QX_EMGroupDB::defaultEMGroupDB()->insertGroupModel(row);
        return row;
    }

    AppDelegate session_;
    std::unique_ptr<EMService> service_;
    std::unique_ptr<EMClient> self_;
    std::unique_ptr<EMClient> peer_;
    Inbox inbox_;
    // Grows over all sends of a test; a comparison of the whole list fits a single send or needs a
    // clear() first.
    QStringList order_;
    QVariantMap sentExt_;
    EMMessagePtr sent_;
};

// The completion callback runs inside the call, before anything is delivered; success follows from
// the event loop.
TEST_F(SendMessageUtil, SingleChatCarriesTheEightKeysAndCompletesBeforeItReturns) {
    QX_MessageUtilModel model = QX_MessageUtilModel::init();
    model.setSingleMessageExtionWithFriendId(kPeer);
    model.text = "hello";
    const EMMessagePtr got = sendAndReceive(0, 0, model);
    ASSERT_TRUE(got);
    EXPECT_EQ(order_, (QStringList{"complete", "returned", "success"}));
    EXPECT_EQ(got->bodyAs<EMTextMessageBody>()->text, "hello");
    // Each side names the conversation after the other party: the peer sees account 100007, the
    // sender 100012.
    EXPECT_EQ(got->conversationId, kSelfAccount);
    EXPECT_EQ(sent_->conversationId, kPeerAccount);
    EXPECT_EQ(sent_->chatType, EMChatTypeChat);
    // The whole map is compared, so an extra key fails as well as a missing one. The attribute
    // joins seven fields with ";" in the order fromId, fromImage, groupRealName, fromToId,
    // fromName, groupImage, groupName. Empty fields keep their place, hence the double ";" after
    // p.png and the two at the end.
    const QVariantMap expected{{"fromId", "7"},         {"fromName", "A"},       {"fromImage", "p.png"},
                               {"fromToId", "12"},      {"groupName", ""},       {"groupImage", ""},
                               {"groupRealName", ""},   {"attribute", "7;p.png;;12;A;;"}};
    EXPECT_EQ(got->ext, expected);
    EXPECT_EQ(sentExt_, expected);
}

// The message type picks the body: 0 text, 1 image, 2 voice, 3 video, 4 location, 5 file. One
// model serves all the sends, since each body takes only the fields it needs.
TEST_F(SendMessageUtil, EveryBodyKindArrivesWithItsMaterial) {
    const QString voice = writeFile("out/v.amr", "voice");
    const QString video = writeFile("out/m.mp4", "video");
    const QString file = writeFile("out/doc.pdf", "pdf");
    QX_MessageUtilModel model = QX_MessageUtilModel::init();
    model.setSingleMessageExtionWithFriendId(kPeer);
    model.imgData = QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==");
    model.loaclPath = voice;
    model.displayName = "v.amr";
    model.duration = 4;
    model.latitude = 31.5;
    model.longitude = 121.25;
    model.address = "Road";

    const EMMessagePtr image = sendAndReceive(0, 1, model);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->bodyType(), EMMessageBodyTypeImage);
    EXPECT_EQ(sent_->bodyAs<EMImageMessageBody>()->size, QSize(1, 1));
    const EMMessagePtr spoken = sendAndReceive(0, 2, model);
    ASSERT_TRUE(spoken);
    EXPECT_EQ(spoken->bodyAs<EMVoiceMessageBody>()->duration, 4);
    EXPECT_EQ(spoken->bodyAs<EMVoiceMessageBody>()->displayName, "v.amr");
    // Voice, video and file share the same path and name fields, so these must be changed before
    // each of those sends.
    model.loaclPath = video;
    model.displayName = "m.mp4";
    ASSERT_TRUE(sendAndReceive(0, 3, model));
    EXPECT_EQ(inbox_.messages.last()->bodyType(), EMMessageBodyTypeVideo);
    const EMMessagePtr place = sendAndReceive(0, 4, model);
    ASSERT_TRUE(place);
    EXPECT_EQ(place->bodyAs<EMLocationMessageBody>()->address, "Road");
    EXPECT_DOUBLE_EQ(place->bodyAs<EMLocationMessageBody>()->latitude, 31.5);
    model.loaclPath = file;
    model.displayName = "doc.pdf";
    const EMMessagePtr document = sendAndReceive(0, 5, model);
    ASSERT_TRUE(document);
    EXPECT_EQ(document->bodyAs<EMFileMessageBody>()->displayName, "doc.pdf");
    // A type without a body gives an empty optional, not a default body.
    EXPECT_FALSE(QX_SendMessageUtil::getMessageBodyWithMessageType(7, model).has_value());
}

// A picture goes with a thumbnail of its own, not the picture again: the picture as the picker
// made it (1242 x 2208, its size read from its header), the thumbnail fitted into 400 x 400
// pixels in its proportions (300 x 533), a fraction of its bytes, both reaching the peer. Data
// that is no picture is sent as given, without a thumbnail.
TEST_F(SendMessageUtil, APictureGoesWithAThumbnailOfItsOwn) {
    // The pixels vary strongly so that the JPEG stays large; a flat picture would shrink to so few
    // bytes that comparing its size with the thumbnail's would prove little.
    QImage photo(1242, 2208, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y) {
        for (int x = 0; x < photo.width(); ++x) {
            photo.setPixel(x, y, qRgb((x * 7) % 256, (y * 3) % 256, ((x ^ y) * 5) % 256));
        }
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(photo.save(&buffer, "JPEG", 90));
    QX_MessageUtilModel model = QX_MessageUtilModel::init();
    model.setSingleMessageExtionWithFriendId(kPeer);
    model.imgData = jpeg;

    const EMMessagePtr got = sendAndReceive(0, 1, model);
    ASSERT_TRUE(got);
    const EMImageMessageBody *sent = sent_->bodyAs<EMImageMessageBody>();
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->size, QSize(1242, 2208));
    QFile picture(sent->localPath);
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    // Byte equality shows that the picture is not encoded again on its way out.
    EXPECT_EQ(picture.readAll(), jpeg);
    ASSERT_FALSE(sent->thumbnailLocalPath.isEmpty());
    QImageReader thumbnail(sent->thumbnailLocalPath);
    EXPECT_EQ(thumbnail.format(), QByteArray("jpeg"));
    // The limit is on the pixel count, not on each side: 400 x 400 allows 160000 pixels. The
    // picture is 9:16, and 300 x 533.3 uses up that count, which gives 300 x 533 although the
    // height is above 400.
    EXPECT_EQ(thumbnail.size(), QSize(300, 533));
    EXPECT_LT(QFileInfo(sent->thumbnailLocalPath).size() * 4, jpeg.size());
    const EMImageMessageBody *received = got->bodyAs<EMImageMessageBody>();
    ASSERT_NE(received, nullptr);
    EXPECT_FALSE(received->thumbnailRemotePath.isEmpty());
    // Distinct remote paths show that the thumbnail was uploaded as a file of its own.
    EXPECT_NE(received->thumbnailRemotePath, received->remotePath);

    model.imgData = QByteArray("no picture");
    ASSERT_TRUE(sendAndReceive(0, 1, model));
    EXPECT_TRUE(sent_->bodyAs<EMImageMessageBody>()->thumbnailLocalPath.isEmpty());
    // A default QSize is -1 x -1, meaning unknown, which differs from 0 x 0.
    EXPECT_EQ(sent_->bodyAs<EMImageMessageBody>()->size, QSize());
}

// A thumbnail is a thumbnail whatever the picture's shape: within 400 x 400 pixels and no side
// longer than the widest screen (1242 pixels, wider than any bubble), its sides in proportion, a
// pixel across; the picture itself goes as given. Both as the sender keeps them and as the peer
// fetches them.
TEST_F(SendMessageUtil, EveryShapeGoesWithAThumbnailABubbleCanShow) {
    struct ShapeCase {
        QSize picture;
        QSize thumbnail;
    };
    // 60000 x 1 is only 60000 pixels, within the 160000 allowed, so the side limit decides: the
    // width drops to 1242 and the height, which would round to 0, stays at 1. 5600 x 5600 is cut
    // by the pixel count to 400 x 400. 100 x 100 breaks neither limit and is not enlarged.
    const ShapeCase cases[] = {
        {{60000, 1}, {1242, 1}},
        {{1, 60000}, {1, 1242}},
        {{5600, 5600}, {400, 400}},
        {{100, 100}, {100, 100}},
        {{2208, 1}, {1242, 1}},
    };
    // Downloads the picture or its thumbnail as the peer and returns the dimensions read from the
    // stored file.
    const auto fetched = [&](const EMMessagePtr &message, bool thumbnail) {
        // Empty while the download runs, then false for success or true for an error. The callback
        // writes to this local by reference, so the wait below must come before the return.
        std::optional<bool> failed;
        const auto done = [&](const EMMessagePtr &, const EMErrorOpt &error) { failed = error.has_value(); };
        if (thumbnail) {
            peer_->chatManager()->downloadMessageThumbnail(message, {}, done);
        } else {
            peer_->chatManager()->downloadMessageAttachment(message, {}, done);
        }
        EXPECT_TRUE(waitFor([&] { return failed.has_value(); }));
        EXPECT_EQ(failed, std::optional<bool>(false));
        // The local paths are read after the download has finished, so that they name the fetched
        // file.
        const EMImageMessageBody *body = message->bodyAs<EMImageMessageBody>();
        return QImageReader(thumbnail ? body->thumbnailLocalPath : body->localPath).size();
    };
    for (const ShapeCase &c : cases) {
        SCOPED_TRACE(std::to_string(c.picture.width()) + "x" + std::to_string(c.picture.height()));
        QX_MessageUtilModel model = QX_MessageUtilModel::init();
        model.setSingleMessageExtionWithFriendId(kPeer);
        model.imgData = ui::rgbPng(c.picture, false);  // white

        const EMMessagePtr got = sendAndReceive(0, 1, model);
        ASSERT_TRUE(got);
        const EMImageMessageBody *sent = sent_->bodyAs<EMImageMessageBody>();
        ASSERT_NE(sent, nullptr);
        EXPECT_EQ(sent->size, c.picture);
        EXPECT_EQ(QImageReader(sent->localPath).size(), c.picture);
        QImageReader thumbnail(sent->thumbnailLocalPath);
        EXPECT_EQ(thumbnail.format(), QByteArray("jpeg"));
        EXPECT_EQ(thumbnail.size(), c.thumbnail);
        // Reading the size needs only the header; this decodes the pixels too. The centre must
        // still be nearly white, with some room for JPEG loss, so a thumbnail of the right size
        // but with dark content fails.
        const QImage drawn = thumbnail.read();
        ASSERT_FALSE(drawn.isNull());
        EXPECT_GT(drawn.pixelColor(drawn.width() / 2, drawn.height() / 2).lightness(), 240);

        EXPECT_EQ(fetched(got, true), c.thumbnail);
        EXPECT_EQ(fetched(got, false), c.picture);
    }
}

// A rich link travels as a text body with a fixed notice, while its content sits in a one-element
// list under "fmt@fmt" in the ext map. The null image address still arrives as a key with an empty
// string.
TEST_F(SendMessageUtil, RichLinkCarriesOneEntryInSingleChatsOnly) {
    QX_MessageUtilModel link = QX_SendMessageUtil::getFMTMessageWithTitle("T", "S", QString(), "app://x", kPeer, 0, 2);
    const EMMessagePtr got = sendAndReceive(0, 6, link);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->bodyAs<EMTextMessageBody>()->text, QX_MessageFormat::kRichLinkNotice);
    const QVariantList entries = got->ext.value("fmt@fmt").toList();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.first().toMap(),
              (QVariantMap{{"msgType", "txt"}, {"title", "T"}, {"imgUrl", ""}, {"description", "S"}, {"url", "app://x"}}));
    EXPECT_TRUE(QX_MessageFormat::isRichLink(QX_MessageFormat::kRichLinkNotice, got->ext));

    const QX_EMGroupEntity row = circle(kSelf);
    // The same link aimed at a circle goes out without the entry. The notice text alone then does
    // not count as a rich link; the ext entry is needed too.
    QX_MessageUtilModel inCircle = link;
    inCircle.setCircleMessageExtionWithIMGropId(row.easemobGroupId);
    const EMMessagePtr plain = sendAndReceive(1, 6, inCircle);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->ext.contains("fmt@fmt"));
    EXPECT_FALSE(QX_MessageFormat::isRichLink(QX_MessageFormat::kRichLinkNotice, plain->ext));
}

TEST_F(SendMessageUtil, CircleSendsNameAndIconOnlyForTheOwnerButForwardsAlways) {
    // For a plain send, a row owned by user 7 yields name and icon, and one owned by 99 leaves
    // both empty; the real name goes along in both. A forward fills in name and icon regardless of
    // the owner and takes the remark in place of the real name.
    struct Case {
        const char *name;
        QString owner;
        bool forward;
        QString groupName;
        QString groupImage;
        QString groupRealName;
    };
    const Case cases[] = {
        {"owner", kSelf, false, "Run", "run.png", "Captain"},
        {"member", "99", false, "", "", "Captain"},
        {"forward by a member", "99", true, "Run", "run.png", "Remark"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // circle() inserts the same local id 25 each time but with a new service group, so the
        // previous case's row has to go first.
        QX_EMGroupDB::defaultEMGroupDB()->deleteGroupModelAllObject();
        const QX_EMGroupEntity row = circle(c.owner);
        const qsizetype before = inbox_.messages.size();
        QX_SendMessageUtil util(self_.get());
        QX_MessageUtilModel model;
        // A forward builds its model straight from the row. A plain send gives only the service's
        // group id, so the row must already be stored by circle().
        if (c.forward) {
            model = QX_SendMessageUtil::getMessageUtilModelChatType(1, row);
            auto original = EMMessage::create(kPeerAccount, kPeerAccount, kSelfAccount, EMTextMessageBody{"hi"});
            util.forwardMessageWithChatType(1, original, model, {}, {}, {});
        } else {
            model = QX_MessageUtilModel::init();
            model.setCircleMessageExtionWithIMGropId(row.easemobGroupId);
            model.text = "hi";
            util.sendMessageWithChatType(1, 0, model, {}, {}, {});
        }
        ASSERT_TRUE(waitFor([&] { return inbox_.messages.size() > before; }));
        const EMMessagePtr got = inbox_.messages.last();
        EXPECT_EQ(got->chatType, EMChatTypeGroupChat);
        EXPECT_EQ(got->conversationId, row.easemobGroupId);
        EXPECT_EQ(got->ext.value("groupName").toString(), c.groupName);
        EXPECT_EQ(got->ext.value("groupImage").toString(), c.groupImage);
        EXPECT_EQ(got->ext.value("groupRealName").toString(), c.groupRealName);
        // The target is the service's group id, not the local id 25.
        EXPECT_EQ(got->ext.value("fromToId").toString(), row.easemobGroupId);
        EXPECT_EQ(got->ext.value("attribute").toString(),
                  QStringList({"7", "p.png", c.groupRealName, row.easemobGroupId, "A", c.groupImage, c.groupName})
                      .join(';'));
    }
}

TEST_F(SendMessageUtil, FailedSendCompletesFirstThenFailsAndOtherChatTypesDoNothing) {
    // Has to be set before the send, as it applies to the next one from this account.
    ScriptedServiceNetwork::of(*service_).failNextSend(kSelfAccount);
    QX_SendMessageUtil util(self_.get());
    QX_MessageUtilModel model = QX_MessageUtilModel::init();
    model.setSingleMessageExtionWithFriendId(kPeer);
    model.text = "x";
    util.sendMessageWithChatType(0, 0, model, [&](const QVariantMap &, const EMMessagePtr &) { order_ << "success"; },
                                 [&](const QVariantMap &, const EMMessagePtr &m) {
                                     order_ << "failed";
                                     sent_ = m;
                                 },
                                 [&](const QVariantMap &, const EMMessagePtr &) { order_ << "complete"; });
    order_ << "returned";
    ASSERT_TRUE(waitFor([&] { return order_.size() == 3; }));
    // Completion comes first even when the send fails, so it must not be read as delivery; only
    // the later success or failed callback tells the outcome.
    EXPECT_EQ(order_, (QStringList{"complete", "returned", "failed"}));
    EXPECT_EQ(sent_->status, EMMessageStatusFailed);

    order_.clear();
    // Type 2 is neither a single chat (0) nor a circle (1). No callback runs at all, not even
    // completion, so a caller must not wait for one. The log is cleared beforehand so that any
    // entry would show.
    util.sendMessageWithChatType(2, 0, model, [&](auto &&...) { order_ << "any"; }, [&](auto &&...) { order_ << "any"; },
                                 [&](auto &&...) { order_ << "any"; });
    processEvents();
    EXPECT_TRUE(order_.isEmpty());
}

TEST_F(SendMessageUtil, UserWithoutANameSendsTheUserId) {
    // The name must be empty before the model and its ext map are built, as the user id replaces
    // it there. Given a model, this overload returns the ext map; given a user or group row, it
    // returns a model.
    session_.myName.clear();
    const QX_MessageUtilModel model = QX_MessageUtilModel::init();
    const QVariantMap ext = QX_SendMessageUtil::getMessageUtilModelChatType(0, model);
    EXPECT_EQ(ext.value("fromName").toString(), "7");
    // Index 4 of the attribute is the sender's name, so the fallback has to reach both places.
    EXPECT_EQ(ext.value("attribute").toString().split(';').value(4), "7");
    EXPECT_TRUE(QX_SendMessageUtil::getMessageUtilModelChatType(2, model).isEmpty());
}

// A card is a text of six fields: tag, id, image, name, number and kind. The last argument chooses
// the kind, 0 for a friend and 1 for a group. Person and circle share the id 25 here, so only the
// offset separates their numbers: 100000 + 25 = 100025 and 1000000000 + 25 = 1000000025.
TEST_F(SendMessageUtil, CardsCarryTheAccountAndCircleNumberArithmetic) {
    QX_UserBookEntity person;
    person.userId = "25";
    person.name = "Li";
    person.imager = "li.png";
    QX_EMGroupEntity row;
    row.groupId = "25";
    row.groupName = "Run";
    row.image = "run.png";
    const QX_MessageUtilModel friendCard =
        QX_SendMessageUtil::getMessageUtilModelWithUserEntity(person, kPeer, 0, row, QString(), kSelf, 0);
    EXPECT_EQ(friendCard.text, "card@card;25;li.png;Li;100025;friend");
    EXPECT_EQ(friendCard.friendId, kPeer);
    const QX_MessageUtilModel circleCard =
        QX_SendMessageUtil::getMessageUtilModelWithUserEntity(person, kPeer, 0, row, QString(), kSelf, 1);
    EXPECT_EQ(circleCard.text, "card@card;25;run.png;Run;1000000025;group");
    EXPECT_TRUE(QX_MessageFormat::hasTag("card@card;1", QX_MessageFormat::kCardTag));
    EXPECT_EQ(QX_MessageFormat::accountForUserId("0"), "100000");
    EXPECT_TRUE(QX_MessageFormat::isSystemSender("100000"));
    EXPECT_EQ(QX_MessageFormat::userIdForAccount("100025"), "25");
    // A ";" inside a value cannot shift the fields behind it.
    EXPECT_EQ(QX_MessageFormat::friendCardText("1", "a;b", "x").split(';').size(), 6);
}

// The attachment is copied from the folder of account 100099 into the one named after the
// recipient's account, and the message points at the copy. The original stays in place, so the
// earlier message can still use it.
TEST_F(SendMessageUtil, ForwardedFileIsSentFromACopyInTheTargetFolder) {
    const QString original = writeFile("100099/report.pdf", "pdf bytes");
    auto message = EMMessage::create("100099", "100099", kSelfAccount,
                                     EMFileMessageBody::initWithLocalPath(original, "report.pdf"));
    QX_UserBookEntity peer;
    peer.userId = kPeer;
    const QX_MessageUtilModel model = QX_SendMessageUtil::getMessageUtilModelChatType(0, peer);
    QX_SendMessageUtil util(self_.get());
    util.forwardMessageWithChatType(0, message, model, [&](auto &&...) { order_ << "success"; }, {},
                                    [&](const QVariantMap &, const EMMessagePtr &m) { sent_ = m; });
    ASSERT_TRUE(waitFor([&] { return order_.contains("success") && !inbox_.messages.isEmpty(); }));
    const QString copy = QDir(Container::documents()).filePath(kPeerAccount + "/report.pdf");
    EXPECT_EQ(sent_->bodyAs<EMFileMessageBody>()->localPath, copy);
    EXPECT_EQ(sent_->bodyAs<EMFileMessageBody>()->displayName, "report.pdf");
    EXPECT_TRUE(QFileInfo::exists(copy));
    EXPECT_TRUE(QFileInfo::exists(original));
    EXPECT_EQ(inbox_.messages.last()->bodyAs<EMFileMessageBody>()->displayName, "report.pdf");
}

TEST_F(SendMessageUtil, ForwardCopyNeverLeavesTheTargetFolder) {
    const QString original = writeFile("100099/a.pdf", "pdf");
    struct Case {
        const char *displayName;
        const char *target;
        const char *expectedName;  // empty: refused
    };
    // Folders in a display name are dropped and only the last part counts, so "../../evil.pdf"
    // becomes "evil.pdf". A name that is "..", empty or holds a line break is refused, and so is a
    // target that is not a single plain folder name. Refusal shows as an empty path.
    const Case cases[] = {
        {"../../evil.pdf", "100012", "evil.pdf"},
        {"dir/inner.pdf", "100012", "inner.pdf"},
        {"..", "100012", ""},
        {"", "100012", ""},
        {"bad\nname.pdf", "100012", ""},
        {"ok.pdf", "..", ""},
        {"ok.pdf", "a/b", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.displayName);
        const QString path = QX_ForwardFileCopy::copyAttachment(original, QString::fromUtf8(c.displayName), c.target);
        if (QString(c.expectedName).isEmpty()) {
            EXPECT_TRUE(path.isEmpty());
            continue;
        }
        EXPECT_EQ(QFileInfo(path).fileName(), c.expectedName);
        // The parent must be exactly the target folder; checking the file name alone would not
        // show where the copy landed.
        EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(Container::documents()).filePath(c.target));
    }
    // An existing file of that name is kept; the copy gets a numbered name.
    const QString again = QX_ForwardFileCopy::copyAttachment(original, "evil.pdf", "100012");
    // The first case of the table has already put evil.pdf into this folder, so this check depends
    // on running after the loop.
    EXPECT_EQ(QFileInfo(again).fileName(), "evil (1).pdf");

    // A refused copy sends nothing and reports the forward as failed.
    auto message = EMMessage::create("100099", "100099", kSelfAccount,
                                     EMFileMessageBody::initWithLocalPath(original, ".."));
    QX_UserBookEntity peer;
    peer.userId = kPeer;
    QX_SendMessageUtil util(self_.get());
    util.forwardMessageWithChatType(0, message, QX_SendMessageUtil::getMessageUtilModelChatType(0, peer),
                                    [&](auto &&...) { order_ << "success"; }, [&](auto &&...) { order_ << "failed"; },
                                    [&](auto &&...) { order_ << "complete"; });
    order_ << "returned";
    ASSERT_TRUE(waitFor([&] { return order_.contains("failed"); }));
    // The order is the same as for a send the network rejects, so callers can handle both failures
    // alike.
    EXPECT_EQ(order_, (QStringList{"complete", "returned", "failed"}));
    // Gives a message still under way the chance to arrive before the inbox is checked for being
    // empty.
    processEvents();
    EXPECT_TRUE(inbox_.messages.isEmpty());
}

}  // namespace
