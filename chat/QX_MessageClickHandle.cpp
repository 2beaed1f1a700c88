/*
 * Carries out what a tap on a chat message asks for. messageCellClicked sorts the message by body
 * type: texts, cards and places push a screen, while pictures and videos are shown from disk or
 * fetched first. File taps enter separately through fileMsgClicked, since they report back through
 * callbacks. Voice playback is the one lasting state: startVoice sets playing_ and the timer,
 * stopVoice clears them, and lastMsg_ and lastCell_ say which bubble to animate or restore. The
 * player, the proximity sensor and the audio route are shared objects, so playing_ also records
 * whether this handler has a sound to stop.
 */
#include "chat/QX_MessageClickHandle.h"

#include "chat/QX_ChatWholeTextController.h"
#include "chat/QX_EMChatMTCSmallVoiceTypeView.h"
#include "chat/QX_EMChatMessageTabCellView.h"
#include "chat/QX_EMChatMessageRules.h"
#include "chat/QX_EMChatMessageTableViewCell.h"
#include "chat/QX_EMChatTextTypeView.h"
#include "chat/QX_EMFileManager.h"
#include "chat/QX_EMImageViewController.h"
#include "chat/QX_PositionViewController.h"
#include "circles/QX_EMGropController.h"
#include "core/AppDelegate.h"
#include "core/QX_AppRouteTable.h"
#include "core/QX_BaseViewController.h"
#include "im/QX_BusinessCard.h"
#include "im/QX_ChatMessageHelper.h"
#include "im/QX_EMGroupDB.h"
#include "im/QX_EMUserBookDB.h"
#include "im/QX_MessageFormat.h"
#include "messages/QX_EMFriendController.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioRoute.h"
#include "platform/media/ProximitySensor.h"
#include "platform/media/VideoPlayerView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "uikit/UIView_Common.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QStringDecoder>
#include <QUrl>

namespace {

const QString kClickNotPreviewable = QStringLiteral("文件不支持预览！");
// The resource detail screen registers this route when it is part of the app.
const QString kClickResourceRoute = QStringLiteral("QX_RunResourcesDetailController");

// The sender is compared with the account form of the user id, not with the id itself. A null
// message counts as not one's own.
bool clickOwnMessage(const EMMessagePtr &message, const QString &userId) {
    return message && message->from == QX_MessageFormat::accountForUserId(userId);
}

// Takes over `next`: without a screen to push it on, it is deleted here, so callers can build the
// screen first and must not use the pointer afterwards.
void clickPush(QX_BaseViewController *screen, ViewController *next) {
    if (screen) {
        screen->pushController(next);
    } else {
        delete next;
    }
}

}  // namespace

QX_MessageClickHandle::QX_MessageClickHandle(EMConversationPtr conversation, QObject *parent)
    : QObject(parent), conversation1_(std::move(conversation)) {
    // Both signals come from shared objects that may outlive this handler; naming `this` as the
    // receiver ends the connections with it.
    connect(&ProximitySensor::shared(), &ProximitySensor::stateChanged, this,
            &QX_MessageClickHandle::proximitySensorChanged);
    // When the sound ends by itself the sensor is no longer needed.
    connect(&AudioPlayer::shared(), &AudioPlayer::finished, this, [this](const QString &) {
        // Just the sensor is switched off here. playing_, the timer and the bubble stay as they
        // are until timerVoiceAction has counted out the message's duration.
        if (playing_) {
            Dispatch::async([] { ProximitySensor::shared().setMonitoringEnabled(false); }, this);
        }
    });
}

QX_MessageClickHandle::~QX_MessageClickHandle() {
    // The shared player would go on sounding after the chat is gone. The check on playing_ leaves
    // alone a sound this handler did not start as a voice message.
    if (playing_) {
        AudioPlayer::shared().stop();
        ProximitySensor::shared().setMonitoringEnabled(false);
    }
}

bool QX_MessageClickHandle::isOwnMessage(const EMMessagePtr &message) const {
    AppDelegate *session = AppDelegate::shared();
    // userId_ is the id given with the last tap that came through messageCellClicked; before one
    // has come, the session's user stands in for it.
    return clickOwnMessage(message, userId_.isEmpty() && session ? session->idUser : userId_);
}

QX_EMFileManager *QX_MessageClickHandle::fileManger() {
    // Made on first use and owned by this handler, so downloads and path lookups share one
    // manager.
    if (!fileManger_) {
        fileManger_ = new QX_EMFileManager(this);
    }
    return fileManger_;
}

// ---- dispatch and text taps ------------------------------------------------------------------------

void QX_MessageClickHandle::messageCellClicked(EMMessagePtr message, QX_BaseViewController *viewController,
                                               const QString &userId, const QString &imGroupOrFriendId,
                                               QX_EMChatMessageTableViewCell *cell, const Action &commplectAction) {
    if (!message) {
        return;
    }
    selfVC_ = viewController;
    // Kept because stopVoice and cellShown later need to know whose message is playing, and
    // neither is given a user id.
    userId_ = userId;
    // Body types not listed do nothing here. A file tap needs its kind and its callbacks, which
    // this call does not carry, and so goes to fileMsgClicked.
    switch (message->bodyType()) {
    case EMMessageBodyTypeText: textMsgClicked(message, viewController, userId, commplectAction); break;
    case EMMessageBodyTypeImage: imageMsgClicked(message, viewController, imGroupOrFriendId); break;
    case EMMessageBodyTypeLocation: locationMsgClicked(message, viewController); break;
    case EMMessageBodyTypeVideo: videoMsgClicked(message, viewController); break;
    case EMMessageBodyTypeVoice: voiceMsgClicked(message, cell); break;
    default: break;
    }
}

// The steps are not alternatives: after a card or a forwarded resource has been handled, the
// checks for a shortened text and for a link notice still run, each with its own condition.
void QX_MessageClickHandle::textMsgClicked(const EMMessagePtr &message, QX_BaseViewController *viewController,
                                           const QString &userId, const Action &commplectAction) {
    const EMTextMessageBody *body = message ? message->bodyAs<EMTextMessageBody>() : nullptr;
    if (!body) {
        return;
    }
    // split gives at least one field even for an empty text, so first() is valid here. The size
    // checks below guard the later fields.
    const QStringList fields = body->text.split(QLatin1Char(';'));
    if (fields.first() == QLatin1String("card@card") && fields.size() >= 6) {
        // The card opens the id it shows, read as the card reads it; a card whose id is no id
        // opens nothing.
        const QX_BusinessCard card = QX_BusinessCard::target(body->text);
        if (!card.id.isEmpty() && !card.circle) {
            pushToFriendId(card.id, viewController, commplectAction);
        } else if (!card.id.isEmpty()) {
            pushToCircle(card.id, viewController, userId);
        }
    } else if (fields.first() == QLatin1String("transpond@Vedio") && fields.size() >= 3) {
        // "transpond@Vedio;17;Intro" asks for the screen with resourcesId "17" and resTitle
        // "Intro". When no screen comes back for the route, the tap opens nothing.
        if (QX_BaseViewController *detail = QX_AppRouteTable::screenForRoute(
                kClickResourceRoute, QVariantMap{{QStringLiteral("resTitle"), fields.at(2)},
                                                 {QStringLiteral("resourcesId"), fields.at(1)},
                                                 {QStringLiteral("isRequest"), QStringLiteral("1")}})) {
            clickPush(viewController, detail);
        }
    }
    // A text its bubble could not hold whole ends there in "…": a tap shows all of it.
    if (QX_EMChatMessageRules::viewTypeOfMessage(message) == QX_EMChatMessageRules::kViewText &&
        !QX_EMChatTextTypeView::showsWholeText(body->text)) {
        clickPush(viewController, new QX_ChatWholeTextController(body->text));
    }
    // Does nothing unless the whole text equals the rich link notice, so ordinary texts pass
    // through it unharmed.
    appFmtfmtTextMsgClicked(message, viewController);
}

void QX_MessageClickHandle::appFmtfmtTextMsgClicked(const EMMessagePtr &message, QX_BaseViewController *viewController) {
    const EMTextMessageBody *body = message ? message->bodyAs<EMTextMessageBody>() : nullptr;
    if (!body || body->text != QX_MessageFormat::kRichLinkNotice) {
        return;
    }
    // The link is not in the text but in the message's extension, and it must be a list of exactly
    // one entry. A missing value, another type or several entries end the tap here.
    const QVariant entries = message->ext.value(QX_MessageFormat::kFmt);
    if (entries.typeId() != QMetaType::QVariantList || entries.toList().size() != 1) {
        return;
    }
    const QVariant entry = entries.toList().first();
    // An entry that is no map yields an empty address, which then fails the "app" test below like
    // any foreign address.
    const QString url = entry.typeId() == QMetaType::QVariantMap ? entry.toMap().value(QStringLiteral("url")).toString()
                                                                 : QString();
    if (!url.contains(QLatin1String("app"))) {
        return;
    }
    if (QX_BaseViewController *screen = QX_AppRouteTable::screenForRouteAddress(url)) {
        clickPush(viewController, screen);
    }
}

void QX_MessageClickHandle::pushToFriendId(const QString &friendId, QX_BaseViewController *viewController,
                                           const Action &commplectAction) {
    const QX_UserBookEntity row = QX_EMUserBookDB::defaultUserBookDB()->getOneUserBookModelWithUserId(friendId);
    AppDelegate *session = AppDelegate::shared();
    // A card of the user's own opens no screen; the caller's action runs instead, if one was
    // given.
    if (session && friendId == session->idUser) {
        if (commplectAction) {
            commplectAction();
        }
        return;
    }
    // A stored row is not enough: its isFriends must be "1". Then the screen is made with 0 and
    // the row's id; a stranger, or a row with another value, gets 1 and the id from the card.
    const bool friendRow = row.isFriends == QLatin1String("1");
    auto *person = new QX_EMFriendController(friendRow ? 0 : 1);
    person->setFriendId(friendRow ? row.userId : friendId);
    clickPush(viewController, person);
}

void QX_MessageClickHandle::pushToCircle(const QString &circleId, QX_BaseViewController *viewController,
                                         const QString &userId) {
    // By the server's circle id alone, as the card names its circle: a messaging group id that
    // happened to equal the card's id would open a circle other than the one it shows.
    const QX_EMGroupEntity row = QX_EMGroupDB::defaultEMGroupDB()->getOnegroupListModelWithGroupId(circleId);
    // A row whose group id is blank counts as no row, so the card's own id is used below.
    const bool member = !row.groupId.trimmed().isEmpty();
    // Without a row the type is 4. With one it is 0 when the row's oldUserId is the given user,
    // and 1 otherwise.
    const int viewType = member ? (row.oldUserId == userId ? 0 : 1) : 4;
    auto *circle = new QX_EMGropController(viewType);
    circle->setGroupId(member ? row.groupId : circleId);
    circle->setIfChatVCPush(false);
    clickPush(viewController, circle);
}

// ---- media ---------------------------------------------------------------------------------------

void QX_MessageClickHandle::imageMsgClicked(const EMMessagePtr &message, QX_BaseViewController *viewController,
                                            const QString &imgOrFId) {
    // Shows the picture at once when the chat's stored list has it or its file is on disk;
    // otherwise it is fetched first and the viewer opens from the callback.
    const EMImageMessageBody *body = message ? message->bodyAs<EMImageMessageBody>() : nullptr;
    if (!body || !viewController) {
        return;
    }
    const QString local = body->localPath;
    const QString remote = body->remotePath;
    bool listed = false;
    for (const QVariant &entry : UserDefaults::standard().arrayForKey(imgOrFId + QStringLiteral("images"))) {
        // The first value of an entry is its path, which may be the local or the remote one, so
        // both are compared. Empty paths are skipped, or a damaged entry would match a message
        // that has no local path yet.
        const QString path = entry.toList().value(0).toString();
        listed = listed || (!path.isEmpty() && (path == local || path == remote));
    }
    if (!pictures_) {
        pictures_ = std::make_unique<QX_ChatMessageHelper>();
    }
    const int chatKind = message->chatType == EMChatTypeChat ? 0 : 1;
    // The file is already here and just missing from the list: adding it saves a download. isFile
    // also turns down an empty path and a folder.
    if (!listed && QFileInfo(local).isFile()) {
        pictures_->addImageWithMessage(message, chatKind);
        listed = true;
    }
    if (listed) {
        showPictures(message, viewController, imgOrFId);
        return;
    }
    // The answer may come after the chat was closed, so the handler and the screen are held weakly
    // and checked. The message is captured by value, which keeps it alive until then.
    QPointer<QX_MessageClickHandle> self(this);
    QPointer<QX_BaseViewController> screen(viewController);
    pictures_->addImageToImageArrayWithMessage(message, chatKind, [self, screen, message, imgOrFId](bool came) {
        if (!self || !screen) {
            return;
        }
        if (came) {
            self->showPictures(message, screen, imgOrFId);
        } else {
            self->showMissingPicture(message, screen, imgOrFId);
        }
    });
}

namespace {

// The viewer opened at the tapped picture of the chat `imgOrFId`.
QX_EMImageViewController *viewerAt(const EMMessagePtr &message, const QString &imgOrFId) {
    // The body is used without a check: callers must pass an image message, as imageMsgClicked has
    // made sure before it gets here.
    const EMImageMessageBody *body = message->bodyAs<EMImageMessageBody>();
    auto *viewer = new QX_EMImageViewController;
    viewer->friendId = imgOrFId;
    viewer->currentLocalImage = body->localPath;
    viewer->currentImage = body->remotePath;
    return viewer;
}

}  // namespace

void QX_MessageClickHandle::showMissingPicture(const EMMessagePtr &message, QX_BaseViewController *viewController,
                                               const QString &imgOrFId) {
    auto *viewer = viewerAt(message, imgOrFId);
    // No pages of the other pictures: the viewer would open at one of them as if it were this one.
    viewController->presentViewController(viewer, false);
    viewer->showNoticeView(QX_EMFileManager::kDownloadFailed);
}

void QX_MessageClickHandle::showPictures(const EMMessagePtr &message, QX_BaseViewController *viewController,
                                         const QString &imgOrFId) {
    auto *viewer = viewerAt(message, imgOrFId);
    // Only well-formed entries reach the viewer: a damaged setting shows fewer pages, never a crash.
    QVariantList pictures;
    // Read again rather than passed on from imageMsgClicked, because the tapped picture may have
    // been added to the list since that first look.
    const QVariantList stored = UserDefaults::standard().arrayForKey(imgOrFId + QStringLiteral("images"));
    for (const QVariant &entry : stored) {
        if ((entry.typeId() == QMetaType::QVariantList || entry.typeId() == QMetaType::QStringList) &&
            entry.toList().size() >= 3) {
            // The QVariant wrapper appends the entry as one nested list. Without it, << would join
            // the two lists and spill the entry's values in among the pages. toList also turns a
            // string list into the same type as the others.
            pictures << QVariant(entry.toList());
        }
    }
    viewer->imageDataSource = pictures;
    viewController->presentViewController(viewer, false);
}

void QX_MessageClickHandle::locationMsgClicked(const EMMessagePtr &message, QX_BaseViewController *viewController) {
    const EMLocationMessageBody *body = message ? message->bodyAs<EMLocationMessageBody>() : nullptr;
    if (!body) {
        return;
    }
    auto *map = new QX_PositionViewController;
    map->ifClickToView = true;
    map->latd = body->latitude;
    map->longt = body->longitude;
    clickPush(viewController, map);
}

void QX_MessageClickHandle::videoMsgClicked(const EMMessagePtr &message, QX_BaseViewController *viewController) {
    QPointer<QX_BaseViewController> screen(viewController);
    // Holds the screen weakly and looks for the file itself, so it serves both the immediate and
    // the downloaded case and does nothing if either is gone.
    const auto play = [screen](const QString &path) {
        if (screen && QFileInfo::exists(path)) {
            screen->presentViewController(new VideoPlayerView(QUrl::fromLocalFile(path)), true);
        }
    };
    const QString path = fileManger()->getNewPathIfRealExsistWithVideoMessage(message);
    if (QFileInfo::exists(path)) {
        play(path);
        return;
    }
    QPointer<QX_MessageClickHandle> self(this);
    // The path is asked for again with the message the download hands back, not reused from
    // before. A failed download ends quietly: its callback is empty.
    fileManger()->asyncDownloadMessageAttachments(
        message,
        [self, play](const EMMessagePtr &downloaded) {
            if (self) {
                play(self->fileManger()->getNewPathIfRealExsistWithVideoMessage(downloaded));
            }
        },
        [](const QString &) {});
}

void QX_MessageClickHandle::voiceMsgClicked(const EMMessagePtr &message, QX_EMChatMessageTableViewCell *cell) {
    const EMVoiceMessageBody *body = message ? message->bodyAs<EMVoiceMessageBody>() : nullptr;
    if (!body) {
        return;
    }
    voiceDuration_ = body->duration;
    message->isRead = true;
    // Hidden at once because deleteLater waits for the event loop, and the mark would stay visible
    // until then.
    if (cell && cell->isReadLable()) {
        cell->isReadLable()->hide();
        cell->isReadLable()->deleteLater();
    }
    // Rows are reused, so the playing message (not the row) tells a second tap from a new one.
    const bool samePlaying = playing_ && lastMsg_ && lastMsg_->messageId == message->messageId;
    // Must come after samePlaying is worked out, as stopVoice clears playing_, and before
    // lastCell_ and lastMsg_ change, as stopVoice restores the old bubble through them. So a
    // second tap on the playing message just stops it, while a tap on another stops the first and
    // starts the new one.
    if (playing_) {
        stopVoice();
    }
    lastCell_ = cell;
    lastMsg_ = message;
    if (!samePlaying) {
        startVoice(message, cell);
    }
    // The played state lives in the stored message.
    if (conversation1_) {
        // The stored copy may be a different object from the one in the row, so both get the
        // flags. If the store does not find the id, the tapped message itself is written.
        EMMessagePtr stored = conversation1_->loadMessageWithId(message->messageId);
        if (!stored) {
            stored = message;
        }
        stored->isReadAcked = true;
        stored->isRead = true;
        message->isReadAcked = true;
        conversation1_->updateMessage(stored);
        conversation1_->markMessageAsReadWithId(message->messageId);
    }
}

void QX_MessageClickHandle::prepareAnimation(const EMMessagePtr &message, QX_EMChatMessageTableViewCell *cell) {
    QX_EMChatMessageTabCellView *bubble = cell ? cell->cellView() : nullptr;
    if (!bubble) {
        return;
    }
    // One view serves every voice bubble and moves between them. It becomes a child of the bubble,
    // so it can be destroyed along with it; the QPointer then turns null and a new view is made
    // here.
    if (!animationImg_) {
        animationImg_ = new ImageView;
        animationImg_->setObjectName(QStringLiteral("voicePlayingAnimation"));
        animationImg_->setContentMode(ImageView::ContentMode::ScaleAspectFit);
        animationImg_->setAnimationDuration(1000);
        // A tap on the playing bubble reaches the bubble (and stops the sound).
        animationImg_->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    const bool own = isOwnMessage(message);
    const QString format = own ? QStringLiteral("chatto_voice_playing_f%1") : QStringLiteral("chatfrom_voice_playing_f%1");
    QList<QPixmap> frames;
    for (int i = 1; i <= 3; ++i) {
        frames << Images::named(format.arg(i));
    }
    animationImg_->setAnimationImages(frames);
    const int w = bubble->width();
    // A square with 5 points free above and below. In a bubble 200 wide and 50 high the side is
    // 40, placed at x 150 for one's own message and at x 10 for another's. The qMax keeps the side
    // from going negative in a bubble lower than 10.
    const int side = qMax(0, bubble->height() - 10);
    animationImg_->setParent(bubble);
    animationImg_->setGeometry(own ? w - side - 10 : 10, 5, side, side);
    // Qt hides a widget when its parent is set, so it has to be shown again, then raised above the
    // bubble's other children.
    animationImg_->show();
    animationImg_->raise();
}

// Reads the message from lastMsg_, so that must be set before the call, as voiceMsgClicked does.
void QX_MessageClickHandle::showPlaying(QX_EMChatMessageTableViewCell *cell) {
    prepareAnimation(lastMsg_, cell);
    if (QX_EMChatMessageTabCellView *bubble = cell ? cell->cellView() : nullptr) {
        if (QX_EMChatMTCSmallVoiceTypeView *voice = bubble->smallVoiceView()) {
            // The still voice picture is emptied so it does not show behind the moving one;
            // stopVoice puts it back.
            if (voice->contentImageView()) {
                voice->contentImageView()->setImage(QPixmap());
            }
        }
        bubble->setProperty("voicePlaying", true);
    }
    if (animationImg_ && cell) {
        animationImg_->startAnimating();
    }
}

QX_EMChatMessageTableViewCell *QX_MessageClickHandle::lastMessageCell() const {
    // The weak pointer covers a destroyed cell, the id comparison one that was reused for another
    // row.
    const EMMessagePtr shown = lastCell_ ? lastCell_->message() : EMMessagePtr();
    return shown && lastMsg_ && shown->messageId == lastMsg_->messageId ? lastCell_.data() : nullptr;
}

void QX_MessageClickHandle::cellShown(QX_EMChatMessageTableViewCell *cell) {
    const EMMessagePtr shown = cell ? cell->message() : EMMessagePtr();
    // Sound, timer and elapsed count run on untouched; only the drawing moves to the new cell.
    if (!playing_ || !shown || !lastMsg_ || shown->messageId != lastMsg_->messageId) {
        return;
    }
    // The playing message's row drawn again: its new bubble plays on.
    lastCell_ = cell;
    showPlaying(cell);
}

void QX_MessageClickHandle::startVoice(const EMMessagePtr &message, QX_EMChatMessageTableViewCell *cell) {
    const EMVoiceMessageBody *body = message->bodyAs<EMVoiceMessageBody>();
    playing_ = true;
    voiceTime_ = 0;
    showPlaying(cell);
    // Nothing is heard when the file cannot be played, but the bubble still runs its time.
    if (body && AudioPlayer::shared().play(body->localPath).ok()) {
        ProximitySensor::shared().setMonitoringEnabled(true);
    }
    // stopVoice clears timer_, so each new play gets a fresh timer whose first tick is a full
    // interval away.
    if (!timer_) {
        timer_ = new RepeatingTimer(1000, true, [this] { timerVoiceAction(); }, this);
        timer_->start();
    }
}

void QX_MessageClickHandle::timerVoiceAction() {
    // The count before the increment is compared: with a duration of 3 the ticks see 0, 1, 2 and
    // 3, and the fourth one stops. A duration of 0 stops on the first tick.
    const int before = voiceTime_++;
    if (before >= voiceDuration_) {
        stopVoice();
    }
}

void QX_MessageClickHandle::stopVoice() {
    if (animationImg_) {
        animationImg_->stopAnimating();
        animationImg_->hide();
    }
    // Without a voice message playing, the shared player and sensor are left alone.
    if (playing_) {
        AudioPlayer::shared().stop();
        ProximitySensor::shared().setMonitoringEnabled(false);
    }
    // Only the bubble of the message that played: the cell may show another row by now.
    QX_EMChatMessageTableViewCell *cell = lastMessageCell();
    if (QX_EMChatMessageTabCellView *bubble = cell ? cell->cellView() : nullptr) {
        if (QX_EMChatMTCSmallVoiceTypeView *voice = bubble->smallVoiceView()) {
            if (voice->contentImageView()) {
                // Puts back the still picture that showPlaying emptied, chosen by the side the
                // message is on.
                voice->contentImageView()->setImage(Images::named(
                    isOwnMessage(lastMsg_) ? QStringLiteral("chatto_voice") : QStringLiteral("chatfrom_voice_playing")));
            }
        }
        bubble->setProperty("voicePlaying", false);
    }
    playing_ = false;
    voiceTime_ = 0;
    if (timer_) {
        timer_->stop();
        // stopVoice can be running inside this timer's own callback, by way of timerVoiceAction,
        // so the timer must not be deleted on the spot.
        timer_->deleteLater();
        timer_ = nullptr;
    }
}

void QX_MessageClickHandle::proximitySensorChanged(bool near) {
    AudioRoute &route = AudioRoute::shared();
    if (near) {
        route.setCategory(AudioRoute::Category::PlayAndRecord);
    } else {
        route.setCategory(AudioRoute::Category::Playback);
        // During playback the sensor stays on, so that the next move to or from the ear is
        // reported too.
        if (!playing_) {
            ProximitySensor::shared().setMonitoringEnabled(false);
        }
    }
    route.setActive(true);
}

// ---- files ---------------------------------------------------------------------------------------

void QX_MessageClickHandle::fileMsgClicked(EMMessagePtr message, QX_BaseViewController *viewController,
                                           quint64 fileType, const Action &beginAction, const Action &succeedAction,
                                           const TextAction &errorAction, const TextAction &otherAction) {
    const EMFileMessageBody *body = message ? message->bodyAs<EMFileMessageBody>() : nullptr;
    if (!body) {
        return;
    }
    AppDelegate *session = AppDelegate::shared();
    // Uses the session's id rather than userId_, because a file tap does not pass through
    // messageCellClicked, where userId_ is set.
    if (clickOwnMessage(message, session ? session->idUser : QString())) {
        if (!body->localPath.isEmpty() && QFileInfo::exists(body->localPath)) {
            detailFileMsgClicked(message, viewController, fileType, beginAction, succeedAction, errorAction,
                                 otherAction);
            return;
        }
        // One's own file that is not on this device is fetched without beginAction. The result
        // goes to the callbacks; opening the file is not part of this step.
        fileManger()->asyncDownloadMessageAttachments(
            message,
            [succeedAction](const EMMessagePtr &) {
                if (succeedAction) {
                    succeedAction();
                }
            },
            [errorAction](const QString &text) {
                if (errorAction) {
                    errorAction(text);
                }
            });
        return;
    }
    detailFileMsgClicked(message, viewController, fileType, beginAction, succeedAction, errorAction, otherAction);
}

void QX_MessageClickHandle::detailFileMsgClicked(EMMessagePtr message, QX_BaseViewController *viewController,
                                                 quint64 fileType, const Action &beginAction,
                                                 const Action &succeedAction, const TextAction &errorAction,
                                                 const TextAction &otherAction) {
    // The kind is unsigned, so an upper bound is enough. A kind above 8 is neither opened nor
    // downloaded.
    if (fileType > 8) {
        return;
    }
    const QString path = fileManger()->getNewPathIfRealExsistWithFileMessage(message);
    // Opening it proves that the file can be read, not merely that it exists; one that cannot be
    // read is downloaded like a missing one.
    QFile file(path);
    if (!path.isEmpty() && file.open(QIODevice::ReadOnly)) {
        file.close();
        openFileByKind(message, path, viewController, fileType, otherAction);
        return;
    }
    // Each callback is optional and checked before use, since calling an empty std::function
    // throws.
    if (beginAction) {
        beginAction();
    }
    fileManger()->asyncDownloadMessageAttachments(
        message,
        [succeedAction](const EMMessagePtr &) {
            if (succeedAction) {
                succeedAction();
            }
        },
        [errorAction](const QString &text) {
            if (errorAction) {
                errorAction(text);
            }
        });
}

void QX_MessageClickHandle::openFileByKind(const EMMessagePtr &message, const QString &path,
                                           QX_BaseViewController *viewController, quint64 fileType,
                                           const TextAction &otherAction) {
    Q_UNUSED(message)
    auto *host = dynamic_cast<PreviewHost *>(viewController);
    // `host` is null when there is no screen or the screen is no PreviewHost; kinds 4 and 7 then
    // do nothing.
    switch (fileType) {
    case 0:
    case 1:
    case 2:
    case 3:
        // Documents open from the downloaded copy in the system's viewer: a sender's address is
        // never loaded.
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
        break;
    case 4:
    case 7:
        if (host) {
            host->loadDocument(path, nullptr, fileType);
        }
        break;
    case 5:
        if (viewController) {
            viewController->presentViewController(new VideoPlayerView(QUrl::fromLocalFile(path)), true);
        }
        break;
    // Plays without setting playing_, so no bubble moves and no timer runs for it. The result is
    // dropped on purpose.
    case 6: (void)AudioPlayer::shared().play(path); break;
    case 8:
        if (otherAction) {
            otherAction(kClickNotPreviewable);
        }
        break;
    default: break;
    }
}

// Shrinks by one ratio for both sides, so the proportions hold. On a 400 by 800 screen, 1600 by
// 800 becomes 400 by 200. With a bar of, say, 100, 1000 by 1400 first becomes 500 by 700, then 400
// by 560. A picture of 10000 by 2 would come to 400 by 0.08 and is given a height of 1; an empty
// size skips that floor.
QSizeF QX_MessageClickHandle::fittedImageSize(QSizeF image, QSizeF screen) {
    const double s = screen.width();
    const double sh = screen.height();
    double w = image.width();
    double h = image.height();
    if (w > h) {
        if (w > s) {
            // The other side is worked out first, because the ratio needs the old width; swapping
            // the two lines would make the ratio 1.
            h = s / w * h;
            w = s;
            // Fitting the width may not be enough on a screen wider than it is tall: at 800 by
            // 400, a 1600 by 1200 picture becomes 800 by 600, then about 533 by 400.
            if (h > sh) {
                w = sh / h * w;
                h = sh;
            }
        }
    } else if (h > sh - UIView_Common::kNavigationBarHeight) {
        w = (sh - UIView_Common::kNavigationBarHeight) / h * w;
        h = sh - UIView_Common::kNavigationBarHeight;
        if (w > s) {
            h = s / w * h;
            w = s;
        }
    }
    // A picture of extreme proportions keeps a point across: a line, not nothing.
    return image.isEmpty() ? QSizeF(w, h) : QSizeF(w, h).expandedTo(QSizeF(1, 1));
}

QString QX_MessageClickHandle::readTextFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    // Storing into a QString is what runs the decoding, so hasError below speaks of the whole
    // file. With `auto` here it would be asked too early.
    QString text = utf8.decode(bytes);
    if (utf8.hasError() || text.trimmed().isEmpty()) {
        // This decoder is looked up by name and a Qt build may not have it, hence isValid. The
        // result is then empty, just as for a file that cannot be opened.
        QStringDecoder gb("GB18030");
        text = gb.isValid() ? QString(gb.decode(bytes)) : QString();
    }
    return text;
}
