/*
 * Builds a row of icon buttons, one per image name, and routes each click to the delegate method
 * for the button's position. The tag, kFirstTag plus the index, links the steps: it is set on
 * creation, searched by buttonWithTag and switched on in buttonAction.
 */
#include "jobs/QX_FindJobAllImageLView.h"

#include "uikit/QX_ImageButton.h"

QX_FindJobAllImageLView::QX_FindJobAllImageLView(const QRect &frame, const QStringList &images,
                                                 const QStringList &titles, QWidget *parent)
    : QWidget(parent) {
    setGeometry(frame);
    setMessageWithArray(images, titles);
}

void QX_FindJobAllImageLView::setMessageWithArray(const QStringList &images, const QStringList &titles) {
    const double width = geometry().width();
    for (int i = 0; i < images.size(); ++i) {
        // Each button takes a quarter of the width, so at width 400 they start at 0, 100, 200 and
        // 300, and a fifth would start beyond the right edge.
        auto *button = new QX_ImageButton(
            QRectF(i * width / 4, 0, width / 4, geometry().height()).toRect(), this);
        button->setObjectName(QStringLiteral("icon%1").arg(kFirstTag + i));
        button->setProperty("tag", kFirstTag + i);
        button->setImageNamed(images.at(i));
        // A margin of 1/24 on both sides centres the 1/6 wide picture in its quarter.
        button->setImageRect(QRectF(width / 24, 0, width / 6, width / 6));
        // value gives an empty title when there are fewer titles than images.
        button->setTitle(titles.value(i));
        button->setTitleRect(QRectF(0, width / 6 + 5, width / 4, 20));
        button->setTitleColor(QColor(51, 51, 51));
        button->setTitleAlignment(Qt::AlignCenter);
        QFont font = button->font();
        font.setPixelSize(14);
        button->setFont(font);
        connect(button, &QAbstractButton::clicked, this, [this, button] { buttonAction(button); });
    }
}

QX_ImageButton *QX_FindJobAllImageLView::buttonWithTag(int tag) const {
    for (QX_ImageButton *button : findChildren<QX_ImageButton *>(Qt::FindDirectChildrenOnly)) {
        if (button->property("tag").toInt() == tag) {
            return button;
        }
    }
    return nullptr;
}

void QX_FindJobAllImageLView::buttonAction(QX_ImageButton *button) {
    QX_FindJobAllImageLViewDelegate *delegate = delegate_.get();
    if (!delegate) {
        return;
    }
    // Tag 158 gives 2, the collection list; buttons after the fourth do nothing.
    switch (button->property("tag").toInt() - kFirstTag) {
    case 0: delegate->findJobMyNoticeButton(button); break;
    case 1: delegate->findJobApplyListButton(button); break;
    case 2: delegate->findJobCollectionListButton(button); break;
    case 3: delegate->findJobShirldListButton(button); break;
    default: break;
    }
}
