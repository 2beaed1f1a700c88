#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;

// The one text field of the one-field edit screen, in a white strip on a light grey page.
//
// The field holds at most 15 characters (UTF-16 units): every change the user makes cuts a longer
// text to its first 15. While an input method is composing (Chinese pinyin: the letters typed
// so far wait for a candidate), the cut waits until the composition is committed, so a candidate
// is never broken. A start text longer than 15 stays whole until the first edit.
class QX_ChangeInfoView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTypingLimit = 15;

    QX_ChangeInfoView(const QRect &frame, const QString &textFieldText, int viewTypes, int infoTypes,
                      QWidget *parent = nullptr);

    [[nodiscard]] QLineEdit *changeInfoTextField() const { return changeInfoTextField_; }
    [[nodiscard]] QString textFieldText() const { return textFieldText_; }
    [[nodiscard]] int viewTypes() const { return viewTypes_; }
    [[nodiscard]] int infoTypes() const { return infoTypes_; }
    [[nodiscard]] bool isComposing() const;

    // The first `length` UTF-16 units of the text, never ending in half a surrogate pair.
    [[nodiscard]] static QString cutText(const QString &text, int length);

private:
    void changeTextFieldDidChange();

    QLineEdit *changeInfoTextField_ = nullptr;
    QString textFieldText_;
    int viewTypes_ = 0;
    int infoTypes_ = 0;
};
