/*
 * Shows the search header only as a way into the keyword screen: the button and a tap on the field
 * both end in openKeywordScreen. The field cannot be typed in, because it takes no focus and an
 * event filter consumes its mouse press and release.
 */
#include "schedule/resources/QX_RunResSearchController.h"

#include "schedule/resources/QX_RunResInputSearchController.h"
#include "schedule/resources/QX_RunResSearchView.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>

QX_RunResSearchController::QX_RunResSearchController(QWidget *parent) : QX_BaseViewController(parent) {}

void QX_RunResSearchController::configureNavigation() {
    titleLab->setText(QStringLiteral("公共资源"));
}

void QX_RunResSearchController::layoutSubviews() {
    searchView_ = new QX_RunResSearchView(contentRect(), this);
    // A child widget does not paint its palette's window colour by itself; without this the white
    // set below would not show.
    searchView_->setAutoFillBackground(true);
    QPalette white = searchView_->palette();
    white.setColor(QPalette::Window, Qt::white);
    searchView_->setPalette(white);
    searchView_->searchBarView()->setDelegate(this);
    // Beginning to edit opens the keyword screen instead; the field itself never takes focus.
    QLineEdit *field = searchView_->searchBarView()->searchBar();
    field->setFocusPolicy(Qt::NoFocus);
    field->installEventFilter(this);
    searchView_->show();
}

bool QX_RunResSearchController::eventFilter(QObject *watched, QEvent *event) {
    // searchView_ is null until layoutSubviews has run, so it is tested before it is followed.
    if (searchView_ && watched == searchView_->searchBarView()->searchBar()) {
        if (event->type() == QEvent::MouseButtonPress) {
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            openKeywordScreen();
            return true;
        }
    }
    return QX_BaseViewController::eventFilter(watched, event);
}

void QX_RunResSearchController::searchBtnAction(QPushButton *) {
    openKeywordScreen();
}

void QX_RunResSearchController::openKeywordScreen() {
    auto *keywords = new QX_RunResInputSearchController;
    // The event id is handed over before the push, since the keyword screen passes it on to the
    // selection screen.
    keywords->setEventId(eventId_);
    pushController(keywords);
}
