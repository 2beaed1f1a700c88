#pragma once

#include "core/QX_BaseViewController.h"
#include "platform/ui/ScrollView.h"

class QPushButton;

// The first-start pager: five full-screen pages, a skip button on the first and an invisible
// start button on the last, both leading to the tab root (a stored user whose whole session
// resumes) or the login screen. Either way the pages count as seen, so the next start goes
// straight on.
class QX_WelcomeViewController final : public QX_BaseViewController, public ScrollViewDelegate {
    Q_OBJECT
public:
    explicit QX_WelcomeViewController(QWidget *parent = nullptr);

    void EnterIndex();
    // The launch's check: whether a stored session resumes whole, filling the session record when
    // it does (AppDelegate::isLogin). A tab root without its user could ask nothing.
    [[nodiscard]] bool isLogin();
    void pageControlClick();

    void scrollViewDidScroll(ScrollView *scrollView) override;

    [[nodiscard]] ScrollView *scrollview() const { return scrollview_; }
    [[nodiscard]] QWidget *pageControl() const { return pageControl_; }
    [[nodiscard]] QPushButton *startBtn() const { return startBtn_; }
    [[nodiscard]] QPushButton *jumpButton() const { return jumpButton_; }
    [[nodiscard]] int currentPage() const { return currentPage_; }

protected:
    void viewDidLoad() override;

private:
    ScrollView *scrollview_ = nullptr;
    QWidget *pageControl_ = nullptr;
    QPushButton *startBtn_ = nullptr;
    QPushButton *jumpButton_ = nullptr;
    int currentPage_ = 0;
};
