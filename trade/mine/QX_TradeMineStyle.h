#pragma once

#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>

class AlertController;
class QPushButton;
class QWidget;

// What the user's own post lists share: the white panels and bar buttons of their rows, and the
// delete confirmation over a dimmed window.
namespace QX_TradeMineStyle {
// A shown white panel of `parent` at `frame`.
[[nodiscard]] QWidget *whitePanel(QWidget *parent, const QRect &frame);
// A shown 40 × 21 bar button at x `x`, y 4 of `bar`, outlined in the bar's blue.
[[nodiscard]] QPushButton *barButton(QWidget *bar, const QString &title, int x);
}  // namespace QX_TradeMineStyle

// The delete confirmation of a row: the key window dimmed (black at 0.3; a tap on it removes
// it) under an action sheet. Any button of the sheet removes the dimming first; only the
// destructive one confirms.
class QX_TradeDeleteConfirm final {
public:
    QX_TradeDeleteConfirm(QString title, QString destructiveTitle);
    ~QX_TradeDeleteConfirm();
    QX_TradeDeleteConfirm(const QX_TradeDeleteConfirm &) = delete;
    QX_TradeDeleteConfirm &operator=(const QX_TradeDeleteConfirm &) = delete;

    void show(std::function<void()> confirmed);

    [[nodiscard]] QWidget *blackView() const { return blackView_; }
    [[nodiscard]] AlertController *actionSheet() const;

private:
    QString title_;
    QString destructiveTitle_;
    QPointer<QWidget> blackView_;
    QPointer<QObject> actionSheet_;
};
