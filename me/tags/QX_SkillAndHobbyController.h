#pragma once

#include "core/QX_BaseViewController.h"

// The skill (type 0) or hobby (type 1) tags of the me tab. This screen shows its bar; the tags
// themselves are not part of it yet.
class QX_SkillAndHobbyController final : public QX_BaseViewController {
    Q_OBJECT
public:
    explicit QX_SkillAndHobbyController(int type, QWidget *parent = nullptr);

    void configureNavigation() override;

    [[nodiscard]] int type() const { return type_; }

private:
    int type_ = 0;
};
