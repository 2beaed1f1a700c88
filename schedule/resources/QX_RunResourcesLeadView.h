#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>

class QPushButton;
class ScrollView;

// The tab header of the resource manager: one tab per title, each a sixth of the width at most
// (more than six scroll sideways), a 2-point line under the selected tab. Tabs react on
// touch-down; the block gets the tab's number (from 1). Only the resource manager
// (QX_RunResourcesController) shows it, which no screen opens.
class QX_RunResourcesLeadView final : public QWidget {
    Q_OBJECT
public:
    using ClickBlock = std::function<void(int index)>;

    static constexpr int kAnimationMs = 200;

    QX_RunResourcesLeadView(const QRect &frame, const QStringList &titles, ClickBlock clickBlick,
                            QWidget *parent = nullptr);

    void setDefaultIndex(int index);
    void setTitleNomalColor(const QColor &color);
    void setTitleSelectColor(const QColor &color);
    void setTitleFont(const QFont &font);

    [[nodiscard]] int defaultIndex() const { return defaultIndex_; }
    [[nodiscard]] double btnWidth() const { return btn_w_; }
    [[nodiscard]] const QList<QPushButton *> &btns() const { return btns_; }
    [[nodiscard]] QPushButton *titleBtn() const { return titleBtn_; }
    [[nodiscard]] QWidget *selectLine() const { return selectLine_; }
    [[nodiscard]] ScrollView *bgScrollView() const { return bgScrollView_; }

private:
    void tabPressed(QPushButton *button);
    void refreshTabs();
    void moveLineTo(int index);
    [[nodiscard]] QRect lineFrameFor(int index) const;

    QStringList titles_;
    QList<QPushButton *> btns_;
    QPushButton *titleBtn_ = nullptr;
    int defaultIndex_ = 1;
    double btn_w_ = 0;
    QColor titleNomalColor_{Qt::black};
    QColor titleSelectColor_{52, 141, 254};
    QFont titleFont_;
    ScrollView *bgScrollView_ = nullptr;
    QWidget *selectLine_ = nullptr;
    ClickBlock block_;
};
