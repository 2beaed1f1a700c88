#pragma once

#include "platform/ui/WeakDelegate.h"
#include "schedule/resources/QX_RunResSearchView.h"

class QLabel;
class QX_DynamicLabel;
class ScrollView;

class QX_RunResInputSearchViewDelegate {
public:
    virtual ~QX_RunResInputSearchViewDelegate() = default;
    virtual void cleanSearchButtonClick() {}
};

// The keyword screen's content: the search header, the caption "历史搜索记录", the link
// "清空搜索记录" and the keywords searched before as tags. The tags scroll when they outgrow the
// screen.
class QX_RunResInputSearchView final : public QX_RunResSearchView {
    Q_OBJECT
public:
    explicit QX_RunResInputSearchView(const QRect &frame, QWidget *parent = nullptr);

    void setDelegate(QX_RunResInputSearchViewDelegate *delegate) { delegate_ = delegate; }

    [[nodiscard]] QLabel *historyLable() const { return historyLable_; }
    [[nodiscard]] QLabel *cleanButton() const { return cleanButton_; }
    [[nodiscard]] QX_DynamicLabel *historyView() const { return historyView_; }
    [[nodiscard]] ScrollView *historyScroll() const { return historyScroll_; }

    // Replaces the tags by one per keyword, in order.
    void showKeywords(const QStringList &keywords);
    // Drops every tag.
    void cleanKeywords();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitHistory();

    QLabel *historyLable_ = nullptr;
    QLabel *cleanButton_ = nullptr;
    ScrollView *historyScroll_ = nullptr;
    QX_DynamicLabel *historyView_ = nullptr;
    WeakDelegate<QX_RunResInputSearchViewDelegate> delegate_;
};
