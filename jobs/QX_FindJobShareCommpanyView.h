/*
 * Connects a search field, a result table and a delegate. The widget acts as data source and
 * delegate of its table and as delegate of its search field, so their callbacks arrive here. Two
 * things leave through QX_FindJobShareCommpanyViewDelegate: the text to look up and the id of the
 * company to shield. The companies found come back separately through ReloadViewData, so a search
 * and its result are not tied together by a return value.
 */
#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/WeakDelegate.h"
#include "uikit/QX_UISearchBarAndButtonView.h"

#include <QPointer>
#include <QVariantList>
#include <QWidget>

// Told what the user searches and which company to shield.
class QX_FindJobShareCommpanyViewDelegate {
public:
    virtual ~QX_FindJobShareCommpanyViewDelegate() = default;
    // Both callbacks have empty bodies, so an implementer overrides just the ones it needs.
    virtual void requestDataWithTextFieldString(const QString &text) { Q_UNUSED(text) }
    virtual void ifShieldSucceedWithId(const QString &companyId) { Q_UNUSED(companyId) }
};

// The company search: a search field ("输入想要屏蔽的公司名称") searched at every change of its
// text, the companies found, and "确定屏蔽该公司？" before a tapped company is shielded.
class QX_FindJobShareCommpanyView final : public QWidget,
                                          public TableViewDataSource,
                                          public TableViewDelegate,
                                          public QX_UISearchBarButtonViewDelegate {
    Q_OBJECT
public:
    explicit QX_FindJobShareCommpanyView(const QRect &frame, QWidget *parent = nullptr);

    void setDelegate(QX_FindJobShareCommpanyViewDelegate *delegate) { delegate_ = delegate; }
    void ReloadViewData(const QVariantList &companies);

    [[nodiscard]] QX_UISearchBarAndButtonView *searchView() const { return searchView_; }
    [[nodiscard]] TableView *tableView() const { return tableView_; }
    // Hands out a reference to the member itself: copy the list to keep it beyond the view's life.
    [[nodiscard]] const QVariantList &screenArray() const { return screenArray_; }

    [[nodiscard]] int numberOfRows(TableView *tableView, int section) override;
    [[nodiscard]] TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    [[nodiscard]] int heightForRow(TableView *tableView, const IndexPath &path) override;
    [[nodiscard]] double heightForHeader(TableView *tableView, int section) override;
    [[nodiscard]] double heightForFooter(TableView *tableView, int section) override;
    void didSelectRow(TableView *tableView, const IndexPath &path) override;
    void searchBtnAction(QPushButton *button) override;
    void searchBtnActionSearchBar(QLineEdit *searchBar, const QString &searchText) override;

private:
    void layoutSunSubviews();

    QVariantList screenArray_;
    QString shieldCompanyId_;
    // Turns null by itself when the search widget is destroyed, unlike the plain table pointer
    // below.
    QPointer<QX_UISearchBarAndButtonView> searchView_;
    TableView *tableView_ = nullptr;
    WeakDelegate<QX_FindJobShareCommpanyViewDelegate> delegate_;
};
