/*
 * Shows the action menu of one message over a dimmed backdrop. The constructor builds all the
 * buttons, hides those the message type does not offer and stacks them. A click closes the menu
 * and then calls the delegate with the message's index path, while Escape or a tap on the backdrop
 * just closes it. Closing also deletes the menu, so whoever opened it must not keep using a plain
 * pointer to it.
 */
#include "chat/QX_EMChatCellMenuView.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/ScreenBound.h"

#include "uikit/QX_KitButton.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_KitTapRecognizer.h"
#include "uikit/TextMeasure.h"
#include "uikit/UIView_Common.h"

#include <QFileInfo>

namespace {
const QColor kCellMenuBorder(237, 236, 243);
constexpr double kCellMenuItemHeight = 40;
}  // namespace

QX_EMChatCellMenuView::QX_EMChatCellMenuView(const QRectF &frame, quint64 messageType,
                                             const IndexPath &messageIndexPath, QWidget *parent)
    : QX_EMBaseView(frame, 0, false, parent), defaultFrame_(frame), msgIndexPath_(messageIndexPath),
      mType_(messageType) {
    // The buttons leave 60 points free on either side, and the first one starts at 30 percent of
    // the height: a 375 by 667 frame gives a width of 255 and a y of about 200.
    width_ = frame.width() - 120;
    btnY_ = frame.height() * 0.6 * 0.5;
    // Needs width_ and btnY_ from above, and must come before setMenuViewWith(), which works on
    // the buttons made here.
    layoutAllSubViews();
    setMenuViewWith(messageType);
    Overlay::install(this, {.escape = [this] { disMissMenu(); }});
    // Placed on the window, it belongs to the chat at the front, and goes with it.
    ScreenBound::goesWithScreen(this, parent);
}

void QX_EMChatCellMenuView::layoutAllSubViews() {
    // Created before the buttons so that it lies beneath them; otherwise it would take their taps.
    auto *backdrop = new QWidget(this);
    backdrop->setObjectName(QStringLiteral("menuBackdrop"));
    backdrop->setGeometry(QX_KitScreen::pixelFrame(QRectF(0, 0, defaultFrame_.width(), defaultFrame_.height())));
    backdrop->setAutoFillBackground(true);
    QPalette pal = backdrop->palette();
    pal.setColor(QPalette::Window, QColor(0, 0, 0, 77));
    backdrop->setPalette(pal);
    new QX_KitTapRecognizer(backdrop, [this](QX_KitTapRecognizer *) { disMissMenu(); });

    const QStringList titles{QStringLiteral("复制"), QStringLiteral("转发"), QStringLiteral("删除"),
                             QStringLiteral("收藏")};
    QList<QX_KitButton *> buttons;
    for (int i = 0; i < titles.size(); ++i) {
        auto *button = new QX_KitButton(this);
        // Every button gets the same place at first, and refreshMenuSubViews() moves all but the
        // first one down.
        button->setGeometry(QX_KitScreen::pixelFrame(
            QRectF((defaultFrame_.width() - width_) / 2, btnY_, width_, kCellMenuItemHeight)));
        button->setBackgroundColor(Qt::white);
        button->setBorder(1, kCellMenuBorder);
        button->setTitleColor(Qt::black);
        button->setFont(TextMeasure::systemFont(16));
        button->setTitle(titles.at(i));
        // The titles, the tag constants and the buttons.at() calls below share one order; a change
        // to one must be made in the others, or menuClick() runs the wrong action.
        UIView_Common::setTag(button, kCopyTag + i);
        connect(button, &QAbstractButton::clicked, this, [this, button] { menuClick(button); });
        buttons.append(button);
    }
    msgCopyBtn_ = buttons.at(0);
    forwardBtn_ = buttons.at(1);
    deleBtn_ = buttons.at(2);
    collectBtn_ = buttons.at(3);
    collectBtn_->hide();
    // The message goes at once, with nothing to bring it back: never Enter's.
    Overlay::markDestructive(deleBtn_);
}

void QX_EMChatCellMenuView::setMenuViewWith(quint64 type) {
    // Types 1, 2 and 7 keep forward and delete, 4 and 5 keep only delete, and other types keep
    // copy as well.
    if (type == 1 || type == 2 || type == 7) {
        msgCopyBtn_->hide();
    } else if (type == 4 || type == 5) {
        msgCopyBtn_->hide();
        forwardBtn_->hide();
    }
    refreshMenuSubViews();
}

void QX_EMChatCellMenuView::refreshMenuSubViews() {
    // Each button goes directly under the one before it, whether that one is hidden or not, so
    // hidden buttons keep their slot. With copy at 200, forward lies at 240 and delete at 280 for
    // every type.
    QRect below = msgCopyBtn_->geometry();
    for (QX_KitButton *button : {forwardBtn_.data(), deleBtn_.data(), collectBtn_.data()}) {
        QRect frame = button->geometry();
        frame.moveTop(below.bottom() + 1);
        button->setGeometry(frame);
        below = frame;
    }
}

void QX_EMChatCellMenuView::setupForwardTitleType(int type, const QString &msgLocalPath) {
    // When the file is already on disk the forward button keeps its title. Otherwise type 1 or 0
    // changes it, and with it the action, since menuClick() chooses by the title.
    if (!msgLocalPath.isEmpty() && QFileInfo(msgLocalPath).isFile()) {
        return;
    }
    if (type == 1) {
        forwardBtn_->setTitle(QStringLiteral("下载"));
    } else if (type == 0) {
        forwardBtn_->setTitle(QStringLiteral("播放"));
    }
}

QStringList QX_EMChatCellMenuView::shownTitles() const {
    QStringList titles;
    for (QX_KitButton *button : {msgCopyBtn_.data(), forwardBtn_.data(), deleBtn_.data(), collectBtn_.data()}) {
        // isHidden() looks at the button's own flag, so the answer also holds while the menu
        // itself is not on screen yet.
        if (button && !button->isHidden()) {
            titles << button->title();
        }
    }
    return titles;
}

void QX_EMChatCellMenuView::disMissMenu() {
    if (dismissed_) {
        return;
    }
    // The flag lets a second close request pass without effect. Deletion is deferred because the
    // call can come from a child's own click signal, and that child must outlive it.
    dismissed_ = true;
    hide();
    deleteLater();
}

void QX_EMChatCellMenuView::menuClick(QX_KitButton *button) {
    const qint64 tag = UIView_Common::tag(button);
    const QString title = button->title();
    // Everything needed is copied before the menu closes, so the delegate runs with the menu
    // already hidden and nothing is read from it afterwards.
    const IndexPath path = msgIndexPath_;
    QX_EMChatCellMenuViewDelegate *delegate = menuDelegate();
    disMissMenu();
    if (!delegate) {
        return;
    }
    switch (tag) {
    case kCopyTag:
        delegate->copyMessage(path);
        break;
    case kForwardTag:
        // The forward button serves three actions under one tag, so these strings must stay equal
        // to the titles set in layoutAllSubViews() and setupForwardTitleType().
        if (title == QStringLiteral("转发")) {
            delegate->forwardMessage(path);
        } else if (title == QStringLiteral("播放")) {
            delegate->playVideoMessage(path);
        } else if (title == QStringLiteral("下载")) {
            delegate->downloadFileMessage(path);
        }
        break;
    case kDeleteTag:
        delegate->deleteMessage(path);
        break;
    case kCollectTag:
        delegate->collectMessage(path);
        break;
    default:
        break;
    }
}
