#pragma once

#include "core/QX_BaseViewController.h"
#include "platform/ui/ScrollView.h"

class QPushButton;

// The first-start pager: five full-screen pages, a skip button on the first and an invisible
// start button on the last, both leading to the tab root (a stored user) or the login screen.
class QX_WelcomeViewController final : public QX_BaseViewController, public ScrollViewDelegate {
    Q_OBJECT
public:
    explicit QX_WelcomeViewController(QWidget *parent = nullptr);

    void EnterIndex();
    // Whether a user record is stored; unlike the launch check it fills nothing.
    [[nodiscard]] static bool isLogin();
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
