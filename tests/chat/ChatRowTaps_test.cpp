// Taps on the chat's rows act on the message the finger was on, also where acting draws the rows on
// screen again first (a file's download sets its row spinning): every cell may then show another
// row, and what the tap named must not move with it.

#include "ChatMediaFixture.h"

#include "chat/QX_EMChatMTCCardFileTypeView.h"
#include "chat/QX_EMChatMessageTabCellView.h"
#include "chat/QX_EMFileManager.h"
#include "platform/ui/ImageView.h"

#include <QDir>
#include <QFile>

namespace {

class ChatRowTapsTest : public ChatMediaFixture {
protected:
    // The peer sends files and texts in turn, as an outside client does: each file's bytes are its
    // own name.
    void receiveFilesAndTexts(int files) {
        for (int i = 0; i < files; ++i) {
            const QString name = QStringLiteral("讲义%1.pdf").arg(i);
            const QString source = Container::tmp() + QStringLiteral("/sent%1.pdf").arg(i);
            QFile file(source);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(name.toUtf8());
            file.close();
            auto message =
                EMMessage::create(kPeer, kPeer, kMe, EMFileMessageBody::initWithLocalPath(source, name), singleExt("25", "周周"));
            ASSERT_FALSE(service_->deliverMessage(message));
            ASSERT_FALSE(service_->deliverTextMessage(kPeer, kMe, QStringLiteral("看第%1份").arg(i), singleExt("25", "周周"))
                             .isEmpty());
            settle();
        }
    }
    TableView *table() const { return chat_->chatListView()->chatTableView(); }
    int rowOfFile(const QString &name) const {
        const QList<EMMessagePtr> &rows = chat_->chatListView()->datasource();
        for (int row = 0; row < rows.size(); ++row) {
            const EMFileMessageBody *file = rows.at(row)->bodyAs<EMFileMessageBody>();
            if (file && file->displayName == name) {
                return row;
            }
        }
        return -1;
    }
    // The file bubble drawn for the row now (cells move between rows as they are drawn again).
    QX_EMChatMTCCardFileTypeView *fileBubble(int row) const {
        auto *cell = qobject_cast<QX_EMChatMessageTableViewCell *>(table()->cellForRow({0, row}));
        QX_EMChatMessageTabCellView *bubble = cell ? cell->cellView() : nullptr;
        return bubble ? bubble->cardFileView() : nullptr;
    }
    // The state mark a file row shows ("fileDownload", "fileOpen" …), "" for none.
    QString stateOf(int row) const {
        QX_EMChatMTCCardFileTypeView *bubble = fileBubble(row);
        return bubble && bubble->fileStatuse() ? bubble->fileStatuse()->objectName() : QString();
    }
    // The files downloaded into the chat's file folder, each as "<folder>/<name>: <bytes>".
    static QStringList downloaded() {
        QStringList out;
        const QDir folder(QX_EMFileManager::chatFilesFolder());
        for (const QString &message : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            for (const QString &name : QDir(folder.filePath(message)).entryList(QDir::Files, QDir::Name)) {
                QFile file(folder.filePath(message + QLatin1Char('/') + name));
                EXPECT_TRUE(file.open(QIODevice::ReadOnly));
                out << name + QStringLiteral(": ") + QString::fromUtf8(file.readAll());
            }
        }
        out.sort();
        return out;
    }
};

// Several file rows on screen, none downloaded yet: a tap on one (or its menu's 下载) fetches that
// message's file, and that row, only that row, turns to the open mark.
TEST_F(ChatRowTapsTest, AFileTappedAmongOthersOnScreenDownloadsThatFile) {
    struct Case {
        const char *what;
        bool menu;
        int file;
    };
    const Case cases[] = {
        {"a tap on the bubble", false, 1},
        {"a tap on the bubble at the bottom", false, 3},
        {"the menu's 下载", true, 2},
    };
    receiveFilesAndTexts(4);
    openChat();
    ASSERT_EQ(chat_->chatListView()->datasource().size(), 8);
    ASSERT_GE(table()->indexPathsForVisibleRows().size(), 6) << "several rows on screen";
    QStringList expected;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("讲义%1.pdf").arg(c.file);
        const int row = rowOfFile(name);
        ASSERT_GE(row, 0);
        table()->scrollToRow({0, row}, TableView::ScrollPosition::Middle, false);
        ui::processEvents();
        ASSERT_EQ(stateOf(row), QStringLiteral("fileDownload"));
        QX_EMChatMTCCardFileTypeView *bubble = fileBubble(row);
        ASSERT_NE(bubble, nullptr);
        if (c.menu) {
            ASSERT_TRUE(ui::longPress(bubble, QX_EMChatMessageView::kLongPressMs));
            ui::processEvents();
            ASSERT_TRUE(ui::tap(QStringLiteral("下载")));
        } else {
            ASSERT_TRUE(ui::tap(bubble->nameLabel()));
        }
        ASSERT_TRUE(ui::waitFor([&] { return stateOf(row) == QStringLiteral("fileOpen"); }, 5000,
                                QStringLiteral("the tapped row's file downloaded")));
        settle();
        expected << name + QStringLiteral(": ") + name;
        expected.sort();
        EXPECT_EQ(downloaded(), expected);
        for (int other = 0; other < 4; ++other) {
            const int otherRow = rowOfFile(QStringLiteral("讲义%1.pdf").arg(other));
            if (!expected.contains(QStringLiteral("讲义%1.pdf: 讲义%1.pdf").arg(other)) &&
                table()->cellForRow({0, otherRow})) {
                EXPECT_EQ(stateOf(otherRow), QStringLiteral("fileDownload")) << other;
            }
        }
        EXPECT_TRUE(ui::visibleNotices().isEmpty());
    }
    ui::screenshot(QStringLiteral("ChatRowTaps_files"));
}

}  // namespace
