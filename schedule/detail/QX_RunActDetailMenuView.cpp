#include "schedule/detail/QX_RunActDetailMenuView.h"

#include "platform/ui/AlertController.h"
#include "platform/ui/Overlay.h"
#include "uikit/QX_ImageButton.h"
#include "uikit/QX_KitScreen.h"

#include <QMouseEvent>

QX_RunActDetailMenuView::QX_RunActDetailMenuView(const QRect &frame, const QStringList &titleArr,
                                                 const QStringList &imgArr, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("QX_RunActDetailMenuView"));
    setGeometry(frame);
    layoutMenuViewWithTitleArr(titleArr, imgArr);
    // Over the detail, the menu holds the keys while it is up: Escape closes it, and Tab, Enter
    // and Space never reach the screen under it.
    Overlay::install(this, {.escape = [this] { disappear(); }});
}

void QX_RunActDetailMenuView::layoutMenuViewWithTitleArr(const QStringList &titleArr, const QStringList &imgArr) {
    backView_ = new QWidget(this);
    backView_->setObjectName(QStringLiteral("backView"));
    backView_->setAutoFillBackground(true);
    QPalette dark = backView_->palette();
    dark.setColor(QPalette::Window, QX_KitScreen::rgb(68, 68, 68));
    backView_->setPalette(dark);
    backView_->setGeometry(width() - kPanelWidth, 0, kPanelWidth, kItemPitch * int(titleArr.size()));
    for (int i = 0; i < titleArr.size(); ++i) {
        auto *button = new QX_ImageButton(QRect(0, kItemPitch * i, kPanelWidth, kItemPitch - 1), backView_);
        const double w = kPanelWidth;
        const double h = kItemPitch - 1;
        button->setObjectName(QStringLiteral("menuButton%1").arg(50 + i));
        button->setProperty("tag", 50 + i);
        button->setBackgroundColor(QX_KitScreen::rgb(85, 85, 85));
        button->setTitle(titleArr.at(i));
        button->setTitleColor(Qt::white);
        button->setFont(QX_KitScreen::systemFont(15));
        button->setTitleAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        button->setImageNamed(imgArr.value(i));
        button->setImageRect(QRectF((0.4 * w - 20) / 2, (h - 20) / 2, 20, 20));
        button->setTitleRect(QRectF(0.4 * w, (h - 20) / 2, 0.6 * w, 20));
        const int tag = 50 + i;
        connect(button, &QPushButton::clicked, this, [this, tag] { menuButtonClick(tag); });
        buttons_.append(button);
    }
}

void QX_RunActDetailMenuView::menuButtonClick(int tag) {
    if (tag == 51) {
        QPointer<QX_RunActDetailMenuView> self(this);
        AlertController *sheet = AlertController::alertControllerWithTitle(QStringLiteral("确定删除？"), QString(),
                                                                           AlertController::Style::ActionSheet);
        sheet->addAction(QStringLiteral("删除"), AlertController::ActionStyle::Destructive, [self] {
            if (!self) {
                return;
            }
            if (QX_RunActDetailMenuViewDelegate *delegate = self->delegate_.get()) {
                delegate->delegateActivity();
            }
            if (self) {
                self->disappear();
            }
        });
        sheet->addAction(QStringLiteral("取消"), AlertController::ActionStyle::Cancel, [self] {
            if (self) {
                self->disappear();
            }
        });
        actionSheet_ = sheet;
        sheet->presentFrom(this);
        return;
    }
    if (tag == 50) {
        disappear();
        if (QX_RunActDetailMenuViewDelegate *delegate = delegate_.get()) {
            delegate->modifyActivity();
        }
    }
}

void QX_RunActDetailMenuView::disappear() {
    hide();
    if (QX_RunActDetailMenuViewDelegate *delegate = delegate_.get()) {
        delegate->disappearMenuView();
    }
}

void QX_RunActDetailMenuView::mousePressEvent(QMouseEvent *event) {
    pressedOutside_ = !backView_->geometry().contains(event->position().toPoint());
    event->accept();
}

void QX_RunActDetailMenuView::mouseReleaseEvent(QMouseEvent *event) {
    const bool outside = pressedOutside_ && !backView_->geometry().contains(event->position().toPoint());
    pressedOutside_ = false;
    event->accept();
    if (outside) {
        disappear();
    }
}
