#pragma once

#include "me/profile/QX_ProfileScreen.h"
#include "me/tags/QX_SkillAndHobbyEntity.h"
#include "me/tags/QX_SkillAndHobbyView.h"
#include "uikit/QX_LoadStateView.h"

#include <QList>
#include <memory>

class QX_SkillAndHobbyServers;

// The skill (type 0) or hobby (any other type) tags "我的技能" / "我的爱好". Every add and delete
// goes to the server at once; the right button only switches edit mode. After each one the
// resume editor and the me tab hear "editRefresh" and "queryPersonalInfo". Until the tags came the
// page shows its loading sign, and after a failed load "加载失败，点击重试" (a tap asks again)
// instead of the tags, without the right button; without tags it says so beside the add button.
class QX_SkillAndHobbyController final : public QX_ProfileScreen, public QX_SkillAndHobbyViewDelegate {
    Q_OBJECT
public:
    explicit QX_SkillAndHobbyController(int type = 0, QWidget *parent = nullptr);
    ~QX_SkillAndHobbyController() override;

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;

    void skillAndHobbyViewAddButtonClicked(AlertController *alert) override;
    void skillAndHobbyViewDeleteButtonClicked(QPushButton *button) override;

    [[nodiscard]] int type() const { return type_; }
    [[nodiscard]] const QList<QX_SkillAndHobbyEntity> &entityArr() const { return entityArr_; }
    [[nodiscard]] QX_SkillAndHobbyView *skillAndHobbyView() const { return skillAndHobbyView_; }
    [[nodiscard]] QX_SkillAndHobbyServers *skillAndHobbyServers();
    [[nodiscard]] QPushButton *editButton() const { return buttonDone; }
    [[nodiscard]] QX_LoadStateView *loadState() const { return loadState_; }

    // The tag text of a new tag: the name as typed, "#" and the colour of `colourIndex` in the
    // shared colour table.
    [[nodiscard]] static QString tagTextWithName(const QString &name, int colourIndex);
    // A colour index for a new tag, at random among the table's first 30.
    [[nodiscard]] static int randomColourIndex();

private:
    [[nodiscard]] bool isSkill() const { return type_ == 0; }
    void editButtonClicked();
    void redraw();

    int type_ = 0;
    bool editSelected_ = false;
    QList<QX_SkillAndHobbyEntity> entityArr_;
    QX_SkillAndHobbyView *skillAndHobbyView_ = nullptr;
    QX_LoadStateView *loadState_ = nullptr;
    std::unique_ptr<QX_SkillAndHobbyServers> skillAndHobbyServers_;
};
