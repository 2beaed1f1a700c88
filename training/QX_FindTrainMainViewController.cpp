/*
 * Carries one place name, cityName_, between the city button, the picker and the course search. It
 * starts as the session's province, is replaced when the picker passes a city back, and goes to
 * the search screen along with the typed keyword. When there is no place to start with, the picker
 * opens without a tap.
 */
#include "training/QX_FindTrainMainViewController.h"

#include "core/AppDelegate.h"
#include "platform/foundation/Dispatch.h"
#include "trade/service/QX_TradeServer.h"
#include "training/QX_FindTrainSearchViewController.h"
#include "uikit/QX_ImageButton.h"
#include "uikit/QX_ObjectJudge.h"

QX_FindTrainMainViewController::QX_FindTrainMainViewController(QWidget *parent)
    : QX_FindTrainRootViewController(parent) {}

void QX_FindTrainMainViewController::viewDidLoad() {
    // Read before the base class loads, so that a layout run from there finds the place already
    // set.
    if (AppDelegate *session = appDelegate()) {
        cityName_ = session->locModel.provinceStr;
    }
    QX_FindTrainRootViewController::viewDidLoad();
    cityChoose();
}

void QX_FindTrainMainViewController::layoutSubviews() {
    findTrainView_ = new QX_FindTrainMainView(contentRect(), this);
    findTrainView_->setDelegate(this);
    findTrainView_->searchBarView()->setDelegate(this);
    findTrainView_->show();
    setupLocalButton();
}

void QX_FindTrainMainViewController::cityChoose() {
    if (QX_ObjectJudge::isExistWithString(cityName_)) {
        setupLocalButton();
    } else {
        // Once this screen's own push has finished: a push from inside it would leave this screen
        // shown over the picker.
        Dispatch::async([this] { findTrainLocationBtnClicked(); }, this);
    }
}

void QX_FindTrainMainViewController::setupLocalButton() {
    // Before layoutSubviews has created the view there is no button to title; the name stays in
    // cityName_ and is used when the layout calls this again.
    if (!findTrainView_) {
        return;
    }
    const QString text = QX_TradeServer::getLocalButtonString(cityName_);
    QX_ImageButton *button = findTrainView_->localBtn();
    button->setTitle(text);
    if (!text.isEmpty()) {
        const double b = button->width();
        // A title of three characters starts 5 further right in a box 5 narrower, so both boxes
        // end at the same point: for b = 95, 10 + 86.25 and 5 + 91.25 both give 96.25.
        button->setTitleRect(text.size() == 3 ? QRectF(10, 0, 0.75 * b + 15, 40) : QRectF(5, 0, 0.75 * b + 20, 40));
    }
}

void QX_FindTrainMainViewController::findTrainLocationBtnClicked() {
    auto *picker = new QX_DirectChooseCityViewController;
    // The picker gets the current place and answers through passCityString, which stores the new
    // one and titles the button again.
    picker->setCityName(cityName_);
    picker->setCityDelegate(this);
    pushController(picker);
}

void QX_FindTrainMainViewController::passCityString(const QString &city) {
    cityName_ = city;
    setupLocalButton();
}

void QX_FindTrainMainViewController::searchBtnAction(QPushButton *) {
    const QString typed = findTrainView_->searchBarView()->searchBar()->text();
    auto *search = new QX_FindTrainSearchViewController;
    // Text that isExistWithString turns down is passed as an empty keyword; the search opens all
    // the same.
    search->setKeyWords(QX_ObjectJudge::isExistWithString(typed) ? typed : QString(QLatin1String("")));
    search->setCityStringName(cityName_);
    pushController(search);
}
