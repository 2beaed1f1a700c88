#pragma once

#include "platform/ui/WeakDelegate.h"

#include <QRect>
#include <QWidget>

class QLabel;
class QX_DynamicLabel;

class QX_TradeSearchViewDelegate {
public:
    virtual ~QX_TradeSearchViewDelegate() = default;
    virtual void cleanSearchButtonClick() {}
};

// The content of the trade search entry: the heading "历史搜索记录", the tappable
// "清空搜索记录" and the keyword history as bordered labels.
class QX_TradeSearchView final : public QWidget {
    Q_OBJECT
public:
    explicit QX_TradeSearchView(const QRect &frame, QWidget *parent = nullptr);

    void setDelegate(QX_TradeSearchViewDelegate *delegate) { delegate_ = delegate; }

    [[nodiscard]] QLabel *historyLable() const { return historyLable_; }
    [[nodiscard]] QLabel *cleanButton() const { return cleanButton_; }
    [[nodiscard]] QX_DynamicLabel *historyView() const { return historyView_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *historyLable_ = nullptr;
    QLabel *cleanButton_ = nullptr;
    QX_DynamicLabel *historyView_ = nullptr;
    WeakDelegate<QX_TradeSearchViewDelegate> delegate_;
};
