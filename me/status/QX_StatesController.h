#pragma once

#include "me/profile/QX_ProfileScreen.h"
#include "me/status/QX_StatesView.h"

#include <memory>

class QX_StatesServers;

// The status timeline "我的状态": the user's study, training and work statuses as dated cards.
// "编辑" switches to edit mode ("保存" leaves it and sends nothing); the add button opens one of the
// three editors for a new status, a row opens its editor; in edit mode deletable rows can be
// deleted; each row's switch shows or hides the status in the resume. Reloads on
// "queryStatesList", which every editor posts after a save.
class QX_StatesController final : public QX_ProfileScreen, public QX_StatesViewDelegate {
    Q_OBJECT
public:
    explicit QX_StatesController(QWidget *parent = nullptr);
    ~QX_StatesController() override;

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;

    [[nodiscard]] QX_StatesServers *statesServers();
    [[nodiscard]] QX_StatesView *statesView() const { return statesView_; }
    [[nodiscard]] QPushButton *editButton() const { return buttonDone; }

    void statesViewAddWithActionSheet(int buttonIndex) override;
    void statesViewTableView(TableView *tableView, const IndexPath &path) override;
    void statesViewDeleteButtonClicked(QX_StatesListCell *cell) override;
    void statesViewIsSwitchButtonClicked(QX_StatesListCell *cell) override;

protected:
    void viewDidLoad() override;

private:
    void statesEditBtnClicked();
    // Opens the editor of kind 1 to 4 for `statusId` (empty: a new status).
    void openEditor(int kind, const QString &statusId);
    // The entry with that id in the list shown now, or null.
    [[nodiscard]] QX_StatesEntity *entryWithId(const QString &sId);

    QX_StatesView *statesView_ = nullptr;
    std::unique_ptr<QX_StatesServers> statesServers_;
};
