#pragma once

#include "core/QX_BaseViewController.h"
#include "jobs/QX_FindJobAllImageLView.h"
#include "jobs/QX_FindJobAllKindView.h"
#include "jobs/QX_FindJobSearchTextField.h"
#include "launcher/QX_DirectChooseCityViewController.h"
#include "uikit/QX_UISearchBarAndButtonView.h"

#include <QPointer>
#include <memory>

class QX_FindJobServers;
class QX_FindJobView;
class QX_SearchTapOverlay;

// Job search home ("找工作"); the launcher's second area button opens it. The keyword and the
// four filter rows build the search URL that "搜索" (or the keyboard's search key) hands to the
// result list; the icons open the resume hub, the application and collection records and the
// shielded companies.
class QX_FindJobViewController final : public QX_BaseViewController,
                                       public QX_FindJobSearchTextFieldDelegate,
                                       public QX_UISearchBarButtonViewDelegate,
                                       public QX_FindJobAllKindViewDelegate,
                                       public QX_DirectChooseCityViewControllerDelegate,
                                       public QX_FindJobAllImageLViewDelegate {
    Q_OBJECT
public:
    explicit QX_FindJobViewController(QWidget *parent = nullptr);
    ~QX_FindJobViewController() override;

    void configureNavigation() override;
    void layoutSubviews() override;
    // Finds the code of the located city.
    void dataRequest() override;

    [[nodiscard]] QString currentCityName() const { return currentCityName_; }
    [[nodiscard]] QString currentCityCode() const { return currentCityCode_; }
    [[nodiscard]] QX_FindJobServers *dataServers();
    [[nodiscard]] QX_FindJobView *backView() const { return backView_; }

    // The search URL of the keyword and the filters as shown now.
    [[nodiscard]] QString setFindJobListURLString();

    // The search URL of the filters: "searchjob.json?" and "&keyWord=…&site=…&jobCategory=…
    // &industry=…&updateTime=…", each value encoded as a URL component on its own, so a keyword
    // holding "&" or "=" stays the keyword. A blank keyword is sent empty; no stored site code
    // gives "6101"; the industry row's "不限" sends no industry.
    [[nodiscard]] static QString searchJobUrl(const QString &jobBase, const QString &keyword,
                                              const QString &currentCityCode, const QString &typeText,
                                              const QString &industryText, const QString &dateText,
                                              QX_FindJobServers &servers);

    // The keyboard's search key and the "搜索" button.
    void findJobSTFShouldReturn(QX_FindJobSearchTextField *field) override;
    void searchBtnAction(QPushButton *button) override;
    // Filter rows.
    void findJobAddressButton(QX_FieldButton *button) override;
    void findJobKindTypeButton(QX_FieldButton *button) override;
    void findJobProfessionButton(QX_FieldButton *button) override;
    void findJobPushDateButton(QX_FieldButton *button) override;
    // The picker's answer.
    void passCityString(const QString &city) override;
    // Icons.
    void findJobMyNoticeButton(QX_ImageButton *button) override;
    void findJobApplyListButton(QX_ImageButton *button) override;
    void findJobCollectionListButton(QX_ImageButton *button) override;
    void findJobShirldListButton(QX_ImageButton *button) override;

protected:
    void viewWillAppear(bool animated) override;

private:
    void openSearch();
    void openCityPicker(const QString &cityName, bool answersIntoName);
    // A one-list sheet of `message` ("title", "name") over the body, its choice into the row `tag`.
    void openOptionSheet(const QVariantMap &message, int tag);

    QString currentCityName_;
    QString currentCityCode_;
    std::unique_ptr<QX_FindJobServers> dataServers_;
    QX_FindJobView *backView_ = nullptr;
    QX_SearchTapOverlay *keyboardCover_ = nullptr;
};
