#pragma once

#include <QWidget>

class QLabel;
class QX_PlaceholderTextView;

// The signature editor's field with the count of characters still free (of 30, in UTF-16
// units). Typing or pasting beyond 30 is cut back, except while a Chinese composition is still
// being picked: that is cut once committed. A longer text handed in stays whole until edited, and
// shows whole: the field grows with its text, the counter below it.
class QX_SignatureView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCount = 30;

    QX_SignatureView(const QRect &frame, const QString &signatureText, QWidget *parent = nullptr);

    [[nodiscard]] QX_PlaceholderTextView *textView() const { return textView_; }
    [[nodiscard]] QLabel *countLab() const { return countLab_; }
    [[nodiscard]] QString text() const;
    void setText(const QString &text);
    void endEditing();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void textChanged();
    void showCount(qsizetype length);
    void fitBox();

    QX_PlaceholderTextView *textView_ = nullptr;
    QLabel *countLab_ = nullptr;
    int frameHeight_ = 0;
};
