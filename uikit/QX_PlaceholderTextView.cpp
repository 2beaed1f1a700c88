/*
 * Lays a label over a text editor and uses it as the placeholder. The constructor styles the
 * editor and builds the label; afterwards textDidChange shows or hides it, and fitPlaceholderLabel
 * measures and places it again on each resize. Both work on the same placeholderLabel_, which has
 * to exist before either touches it.
 */
#include "uikit/QX_PlaceholderTextView.h"

#include "uikit/QX_KitScreen.h"
#include "uikit/UIView_ViewStringRect.h"

QX_PlaceholderTextView::QX_PlaceholderTextView(const QRect &frame, const QString &placeholder,
                                               double placeholderSize, QWidget *parent)
    : QTextEdit(parent), defaultFrame_(frame) {
    setGeometry(frame);
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    setFont(QX_KitScreen::systemFont(12));
    // The same 5 points that fitPlaceholderLabel uses for the label's origin, so the placeholder
    // sits where typed text begins.
    document()->setDocumentMargin(5);
    setStyleSheet(QStringLiteral("QTextEdit { background: transparent; }"));
    layoutPlaceholderLabelPlaceholder(placeholder, placeholderSize);
}

void QX_PlaceholderTextView::layoutPlaceholderLabelPlaceholder(const QString &placeholder,
                                                              double placeholderSize) {
    placeholderLabel_ = new QLabel(this);
    placeholderLabel_->setObjectName(QStringLiteral("placeholderLabel"));
    placeholderLabel_->setText(placeholder);
    const QFont font = QX_KitScreen::systemFont(placeholderSize);
    placeholderLabel_->setFont(font);
    placeholderLabel_->setWordWrap(true);
    placeholderLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A tap on the placeholder reaches the editor beneath, which can then take the focus and place
    // the cursor.
    placeholderLabel_->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    setPlaceholderColor(QColor(170, 170, 170));
    fitPlaceholderLabel();
    connect(this, &QTextEdit::textChanged, this, &QX_PlaceholderTextView::textDidChange);
    // The connection reports later changes; this call settles the state for the text held now.
    textDidChange();
}

void QX_PlaceholderTextView::fitPlaceholderLabel() {
    // Sized to fit inside (5, 5, width − 5, height), as wide as the view is now.
    const double width = this->width() - 5;
    QSizeF fit = UIView_ViewStringRect::getRectWithStringStringFontWithLabelWidth(placeholderLabel_->text(),
                                                                                  placeholderLabel_->font(), width);
    // A placeholder taller than the view is cut at the view's height.
    fit.setHeight(qMin(fit.height(), double(height())));
    placeholderLabel_->setGeometry(5, 5, qCeil(fit.width()), qCeil(fit.height()));
}

void QX_PlaceholderTextView::resizeEvent(QResizeEvent *event) {
    QTextEdit::resizeEvent(event);
    // The constructor sets the geometry before the label exists, so a resize handled that early
    // has nothing to fit.
    if (placeholderLabel_) {
        fitPlaceholderLabel();
    }
}

void QX_PlaceholderTextView::textDidChange() {
    placeholderLabel_->setHidden(!toPlainText().isEmpty());
}

void QX_PlaceholderTextView::setText(const QString &text) {
    setPlainText(text);
    textDidChange();
}

void QX_PlaceholderTextView::setAttributedText(const QString &html) {
    setHtml(html);
    textDidChange();
}

void QX_PlaceholderTextView::setPlaceholderColor(const QColor &color) {
    QPalette palette = placeholderLabel_->palette();
    palette.setColor(QPalette::WindowText, color);
    placeholderLabel_->setPalette(palette);
}
