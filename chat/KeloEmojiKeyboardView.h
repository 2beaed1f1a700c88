#pragma once

#include "chat/KeloEmojiPageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/WeakDelegate.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <optional>
#include "chat/KeyboardPageControl.h"
#include "chat/UIEaseTabBar.h"

class KeloEmojiKeyboardView;

// The keyboard's pictures and settings, given by its owner (the input bar).
class KeloEmojiKeyboardViewDataSource {
public:
    virtual ~KeloEmojiKeyboardViewDataSource() = default;
    [[nodiscard]] virtual QPixmap emojiKeyboardViewImageForSelectedCategory(KeloEmojiKeyboardView *keyboard,
                                                                            int category) = 0;
    [[nodiscard]] virtual QPixmap emojiKeyboardViewImageForNonSelectedCategory(KeloEmojiKeyboardView *keyboard,
                                                                               int category) = 0;
    [[nodiscard]] virtual QPixmap backSpaceButtonImageForEmojiKeyboardView(KeloEmojiKeyboardView *keyboard) = 0;
    // Optional: the category shown first (0 when not answered) and the length of the recent list
    // (50 when not answered).
    [[nodiscard]] virtual std::optional<int> defaultCategoryForEmojiKeyboardView(KeloEmojiKeyboardView *keyboard) {
        Q_UNUSED(keyboard)
        return std::nullopt;
    }
    [[nodiscard]] virtual std::optional<int> recentEmojisMaintainedCountForEmojiKeyboardView(
        KeloEmojiKeyboardView *keyboard) {
        Q_UNUSED(keyboard)
        return std::nullopt;
    }
};

class KeloEmojiKeyboardViewDelegate {
public:
    virtual ~KeloEmojiKeyboardViewDelegate() = default;
    virtual void emojiKeyBoardView(KeloEmojiKeyboardView *keyboard, const QString &emoji) {
        Q_UNUSED(keyboard) Q_UNUSED(emoji)
    }
    virtual void emojiKeyBoardViewDidPressBackSpace(KeloEmojiKeyboardView *keyboard) { Q_UNUSED(keyboard) }
    virtual void emojiKeyBoardViewDidPressSendButton(KeloEmojiKeyboardView *keyboard) { Q_UNUSED(keyboard) }
};

// The emoji keyboard (216 points high): the emoji of the shown category ("emoji" of the bundle's
// "emotion_list.plist") on horizontally paged grids of 7 × 3 cells with 20 emoji and the backspace
// each, page dots over the category strip, and the strip's blue send button. A used emoji goes to
// the front of the recent list ("RecentUsedEmojiCharactersKey": no duplicates, 50 at most) before
// the delegate hears of it. The input bar keeps the keyboard in the key window below the screen
// and slides it up in place of the system keyboard.
class KeloEmojiKeyboardView final : public QWidget, public ScrollViewDelegate, public KeloEmojiPageViewDelegate {
    Q_OBJECT
public:
    static constexpr double kHeight = 216;
    static constexpr unsigned kRows = 3;
    static constexpr unsigned kColumns = 7;
    static constexpr int kEmojiPerPage = 20;
    static constexpr const char *kRecentKey = "RecentUsedEmojiCharactersKey";

    KeloEmojiKeyboardView(const QRect &frame, KeloEmojiKeyboardViewDataSource *dataSource, bool showBigEmotion,
                          QWidget *parent = nullptr);
    ~KeloEmojiKeyboardView() override;

    void setDelegate(KeloEmojiKeyboardViewDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] KeloEmojiKeyboardViewDelegate *delegate() const { return delegate_.get(); }
    [[nodiscard]] KeloEmojiKeyboardViewDataSource *dataSource() const { return dataSource_.get(); }

    // The categories (["emoji"]) and the emoji table, read from the bundle once; an empty table when
    // the file is missing or damaged.
    [[nodiscard]] static QStringList categoryList();
    [[nodiscard]] static const QVariantMap &emojis();
    [[nodiscard]] QString category() const { return category_; }
    [[nodiscard]] QStringList emojiListOfCategory(const QString &category) const;
    [[nodiscard]] int numberOfPages() const;
    // Pages of 20 emoji for a category of `count`.
    [[nodiscard]] static int numberOfPagesForCount(qsizetype count);
    // The emoji of page i of the shown category.
    [[nodiscard]] QStringList emojiTextsForPage(int page) const;

    [[nodiscard]] ScrollView *scrollView() const { return scrollView_; }
    [[nodiscard]] KeyboardPageControl *pageControl() const { return pageControl_; }
    [[nodiscard]] UIEaseTabBar *easeTabBar() const { return easeTabBar_; }
    [[nodiscard]] QList<KeloEmojiPageView *> pageViews() const;
    [[nodiscard]] int currentPage() const;

    // The recent list: the emoji to the front, its copies dropped, cut at the maintained count.
    void setInRecentsEmoji(const QString &emoji);
    [[nodiscard]] static QStringList recentEmojis();

    // The input bar's placing: the keyboard joins the key window, waiting below the screen; then it
    // slides to a y of the window.
    void showInKeyWindow();
    void slideToY(double y, int durationMs, std::function<void()> finished = {});

    // KeloEmojiPageViewDelegate / ScrollViewDelegate
    void emojiPageView(KeloEmojiPageView *pageView, const QString &emoji) override;
    void emojiPageViewDidPressBackSpace(KeloEmojiPageView *pageView) override;
    void scrollViewDidScroll(ScrollView *scrollView) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutKeyboard();
    void placeControls(int pages);
    void setPage(int page);
    void preparePagesAround(int page);
    void categoryChanged();
    [[nodiscard]] int recentsMaintainedCount();

    WeakDelegate<KeloEmojiKeyboardViewDataSource> dataSource_;
    WeakDelegate<KeloEmojiKeyboardViewDelegate> delegate_;
    QString category_;
    QPointer<ScrollView> scrollView_;
    QPointer<KeyboardPageControl> pageControl_;
    QPointer<UIEaseTabBar> easeTabBar_;
    QList<QPointer<KeloEmojiPageView>> pageViews_;
    bool laidOut_ = false;
};
