#pragma once

#include "me/honours/QX_AwardView.h"
#include "me/profile/QX_ProfileScreen.h"

#include <memory>

class QX_AwardServers;
class QPushButton;

// The honours list "收获": the signed-in user's honours, a plus button for a new one, a row
// opening its editor, a swipe deleting it. It reloads whenever an editor saved
// ("queryAwardList") and tells the resume editor ("editRefresh") when it is left.
class QX_AwardController final : public QX_ProfileScreen, public QX_AwardViewDelegate {
    Q_OBJECT
public:
    explicit QX_AwardController(QWidget *parent = nullptr);
    ~QX_AwardController() override;

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;
    void backClick() override;

    [[nodiscard]] QX_AwardServers *awardServers();
    [[nodiscard]] QX_AwardView *awardView() const { return awardView_; }
    [[nodiscard]] QPushButton *addButton() const { return addBtn_; }

    void awardViewTableView(TableView *tableView, const IndexPath &path) override;
    void deleteAwardWithTableView(TableView *tableView, const IndexPath &path) override;

protected:
    void viewDidLoad() override;

private:
    void awardAddBtnClicked();

    QX_AwardView *awardView_ = nullptr;
    QPushButton *addBtn_ = nullptr;
    std::unique_ptr<QX_AwardServers> awardServers_;
};
