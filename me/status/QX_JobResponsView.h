#pragma once

#include <QWidget>

class QLabel;
class QTextEdit;

// The responsibilities text: a 200-point text view with the placeholder
// "请输入内容（200字以内）", cut to 200 UTF-16 units after every change. Read-only: no touches.
class QX_JobResponsView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxLength = 200;

    QX_JobResponsView(const QRect &frame, const QString &responsStr, bool read, QWidget *parent = nullptr);

    [[nodiscard]] QTextEdit *responsTv() const { return responsTv_; }
    [[nodiscard]] QLabel *placeHolderLab() const { return placeHolderLab_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void textChanged();

    bool read_ = false;
    QTextEdit *responsTv_ = nullptr;
    QLabel *placeHolderLab_ = nullptr;
};
