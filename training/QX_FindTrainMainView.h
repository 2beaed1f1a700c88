/*
 * Declares the view of the training entry and the interface that hears its city button. The view
 * holds its delegate weakly, and the accessors hand out the child widgets so that the screen can
 * set the button's title and the search header's delegate directly.
 */
#pragma once

#include "platform/ui/WeakDelegate.h"

#include <QWidget>

class QX_ImageButton;
class QX_UISearchBarAndButtonView;

class QX_FindTrainMainViewDelegate {
public:
    virtual ~QX_FindTrainMainViewDelegate() = default;
    // The city button was tapped.
    virtual void findTrainLocationBtnClicked() = 0;
};

// Content of the training entry: a grey band with the city button and the search header.
class QX_FindTrainMainView final : public QWidget {
    Q_OBJECT
public:
    explicit QX_FindTrainMainView(const QRect &frame, QWidget *parent = nullptr);

    void setDelegate(QX_FindTrainMainViewDelegate *delegate) { delegate_ = delegate; }

    [[nodiscard]] QRect defaultFrame() const { return defaultFrame_; }
    [[nodiscard]] QWidget *topBgView() const { return topBgView_; }
    [[nodiscard]] QX_ImageButton *localBtn() const { return localBtn_; }
    [[nodiscard]] QX_UISearchBarAndButtonView *searchBarView() const { return searchBarView_; }

private:
    void layoutFindTrainView();

    // The frame given at construction; later geometry changes do not reach it.
    QRect defaultFrame_;
    // These three are freed by Qt's parent chain: the band belongs to the view, the button and the
    // search header to the band.
    QWidget *topBgView_ = nullptr;
    QX_ImageButton *localBtn_ = nullptr;
    QX_UISearchBarAndButtonView *searchBarView_ = nullptr;
    WeakDelegate<QX_FindTrainMainViewDelegate> delegate_;
};
