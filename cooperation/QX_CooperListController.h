#pragma once

#include "cooperation/QX_CooperateMenuButtons.h"
#include "cooperation/QX_CooperateProjectCycleView.h"
#include "cooperation/QX_CooperateTableView.h"
#include "core/QX_BaseViewController.h"
#include "uikit/QX_UISearchBarAndButtonView.h"

#include <QPointer>
#include <memory>

class QX_CooperateServers;

// "技术合作", the home of the cooperation area (the launcher's cooperation button opens it): a
// keyword search, the project-cycle filter and the paged project list with view counts; the menu
// in the navigation bar leads to the collected and the applied projects. A row opens the project.
//
// A further page repeats the keyword and cycle of the first page; the page number advances only
// once a page has arrived, so a failed pull asks for the same page again.
class QX_CooperListController final : public QX_BaseViewController,
                                      public QX_UISearchBarButtonViewDelegate,
                                      public QX_CooperatePCDelegate,
                                      public QX_CooperateTableViewDelegate,
                                      public QX_CooperateMBDelegate {
    Q_OBJECT
public:
    explicit QX_CooperListController(QWidget *parent = nullptr);
    ~QX_CooperListController() override;

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;

    void requstDataAction();
    void requstDataActionWithRefreshAction();

    void searchBtnAction(QPushButton *button) override;
    void actionSheetAtIndexZero() override { chooseCycle(QStringLiteral("0")); }
    void actionSheetAtIndexOne() override { chooseCycle(QStringLiteral("1")); }
    void actionSheetAtIndexTwo() override { chooseCycle(QStringLiteral("2")); }
    void actionSheetAtIndexThree() override { chooseCycle(QStringLiteral("3")); }
    void actionSheetAtIndexFour() override { chooseCycle(QStringLiteral("4")); }
    void selectedAtIndexPath(const IndexPath &path, const QX_CooperateEntity &entity) override;
    void showCollectAndApplySheet();
    void collectionButtonAction(QPushButton *button) override;
    void applicationButtonAction(QPushButton *button) override;

    // The last page shown (0 before the first).
    [[nodiscard]] qint64 pageNow() const { return listTableView_ ? listTableView_->paging().pageNow() : 0; }
    [[nodiscard]] QString searchTexts() const { return searchTexts_; }
    [[nodiscard]] QX_UISearchBarAndButtonView *searchBut() const { return searchBut_; }
    [[nodiscard]] QX_CooperateProjectCycleView *projectCV() const { return projectCV_; }
    [[nodiscard]] QX_CooperateTableView *listTableView() const { return listTableView_; }
    [[nodiscard]] QX_CooperateMenuButtons *menuB() const { return menuB_; }
    [[nodiscard]] QPushButton *menuButton() const { return menuButton_; }
    [[nodiscard]] QX_CooperateServers *manager();

protected:
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void chooseCycle(const QString &code);
    // The page `ask` of the list's paging with the query shown.
    void requestPage(const QX_ListPaging::Ask &ask);
    // Ends the list's load-more as well as the loading view.
    void stopLoading();

    QString searchTexts_;
    QString queryKeyWord_;
    QString queryCycle_;
    QPointer<QPushButton> menuButton_;
    QPointer<QX_CooperateMenuButtons> menuB_;
    QPointer<QX_UISearchBarAndButtonView> searchBut_;
    QPointer<QX_CooperateProjectCycleView> projectCV_;
    QPointer<QX_CooperateTableView> listTableView_;
    std::unique_ptr<QX_CooperateServers> manager_;
};
