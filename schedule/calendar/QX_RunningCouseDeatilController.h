#pragma once

#include "core/QX_BaseViewController.h"
#include "core/net/QX_NetworkHandle.h"
#include "schedule/calendar/QX_RunningCouseDeatilView.h"
#include "uikit/QX_ListPaging.h"
#include "uikit/QX_UISearchBarAndButtonView.h"

#include <QRect>
#include <memory>

class QX_RunningRootServers;
struct Notification;

// The public course search ("搜索课程"): courses of the schedule module by keyword (course
// name or number), 20 a page, with an apply button per course.
class QX_RunningCouseDeatilController final : public QX_BaseViewController,
                                              public QX_RunningCouseDeatilViewDelegate,
                                              public QX_UISearchBarButtonViewDelegate {
    Q_OBJECT
public:
    // The keyboard's show and hide notices; the show notice carries the keyboard's final frame
    // (a QRect) under kKeyboardFrameEndKey.
    static constexpr const char *kKeyboardWillShow = "UIKeyboardWillShowNotification";
    static constexpr const char *kKeyboardWillHide = "UIKeyboardWillHideNotification";
    static constexpr const char *kKeyboardFrameEndKey = "UIKeyboardFrameEndUserInfoKey";

    explicit QX_RunningCouseDeatilController(QWidget *parent = nullptr);
    ~QX_RunningCouseDeatilController() override;

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;

    // The page `ask` of the list's paging: page 1 of a new search, the pages shown again in one
    // request (a pull-down), replacing the rows; a further page appended. After a short answer
    // (the last page) the footer says there is no more.
    void dataRequestWithCurrentPage(const QX_ListPaging::Ask &ask);
    // Confirms an application, then sends it.
    void _applyButtonAction(QX_IndexPathButton *button) override;
    void applyButtonAction(QX_IndexPathButton *button);

    void searchBtnAction(QPushButton *button) override;
    void searchBtnActionSearchBar(QLineEdit *searchBar, const QString &searchText) override;

    // The pages the list holds (0 before the first came).
    [[nodiscard]] int currentPage() const { return int(paging_.pageNow()); }
    [[nodiscard]] bool firstEnter() const { return firstEnter_; }
    [[nodiscard]] const QList<QX_RunningCouseEntity> &dataSource() const { return dataSource_; }
    [[nodiscard]] QX_RunningCouseDeatilView *couseView() const { return couseView_; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    QX_RunningRootServers &dataServers();
    [[nodiscard]] QString keywords() const;
    [[nodiscard]] QX_NetworkHandle::Parameters listParameters(const QString &pageNow, const QString &pageSize) const;
    void stopRefreshControls();
    // One answer shown: replacing the rows or appended to them, as `ask` says.
    void showCourses(const QList<QX_RunningCouseEntity> &courses, const QX_ListPaging::Ask &ask);
    // The footer, and a failed first page of a list without rows, as the paging says.
    void showPaging();
    void keyboardWillShow(const Notification &notification);
    void keyboardWillHide();

    // The pages the list holds, the page on its way, and which search they belong to.
    QX_ListPaging paging_;
    bool firstEnter_ = true;
    QList<QX_RunningCouseEntity> dataSource_;
    QX_RunningCouseDeatilView *couseView_ = nullptr;
    std::unique_ptr<QX_RunningRootServers> dataServers_;
    QRect listFrame_;
};
