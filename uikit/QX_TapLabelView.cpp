/*
 * Sets up a label with a given frame and a 17-point font, and passes a recognized tap through
 * tapAction to the delegate, if there is one.
 */
#include "uikit/QX_TapLabelView.h"

#include "uikit/QX_KitScreen.h"
#include "uikit/QX_KitTapRecognizer.h"

QX_TapLabelView::QX_TapLabelView(const QRect &frame, const QString &title, QWidget *parent)
    : QLabel(title, parent) {
    setGeometry(frame);
    setFont(QX_KitScreen::systemFont(17));
    new QX_KitTapRecognizer(this, [this](QX_KitTapRecognizer *) { tapAction(); });
}

void QX_TapLabelView::tapAction() {
    if (auto *delegate = delegate_.get()) {
        delegate->tapLabelAction();
    }
}
