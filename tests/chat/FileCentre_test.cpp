/*
 * Follows files from disk to chat: sorting the documents folder into kinds, downloading and naming
 * received attachments, copying them for forwarding, drawing rows and sending what was ticked. The
 * messaging tests sign two clients in to one in-process service, so a peer's file passes through a
 * send, the inbox delegate and the manager's download before its path and content are checked. The
 * screen tests write their files first, then push the centre over a chat screen that records what
 * it is handed. One record test at the end only reads JSON.
 */
#include "ChatRenderFixture.h"
#include "TextFit.h"

#include "chat/QX_EMFileCenterController.h"
#include "chat/QX_EMFileCenterTableViewCell.h"
#include "chat/QX_EMFileCenterView.h"
#include "chat/QX_EMFileManager.h"
#include "chat/QX_EMResourceDetailEntity.h"
#include "platform/im/EMChatManager.h"
#include "platform/im/EMClient.h"
#include "platform/im/EMService.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "tests/xmppsupport/ClientSignIn.h"
#include "uikit/QX_KitButton.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>

namespace {

// The chat screen as the file centre sees it.
class FileCentreChatScreen final : public ViewController, public QX_EMFileCenterChatScreen {
public:
    // Records the request instead of sending it, so a test can compare what the centre handed
    // over, call by call.
    void messageSendWithChatType(qint64 chatType, qint64 messageType, const QX_MessageUtilModel &model) override {
        sends.append({chatType, messageType, model});
    }
    struct Send {
        qint64 chatType;
        qint64 messageType;
        QX_MessageUtilModel model;
    };
    // Kept in call order, which the ticking-order test relies on.
    QList<Send> sends;
};

// Collects what the user's client receives. The list only grows, so a longer list means that
// something new has arrived.
struct FileCentreInbox : EMChatManagerDelegate {
    void didReceiveMessages(const QList<EMMessagePtr> &list) override { messages += list; }
    QList<EMMessagePtr> messages;
};

class FileCentreTest : public chatrender::ChatRenderTest {
protected:
    // Creates the parent folders first, because QFile does not, and returns the full path. The
    // file object closes when it goes out of scope, so the bytes are on disk before the caller
    // uses the path.
    static QString documentsFile(const QString &relative, const QByteArray &content = "data") {
        const QString path = Container::documents() + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }
    // Writes to the temporary folder, so a file waiting to be sent does not lie among the
    // documents that the listing tests look at. No folders are made here, so the name must be a
    // plain one.
    static QString outsideFile(const QString &name, const QByteArray &content) {
        const QString path = Container::tmp() + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }
    // Strips the documents folder from the paths, so expectations can be written as "a/report.pdf"
    // wherever the container lies.
    static QStringList names(const QStringList &paths) {
        QStringList out;
        for (const QString &path : paths) {
            out << QDir(Container::documents()).relativeFilePath(path);
        }
        return out;
    }

    // Two accounts of the in-process messaging service: the peer sends, the user receives.
    void connectAccounts() {
        // The service comes first because both clients are built on a raw pointer to it, and the
        // accounts must exist before anyone signs in.
        service_ = std::make_unique<EMService>();
        ASSERT_FALSE(service_->createAccount(kSelfAccount, "pw"));
        ASSERT_FALSE(service_->createAccount(kPeerAccount, "pw"));
        self_ = std::make_unique<EMClient>(service_.get());
        peer_ = std::make_unique<EMClient>(service_.get());
        ASSERT_FALSE(signInAndWait(*self_, kSelfAccount, "pw"));
        ASSERT_FALSE(signInAndWait(*peer_, kPeerAccount, "pw"));
        // Only the user's client feeds the inbox, so what the peer sends shows up there once, as a
        // received message.
        self_->chatManager()->addDelegate(&inbox_);
    }
    // Sends one file from the peer and waits until the user's side has it. Returns null after five
    // seconds without a message, so callers assert on the result before using it.
    EMMessagePtr receiveFile(const QString &displayName, const QByteArray &content) {
        // The counter gives each send its own source file: two messages both shown as "report.pdf"
        // come from send1.bin and send2.bin and keep different contents.
        const QString source = outsideFile(QStringLiteral("send%1.bin").arg(++sent_), content);
        auto message = EMMessage::create(kSelfAccount, kPeerAccount, kSelfAccount,
                                         EMFileMessageBody::initWithLocalPath(source, displayName));
        // Taken before sending, so messages left from earlier calls cannot satisfy the wait below.
        const qsizetype before = inbox_.messages.size();
        peer_->chatManager()->sendMessage(message, {}, {});
        if (!ui::waitFor([&] { return inbox_.messages.size() > before; }, 5000, "file message")) {
            return nullptr;
        }
        return inbox_.messages.last();
    }
    // Downloads through the file manager; the text of a failure, or empty on success.
    QString download(QX_EMFileManager &manager, const EMMessagePtr &message) {
        bool done = false;
        QString failure;
        manager.asyncDownloadMessageAttachments(
            message, [&](const EMMessagePtr &) { done = true; },
            [&](const QString &text) {
                // The text is stored before the flag is raised, since the flag is what ends the
                // wait.
                failure = text;
                done = true;
            });
        ui::waitFor([&] { return done; }, 5000, "download");
        return failure;
    }

    // Builds the stack chat, then centre, so that going back has a chat screen to land on. The
    // push is not animated, so the centre is on top without waiting for a transition.
    QX_EMFileCenterController *openFileCentre() {
        showWindow();
        chat_ = new FileCentreChatScreen;
        nav_ = new NavigationController(chat_);
        window_->setRootViewController(nav_);
        ui::processEvents();
        auto *centre = QX_EMFileCenterController::initWithVC(chat_);
        // Set before the push; the same id is expected in every model sent from this screen.
        centre->setFriendId(kPeerId);
        nav_->pushViewController(centre, false);
        ui::processEvents();
        return centre;
    }
    // Asks the table for each cell of its first section, top to bottom. An entry is null if the
    // cell is of another class.
    QList<QX_EMFileCenterTableViewCell *> rows(QX_EMFileCenterController *centre) {
        QList<QX_EMFileCenterTableViewCell *> out;
        TableView *table = centre->fileView()->fileListView();
        for (int row = 0; row < table->numberOfRows(0); ++row) {
            out << qobject_cast<QX_EMFileCenterTableViewCell *>(table->cellForRow({0, row}));
        }
        return out;
    }
    // Finds a kind's button by its visible title, or returns null if no button carries it.
    QX_KitButton *kind(QX_EMFileCenterController *centre, const QString &title) {
        for (QX_KitButton *button : centre->fileView()->kindButtons()) {
            if (button->title() == title) {
                return button;
            }
        }
        return nullptr;
    }

    // Members are destroyed in reverse order, so declaring the service above the clients keeps it
    // alive until both are gone.
    std::unique_ptr<EMService> service_;
    std::unique_ptr<EMClient> self_;
    std::unique_ptr<EMClient> peer_;
    FileCentreInbox inbox_;
    int sent_ = 0;
    FileCentreChatScreen *chat_ = nullptr;
    NavigationController *nav_ = nullptr;
};

}  // namespace

// Extensions are matched exactly, case included. Of the sixteen files written, "report.PDF",
// "photo2.JPG" and "archive2.ZIP" are dropped for their capitals, "slides.pptx" and "old.doc"
// because those endings belong to no kind, and "plain" because it has none. Of the two files
// called "report.pdf" only the one in "a" is kept.
TEST_F(FileCentreTest, ListingSortsDocumentsFilesByExactExtension) {
    documentsFile("a/report.pdf");
    documentsFile("b/report.pdf");
    documentsFile("notes.txt");
    documentsFile("slides.ppt");
    documentsFile("slides.pptx");
    documentsFile("sheet.xlsx");
    documentsFile("old.doc");
    documentsFile("report.PDF");
    documentsFile("clip.mp4");
    documentsFile("song.mp3");
    documentsFile("photo.png");
    documentsFile("photo2.JPG");
    documentsFile("archive.zip");
    documentsFile("archive2.ZIP");
    documentsFile("app.ver");
    documentsFile("plain");
    // A folder with a file's ending, which must not be listed as a document.
    QDir().mkpath(Container::documents() + "/folder.pdf");

    QX_EMFileManager manager;
    QStringList failures;
    const QMap<QString, QStringList> listing =
        manager.getAllFileNameAndTypeWithDownLoadFailed([&failures](const QString &text) { failures << text; });
    EXPECT_TRUE(failures.isEmpty());
    EXPECT_EQ(listing.keys().size(), 5);
    EXPECT_EQ(names(listing.value(t("文档"))), (QStringList{"a/report.pdf", "notes.txt", "sheet.xlsx", "slides.ppt"}));
    EXPECT_EQ(names(listing.value(t("视频"))), QStringList{"clip.mp4"});
    EXPECT_EQ(names(listing.value(t("音乐"))), QStringList{"song.mp3"});
    EXPECT_EQ(names(listing.value(t("图片"))), QStringList{"photo.png"});
    EXPECT_EQ(names(listing.value(t("其他"))), (QStringList{"app.ver", "archive.zip"}));
    // The manager keeps the listing it returned, so later readers of fileDict see the same map.
    EXPECT_EQ(manager.fileDict(), listing);

    // The answer is true when the new path may be added. Only the last part counts: "/x/a.pdf"
    // blocks "/y/a.pdf" although the folders differ. Paths ending in a slash have an empty last
    // part, and two of those do not count as duplicates.
    EXPECT_FALSE(QX_EMFileManager::addFlageWithArray({"/x/a.pdf"}, "/y/a.pdf"));
    EXPECT_TRUE(QX_EMFileManager::addFlageWithArray({"/x/a.pdf"}, "/y/b.pdf"));
    EXPECT_TRUE(QX_EMFileManager::addFlageWithArray({"/x/"}, "/y/"));
}

TEST_F(FileCentreTest, AnEmptyDocumentsFolderSaysSo) {
    // Removes the folder itself, not just its contents, so the listing also has to cope with a
    // missing directory.
    QDir(Container::documents()).removeRecursively();
    QX_EMFileManager manager;
    QStringList failures;
    const QMap<QString, QStringList> listing =
        manager.getAllFileNameAndTypeWithDownLoadFailed([&failures](const QString &text) { failures << text; });
    EXPECT_EQ(failures, QStringList{t("没有可用文件！")});
    // All five kinds stay in the map with empty lists, so a screen can look up any of them without
    // a special case.
    EXPECT_EQ(listing.size(), 5);
    for (const QStringList &paths : listing) {
        EXPECT_TRUE(paths.isEmpty());
    }
}

// The sender chooses the display name, so it may hold path parts or control characters. Each case
// checks that only a plain file name survives and that the file lands below the chat files folder.
TEST_F(FileCentreTest, ReceivedFilesTakeTheirSendersNameInsideTheirOwnFolder) {
    connectAccounts();
    // Bears the name that the "../../userLogin.plist" case aims at. It is read again after the
    // loop to show that no download replaced it.
    const QString login = documentsFile("userLogin.plist", "keep me");
    QX_EMFileManager manager;
    manager.setClient(self_.get());
    struct FileNameCase {
        const char *displayName;
        const char *storedAs;
    };
    // Both kinds of slash separate folders, so "sub\dir\x.txt" becomes "x.txt". A name with
    // nothing usable left, such as ".." or an empty one, becomes "未知", while a line break replaces
    // only the stem and keeps the ending: "bad\nname.txt" gives "未知.txt". The override U+202E
    // would make "报告" followed by "fdp.exe" read as "报告exe.pdf" on screen, hiding the real ending.
    const FileNameCase cases[] = {
        {"lecture.pdf", "lecture.pdf"},
        {"../../userLogin.plist", "userLogin.plist"},
        {"/etc/passwd", "passwd"},
        {"sub\\dir\\x.txt", "x.txt"},
        {"..", "未知"},
        {"", "未知"},
        {"bad\nname.txt", "未知.txt"},
        // What steers the name's direction is left out; every other character stays.
        {"报告\u202Efdp.exe", "报告fdp.exe"},
        {"\u202Aa\u202Bb\u202Cc\u202Dd\u2066e\u2067f\u2068g\u2069h\u200Ei\u200Fj\u061Ck.pdf", "abcdefghijk.pdf"},
        {"\u202E", "未知"},
    };
    const QString folder = QX_EMFileManager::chatFilesFolder();
    for (const FileNameCase &c : cases) {
        const QByteArray content = QByteArray("content of ") + c.displayName;
        const EMMessagePtr message = receiveFile(QString::fromUtf8(c.displayName), content);
        ASSERT_TRUE(message) << c.displayName;
        // Asking for the path does not create the file. The answer given before the download must
        // match the place where the download puts it.
        const QString named = manager.getNewPathIfRealExsistWithFileMessage(message);
        EXPECT_FALSE(QFileInfo::exists(named)) << "not downloaded yet: " << c.displayName;
        EXPECT_EQ(download(manager, message), QString()) << c.displayName;
        const QString path = message->fileBody()->localPath;
        EXPECT_EQ(path, named) << c.displayName;
        EXPECT_EQ(QFileInfo(path).fileName(), QString::fromUtf8(c.storedAs)) << c.displayName;
        // The added slash matters: without it a sibling folder whose name merely begins with the
        // same text would pass.
        EXPECT_TRUE(QFileInfo(path).absoluteFilePath().startsWith(folder + "/")) << c.displayName;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), content);
        // Looked up again through the chat manager, so the new path must have reached the stored
        // message and not just the object in hand.
        EXPECT_EQ(self_->chatManager()->getMessageWithMessageId(message->messageId)->fileBody()->localPath, path)
            << "the message remembers where its file is";
    }
    QFile kept(login);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep me"));
}

// Both messages carry the same display name, so the files can only be kept apart by their folders.
// Contents are compared as well as paths, since an overwrite would show there.
TEST_F(FileCentreTest, TwoFilesOfOneNameNeverOverwriteEachOther) {
    connectAccounts();
    QX_EMFileManager manager;
    manager.setClient(self_.get());
    const EMMessagePtr first = receiveFile("report.pdf", "first");
    const EMMessagePtr second = receiveFile("report.pdf", "second");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(download(manager, first), QString());
    EXPECT_EQ(download(manager, second), QString());
    EXPECT_NE(first->fileBody()->localPath, second->fileBody()->localPath);
    QFile a(first->fileBody()->localPath);
    QFile b(second->fileBody()->localPath);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), QByteArray("first"));
    EXPECT_EQ(b.readAll(), QByteArray("second"));
    // The file centre lists one "report.pdf" (one per name in a kind).
    QX_EMFileManager lister;
    // Both files exist on disk, but the listing keeps one path per name, so the count is 1. This
    // manager has no client, which listing does not need.
    EXPECT_EQ(lister.getAllFileNameAndTypeWithDownLoadFailed({}).value(t("文档")).size(), 1);

    // Downloading the first again keeps its named file.
    EXPECT_EQ(download(manager, first), QString());
    // A repeated download must not move to a numbered or otherwise altered name.
    EXPECT_EQ(QFileInfo(first->fileBody()->localPath).fileName(), QStringLiteral("report.pdf"));
}

// Different causes end in the same text, delivered through the failure callback and returned by
// download().
TEST_F(FileCentreTest, AFailedDownloadOrMoveIsReported) {
    connectAccounts();
    QX_EMFileManager manager;
    manager.setClient(self_.get());
    const EMMessagePtr message = receiveFile("notes.txt", "notes");
    ASSERT_TRUE(message);
    // The message's folder cannot be made: a file stands where it would go.
    const QString blocked = QFileInfo(manager.getNewPathIfRealExsistWithFileMessage(message)).absolutePath();
    // Makes only the parent, so that the blocking file can be created in it. With a file at that
    // path, making a folder of the same name fails.
    QDir().mkpath(QFileInfo(blocked).absolutePath());
    QFile blocker(blocked);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(download(manager, message), t("文件下载失败！"));

    // A text message has no file body, so there is nothing to fetch.
    EXPECT_EQ(download(manager, messages_.text("no file")), t("文件下载失败！"));
    self_->logout(false);
    // A separate message object with the same contents, tried after the user has signed out.
    const EMMessagePtr another = std::make_shared<EMMessage>(*message);
    EXPECT_EQ(download(manager, another), t("文件下载失败！"));
}

TEST_F(FileCentreTest, ForwardingCopiesIntoTheTargetsFolder) {
    connectAccounts();
    QX_EMFileManager manager;
    manager.setClient(self_.get());
    const EMMessagePtr message = receiveFile("plan.docx", "plan");
    // The download has to come first, because the copy is made from the local file.
    ASSERT_EQ(download(manager, message), QString());
    const QString copy = manager.getNewPathIfRealExsistWithFileMessageWithMessgeToId(message, "100031");
    EXPECT_EQ(copy, QX_EMFileManager::chatFilesFolder() + "/100031/plan.docx");
    const QString again = manager.getNewPathIfRealExsistWithFileMessageWithMessgeToId(message, "100031");
    // The first copy took the plain name, so the second gets another path instead of replacing it.
    EXPECT_NE(again, copy);
    EXPECT_TRUE(QFileInfo::exists(again));
    // The target id becomes a folder name, so one that climbs out with ".." is refused and yields
    // an empty path.
    EXPECT_EQ(manager.getNewPathIfRealExsistWithFileMessageWithMessgeToId(message, "../escape"), QString());
    EXPECT_EQ(manager.getNewPathIfRealExsistWithVideoMessageWithMessgeToId(message, "100031"), QString())
        << "no video body";

    // The user's own file is where it was sent from.
    const QString own = documentsFile("mine.pdf");
    auto sent = EMMessage::create(kPeerAccount, kSelfAccount, kPeerAccount,
                                  EMFileMessageBody::initWithLocalPath(own, "mine.pdf"));
    // The direction decides the answer: for a sent message the manager returns the original local
    // path instead of one in the chat files folder.
    sent->direction = EMMessageDirectionSend;
    EXPECT_EQ(manager.getNewPathIfRealExsistWithFileMessage(sent), own);
}

TEST_F(FileCentreTest, RowsShowIconNameAndSize) {
    struct FileIconCase {
        const char *path;
        const char *icon;
    };
    // Matching is case-sensitive here too, and anything unmatched gets "chat_file". Note that
    // "mp4" maps to the icon named "mov" while the ending "mov" itself has no entry.
    for (const FileIconCase &c : {FileIconCase{"/d/report.pdf", "pdf"}, FileIconCase{"/d/report.PDF", "chat_file"},
                                  FileIconCase{"/d/a.mov", "chat_file"}, FileIconCase{"/d/a.mp4", "mov"},
                                  FileIconCase{"/d/a.doc", "chat_file"}, FileIconCase{"/d/a.docx", "doc"},
                                  FileIconCase{"/d/a.jpeg", "pic"}, FileIconCase{"/d/a.ppt", "PPT"},
                                  FileIconCase{"/d/a.xls", "ECEL"}, FileIconCase{"/d/a.rar", "RAR"},
                                  FileIconCase{"/d/a.mp3", "music"}, FileIconCase{"/d/plain", "chat_file"}}) {
        // For "/d/plain" there is no dot, so section() returns the whole path, which matches no
        // ending and falls to the default icon.
        const QString path = QString::fromUtf8(c.path);
        EXPECT_EQ(QX_EMFileCenterTableViewCell::getFileIconStringWithTypeString(path.section('.', -1)),
                  QString::fromUtf8(c.icon))
            << c.path;
    }
    struct FileCentreSizeCase {
        qint64 length;
        const char *text;
    };
    // Bytes turn into KB at 1024, but the later steps come past 1024 units, not at them: 1048576
    // is 1024 * 1024 and still reads "1024.00KB", while 1049600, which is 1025 * 1024, reads
    // "1.00MB". MB and GB follow the same pattern. A negative length stands for an unknown size.
    for (const FileCentreSizeCase &c :
         {FileCentreSizeCase{512, "512byte"}, FileCentreSizeCase{1023, "1023byte"}, FileCentreSizeCase{1024, "1.00KB"},
          FileCentreSizeCase{1048576, "1024.00KB"}, FileCentreSizeCase{1049600, "1.00MB"},
          FileCentreSizeCase{1073741824, "1024.00MB"}, FileCentreSizeCase{1074790400, "1.00GB"},
          FileCentreSizeCase{-1, "未知"}}) {
        EXPECT_EQ(QX_EMFileCenterTableViewCell::fileSizeText(c.length), QString::fromUtf8(c.text)) << c.length;
    }

    QX_EMFileCenterTableViewCell cell;
    cell.resize(375, 80);
    cell.setFileMessageWithFilePath(documentsFile("week 3/notes.txt", QByteArray(2048, 'x')));
    EXPECT_EQ(cell.fileName()->text(), QStringLiteral("notes.txt"));
    EXPECT_EQ(cell.fileSize()->text(), QStringLiteral("2.00KB"));
    EXPECT_EQ(cell.iconName(), QStringLiteral("txt"));
    EXPECT_EQ(cell.iconImage()->geometry(), QRect(10, 10, 60, 60));
    // The name starts 10 points after the icon, which ends at 70, and its width leaves 50 points
    // free on the right: 375 - 80 - 50 = 245.
    EXPECT_EQ(cell.fileName()->geometry(), QRect(80, 10, 245, 40));
    // The same cell is cleared and filled again, as happens when a table reuses it. The second
    // path does not exist, so the size is unknown while name and icon still come from the path.
    cell.clearAction();
    cell.setFileMessageWithFilePath(Container::documents() + "/gone.pdf");
    ui::processEvents();
    EXPECT_EQ(cell.fileSize()->text(), t("未知"));
    EXPECT_EQ(cell.fileName()->text(), QStringLiteral("gone.pdf"));
    EXPECT_EQ(cell.iconName(), QStringLiteral("pdf"));
    // One label for the name and one for the size; a cell that kept the earlier pair would hold
    // four.
    EXPECT_EQ(cell.contentView()->findChildren<QLabel *>().size(), 2) << "the earlier file's views are gone";
}

// The centre lists the files the phone holds under their names as they are on the disk, which may
// hold what steers a name's direction (kept from elsewhere): each row shows the name without it,
// isolated, whole.
TEST_F(FileCentreTest, RowsShowNamesWithoutDirectionControls) {
    // With the override left in, the part after "合同" would be drawn backwards as "fdp.docx",
    // passing a PDF off as a Word file.
    documentsFile(t("合同\u202Excod.pdf"));
    documentsFile(t("\u2067تقرير\u2069.txt"));
    QX_EMFileCenterController *centre = openFileCentre();
    QStringList drawn;
    for (QX_EMFileCenterTableViewCell *row : rows(centre)) {
        ASSERT_NE(row, nullptr);
        // Reads the characters in the order they are drawn, not stored, which is where a leftover
        // direction control would show.
        drawn << ui::drawnLeftToRight(row->fileName());
        // The ink must begin at the label's left edge, so even a name that runs right to left does
        // not jump to the other side.
        EXPECT_LT(ui::drawnInk(row->fileName()).left(), 2.0) << drawn.last().toStdString();
    }
    EXPECT_EQ(drawn, (QStringList{t("txt.ريرقت"), t("合同xcod.pdf")}));
    EXPECT_EQ(ui::textFitProblems(), QStringList());
    ui::screenshot(QStringLiteral("FileCentre_names"));
}

TEST_F(FileCentreTest, TickedFilesAreSentInTickingOrderAndTheScreenGoesBack) {
    const QString a = documentsFile("a.pdf");
    const QString b = documentsFile("b.txt");
    const QString c = documentsFile("c.docx");
    documentsFile("pic.png");
    QX_EMFileCenterController *centre = openFileCentre();
    EXPECT_EQ(centre->findChild<QLabel *>("titleLab")->text(), t("文件"));
    ASSERT_TRUE(ui::find<QPushButton>(t("发送")));
    EXPECT_EQ(centre->fileView()->geometry(), QRect(0, 64, 375, 603));
    EXPECT_EQ(centre->fileView()->showKey(), t("文档"));
    // The list begins 43 points down, below the row of kind buttons, and takes the rest of the
    // height.
    EXPECT_EQ(centre->fileView()->fileListView()->geometry(), QRect(0, 43, 375, 603 - 43));

    // Nothing is ticked yet, so the tap gives only a notice and the chat receives nothing.
    ui::tap(t("发送"));
    EXPECT_EQ(ui::visibleNotices(), QStringList{t("请选择要发送的文件！")});
    EXPECT_TRUE(chat_->sends.isEmpty());

    const QList<QX_EMFileCenterTableViewCell *> shown = rows(centre);
    // Four files were written, but the picture belongs to another kind than the one shown at
    // first.
    ASSERT_EQ(shown.size(), 3);
    ui::screenshot(QStringLiteral("chat_file_centre"));
    // Rows stand as a, b, c. Tapping the third, first and second gives c, a, b, which differs from
    // the row order, so sending by position would be caught.
    ui::tap(shown.at(2));
    ui::tap(shown.at(0));
    ui::tap(shown.at(1));
    EXPECT_EQ(centre->fileView()->selectedArray(), (QStringList{c, a, b}));
    ui::screenshot(QStringLiteral("chat_file_centre_ticked"));
    ui::tap(t("发送"));
    ui::processEvents();
    ASSERT_EQ(chat_->sends.size(), 3);
    QStringList order;
    for (const FileCentreChatScreen::Send &send : chat_->sends) {
        EXPECT_EQ(send.chatType, 0);
        EXPECT_EQ(send.messageType, 5);
        EXPECT_EQ(send.model.friendId, chatrender::kPeerId);
        EXPECT_EQ(send.model.displayName, QFileInfo(send.model.loaclPath).fileName());
        order << send.model.loaclPath;
    }
    EXPECT_EQ(order, (QStringList{c, a, b}));
    // After handing over the files the centre leaves the stack by itself.
    EXPECT_EQ(nav_->topViewController(), chat_);
}

TEST_F(FileCentreTest, ChangingKindForgetsTicksAndEmptyKindsSayNoFile) {
    documentsFile("a.pdf");
    documentsFile("b.pdf");
    documentsFile("p.png");
    QX_EMFileCenterController *centre = openFileCentre();
    ui::tap(rows(centre).at(0));
    ui::tap(rows(centre).at(1));
    EXPECT_EQ(centre->fileView()->selectedArray().size(), 2);
    EXPECT_FALSE(centre->fileView()->noFileImage()->isVisible());
    // Ticks belong to the kind on show, so switching drops both of them instead of carrying hidden
    // files into the next send.
    ui::tap(kind(centre, t("图片")));
    EXPECT_EQ(centre->fileView()->showKey(), t("图片"));
    EXPECT_TRUE(centre->fileView()->selectedArray().isEmpty());
    // Moves the clock on so the bar under the buttons can finish sliding before its place is read.
    Clock::advance(400);
    ui::processEvents();
    // Five kinds share 375 points, 75 each, and pictures are the fourth, so the bar starts at 225.
    EXPECT_EQ(centre->fileView()->indicatorBar()->x(), 3 * 75);
    ui::tap(kind(centre, t("文档")));
    EXPECT_TRUE(centre->fileView()->selectedArray().isEmpty());
    // The table's own selection must be empty as well, or rows would look ticked while the list of
    // files to send is empty.
    EXPECT_TRUE(centre->fileView()->fileListView()->indexPathsForSelectedRows().isEmpty());
    ui::tap(kind(centre, t("音乐")));
    EXPECT_TRUE(centre->fileView()->noFileImage()->isVisible());
    EXPECT_EQ(centre->fileView()->noFileImage()->width(), 375);
    Clock::advance(400);
    ui::processEvents();
    ui::screenshot(QStringLiteral("chat_file_centre_empty_kind"));
}

TEST_F(FileCentreTest, GoingBackWithTicksAsksFirst) {
    documentsFile("a.pdf");
    QX_EMFileCenterController *centre = openFileCentre();
    ui::tap(rows(centre).at(0));
    centre->backClick();
    ui::processEvents();
    const ui::AlertInfo alert = ui::readAlert();
    ASSERT_TRUE(alert.present);
    EXPECT_EQ(alert.title, t("提示"));
    EXPECT_EQ(alert.message, t("确认放弃发送文件吗？"));
    EXPECT_EQ(alert.actions, (QStringList{t("取消"), t("确定")}));
    // Cancelling keeps the centre on top, so the next back step has to ask again.
    ui::tapAlertAction(t("取消"));
    ui::processEvents();
    EXPECT_EQ(nav_->topViewController(), centre);
    centre->backClick();
    ui::processEvents();
    ui::tapAlertAction(t("确定"));
    ui::waitFor([&] { return nav_->topViewController() == chat_; }, 3000, "back to the chat");

    // A new centre with nothing ticked has nothing to lose, so going back skips the question.
    QX_EMFileCenterController *again = QX_EMFileCenterController::initWithVC(chat_);
    nav_->pushViewController(again, false);
    ui::processEvents();
    again->backClick();
    ui::processEvents();
    EXPECT_FALSE(ui::readAlert().present);
    ui::waitFor([&] { return nav_->topViewController() == chat_; }, 3000, "back at once");
    // Neither way of leaving may send the file that was ticked.
    EXPECT_TRUE(chat_->sends.isEmpty());
}

TEST(FileCentreRecords, ResourceDetailReadsItsTenFieldsByKey) {
    // Covers the uneven input a record may meet: the number 57 is read as the text "57", an
    // unknown key is ignored, and both a null value and an absent key leave an empty string.
    const QX_EMResourceDetailEntity record = QX_EMResourceDetailEntity::fromJson(QJsonObject{
        {"fileId", 57}, {"title", "讲义"}, {"messageType", "1"}, {"unknown", "x"}, {"videoUrl", QJsonValue()}});
    EXPECT_EQ(record.fileId, "57");
    EXPECT_EQ(record.title, QString::fromUtf8("讲义"));
    EXPECT_EQ(record.messageType, "1");
    EXPECT_TRUE(record.videoUrl.isEmpty());
    EXPECT_TRUE(record.courseName.isEmpty());
}
