#pragma once

#include <QColor>
#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>

#include "core/net/QX_FormParameters.h"
#include "trade/service/QX_TradeMyCenterServer.h"

class AlertController;
class QPushButton;
class QWidget;
class QX_BaseViewController;

// What the user's own post lists share: the white panels and bar buttons of their rows, and the
// delete confirmation over a dimmed window.
namespace QX_TradeMineStyle {
inline const QColor kLightGrey(0x99, 0x99, 0x99);
// What a delete the server took says when its answer has no words.
inline const QString kDeleted = QStringLiteral("删除成功！");
// A shown white panel of `parent` at `frame`.
[[nodiscard]] QWidget *whitePanel(QWidget *parent, const QRect &frame);
// A shown 40 × 21 bar button at x `x`, y 4 of `bar`, outlined in the bar's blue.
[[nodiscard]] QPushButton *barButton(QWidget *bar, const QString &title, int x);

// The new publish date a refresh's answer gives ("msg", a time whose first ten characters are the
// day "yyyy-MM-dd"); empty when the answer says anything else ("刷新成功", a word, nothing).
[[nodiscard]] QString refreshedDate(const QString &msg);

using Change = void (QX_TradeMyCenterServer::*)(const QString &, const QX_FormParameters &,
                                                QX_TradeMyCenterServer::Success, QX_TradeMyCenterServer::Failed);
// One row action of an own-post list: the screen's loading view while the form goes through
// `change` of `server`; an answer the reply envelope accepts reaches `done`, any other status
// (0, -1, a word) or a failed request shows `failText`.
void sendChange(QX_BaseViewController *screen, QX_TradeMyCenterServer *server, Change change, const QString &url,
                const QX_FormParameters &parameters, const QString &failText,
                std::function<void(const QX_TradeMyCenterServer::DataDict &dataDict)> done);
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

    // Dims the window and asks, for the screen `from` is part of: the sheet goes with that screen.
    void show(QWidget *from, std::function<void()> confirmed);

    [[nodiscard]] QWidget *blackView() const { return blackView_; }
    [[nodiscard]] AlertController *actionSheet() const;

private:
    QString title_;
    QString destructiveTitle_;
    QPointer<QWidget> blackView_;
    QPointer<QObject> actionSheet_;
};
