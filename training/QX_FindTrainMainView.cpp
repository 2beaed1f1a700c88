/*
 * Lays out a grey band, 60 high, with the city button at its left and the search header over the
 * rest. The layout runs once, from the constructor, and uses the width of that moment, so a later
 * resize does not move the children. A tap on the city button goes to the view's delegate; the
 * search header has a delegate of its own, set through searchBarView().
 */
#include "training/QX_FindTrainMainView.h"

#include "uikit/QX_ImageButton.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_UISearchBarAndButtonView.h"

QX_FindTrainMainView::QX_FindTrainMainView(const QRect &frame, QWidget *parent)
    : QWidget(parent), defaultFrame_(frame) {
    // The geometry comes first because layoutFindTrainView reads width().
    setGeometry(frame);
    layoutFindTrainView();
}

void QX_FindTrainMainView::layoutFindTrainView() {
    const int w = width();
    topBgView_ = new QWidget(this);
    topBgView_->setGeometry(0, 0, w, 60);
    // A plain child widget fills itself with its palette's window colour only when this flag is
    // on.
    topBgView_->setAutoFillBackground(true);
    QPalette band = topBgView_->palette();
    band.setColor(QPalette::Window, QX_KitScreen::rgb(241, 241, 241));
    topBgView_->setPalette(band);

    // On a screen 375 wide, b is 375 / 5 + 20 = 95, and the arrow starts at 0.75 * 95 = 71.25
    // inside the button.
    const double b = QX_KitScreen::width() / 5.0 + 20;
    localBtn_ = new QX_ImageButton(QX_KitScreen::pixelFrame(QRectF(15, 10, b, 40)), topBgView_);
    localBtn_->setBackgroundColor(Qt::white);
    localBtn_->setCornerRadius(5);
    localBtn_->setBorder(0.5, QX_KitScreen::rgb(211, 211, 211));
    localBtn_->setFont(QX_KitScreen::systemFont(16));
    localBtn_->setTitleColor(Qt::darkGray);
    localBtn_->setTitleAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    localBtn_->setTitleRect(QRectF(5, 0, 0.75 * b + 20, 40));
    localBtn_->setImageNamed(QStringLiteral("iconfont_trade_index_down"));
    localBtn_->setImageRect(QRectF(0.75 * b, 14, 12, 12));
    localBtn_->setFocusPolicy(Qt::NoFocus);
    connect(localBtn_, &QPushButton::clicked, this, [this] {
        if (QX_FindTrainMainViewDelegate *delegate = delegate_.get()) {
            delegate->findTrainLocationBtnClicked();
        }
    });

    // With b = 95 and a view 375 wide, right is 110 and s is 250. The header then spans 120 to
    // 370, its field takes 170, and its button takes 70 from 180 on, leaving a gap of 10.
    const double right = 15 + b;
    const double s = w - right - 15;
    searchBarView_ = new QX_UISearchBarAndButtonView(QX_KitScreen::pixelFrame(QRectF(right + 10, 10, s, 40)),
                                                     QX_KitScreen::pixelFrame(QRectF(0, 0, 0.68 * s, 40)),
                                                     QX_KitScreen::pixelFrame(QRectF(0.72 * s, 0, 0.28 * s, 40)),
                                                     topBgView_);
    searchBarView_->searchBar()->setPlaceholderText(QStringLiteral("课程名、机构名"));
}
