#pragma once

#include "me/profile/QX_ProfileScreen.h"
#include "me/profile/QX_MineEntity.h"
#include "me/profile/QX_PersonalView.h"

#include <optional>


// The personal page behind the me tab's head block: portrait (uploaded at once), name and sex
// (saved with "保存"), and the ways into the signature and the basic information. Leaving with
// a changed name or sex asks first.
class QX_PersonalController final : public QX_ProfileScreen, public QX_PersonalViewDelegate {
    Q_OBJECT
public:
    explicit QX_PersonalController(QWidget *parent = nullptr);
    ~QX_PersonalController() override;

    // The record the me tab loaded last; none when it has loaded nothing yet.
    void setMineEntity(const std::optional<QX_MineEntity> &entity) { mineEntity_ = entity; }

    void configureNavigation() override;
    void layoutSubviews() override;
    void backClick() override;

    void personalViewSignatureBtnClicked(QX_FieldButton *row) override;
    void personalViewBasicInfoBtnClicked(QX_FieldButton *row) override;
    void personalViewGetImageData(const QByteArray &data, const QString &fileName) override;

    [[nodiscard]] QX_PersonalView *personalView() const { return personalView_; }
    [[nodiscard]] QX_PersonalServers *personalServers() { return perServers(); }

protected:
    void viewDidLoad() override;

private:
    void saveClicked();

    std::optional<QX_MineEntity> mineEntity_;
    std::optional<QString> oldString_;
    QX_PersonalView *personalView_ = nullptr;
};
