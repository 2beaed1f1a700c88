/*
 * Takes a keyword from the search field or from a tapped history label and brings up the results
 * screen for it. Both ways meet in openResults, which reuses a results screen still on the
 * navigation stack or pushes a new one; only the search button stores the keyword. The history
 * lives in the search service, while the labels are drawn from it in layoutSubviews.
 */
#include "trade/search/QX_TradeSearchViewController.h"

#include "platform/ui/NavigationController.h"
#include "trade/search/QX_TradeSearchBuyViewController.h"
#include "trade/search/QX_TradeSearchSellViewController.h"
#include "trade/service/QX_TradeSearchServer.h"
#include "uikit/NSString_Common.h"
#include "uikit/QX_ObjectJudge.h"

#include <QLabel>
#include <QPushButton>

QX_TradeSearchViewController::QX_TradeSearchViewController(QWidget *parent) : QX_BaseViewController(parent) {}

QX_TradeSearchViewController::~QX_TradeSearchViewController() = default;

// The service is made at the first use and then kept, so go through this method rather than the
// pointer, which is null until then.
QX_TradeSearchServer &QX_TradeSearchViewController::searchServer() {
    if (!searchServer_) {
        searchServer_ = QX_TradeSearchServer::defaultTradeSearchServer();
    }
    return *searchServer_;
}

void QX_TradeSearchViewController::configureNavigation() {
    titleLab->hide();
    const QRect back = backBgBtn->geometry();
    // QRect::right() is x + width - 1, so the 1 gives the true edge of the back button and the 5
    // is the gap after it.
    const int left = back.right() + 1 + 5;
    const int width = screenSize().width() - left;
    const QRect frame(left, back.y() + back.height() / 2 - 15, width, 30);
    // Four fifths for the field, the remainder for the button: a width of 300 gives 240 and 60,
    // with no pixel lost to rounding.
    const int fieldWidth = int(width * 0.8);
    searchBarView_ = new QX_UISearchBarAndButtonView(frame, QRect(0, 0, fieldWidth, 30),
                                                     QRect(fieldWidth, 0, width - fieldWidth, 30), navView);
    searchBarView_->searchBar()->setPlaceholderText(QStringLiteral("点击搜索"));
    searchBarView_->setDelegate(this);
    searchBarView_->show();
}

void QX_TradeSearchViewController::layoutSubviews() {
    tradeSearchView_ = new QX_TradeSearchView(contentRect(), this);
    tradeSearchView_->setDelegate(this);
    tradeSearchView_->historyView()->setDelegate(this);
    tradeSearchView_->historyView()->layoutLabelViewWithTitles(searchServer().loadSearchKeyWords().value_or(QStringList()));
    tradeSearchView_->show();
}

void QX_TradeSearchViewController::keepSearchKeyWord(const QString &keyWord) {
    if (QX_ObjectJudge::isExistWithString(keyWord)) {
        searchServer().searchKeyWordsSaveWith(keyWord);
    }
}

void QX_TradeSearchViewController::searchBtnAction(QPushButton *button) {
    Q_UNUSED(button)
    const QString text = searchBarView_->searchBar()->text();
    keepSearchKeyWord(text);
    openResults(text);
}

// A tapped keyword comes from the history, so it is searched without being saved again and keeps
// its place there.
void QX_TradeSearchViewController::clickLabelWithLabelTitle(const QString &title) { openResults(title); }

void QX_TradeSearchViewController::cleanSearchButtonClick() {
    // The labels and the stored history are separate: clearing one does not clear the other.
    tradeSearchView_->historyView()->cleanSubviews();
    searchServer().cleanSearchKeyWords();
}

void QX_TradeSearchViewController::openResults(const QString &typed) {
    // Searched with ordinary spaces, as titles are stored: a keyword typed with the ideographic
    // space of a Chinese keyboard still finds the post.
    const QString keyWord = NSString_Common::withPlainSpaces(typed);
    NavigationController *nav = navigationController();
    // A results screen that has left the stack is on its way out: a new one takes its place.
    if (searchVC_ && (!nav || !nav->viewControllers().contains(searchVC_.data()))) {
        searchVC_ = nullptr;
    }
    if (searchVC_) {
        searchVC_->setKeyWords(keyWord);
        if (nav) {
            nav->popToViewController(searchVC_, true);
        }
        return;
    }
    QX_TradeSearchShowController *results = nullptr;
    // Any type other than 1 opens the sell results.
    if (typeID_ == 1) {
        results = new QX_TradeSearchBuyViewController;
    } else {
        results = new QX_TradeSearchSellViewController;
    }
    // City and keyword are set before the push, so the screen holds both by the time it is shown.
    results->setCityString(cityStr_);
    results->setKeyWords(keyWord);
    searchVC_ = results;
    pushController(results);
}
