// One phone of a two-phone test: the whole app, started as `brevanto` starts (same options, same
// start-up, wiring and event loop), offscreen, with a line of commands on standard input and one
// answer line each on standard output. What it does is what a user or the desktop does to the
// app: lose or take the focus, minimise and restore the window, start a voice call from a chat,
// tap the call view's buttons; what it answers is what the user would see.
//
//   state                    -> "state active|inactive|background"
//   unfocus | focus          the desktop reports the focus gone to another application / back
//   minimise | restore       the window minimised / shown again
//   dial <userId> <name>     a voice call, as the chat screen's voice item starts it
//   view                     -> "view <shown 0|1> <type>|<title>|<duration>": shown when the
//                            view is on screen and nothing lies over it
//   tap accept|refuse|cancel|close   a tap on that button of the call view (where the finger
//                            meets that button, not something over it)
//   records <conversation>   -> "records <count>|<text>|<text>..." the call records, oldest first
//   signed-in                -> "signed-in 0|1"
//   addressdata              -> "addressdata <state>": the session's friends, circles and shield
//                            list (0 all read, 1 reading, more: a step failed)
//   screen                   -> "screen <root class>|<presented count>|<top class>": the window's
//                            root, how many screens are presented over it, and the screen on top
//                            (the top of a navigation, the shown tab's top)
//   skip                     a tap on the welcome pager's "点击跳过" -> the "screen" answer
//   signin <phone> <password>  typed into the sign-in screen on top and "登录" tapped -> "tapped"
//   guide                    the guide's last page tapped (it leaves for the tab root) -> the
//                            "screen" answer
//   alert                    -> "alert <title>|<message>|<action>,<action>..." or "alert none"
//   answer <action>          a tap on that action of the alert showing -> "answered"
//   post <endpoint> k=v...   a form POST to the chat module as the app's screens send it (the
//                            session's certificate included) -> "post <status>|<msg>|<data JSON>"
//                            or "post failed"; "<module>/<endpoint>" posts to that module
//   friend <userId>          -> "friend 1|0|none": the user book's row as the address book shows it
//   forget <userId>          the user book's row of that person deleted, as after a friend deletion
//   circle <groupId>         -> "circle <name>" or "circle none": the stored circle
//   say <groupId> <text>     a text into the circle's chat, sent as the chat screen sends it once
//                            messaging knows the circle's room -> "said" or "not said"
//   heard <groupId>          -> "heard <count>|<text>..." what people wrote in the circle (its
//                            texts but the system's notices), oldest first
//   notices <groupId>        -> "notices <count>|<sender> <kind> <description>..." the system
//                            notices in the circle's chat as the chat shows them, oldest first
//   owner <groupId>          -> "owner <userId>" or "owner none": the stored circle's owner
//   member <groupId> <userId>  -> "member <name>", "member -" (listed without a name) or
//                            "member none": that person's row of the circle's member list as the
//                            app keeps it from the server
//   tell <userId> <text>     a text to that person, sent as the chat screen sends it
//                            -> "told" or "not told"
//   sendfile <userId> <path> the file to that person, sent as the file centre sends it (named by
//                            the path's last part) -> "sent file" or "not sent"
//   chat <conversation>      -> "chat <count>|<text>..." the one-to-one chat's texts, oldest first
//   college                  a tap on the launcher tab's college button (the college page opens)
//                            -> "college opened"
//   page                     -> "page <typeof openPage>|<the user data the page shows>"
//   press <elementId>        a tap in the college page on that element, made by the page's script
//                            -> "pressed <elementId>"
//   top                      -> "top chat <kind>|<conversation>|<circle id>|<group id>|<circle mode>|
//                            <from another module 0|1>|<title>" for a chat on top of the selected
//                            tab, else "top <screen class>"
//   write <text>             typed into the chat on top (committed as an input method does) and
//                            sent with the return key -> "written"
//   rows <conversation> <0|1>  -> "rows <count>|<row>..." each message of the chat with a person
//                            (0) or of a circle (1) as the chat draws it, oldest first: "band <text>"
//                            for a system band (a revocation's: the words it shows), else
//                            "<name>: <text>" for a bubble, the name the
//                            one a circle chat shows above it ("me" for the user's own, none in a
//                            chat with a person)
//   sizes <conversation>     -> "sizes <count>|<length>..." the lengths of the one-to-one chat's texts
//   delivered <conversation> -> "delivered <count>|<0|1> <text>..." the user's own texts in the
//                            one-to-one chat, each with whether it is marked delivered
//   marks                    -> "marks <count>|<text>..." the user's own rows of the chat on top that
//                            show the resend mark, as drawn, oldest first
//   resend <text>            a tap on the resend mark of the user's own row with that text in the
//                            chat on top (its 重发 alert shows) -> "tapped"
//   signout                  设置 opened on the tab shown, 退出登录 tapped and confirmed in its sheet
//                            -> the "screen" answer
//   avatars                  -> "avatars <count>|<picture>..." each row of the chat on top as drawn,
//                            oldest first: the address its avatar shows ("-" for a row without one)
//   cards                    -> "cards <count>|<name> <number> <picture>..." each business card of
//                            the chat on top as drawn, oldest first (its name, its number, the
//                            address its picture shows, "-" for its placeholder)
//   cardpictures             -> "cardpictures <count>|<shown>..." what each business card's picture of
//                            the chat on top shows, oldest first: "loading" while it waits for its
//                            picture, "placeholder" for the card's placeholder, else "picture"
//   avatarpictures           -> "avatarpictures <count>|<shown>..." the same for each row's avatar
//                            ("-" for a row without one)
//   cardsizes                -> "cardsizes <count>|<shown>..." as "cardpictures", with the pixel
//                            size of each card's picture ("<width>x<height>") in place of "picture"
//   imagecache               -> "imagecache <count>|<bytes>" the decoded pictures the image loader
//                            keeps in memory
//   tapcard <n>              a tap on the chat's n-th card (from 1) -> "opened <screen class> <id>":
//                            the person's or circle's id the screen it opened shows
//   conversations            -> "conversations <id>,<id>..." the conversations the client holds
//   list                     -> "list <name>|<summary>;..." the quick-message tab's rows as drawn
//   open <name>              a tap on the quick-message tab's row of that name -> "opened" or
//                            "error ..."
//   addressbook              the address book (通讯录) opened from the quick-message tab
//                            -> "addressbook <name>,<name>..." the names of its rows
//   settings                 a tap on the navigation button of the chat on top (the circle's or the
//                            person's screen opens) -> the "top" answer once it is shown
//   back                     a tap on the back button of the screen on top -> the "top" answer once
//                            the screen below is shown
//   shown                    -> "shown <count>|<text>..." the texts of the chat on top as its list
//                            holds them, oldest first
//   unread <conversation> <0|1>  -> "unread <count>" of the chat with a person (0) or a circle (1)
//   noticed                  -> "noticed <count>|<text>..." every notice the app showed, oldest first
//   banners                  -> "banners <count>|<text>..." every new-message notice the app showed
//                            in its window ("<name>:发来一条新消息"; the desktop's shows the same
//                            name), oldest first
//   loading                  -> "loading 1|0": whether the screen on top shows its loading view
//   dot                      -> "dot 1|0": whether the quick-message tab shows the red dot on
//                            "验证消息" (the tab is shown)
//   inbox                    a tap on the quick-message tab's "验证消息" -> the "top" answer
//   agree <row text>         a tap on "同意" of the request inbox's row that says that text (the
//                            inbox on top) -> "agreed", or "error ..." while no such row shows
//   retry                    a tap on "确定" of the quick-message tab's bar that says the friends
//                            and circles could not be read -> "retrying"
//   week <name>              the schedule tab shown at its week, read again, and a tap on the
//                            week's occurrence of that name once it is there -> the "top" answer
//   touch <text>             a tap on what shows that text (a button, a label, a row's label) on
//                            the screen on top, where a finger reaches it -> the "top" answer
//   title                    -> "title <text>": the title of the screen on top
//   stack                    -> "stack <class>,<class>...": the screens of the shown tab, root first
//   shot <file>              the window as it shows now, saved as a PNG picture -> "shot <file>"
//   bubbles <folder>         each picture file of the folder shown in a picture bubble of 125 x 77
//                            on the window, as the chat shows a message's picture (decoded on the
//                            decoding threads) -> "bubbles <count>"
//   decodes                  -> "decodes <waiting>|<running>|<finished>" the decoding threads' work
//   closewindow              the window closed as the desktop's close button closes it -> "closing"
//   clock <ms>               the phone's wall clock set <ms> off the true time (negative: behind)
//                            while the app runs, as its owner sets it; the monotonic clock runs
//                            on as it did -> "clock <ms>"
//   disk full|room           the disk fills up for the phone (no file of it grows any more, as
//                            tests/support/FullDisk does it) or has room again -> "disk full" or
//                            "disk room" ("error ..." when the limit did not take)
//   keeping                  -> "keeping 1|0": whether the messages that come are kept (the
//                            messaging client's word, which the quick-message tab's band shows)
// An unknown command or a button not on screen answers "error <why>". End of input quits.
#include "account/QX_LoginController.h"
#include "account/QX_LoginView.h"
#include "account/QX_NewGuideController.h"
#include "account/QX_SetupController.h"
#include "account/QX_SetupView.h"
#include "account/QX_WelcomeViewController.h"
#include "app/Launch.h"
#include "calls/QX_CallManger.h"
#include "calls/QX_CallWaitingView.h"
#include "chat/MessageInputView.h"
#include "chat/QX_EMChatLocalImage.h"
#include "chat/QX_EMChatMTCCardFileTypeView.h"
#include "chat/QX_EMChatMessageController.h"
#include "chat/QX_EMChatMessageRules.h"
#include "chat/QX_EMChatMessageTabCellView.h"
#include "chat/QX_EMChatMessageTableViewCell.h"
#include "chat/QX_EMChatMessageView.h"
#include "circles/QX_EMGropController.h"
#include "core/AppDelegate.h"
#include "core/QX_BaseViewController.h"
#include "core/QX_ModuleTable.h"
#include "core/net/QX_NetworkHandle.h"
#include "im/QX_EMFriendNoticeView.h"
#include "im/QX_EMGroupDB.h"
#include "im/QX_EMPeopleDB.h"
#include "im/QX_EMUserBookDB.h"
#include "im/QX_MessageSender.h"
#include "im/QX_SendMessageUtil.h"
#include "launcher/QX_DirectRootController.h"
#include "launcher/QX_DirectRootView.h"
#include "launcher/QX_VellicordController.h"
#include "messages/QX_EMFriendController.h"
#include "messages/QX_MessageCell.h"
#include "messages/QX_MessageServers.h"
#include "messages/QX_MessageView.h"
#include "messages/QX_MessageViewController.h"
#include "messages/QX_NotifyMsgController.h"
#include "messages/QX_NotifyMsgView.h"
#include "messages/QX_TestMessageCell.h"
#include "messages/QX_UserBookController.h"
#include "messages/QX_UserBookTableViewCell.h"
#include "messages/QX_UserBookView.h"
#include "platform/foundation/Clock.h"
#include "platform/im/EMChatManager.h"
#include "platform/im/EMClient.h"
#include "platform/im/EMConversation.h"
#include "platform/im/EMGroupManager.h"
#include "platform/media/MediaBackend.h"
#include "platform/net/ImageLoader.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageDecoder.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NoticeView.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "platform/web/WebView.h"
#include "schedule/calendar/QX_RunningEventButton.h"
#include "schedule/calendar/QX_RunningRootController.h"
#include "tests/support/FullDisk.h"
#include "uikit/QX_FieldButton.h"
#include "uikit/QX_ImageButton.h"
#include "uikit/QX_IndexPathButton.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTest>

#include <cstdio>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

QString stateName(Application::State state) {
    switch (state) {
    case Application::State::Active:
        return QStringLiteral("active");
    case Application::State::Inactive:
        return QStringLiteral("inactive");
    case Application::State::Background:
        return QStringLiteral("background");
    }
    return {};
}

// What a finger meets at the middle of `widget` in its window is the widget (or a child of it),
// not something drawn over it.
bool reachableByFinger(QWidget *widget) {
    QWidget *window = widget && widget->isVisible() ? widget->window() : nullptr;
    if (!window) {
        return false;
    }
    QWidget *hit = window->childAt(widget->mapTo(window, widget->rect().center()));
    return hit && (hit == widget || widget->isAncestorOf(hit));
}

QString callViewLine() {
    QX_CallWaitingView *view = QX_CallManger::defaultCallManger()->callView();
    const bool shown = view->isVisible() && reachableByFinger(view->remindBtn());
    const QString duration = view->timeBtn() && view->timeBtn()->isVisible() ? view->timeBtn()->text() : QString();
    return QStringLiteral("view %1 %2|%3|%4")
        .arg(shown ? 1 : 0)
        .arg(view->type())
        .arg(view->remindBtn() ? view->remindBtn()->text() : QString(), duration);
}

QString tapCallButton(const QString &name) {
    QX_CallWaitingView *view = QX_CallManger::defaultCallManger()->callView();
    QPushButton *button = name == QLatin1String("accept")   ? view->acceptBtn()
                          : name == QLatin1String("refuse") ? view->refuseBtn()
                          : name == QLatin1String("cancel") ? view->cancelBtn()
                          : name == QLatin1String("close")  ? view->closeBtn()
                                                            : nullptr;
    if (!button || !button->isVisible()) {
        return QStringLiteral("error no %1 button on screen").arg(name);
    }
    if (!reachableByFinger(button)) {
        return QStringLiteral("error the %1 button is covered").arg(name);
    }
    QTest::mouseClick(button, Qt::LeftButton);
    return QStringLiteral("tapped ") + name;
}

enum class PeerTexts { All, CallRecords, People };

QString textsOf(const QString &conversationId, EMConversationType type, PeerTexts which) {
    const EMConversationPtr conversation =
        EMClient::sharedClient()->chatManager()->getConversation(conversationId, type, false);
    QStringList texts;
    if (conversation) {
        for (const EMMessagePtr &message :
             conversation->loadMessagesStartFromId(QString(), 100, EMMessageSearchDirectionUp)) {
            const auto *text = message->bodyAs<EMTextMessageBody>();
            const bool record = text && (text->text.startsWith(QLatin1String("musice@musice;")) ||
                                         text->text.startsWith(QLatin1String("vidoce@vidoce;")));
            const bool notice = text && text->text.startsWith(QLatin1String("xtxx@xtxx;"));
            if (text && (which == PeerTexts::All || (which == PeerTexts::CallRecords && record) ||
                         (which == PeerTexts::People && !notice))) {
                texts << text->text;
            }
        }
    }
    return QString::number(texts.size()) + (texts.isEmpty() ? QString() : QLatin1Char('|') + texts.join(QLatin1Char('|')));
}

// The "xtxx@xtxx" notices of a circle's chat: who sent each, its kind and the text the chat shows.
QString noticesOf(const QString &groupId) {
    const EMConversationPtr conversation =
        EMClient::sharedClient()->chatManager()->getConversation(groupId, EMConversationTypeGroupChat, false);
    QStringList notices;
    if (conversation) {
        for (const EMMessagePtr &message :
             conversation->loadMessagesStartFromId(QString(), 100, EMMessageSearchDirectionUp)) {
            const auto *text = message->bodyAs<EMTextMessageBody>();
            if (!text || !text->text.startsWith(QLatin1String("xtxx@xtxx;"))) {
                continue;
            }
            const QJsonObject notice =
                QJsonDocument::fromJson(text->text.section(QLatin1Char(';'), 1).toUtf8()).object();
            notices << QStringLiteral("%1 %2 %3").arg(message->from, notice.value(QLatin1String("msgType")).toString(),
                                                      notice.value(QLatin1String("description")).toString());
        }
    }
    return QString::number(notices.size()) +
           (notices.isEmpty() ? QString() : QLatin1Char('|') + notices.join(QLatin1Char('|')));
}

QString post(const QString &endpoint, const QStringList &fields) {
    QX_FormParameters parameters;
    QVariantMap map;
    for (const QString &field : fields) {
        map.insert(field.section(QLatin1Char('='), 0, 0), field.section(QLatin1Char('='), 1));
    }
    QX_NetworkHandle handle;
    QEventLoop loop;
    QString answer = QStringLiteral("post failed");
    const QString module = endpoint.contains(QLatin1Char('/')) ? endpoint.section(QLatin1Char('/'), 0, 0)
                                                               : QStringLiteral("lomira-chat-mobile2");
    handle.postJSONWithUrl(
        QX_ModuleTable::baseUrl(module) + endpoint.section(QLatin1Char('/'), -1), map,
        [&](const QJsonValue &reply) {
            const QJsonObject object = reply.toObject();
            const QJsonValue data = object.value(QLatin1String("data"));
            const QByteArray dataText = data.isArray()    ? QJsonDocument(data.toArray()).toJson(QJsonDocument::Compact)
                                        : data.isObject() ? QJsonDocument(data.toObject()).toJson(QJsonDocument::Compact)
                                                          : QByteArray();
            answer = QStringLiteral("post %1|%2|%3")
                         .arg(object.value(QLatin1String("status")).toVariant().toString(),
                              object.value(QLatin1String("msg")).toString(), QString::fromUtf8(dataText));
            loop.quit();
        },
        [&] { loop.quit(); });
    loop.exec();
    return answer;
}

// Sends a text (or a message of another type: 5 a file) as the chat screen does (chatType 0 a
// person, 1 a circle) and waits for the outcome: `sent` once the message is through, `notSent`
// when it failed.
QString sendText(qint64 chatType, const QX_MessageUtilModel &model, const QString &sent, const QString &notSent,
                 qint64 messageType = 0) {
    QX_SendMessageUtil sender;
    QEventLoop loop;
    QString answer = notSent;
    sender.sendMessageWithChatType(
        chatType, messageType, model,
        [&](const QVariantMap &, const EMMessagePtr &) {
            answer = sent;
            loop.quit();
        },
        [&](const QVariantMap &, const EMMessagePtr &) { loop.quit(); }, {});
    loop.exec();
    return answer;
}

// Whether the messaging client knows the circle's room, waiting for it a while: a phone just
// signed in learns its rooms from the server after the sign-in, sooner than a user could type.
// The wait is a third of what the tests give a command to be answered (15 s, both scaled alike by
// BREVANTO_TEST_WAIT_SCALE), so a room that is not there any more ("not said") is answered well
// before the test stops listening, however loaded the machine.
bool roomKnown(const QString &groupId) {
    const qint64 limitMs = 5000LL * qMax(1, qEnvironmentVariableIntValue("BREVANTO_TEST_WAIT_SCALE"));
    QElapsedTimer waited;
    waited.start();
    const auto known = [&groupId] {
        for (const EMGroupPtr &group : EMClient::sharedClient()->groupManager()->getJoinedGroups()) {
            if (group->groupId == groupId) {
                return true;
            }
        }
        return false;
    };
    while (!known()) {
        if (waited.elapsed() > limitMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

QString say(const QString &groupId, const QString &text) {
    if (!roomKnown(groupId)) {
        return QStringLiteral("not said");
    }
    const QX_EMGroupEntity circle = QX_EMGroupDB::defaultEMGroupDB()->getOnegroupListModelWithEasemobGroupId(groupId);
    QX_MessageUtilModel model = QX_SendMessageUtil::getMessageUtilModelChatType(1, circle);
    model.IMGroupId = groupId;
    model.text = text;
    return sendText(1, model, QStringLiteral("said"), QStringLiteral("not said"));
}

QString tell(const QString &userId, const QString &text) {
    QX_MessageUtilModel model = QX_MessageUtilModel::init();
    model.setSingleMessageExtionWithFriendId(userId);
    model.text = text;
    return sendText(0, model, QStringLiteral("told"), QStringLiteral("not told"));
}

// A file to that person, as the file centre sends it: named by the last part of its path.
QString sendFile(const QString &userId, const QString &path) {
    QX_MessageUtilModel model = QX_MessageUtilModel::init();
    model.setSingleMessageExtionWithFriendId(userId);
    model.loaclPath = path;
    model.displayName = path.section(QLatin1Char('/'), -1);
    return sendText(0, model, QStringLiteral("sent file"), QStringLiteral("not sent"), 5);
}

// The navigation stack of the tab shown now.
NavigationController *shownStack() {
    Window *window = Application::shared().keyWindow();
    auto *tabs = window ? qobject_cast<TabBarController *>(window->rootViewController()) : nullptr;
    return tabs ? qobject_cast<NavigationController *>(tabs->selectedViewController()) : nullptr;
}

// Shows the launcher tab at its root and taps its college button.
QString openCollege() {
    Window *window = Application::shared().keyWindow();
    auto *tabs = window ? qobject_cast<TabBarController *>(window->rootViewController()) : nullptr;
    if (!tabs) {
        return QStringLiteral("error no tab bar");
    }
    const QList<ViewController *> stacks = tabs->viewControllers();
    for (int i = 0; i < stacks.size(); ++i) {
        auto *stack = qobject_cast<NavigationController *>(stacks.at(i));
        auto *root = stack && !stack->viewControllers().isEmpty()
                         ? qobject_cast<QX_DirectRootController *>(stack->viewControllers().first())
                         : nullptr;
        if (!root) {
            continue;
        }
        tabs->setSelectedIndex(i);
        stack->popToRootViewController(false);
        QCoreApplication::processEvents();
        QWidget *button = root->directRootView() ? root->directRootView()->leadButton(104) : nullptr;
        if (!button || !button->isVisible()) {
            return QStringLiteral("error no college button on screen");
        }
        QTest::mouseClick(button, Qt::LeftButton);
        return QStringLiteral("college opened");
    }
    return QStringLiteral("error no launcher tab");
}

QX_VellicordController *collegeHost() {
    NavigationController *stack = shownStack();
    if (!stack) {
        return nullptr;
    }
    for (ViewController *screen : stack->viewControllers()) {
        if (auto *host = qobject_cast<QX_VellicordController *>(screen)) {
            return host;
        }
    }
    return nullptr;
}

// The result of a script run in the college page, as text.
QString inCollegePage(const QString &script) {
    QX_VellicordController *host = collegeHost();
    if (!host || !host->vellicordWebView()) {
        return QStringLiteral("<no college page>");
    }
    QEventLoop loop;
    QString answer;
    host->vellicordWebView()->evaluateJavaScript(script, [&](const QVariant &value) {
        answer = value.toString();
        loop.quit();
    });
    loop.exec();
    return answer;
}

QString topScreen() {
    NavigationController *stack = shownStack();
    ViewController *top = stack ? stack->topViewController() : nullptr;
    if (!top) {
        return QStringLiteral("top none");
    }
    auto *chat = qobject_cast<QX_EMChatMessageController *>(top);
    if (!chat) {
        return QStringLiteral("top ") + QString::fromLatin1(top->metaObject()->className());
    }
    return QStringLiteral("top chat %1|%2|%3|%4|%5|%6|%7")
        .arg(chat->vcTypes())
        .arg(chat->conversationIds(), chat->groupId, chat->IMGroupId)
        .arg(chat->groupViewType)
        .arg(chat->chatOtherPart ? 1 : 0)
        .arg(chat->findChild<QLabel *>(QStringLiteral("titleLab")) ? chat->findChild<QLabel *>(QStringLiteral("titleLab"))->text()
                                                                   : QString());
}

// Types into the chat on top as the user does, and sends with the return key.
QString writeInChat(const QString &text) {
    NavigationController *stack = shownStack();
    auto *chat = stack ? qobject_cast<QX_EMChatMessageController *>(stack->topViewController()) : nullptr;
    MessageInputView *bar = chat ? chat->msgInputView() : nullptr;
    QWidget *input = bar ? bar->keyboardViewText() : nullptr;
    if (!input || !input->isVisible()) {
        return QStringLiteral("error no chat input on screen");
    }
    QTest::mouseClick(input, Qt::LeftButton);
    // The text comes as a keyboard's candidate list commits it (key events carry ASCII only).
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(input, &commit);
    QTest::keyClick(input, Qt::Key_Return);
    return QStringLiteral("written");
}

EMConversationPtr conversationOf(const QString &conversationId, EMConversationType type) {
    return EMClient::sharedClient()->chatManager()->getConversation(conversationId, type, false);
}

QList<EMMessagePtr> messagesOf(const QString &conversationId, EMConversationType type) {
    const EMConversationPtr conversation = conversationOf(conversationId, type);
    return conversation ? conversation->loadMessagesStartFromId(QString(), 100, EMMessageSearchDirectionUp)
                        : QList<EMMessagePtr>();
}

QString counted(const QStringList &items) {
    return QString::number(items.size()) + (items.isEmpty() ? QString() : QLatin1Char('|') + items.join(QLatin1Char('|')));
}

// Each message as the chat draws it: a band, or a bubble with the name shown above it.
QString rowsOf(const QString &conversationId, bool circle) {
    QX_MessageServers servers;
    const QString me = EMClient::sharedClient()->currentUsername();
    QStringList rows;
    for (const EMMessagePtr &message :
         messagesOf(conversationId, circle ? EMConversationTypeGroupChat : EMConversationTypeChat)) {
        const quint64 type = QX_EMChatMessageView::makeChatMessageViewTypeWithMessage(message);
        const QString text = QX_EMChatMessageRules::textOf(message);
        if (type == QX_EMChatMessageRules::kViewSystemNotice || type == QX_EMChatMessageRules::kViewSystemRichLink) {
            const bool revocation =
                QX_EMChatMessageRules::textKindOf(message) == QX_EMChatMessageRules::TextKind::Revoke;
            rows << QStringLiteral("band ") + (revocation ? QX_MessageSender::revokeWords(message) : text);
            continue;
        }
        const QString name = message->from == me ? QStringLiteral("me")
                             : circle            ? servers.lastMessageNameStringWithMessagae(message)
                                                 : QString();
        rows << name + QStringLiteral(": ") + text;
    }
    return counted(rows);
}

// The message list of the chat on top of the shown tab; null when no chat is on top.
QX_EMChatMessageView *topChatList() {
    NavigationController *stack = shownStack();
    auto *chat = stack ? qobject_cast<QX_EMChatMessageController *>(stack->topViewController()) : nullptr;
    return chat ? chat->chatListView() : nullptr;
}

// Each row of the chat on top as drawn, read as it is scrolled into view (cells are reused: one is
// read before the next scroll); false from `visit` stops. The chat lays its list out anew when
// the address data ends, so the list is asked for again after every turn of the event loop.
void visitRowsOfTopChat(const std::function<bool(QX_EMChatMessageTableViewCell *)> &visit) {
    const auto currentTable = []() -> TableView * {
        QX_EMChatMessageView *list = topChatList();
        return list ? list->chatTableView() : nullptr;
    };
    for (int row = 0; currentTable() && row < currentTable()->numberOfRows(0); ++row) {
        currentTable()->scrollToRow(IndexPath{0, row}, TableView::ScrollPosition::Middle, false);
        QCoreApplication::processEvents();
        TableView *table = currentTable();
        if (!visit(table ? qobject_cast<QX_EMChatMessageTableViewCell *>(table->cellForRow(IndexPath{0, row})) : nullptr)) {
            return;
        }
    }
}

// The resend mark a row shows: the status button with its picture, where a finger reaches it.
QWidget *resendMarkOf(QX_EMChatMessageTableViewCell *cell) {
    QWidget *mark = cell ? cell->statusButton() : nullptr;
    return mark && mark->objectName() == QLatin1String("msg_state_fail_resend") && reachableByFinger(mark) ? mark
                                                                                                          : nullptr;
}

QString resendMarksOfTopChat() {
    QStringList marked;
    visitRowsOfTopChat([&marked](QX_EMChatMessageTableViewCell *cell) {
        if (resendMarkOf(cell) && cell->message()) {
            marked << QX_EMChatMessageRules::textOf(cell->message());
        }
        return true;
    });
    return QStringLiteral("marks ") + counted(marked);
}

QString tapResendMark(const QString &text) {
    QString answer = QStringLiteral("error no resend mark on a row of ") + text;
    visitRowsOfTopChat([&](QX_EMChatMessageTableViewCell *cell) {
        QWidget *mark = resendMarkOf(cell);
        if (!mark || !cell->message() || QX_EMChatMessageRules::textOf(cell->message()) != text) {
            return true;
        }
        QTest::mouseClick(mark, Qt::LeftButton);
        QCoreApplication::processEvents();
        answer = QStringLiteral("tapped");
        return false;
    });
    return answer;
}

QString avatarsOfTopChat() {
    if (!topChatList()) {
        return QStringLiteral("error no chat on top");
    }
    QStringList pictures;
    visitRowsOfTopChat([&pictures](QX_EMChatMessageTableViewCell *cell) {
        pictures << (cell && cell->iconImage() ? cell->iconImage()->imageURL().toString() : QStringLiteral("-"));
        return true;
    });
    return QStringLiteral("avatars ") + counted(pictures);
}

// What a picture view shows: "loading" while it waits for its picture, "placeholder" when what it
// draws is one of `placeholders`, else "picture".
QString pictureShown(const ImageView *view, const QList<QPixmap> &placeholders) {
    if (view->isLoading()) {
        return QStringLiteral("loading");
    }
    const QImage shown = view->image().toImage().convertToFormat(QImage::Format_ARGB32);
    for (const QPixmap &placeholder : placeholders) {
        if (!shown.isNull() && shown == placeholder.toImage().convertToFormat(QImage::Format_ARGB32)) {
            return QStringLiteral("placeholder");
        }
    }
    return QStringLiteral("picture");
}

QString avatarPicturesOfTopChat() {
    if (!topChatList()) {
        return QStringLiteral("error no chat on top");
    }
    // The chat's avatar placeholder: the person icon at the avatar's size.
    const QPixmap placeholder =
        Images::named(QStringLiteral("personIcon")).scaled(40, 40, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QStringList shown;
    visitRowsOfTopChat([&](QX_EMChatMessageTableViewCell *cell) {
        shown << (cell && cell->iconImage() ? pictureShown(cell->iconImage(), {placeholder}) : QStringLiteral("-"));
        return true;
    });
    return QStringLiteral("avatarpictures ") + counted(shown);
}

// The card drawn in a row of the chat on top, once the row is scrolled into view; null for a row
// without one (a file draws in the same view).
QX_EMChatMTCCardFileTypeView *cardInRow(QX_EMChatMessageView *list, int row) {
    list->chatTableView()->scrollToRow(IndexPath{0, row}, TableView::ScrollPosition::Middle, false);
    QCoreApplication::processEvents();
    auto *cell = qobject_cast<QX_EMChatMessageTableViewCell *>(list->chatTableView()->cellForRow(IndexPath{0, row}));
    QX_EMChatMTCCardFileTypeView *card = cell && cell->cellView() ? cell->cellView()->cardFileView() : nullptr;
    return card && !card->fileTap() ? card : nullptr;
}

// The chat on top's business cards as drawn, oldest first (rows are reused: each is read while
// its row is in view).
QString cardsOfTopChat() {
    QX_EMChatMessageView *list = topChatList();
    if (!list) {
        return QStringLiteral("error no chat on top");
    }
    QStringList shown;
    for (int row = 0; row < list->chatTableView()->numberOfRows(0); ++row) {
        if (QX_EMChatMTCCardFileTypeView *card = cardInRow(list, row)) {
            const QString picture = card->contentView()->imageURL().toString();
            shown << QStringLiteral("%1 %2 %3").arg(card->nameLabel()->text(), card->numberLabel()->text(),
                                                    picture.isEmpty() ? QStringLiteral("-") : picture);
        }
    }
    return QStringLiteral("cards ") + counted(shown);
}

// Each card's picture: "placeholder" or "loading", else "picture", or with `sizes` its pixel size
// as drawn ("<width>x<height>").
QString cardPicturesOfTopChat(bool sizes) {
    QX_EMChatMessageView *list = topChatList();
    if (!list) {
        return QStringLiteral("error no chat on top");
    }
    const QList<QPixmap> placeholders{Images::named(QStringLiteral("Brevanto_Icons_29")),
                                      Images::named(QStringLiteral("groupIcon"))};
    QStringList shown;
    for (int row = 0; row < list->chatTableView()->numberOfRows(0); ++row) {
        if (QX_EMChatMTCCardFileTypeView *card = cardInRow(list, row)) {
            const QString state = pictureShown(card->contentView(), placeholders);
            const QSize size = card->contentView()->image().size();
            shown << (sizes && state == QLatin1String("picture")
                          ? QStringLiteral("%1x%2").arg(size.width()).arg(size.height())
                          : state);
        }
    }
    return (sizes ? QStringLiteral("cardsizes ") : QStringLiteral("cardpictures ")) + counted(shown);
}

void awaitNewTop(ViewController *top);

// The folder's picture files, each in a bubble on the key window as the chat shows a message's
// picture.
QString showBubbles(const QString &folder) {
    Window *window = Application::shared().keyWindow();
    if (!window) {
        return QStringLiteral("error no window");
    }
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
    int shown = 0;
    for (const QFileInfo &file : files) {
        auto *bubble = new ImageView(window);
        bubble->setGeometry(0, 0, 125, 77);
        shown += QX_EMChatLocalImage::showImageAtPath(bubble, file.filePath(), bubble->size(),
                                                      Images::named(QStringLiteral("default_imageview.jpg")))
                     ? 1
                     : 0;
    }
    return QStringLiteral("bubbles %1").arg(shown);
}

QString tapCard(int index) {
    QX_EMChatMessageView *list = topChatList();
    if (!list) {
        return QStringLiteral("error no chat on top");
    }
    NavigationController *stack = shownStack();
    ViewController *chat = stack->topViewController();
    for (int row = 0, seen = 0; row < list->chatTableView()->numberOfRows(0); ++row) {
        QX_EMChatMTCCardFileTypeView *card = cardInRow(list, row);
        if (!card || ++seen < index) {
            continue;
        }
        if (!reachableByFinger(card)) {
            return QStringLiteral("error the card is covered");
        }
        QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
        awaitNewTop(chat);
        ViewController *top = stack->topViewController();
        if (auto *person = qobject_cast<QX_EMFriendController *>(top)) {
            return QStringLiteral("opened QX_EMFriendController ") + person->friendId();
        }
        if (auto *circle = qobject_cast<QX_EMGropController *>(top)) {
            return QStringLiteral("opened QX_EMGropController ") + circle->groupId();
        }
        return QStringLiteral("opened ") +
               (top ? QString::fromLatin1(top->metaObject()->className()) : QStringLiteral("none"));
    }
    return QStringLiteral("error no card %1").arg(index);
}

QString sizesOf(const QString &conversationId) {
    QStringList sizes;
    for (const EMMessagePtr &message : messagesOf(conversationId, EMConversationTypeChat)) {
        if (const auto *text = message->bodyAs<EMTextMessageBody>()) {
            sizes << QString::number(text->text.size());
        }
    }
    return counted(sizes);
}

QString deliveredOf(const QString &conversationId) {
    QStringList rows;
    for (const EMMessagePtr &message : messagesOf(conversationId, EMConversationTypeChat)) {
        const auto *text = message->bodyAs<EMTextMessageBody>();
        if (text && message->direction == EMMessageDirectionSend && !text->text.startsWith(QLatin1String("musice@musice;"))) {
            rows << QStringLiteral("%1 %2").arg(message->isDeliverAcked ? 1 : 0).arg(text->text);
        }
    }
    return counted(rows);
}

// Shows the tab whose root screen is of type T, at its root; null when there is none.
template <class T>
T *showTabRoot() {
    Window *window = Application::shared().keyWindow();
    auto *tabs = window ? qobject_cast<TabBarController *>(window->rootViewController()) : nullptr;
    if (!tabs) {
        return nullptr;
    }
    const QList<ViewController *> stacks = tabs->viewControllers();
    for (int i = 0; i < stacks.size(); ++i) {
        auto *stack = qobject_cast<NavigationController *>(stacks.at(i));
        T *root = stack && !stack->viewControllers().isEmpty() ? qobject_cast<T *>(stack->viewControllers().first())
                                                               : nullptr;
        if (root) {
            tabs->setSelectedIndex(i);
            stack->popToRootViewController(false);
            QCoreApplication::processEvents();
            return root;
        }
    }
    return nullptr;
}

// The quick-message tab's rows as drawn ("name|summary"), each read as it is scrolled into view
// (cells are reused: one is read before the next scroll).
// The tab builds its list view anew when the address data ends (a look-up of a new sender ends it
// too), so the table is asked for again after every turn of the event loop.
QStringList messageTabRows(QX_MessageViewController *tab) {
    QStringList rows;
    const auto currentTable = [tab]() -> TableView * {
        return tab->messageView() ? tab->messageView()->msgTableView() : nullptr;
    };
    for (int row = 0; currentTable() && row < currentTable()->numberOfRows(0); ++row) {
        currentTable()->scrollToRow(IndexPath{0, row}, TableView::ScrollPosition::Middle, false);
        QCoreApplication::processEvents();
        TableView *table = currentTable();
        auto *cell = table ? qobject_cast<QX_MessageCell *>(table->cellForRow(IndexPath{0, row})) : nullptr;
        rows << (cell ? cell->friendNameLab()->text() + QLatin1Char('|') + cell->messageLab()->text() : QStringLiteral("<none>"));
    }
    return rows;
}

QString messageTabList() {
    auto *tab = showTabRoot<QX_MessageViewController>();
    if (!tab) {
        return QStringLiteral("error no quick-message tab");
    }
    tab->reloadList();
    return QStringLiteral("list ") + messageTabRows(tab).join(QLatin1Char(';'));
}

QString openFromMessageTab(const QString &name) {
    auto *tab = showTabRoot<QX_MessageViewController>();
    if (!tab) {
        return QStringLiteral("error no quick-message tab");
    }
    // The list may move its rows while it is read (a message comes in): the row is looked for
    // again until the cell under the tap is the named one.
    for (int attempt = 0; attempt < 20; ++attempt) {
        tab->reloadList();
        const QStringList rows = messageTabRows(tab);
        int row = -1;
        for (int at = 0; at < rows.size() && row < 0; ++at) {
            if (rows.at(at).section(QLatin1Char('|'), 0, 0) == name) {
                row = at;
            }
        }
        if (row < 0) {
            return QStringLiteral("error no row named ") + name;
        }
        QPointer<TableView> table = tab->messageView() ? tab->messageView()->msgTableView() : nullptr;
        if (!table) {
            return QStringLiteral("error no list");
        }
        table->scrollToRow(IndexPath{0, row}, TableView::ScrollPosition::Middle, false);
        QCoreApplication::processEvents();
        if (!table) {
            table = tab->messageView() ? tab->messageView()->msgTableView() : nullptr;
        }
        auto *cell = table ? qobject_cast<QX_MessageCell *>(table->cellForRow(IndexPath{0, row})) : nullptr;
        if (!cell) {
            return QStringLiteral("error row not drawn");
        }
        if (cell->friendNameLab()->text() != name) {
            continue;
        }
        QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(cell->width() / 2, cell->height() / 2));
        QCoreApplication::processEvents();
        return QStringLiteral("opened");
    }
    return QStringLiteral("error the row kept moving");
}

QString addressBook() {
    auto *tab = showTabRoot<QX_MessageViewController>();
    NavigationController *stack = tab ? tab->navigationController() : nullptr;
    if (!stack) {
        return QStringLiteral("error no quick-message tab");
    }
    auto *book = new QX_UserBookController(QX_UserBookController::AddressBook);
    stack->pushViewController(book, false);
    QCoreApplication::processEvents();
    TableView *table = book->userBookView() ? book->userBookView()->tableView() : nullptr;
    QStringList names;
    for (int section = 0; table && section < table->numberOfSections(); ++section) {
        for (int row = 0; row < table->numberOfRows(section); ++row) {
            table->scrollToRow(IndexPath{section, row}, TableView::ScrollPosition::Middle, false);
            QCoreApplication::processEvents();
            if (auto *cell = qobject_cast<QX_UserBookTableViewCell *>(table->cellForRow(IndexPath{section, row}))) {
                names << cell->userNameLabel()->text();
            }
        }
    }
    stack->popViewController(false);
    return QStringLiteral("addressbook ") + names.join(QLatin1Char(','));
}

// Every notice the app shows, as it shows: its notices, and apart from them its new-message
// banners.
class NoticeRecorder final : public QObject {
public:
    static NoticeRecorder &shared() {
        static NoticeRecorder recorder;
        return recorder;
    }
    [[nodiscard]] const QStringList &texts() const { return texts_; }
    [[nodiscard]] const QStringList &banners() const { return banners_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Show) {
            if (auto *notice = qobject_cast<NoticeView *>(watched)) {
                texts_ << notice->text();
            } else if (auto *banner = qobject_cast<QX_EMFriendNoticeView *>(watched)) {
                banners_ << banner->titleLabels()->text();
            }
        }
        return false;
    }

private:
    QStringList texts_;
    QStringList banners_;
};

// Runs the event loop until the screen on top is no longer `before` (a screen's back button may
// leave a second later), then lets the new top's queued work (a chat's input bar) run.
void awaitNewTop(ViewController *top) {
    const QPointer<ViewController> before(top);
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 3000) {
        NavigationController *stack = shownStack();
        if (!before || (stack && stack->topViewController() != before)) {
            break;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
    }
}

QString tapChatSettings() {
    NavigationController *stack = shownStack();
    QPointer<QX_EMChatMessageController> chat =
        stack ? qobject_cast<QX_EMChatMessageController *>(stack->topViewController()) : nullptr;
    // A chat just pushed is on top before it is shown (a loaded phone takes a few turns of its
    // loop): its button is waited for while the chat stays on top.
    QElapsedTimer shown;
    shown.start();
    while (chat && shown.elapsed() < 3000 && stack == shownStack() && stack->topViewController() == chat &&
           !(chat->navigationButton() && chat->navigationButton()->isVisible())) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    QPushButton *button = chat && stack == shownStack() && stack->topViewController() == chat ? chat->navigationButton()
                                                                                                : nullptr;
    if (!button || !button->isVisible()) {
        return QStringLiteral("error no chat settings button on screen");
    }
    QTest::mouseClick(button, Qt::LeftButton);
    awaitNewTop(chat);
    return topScreen();
}

QString tapBack() {
    NavigationController *stack = shownStack();
    auto *top = stack ? qobject_cast<QX_BaseViewController *>(stack->topViewController()) : nullptr;
    if (!top || stack->viewControllers().size() < 2) {
        return QStringLiteral("error no back button on screen");
    }
    top->backClick();
    awaitNewTop(top);
    return topScreen();
}

QString shownInChat() {
    NavigationController *stack = shownStack();
    auto *chat = stack ? qobject_cast<QX_EMChatMessageController *>(stack->topViewController()) : nullptr;
    if (!chat || !chat->chatListView()) {
        return QStringLiteral("error no chat on top");
    }
    QStringList texts;
    for (const EMMessagePtr &message : chat->chatListView()->datasource()) {
        texts << QX_EMChatMessageRules::textOf(message);
    }
    return QStringLiteral("shown ") + counted(texts);
}

// The screen on top of the window: the top presented one, else the root; inside a navigation its
// top, inside a tab bar the shown tab's top.
ViewController *screenOnTop() {
    Window *window = Application::shared().keyWindow();
    ViewController *top = window ? window->topPresentedOrRoot() : nullptr;
    for (int depth = 0; top && depth < 4; ++depth) {
        if (auto *tabs = qobject_cast<TabBarController *>(top)) {
            top = tabs->selectedViewController();
        } else if (auto *nav = qobject_cast<NavigationController *>(top)) {
            top = nav->topViewController();
        } else {
            break;
        }
    }
    return top;
}

QString screenLine() {
    Window *window = Application::shared().keyWindow();
    ViewController *root = window ? window->rootViewController() : nullptr;
    ViewController *top = screenOnTop();
    return QStringLiteral("screen %1|%2|%3")
        .arg(root ? QString::fromLatin1(root->metaObject()->className()) : QStringLiteral("none"))
        .arg(window ? window->presentedControllers().size() : 0)
        .arg(top ? QString::fromLatin1(top->metaObject()->className()) : QStringLiteral("none"));
}

// Lets what a tap started run (a screen replaced, its deletion), then tells the screen.
QString settledScreenLine() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return screenLine();
}

QString signInOnScreen(const QString &phone, const QString &password) {
    auto *login = qobject_cast<QX_LoginController *>(screenOnTop());
    QX_LoginView *form = login ? login->loginView() : nullptr;
    if (!form || !form->isVisible()) {
        return QStringLiteral("error no sign-in screen on top");
    }
    for (QLineEdit *field : {form->userNameTextField(), form->passwordTextField()}) {
        QTest::mouseClick(field, Qt::LeftButton);
        field->clear();
        QTest::keyClicks(field, field == form->userNameTextField() ? phone : password);
    }
    for (QPushButton *button : login->findChildren<QPushButton *>()) {
        if (button->text() == QStringLiteral("登录") && reachableByFinger(button)) {
            QTest::mouseClick(button, Qt::LeftButton);
            return QStringLiteral("tapped");
        }
    }
    return QStringLiteral("error no 登录 button on screen");
}

AlertController *alertShowing();

QString signOutInSettings() {
    NavigationController *stack = shownStack();
    if (!stack) {
        return QStringLiteral("error no tab shown");
    }
    auto *settings = new QX_SetupController;
    stack->pushViewController(settings, false);
    QCoreApplication::processEvents();
    QPushButton *exit = settings->setupView() ? settings->setupView()->findChild<QPushButton *>(QStringLiteral("exitBtn"))
                                              : nullptr;
    if (!exit || !reachableByFinger(exit)) {
        return QStringLiteral("error no 退出登录 on screen");
    }
    QTest::mouseClick(exit, Qt::LeftButton);
    QCoreApplication::processEvents();
    AlertController *sheet = alertShowing();
    for (QAbstractButton *button :
         sheet ? sheet->findChildren<QAbstractButton *>(QStringLiteral("alertAction")) : QList<QAbstractButton *>()) {
        if (button->text() == QStringLiteral("退出登录") && reachableByFinger(button)) {
            QTest::mouseClick(button, Qt::LeftButton);
            return settledScreenLine();
        }
    }
    return QStringLiteral("error no 退出登录 in the sheet");
}

AlertController *alertShowing() {
    Window *window = Application::shared().keyWindow();
    for (ViewController *presented : window ? window->presentedControllers() : QList<ViewController *>()) {
        if (auto *alert = qobject_cast<AlertController *>(presented); alert && alert->isVisible()) {
            return alert;
        }
    }
    return nullptr;
}

// Shows the schedule tab at its week, reads the week again and taps the occurrence of that name
// once the week shows it.
QString openFromWeek(const QString &name) {
    auto *week = showTabRoot<QX_RunningRootController>();
    if (!week || !week->runRootView()) {
        return QStringLiteral("error no schedule tab");
    }
    week->runningRootDataRequest();
    const qint64 limitMs = 5000LL * qMax(1, qEnvironmentVariableIntValue("BREVANTO_TEST_WAIT_SCALE"));
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < limitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (week->weekRequestsUnderWay() > 0) {
            continue;
        }
        for (QX_RunningEventButton *button : week->runRootView()->eventBtnArr()) {
            // A narrow button of overlapping occurrences shows no text: the occurrence it opens
            // tells which it is.
            const std::optional<QX_RunningRootEntity> occurrence =
                button ? week->runRootView()->addRepeatEventBtn(button) : std::nullopt;
            if (!occurrence || !button->isVisible() || occurrence->eventName != name) {
                continue;
            }
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
            awaitNewTop(week);
            return topScreen();
        }
    }
    return QStringLiteral("error no occurrence ") + name + QStringLiteral(" in the week");
}

// The text a widget shows: a button's or a label's.
QString shownText(QWidget *widget) {
    if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        return button->text();
    }
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        return label->text();
    }
    return {};
}

QString touch(const QString &text) {
    NavigationController *stack = shownStack();
    ViewController *top = stack ? stack->topViewController() : nullptr;
    if (!top) {
        return QStringLiteral("error no screen on top");
    }
    for (QWidget *widget : top->findChildren<QWidget *>()) {
        if (!widget->isVisible() || shownText(widget) != text || !reachableByFinger(widget)) {
            continue;
        }
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
        }
        return topScreen();
    }
    return QStringLiteral("error no ") + text + QStringLiteral(" on screen");
}

// A tap on the state button of the inbox's row that shows `line`, while it offers "同意".
QString agreeInInbox(const QString &line) {
    NavigationController *stack = shownStack();
    auto *inbox = stack ? qobject_cast<QX_NotifyMsgController *>(stack->topViewController()) : nullptr;
    if (!inbox || !inbox->notifyMsgView()) {
        return QStringLiteral("error no inbox on top");
    }
    for (auto *row : inbox->notifyMsgView()->tableView()->findChildren<QX_TestMessageCell *>()) {
        QX_IndexPathButton *agree = row->agreeButton();
        if (row->isVisible() && row->lineLabel()->text() == line && agree->text() == QStringLiteral("同意") &&
            agree->isEnabled() && reachableByFinger(agree)) {
            QTest::mouseClick(agree, Qt::LeftButton, {}, agree->rect().center());
            return QStringLiteral("agreed");
        }
    }
    return QStringLiteral("error no row ") + line + QStringLiteral(" to agree to");
}

QString run(const QStringList &words) {
    const QString command = words.value(0);
    Window *window = Application::shared().keyWindow();
    if (command == QLatin1String("state")) {
        return QStringLiteral("state ") + stateName(Application::shared().applicationState());
    }
    if (command == QLatin1String("clock") && words.size() == 2) {
        bool ok = false;
        const qint64 offset = words[1].toLongLong(&ok);
        if (!ok) {
            return QStringLiteral("error no offset ") + words[1];
        }
        Clock::setSystemOffset(offset);
        return QStringLiteral("clock ") + QString::number(offset);
    }
    if (command == QLatin1String("unfocus") || command == QLatin1String("focus")) {
        emit qGuiApp->applicationStateChanged(command == QLatin1String("focus") ? Qt::ApplicationActive
                                                                                : Qt::ApplicationInactive);
        return QStringLiteral("state ") + stateName(Application::shared().applicationState());
    }
    if ((command == QLatin1String("minimise") || command == QLatin1String("restore")) && window) {
        if (command == QLatin1String("minimise")) {
            window->showMinimized();
        } else {
            window->showNormal();
        }
        QCoreApplication::processEvents();
        return QStringLiteral("state ") + stateName(Application::shared().applicationState());
    }
    if (command == QLatin1String("dial") && words.size() == 3) {
        QX_CallManger::defaultCallManger()->getAcallVoiceActionWithFriendId(
            {{QStringLiteral("friendId"), words[1]}, {QStringLiteral("friendName"), words[2]},
             {QStringLiteral("friendIconUS"), QString()}});
        return QStringLiteral("dialled");
    }
    if (command == QLatin1String("view")) {
        return callViewLine();
    }
    if (command == QLatin1String("tap") && words.size() == 2) {
        return tapCallButton(words[1]);
    }
    if (command == QLatin1String("records") && words.size() == 2) {
        return QStringLiteral("records ") + textsOf(words[1], EMConversationTypeChat, PeerTexts::CallRecords);
    }
    if (command == QLatin1String("heard") && words.size() == 2) {
        return QStringLiteral("heard ") + textsOf(words[1], EMConversationTypeGroupChat, PeerTexts::People);
    }
    if (command == QLatin1String("post") && words.size() >= 2) {
        return post(words[1], words.mid(2));
    }
    if (command == QLatin1String("friend") && words.size() == 2) {
        const QX_UserBookEntity row = QX_EMUserBookDB::defaultUserBookDB()->getOneUserBookModelWithUserId(words[1]);
        return QStringLiteral("friend ") + (row.userId.isEmpty() ? QStringLiteral("none") : row.isFriends);
    }
    if (command == QLatin1String("forget") && words.size() == 2) {
        QX_EMUserBookDB::defaultUserBookDB()->deleteObjectWithUserId(words[1]);
        return QStringLiteral("forgot ") + words[1];
    }
    if (command == QLatin1String("circle") && words.size() == 2) {
        const QX_EMGroupEntity row = QX_EMGroupDB::defaultEMGroupDB()->getOnegroupListModelWithEasemobGroupId(words[1]);
        return QStringLiteral("circle ") + (row.groupId.isEmpty() ? QStringLiteral("none") : row.groupName);
    }
    if (command == QLatin1String("notices") && words.size() == 2) {
        return QStringLiteral("notices ") + noticesOf(words[1]);
    }
    if (command == QLatin1String("member") && words.size() == 3) {
        const QX_EMPersonEntity row = QX_EMPeopleDB::defaultPeopleDB()->person(words[2], words[1]);
        return QStringLiteral("member ") + (row.userId.isEmpty() ? QStringLiteral("none")
                                            : row.name.isEmpty() ? QStringLiteral("-")
                                                                 : row.name);
    }
    if (command == QLatin1String("retry")) {
        auto *tab = showTabRoot<QX_MessageViewController>();
        QX_EMloginTypeView *bar = tab ? tab->loginTypeView() : nullptr;
        if (!bar || !reachableByFinger(bar->markButton())) {
            return QStringLiteral("error no retry bar on screen");
        }
        QTest::mouseClick(bar->markButton(), Qt::LeftButton);
        return QStringLiteral("retrying");
    }
    if (command == QLatin1String("owner") && words.size() == 2) {
        const QX_EMGroupEntity row = QX_EMGroupDB::defaultEMGroupDB()->getOnegroupListModelWithEasemobGroupId(words[1]);
        return QStringLiteral("owner ") + (row.groupId.isEmpty() ? QStringLiteral("none") : row.oldUserId);
    }
    if (command == QLatin1String("say") && words.size() >= 3) {
        return say(words[1], words.mid(2).join(QLatin1Char(' ')));
    }
    if (command == QLatin1String("tell") && words.size() >= 3) {
        return tell(words[1], words.mid(2).join(QLatin1Char(' ')));
    }
    if (command == QLatin1String("chat") && words.size() == 2) {
        return QStringLiteral("chat ") + textsOf(words[1], EMConversationTypeChat, PeerTexts::All);
    }
    if (command == QLatin1String("college")) {
        return openCollege();
    }
    if (command == QLatin1String("page")) {
        return QStringLiteral("page ") + inCollegePage(QStringLiteral("typeof openPage")) + QLatin1Char('|') +
               inCollegePage(QStringLiteral("document.getElementById('user').textContent"));
    }
    if (command == QLatin1String("press") && words.size() == 2) {
        // Element ids are plain names: nothing else reaches the script.
        static const QRegularExpression kName(QStringLiteral("^[A-Za-z0-9_-]+$"));
        if (!kName.match(words[1]).hasMatch()) {
            return QStringLiteral("error not an element id");
        }
        inCollegePage(QStringLiteral("document.getElementById('%1').click(), 1").arg(words[1]));
        return QStringLiteral("pressed ") + words[1];
    }
    if (command == QLatin1String("top")) {
        return topScreen();
    }
    if (command == QLatin1String("write") && words.size() >= 2) {
        return writeInChat(words.mid(1).join(QLatin1Char(' ')));
    }
    if (command == QLatin1String("rows") && words.size() == 3) {
        return QStringLiteral("rows ") + rowsOf(words[1], words[2] == QLatin1String("1"));
    }
    if (command == QLatin1String("sizes") && words.size() == 2) {
        return QStringLiteral("sizes ") + sizesOf(words[1]);
    }
    if (command == QLatin1String("delivered") && words.size() == 2) {
        return QStringLiteral("delivered ") + deliveredOf(words[1]);
    }
    if (command == QLatin1String("avatars")) {
        return avatarsOfTopChat();
    }
    if (command == QLatin1String("cards")) {
        return cardsOfTopChat();
    }
    if (command == QLatin1String("cardpictures")) {
        return cardPicturesOfTopChat(false);
    }
    if (command == QLatin1String("cardsizes")) {
        return cardPicturesOfTopChat(true);
    }
    if (command == QLatin1String("bubbles") && words.size() == 2) {
        return showBubbles(words[1]);
    }
    if (command == QLatin1String("decodes")) {
        const ImageDecoder::Activity activity = ImageDecoder::activity();
        return QStringLiteral("decodes %1|%2|%3").arg(activity.waiting).arg(activity.running).arg(activity.finished);
    }
    if (command == QLatin1String("closewindow")) {
        Window *window = Application::shared().keyWindow();
        if (!window) {
            return QStringLiteral("error no window");
        }
        // After the answer: the app ends once the window is closed.
        QTimer::singleShot(0, window, [window] { window->close(); });
        return QStringLiteral("closing");
    }
    if (command == QLatin1String("imagecache")) {
        return QStringLiteral("imagecache %1|%2").arg(ImageLoader::shared().memoryCount()).arg(ImageLoader::shared().memoryBytes());
    }
    if (command == QLatin1String("avatarpictures")) {
        return avatarPicturesOfTopChat();
    }
    if (command == QLatin1String("tapcard") && words.size() == 2) {
        return tapCard(words[1].toInt());
    }
    if (command == QLatin1String("marks")) {
        return resendMarksOfTopChat();
    }
    if (command == QLatin1String("resend") && words.size() >= 2) {
        return tapResendMark(words.mid(1).join(QLatin1Char(' ')));
    }
    if (command == QLatin1String("signout")) {
        return signOutInSettings();
    }
    if (command == QLatin1String("conversations")) {
        QStringList ids;
        for (const EMConversationPtr &c : EMClient::sharedClient()->chatManager()->getAllConversations()) {
            ids << c->conversationId();
        }
        ids.sort();
        return QStringLiteral("conversations ") + ids.join(QLatin1Char(','));
    }
    if (command == QLatin1String("list")) {
        return messageTabList();
    }
    if (command == QLatin1String("open") && words.size() >= 2) {
        return openFromMessageTab(words.mid(1).join(QLatin1Char(' ')));
    }
    if (command == QLatin1String("addressbook")) {
        return addressBook();
    }
    if (command == QLatin1String("settings")) {
        return tapChatSettings();
    }
    if (command == QLatin1String("back")) {
        return tapBack();
    }
    if (command == QLatin1String("week") && words.size() >= 2) {
        return openFromWeek(words.mid(1).join(QLatin1Char(' ')));
    }
    if (command == QLatin1String("touch") && words.size() >= 2) {
        return touch(words.mid(1).join(QLatin1Char(' ')));
    }
    if (command == QLatin1String("title")) {
        NavigationController *stack = shownStack();
        ViewController *top = stack ? stack->topViewController() : nullptr;
        auto *title = top ? top->findChild<QLabel *>(QStringLiteral("titleLab")) : nullptr;
        return QStringLiteral("title ") + (title ? title->text() : QString());
    }
    if (command == QLatin1String("stack")) {
        NavigationController *stack = shownStack();
        QStringList screens;
        for (ViewController *screen : stack ? stack->viewControllers() : QList<ViewController *>()) {
            screens << QString::fromLatin1(screen->metaObject()->className());
        }
        return QStringLiteral("stack ") + screens.join(QLatin1Char(','));
    }
    if (command == QLatin1String("shown")) {
        return shownInChat();
    }
    if (command == QLatin1String("unread") && words.size() == 3) {
        const EMConversationPtr conversation = conversationOf(
            words[1], words[2] == QLatin1String("1") ? EMConversationTypeGroupChat : EMConversationTypeChat);
        return QStringLiteral("unread %1").arg(conversation ? conversation->unreadMessagesCount() : 0);
    }
    if (command == QLatin1String("dot") || command == QLatin1String("inbox")) {
        auto *tab = showTabRoot<QX_MessageViewController>();
        QX_MessageView *view = tab ? tab->messageView() : nullptr;
        if (!view) {
            return QStringLiteral("error no quick-message tab");
        }
        if (command == QLatin1String("dot")) {
            return QStringLiteral("dot %1").arg(view->redPointView()->isVisible() ? 1 : 0);
        }
        QTest::mouseClick(view->messageBtn(), Qt::LeftButton);
        awaitNewTop(tab);
        return topScreen();
    }
    if (command == QLatin1String("sendfile") && words.size() == 3) {
        return sendFile(words[1], words[2]);
    }
    if (command == QLatin1String("shot") && words.size() == 2 && window) {
        return window->grab().save(words[1], "PNG") ? QStringLiteral("shot ") + words[1]
                                                   : QStringLiteral("error cannot write ") + words[1];
    }
    if (command == QLatin1String("agree") && words.size() == 2) {
        return agreeInInbox(words[1]);
    }
    if (command == QLatin1String("loading")) {
        NavigationController *stack = shownStack();
        auto *top = stack ? qobject_cast<QX_BaseViewController *>(stack->topViewController()) : nullptr;
        const bool loading = top && top->viewDataLoading() && top->viewDataLoading()->isAnimating();
        return QStringLiteral("loading %1").arg(loading ? 1 : 0);
    }
    if (command == QLatin1String("noticed")) {
        return QStringLiteral("noticed ") + counted(NoticeRecorder::shared().texts());
    }
    if (command == QLatin1String("banners")) {
        return QStringLiteral("banners ") + counted(NoticeRecorder::shared().banners());
    }
    if (command == QLatin1String("addressdata")) {
        const AppDelegate *session = AppDelegate::shared();
        return QStringLiteral("addressdata %1").arg(session ? session->loginType : 1);
    }
    if (command == QLatin1String("disk") && words.size() == 2) {
        static std::unique_ptr<FullDisk> disk;
        if (words.at(1) == QLatin1String("full")) {
            disk = std::make_unique<FullDisk>();
            return disk->isFull() ? QStringLiteral("disk full") : QStringLiteral("error the disk did not fill");
        }
        disk.reset();
        return QStringLiteral("disk room");
    }
    if (command == QLatin1String("keeping")) {
        return QStringLiteral("keeping %1").arg(EMClient::sharedClient()->chatManager()->isKeepingMessages() ? 1 : 0);
    }
    if (command == QLatin1String("signed-in")) {
        return QStringLiteral("signed-in %1").arg(EMClient::sharedClient()->isLoggedIn() ? 1 : 0);
    }
    if (command == QLatin1String("screen")) {
        return screenLine();
    }
    if (command == QLatin1String("skip")) {
        auto *pager = qobject_cast<QX_WelcomeViewController *>(screenOnTop());
        if (!pager || !reachableByFinger(pager->jumpButton())) {
            return QStringLiteral("error no 点击跳过 on screen");
        }
        QTest::mouseClick(pager->jumpButton(), Qt::LeftButton);
        return settledScreenLine();
    }
    if (command == QLatin1String("signin") && words.size() == 3) {
        return signInOnScreen(words[1], words[2]);
    }
    if (command == QLatin1String("guide")) {
        auto *guide = qobject_cast<QX_NewGuideController *>(screenOnTop());
        if (!guide) {
            return QStringLiteral("error no guide on screen");
        }
        guide->jumpToRoot();
        return settledScreenLine();
    }
    if (command == QLatin1String("alert")) {
        AlertController *alert = alertShowing();
        return alert ? QStringLiteral("alert %1|%2|%3").arg(alert->alertTitle(), alert->message(),
                                                          alert->actionTitles().join(QLatin1Char(',')))
                     : QStringLiteral("alert none");
    }
    if (command == QLatin1String("answer") && words.size() == 2) {
        AlertController *alert = alertShowing();
        for (QAbstractButton *button :
             alert ? alert->findChildren<QAbstractButton *>(QStringLiteral("alertAction")) : QList<QAbstractButton *>()) {
            if (button->text() == words[1] && reachableByFinger(button)) {
                QTest::mouseClick(button, Qt::LeftButton);
                settledScreenLine();
                return QStringLiteral("answered");
            }
        }
        return QStringLiteral("error no action ") + words[1] + QStringLiteral(" on screen");
    }
    return QStringLiteral("error unknown command ") + words.join(QLatin1Char(' '));
}

// Reads standard input as it comes, one command per line.
class CommandReader final : public QObject {
public:
    CommandReader() : notifier_(STDIN_FILENO, QSocketNotifier::Read) {
        connect(&notifier_, &QSocketNotifier::activated, this, [this] { readSome(); });
    }

private:
    void readSome() {
        char chunk[4096];
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (n <= 0) {
            notifier_.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        pending_.append(chunk, n);
        qsizetype end = 0;
        while ((end = pending_.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending_.left(end)).trimmed();
            pending_.remove(0, end + 1);
            const QString answer = run(line.split(QLatin1Char(' '), Qt::SkipEmptyParts));
            std::fprintf(stdout, "%s\n", answer.toUtf8().constData());
            std::fflush(stdout);
        }
    }

    QSocketNotifier notifier_;
    QByteArray pending_;
};

}  // namespace

int main(int argc, char *argv[]) {
    TerminationSignals::install();
    LaunchOptions options = LaunchOptions::fromArguments(argc, argv);
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "app-peer: %s\n", qPrintable(options.error));
        return 2;
    }
    options.prepareEnvironment();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    MediaBackend::select();
    QApplication qtApp(argc, argv);
    qtApp.installEventFilter(&NoticeRecorder::shared());
    CommandReader reader;
    return runApplication(qtApp, options);
}
