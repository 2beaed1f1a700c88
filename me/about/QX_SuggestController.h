#pragma once

#include "me/profile/QX_ProfileScreen.h"

#include <memory>

class QX_SetupServers;
class QX_SuggestView;

// The feedback screen "意见反馈": an opinion and a contact (a mobile number or an e-mail
// address) sent to the personal module with "提交"; a success closes the screen without a notice.
class QX_SuggestController final : public QX_ProfileScreen {
    Q_OBJECT
public:
    explicit QX_SuggestController(QWidget *parent = nullptr);
    ~QX_SuggestController() override;

    void configureNavigation() override;
    void layoutSubviews() override;

    [[nodiscard]] QX_SuggestView *suggestView() const { return suggestView_; }
    [[nodiscard]] QX_SetupServers *setupServers();

private:
    void suggestSubmitBtnClicked();

    QX_SuggestView *suggestView_ = nullptr;
    std::unique_ptr<QX_SetupServers> setupServers_;
};
