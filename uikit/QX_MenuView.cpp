/*
 * Builds a panel at the right edge of the frame with one button per title, each carrying its row
 * number in a property that menuButtonClick turns back into the delegate's index. A choice, a tap
 * elsewhere and Escape all end in disappear(), which works once, so a menu is built for one
 * showing.
 */
#include "uikit/QX_MenuView.h"

#include "platform/ui/Overlay.h"
#include "uikit/QX_ImageButton.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_KitTapRecognizer.h"

#include <QPointer>

namespace {
constexpr int kPanelWidth = 130;
// One more than the row height, which leaves a line of the darker panel between rows.
constexpr int kMenuRowPitch = 45;
constexpr int kMenuRowHeight = 44;
constexpr int kFirstTag = 1050;
}  // namespace

QX_MenuView::QX_MenuView(const QRect &frame, const QStringList &titlesArr,
                         const QStringList &imgsArr, QWidget *parent)
    : QWidget(parent), titlesArr_(titlesArr), imgsArr_(imgsArr) {
    setGeometry(frame);
    setAttribute(Qt::WA_NoSystemBackground);

    backView_ = new QWidget(this);
    backView_->setObjectName(QStringLiteral("menuBackView"));
    // A frame 375 wide puts the panel at x 245; three titles make it 135 high.
    backView_->setGeometry(frame.width() - kPanelWidth, 0, kPanelWidth,
                           kMenuRowPitch * int(titlesArr.size()));
    backView_->setAutoFillBackground(true);
    QPalette panel = backView_->palette();
    panel.setColor(QPalette::Window, QX_KitScreen::rgb(68, 68, 68));
    backView_->setPalette(panel);

    for (int i = 0; i < titlesArr.size(); ++i) {
        auto *button = new QX_ImageButton(QRect(0, kMenuRowPitch * i, kPanelWidth, kMenuRowHeight), backView_);
        const double w = button->width();
        const double h = button->height();
        // In a row of 130 by 44 the icon lands at 9.5, 12 and the title starts at 39, 91 wide.
        button->setImageRect(QRectF((w * 0.3 - 20) * 0.5, (h - 20) * 0.5, 20, 20));
        button->setTitleRect(QRectF(w * 0.3, (h - 20) * 0.5, w * 0.7, 20));
        button->setTitle(titlesArr.at(i));
        button->setTitleColor(Qt::white);
        button->setFont(QX_KitScreen::systemFont(15));
        // A missing picture name leaves the row without an icon.
        button->setImageNamed(imgsArr.value(i));
        button->setBackgroundColor(QX_KitScreen::rgb(85, 85, 85));
        button->setProperty("tag", kFirstTag + i);
        connect(button, &QAbstractButton::clicked, this, [this, button] { menuButtonClick(button); });
        buttons_.append(button);
    }

    new QX_KitTapRecognizer(this, [this](QX_KitTapRecognizer *) { disappear(); });
    Overlay::install(this, {.escape = [this] { disappear(); }});
}

void QX_MenuView::disappear() {
    // Deletion waits for the event loop, so a second call can still arrive before it.
    if (removed_) {
        return;
    }
    removed_ = true;
    hide();
    // Not a plain delete: this can run inside the clicked signal of a button the menu owns.
    deleteLater();
}

void QX_MenuView::menuButtonClick(QX_ImageButton *sender) {
    const qint64 index = sender->property("tag").toLongLong() - kFirstTag;
    // The menu is hidden before the delegate acts, yet still exists, so delegagte_ can be read
    // below.
    disappear();
    if (auto *delegate = delegagte_.get()) {
        delegate->menuViewClick(index);
    }
}
