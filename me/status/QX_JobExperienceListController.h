#pragma once

#include "me/profile/QX_ProfileScreen.h"
#include "me/status/QX_JobExperienceListView.h"

#include <memory>

class QX_StatesServers;

// "工作经验": the experiences of one saved work status. "新增" opens a new one, a row opens it, a
// swipe deletes it at once. Read-only (from a read-only work editor): no "新增", no swipe, rows
// open read-only. Reloads on "queryWorkExperienceList".
class QX_JobExperienceListController final : public QX_ProfileScreen, public QX_JobExperienceListViewDelegate {
    Q_OBJECT
public:
    explicit QX_JobExperienceListController(QWidget *parent = nullptr);
    ~QX_JobExperienceListController() override;

    void setWorkId(const QString &workId) { workId_ = workId; }
    [[nodiscard]] QString workId() const { return workId_; }
    void setIsRead(bool isRead) { isRead_ = isRead; }
    [[nodiscard]] bool isRead() const { return isRead_; }

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;

    [[nodiscard]] QX_StatesServers *statesServers();
    [[nodiscard]] QX_JobExperienceListView *jobExpView() const { return jobExpView_; }
    [[nodiscard]] QPushButton *addButton() const { return buttonDone; }

    void jobExpListViewWithTableView(TableView *tableView, const IndexPath &path) override;
    void deleteJobExpWithTableView(TableView *tableView, const IndexPath &path) override;

protected:
    void viewDidLoad() override;

private:
    void jobExpAddBtnClicked();

    QString workId_;
    bool isRead_ = false;
    QX_JobExperienceListView *jobExpView_ = nullptr;
    std::unique_ptr<QX_StatesServers> statesServers_;
};
