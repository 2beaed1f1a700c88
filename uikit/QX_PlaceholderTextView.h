#pragma once

#include <QLabel>
#include <QTextEdit>

// A text view that shows a grey placeholder while it holds no text, also when its text is set
// in code.
class QX_PlaceholderTextView : public QTextEdit {
    Q_OBJECT
public:
    QX_PlaceholderTextView(const QRect &frame, const QString &placeholder, double placeholderSize,
                           QWidget *parent = nullptr);

    [[nodiscard]] QRect defaultFrame() const { return defaultFrame_; }
    [[nodiscard]] QLabel *placeholderLabel() const { return placeholderLabel_; }

    // The content, as a text view's text and attributed (rich) text.
    [[nodiscard]] QString text() const { return toPlainText(); }
    void setText(const QString &text);
    void setAttributedText(const QString &html);
    void setPlaceholderColor(const QColor &color);

    void layoutPlaceholderLabelPlaceholder(const QString &placeholder, double placeholderSize);
    void textDidChange();

protected:
    // A view laid out again at another width wraps its placeholder to that width.
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitPlaceholderLabel();

    QRect defaultFrame_;
    QLabel *placeholderLabel_ = nullptr;
};
