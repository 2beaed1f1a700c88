/*
 * Takes a keyword, typed in the search bar or tapped among the stored tags, to a new selection
 * screen together with the event id. The stored keywords are read again through the resources
 * server at each appearance, so a keyword kept by a search is among the tags on return.
 * layoutSubviews has to run before viewWillAppear, which fills the view built there.
 */
#include "schedule/resources/QX_RunResInputSearchController.h"

#include "schedule/resources/QX_RunResourcesServer.h"
#include "schedule/resources/QX_RunSelectShareResController.h"
#include "uikit/QX_ObjectJudge.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
}  // namespace

QX_RunResInputSearchController::QX_RunResInputSearchController(QWidget *parent) : QX_BaseViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

QX_RunResInputSearchController::~QX_RunResInputSearchController() = default;

// Created on first use and then held by the screen, so later calls share one server object.
QX_RunResourcesServer &QX_RunResInputSearchController::resourcesServer() {
    if (!resourcesServer_) {
        resourcesServer_ = QX_RunResourcesServer::defaultResourcesServer();
    }
    return *resourcesServer_;
}

void QX_RunResInputSearchController::configureNavigation() {
    titleLab->setText(QStringLiteral("公共资源"));
}

void QX_RunResInputSearchController::layoutSubviews() {
    inputSearchView_ = new QX_RunResInputSearchView(
        contentRect(), this);
    // Three senders report here: the view its clear link, the search bar its button, the tag view
    // a tapped tag.
    inputSearchView_->setDelegate(this);
    inputSearchView_->searchBarView()->setDelegate(this);
    inputSearchView_->historyView()->setDelegate(this);
    inputSearchView_->show();
}

void QX_RunResInputSearchController::viewWillAppear(bool animated) {
    QX_BaseViewController::viewWillAppear(animated);
    // When no list comes back, an empty one stands in and the screen shows no tags.
    searchKeywords_ = resourcesServer().loadSearchKeyWords().value_or(QStringList());
    inputSearchView_->showKeywords(searchKeywords_);
}

// ---- searching ------------------------------------------------------------------------------------

void QX_RunResInputSearchController::searchBtnAction(QPushButton *) {
    const QString keyword = inputSearchView_->searchBarView()->searchBar()->text();
    // A keyword that fails this test is not kept, yet the selection screen still opens with it.
    if (QX_ObjectJudge::isExistWithString(keyword)) {
        keepSearchKeyWord(keyword);
    }
    openSelection(keyword);
}

void QX_RunResInputSearchController::keepSearchKeyWord(const QString &keyword) {
    // Removing first keeps each keyword once and moves a repeated one to the end: a, b, c searched
    // with a becomes b, c, a.
    searchKeywords_.removeAll(keyword);
    searchKeywords_.append(keyword);
    resourcesServer().searchKeyWordsSaveWith(keyword);
}

// A tapped tag is not kept again, so its place in the list stays as it was.
void QX_RunResInputSearchController::clickLabelWithLabelTitle(const QString &title) {
    openSelection(title);
}

void QX_RunResInputSearchController::cleanSearchButtonClick() {
    resourcesServer().cleanSearchKeyWords();
    inputSearchView_->cleanKeywords();
}

void QX_RunResInputSearchController::openSelection(const QString &keyword) {
    auto *selection = new QX_RunSelectShareResController;
    selection->setKeyword(keyword);
    selection->setEventId(eventId_);
    pushController(selection);
}
