#pragma once

#include "core/QX_BaseViewController.h"
#include "training/QX_FindTrainRootView.h"

#include <QPointer>

// Base of the training entry and the course search: the title "找培训" and the menu button at
// the right of the bar, whose menu leads to the user's booked and collected courses.
class QX_FindTrainRootViewController : public QX_BaseViewController, public QX_FindTrainRootViewDelegate {
    Q_OBJECT
public:
    explicit QX_FindTrainRootViewController(QWidget *parent = nullptr);

    void configureNavigation() override;
    void viewWillAppear(bool animated) override;

    // Shows the menu over the screen below the bar.
    void layoutMyFindTrainView();
    void clickMyApply() override;
    void clickMyCollect() override;

    [[nodiscard]] QX_FindTrainRootView *rootView() const { return rootView_; }
    [[nodiscard]] QPushButton *menuButton() const { return buttonDone; }

private:
    void removeMenu();

    QPointer<QX_FindTrainRootView> rootView_;
};
