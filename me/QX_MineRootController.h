#pragma once

#include "core/QX_BaseViewController.h"
#include "me/QX_MineRootView.h"
#include "me/profile/QX_MineEntity.h"

#include <memory>
#include <optional>

class QX_PersonalServers;

// Root screen of the me tab "自信": the user's summary and the ways into the profile, the
// statuses, honours, skills, hobbies, points and settings. It loads the personal record when it
// is built and again on every "queryPersonalInfo", shown or not, and hands the session the
// record's name and portrait.
class QX_MineRootController final : public QX_BaseViewController, public QX_MineRootViewDelegate {
    Q_OBJECT
public:
    static const QString kCompletenessMessage;

    explicit QX_MineRootController(QWidget *parent = nullptr);
    ~QX_MineRootController() override;

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;

    void mineViewHeadButtonClicked(QWidget *sender) override;
    void mineViewTypeButtonClicked(qint64 kind) override;
    void mineViewPortraitClicked() override;

    [[nodiscard]] QX_MineRootView *mineView() const { return mineView_; }
    // The last record received; none before the first successful reply.
    [[nodiscard]] const std::optional<QX_MineEntity> &mineEntity() const { return mineEntity_; }
    [[nodiscard]] QX_PersonalServers *perServers();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void push(ViewController *screen, bool hidesBottomBar);
    void showCompletenessAlert();

    QX_MineRootView *mineView_ = nullptr;
    std::unique_ptr<QX_PersonalServers> perServers_;
    std::optional<QX_MineEntity> mineEntity_;
};
