#pragma once

#include "core/QX_BaseViewController.h"

#include <functional>

// The points history "我的积分" of the me tab. This screen shows its bar; the history itself is
// not part of it yet. Whoever opens it hands over `integralBlock`, which gets the points total
// once the screen knows it.
class QX_MineIntegralController final : public QX_BaseViewController {
    Q_OBJECT
public:
    using IntegralBlock = std::function<void(const QString &total)>;

    explicit QX_MineIntegralController(QWidget *parent = nullptr);

    void configureNavigation() override;

    void setIntegralBlock(IntegralBlock block) { integralBlock_ = std::move(block); }
    [[nodiscard]] const IntegralBlock &integralBlock() const { return integralBlock_; }

private:
    IntegralBlock integralBlock_;
};
