#pragma once

#include "core/QX_BaseViewController.h"
#include "me/QX_MineIntegralView.h"

#include <functional>
#include <memory>

class QX_MineIntegralServers;

// The points screen "我的积分": the total from the personal record with a way to the rules, and
// the points history page by page. Whoever opens it hands over `integralBlock`, which gets the
// total once it is known, also when the screen was left before it arrived.
class QX_MineIntegralController final : public QX_BaseViewController, public QX_MineIntegralViewDelegate {
    Q_OBJECT
public:
    using IntegralBlock = std::function<void(const QString &total)>;
    static constexpr const char *kPageSize = "10";

    explicit QX_MineIntegralController(QWidget *parent = nullptr);
    ~QX_MineIntegralController() override;

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;

    void setIntegralBlock(IntegralBlock block) { integralBlock_ = std::move(block); }
    [[nodiscard]] const IntegralBlock &integralBlock() const { return integralBlock_; }

    [[nodiscard]] QX_MineIntegralView *integralView() const { return integralView_; }
    [[nodiscard]] qint64 pageNow() const { return pageNow_; }
    [[nodiscard]] QX_MineIntegralServers *integralServers();

    void refreshIntegralData() override;
    void refreshIntegralMoreDataWithPageNow(const QX_ListPaging::Ask &ask) override;
    void markBtnClick() override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void dataMineRequest();
    // Sends `ask` of the view's paging; a page that did not come says so and is asked again.
    void requestMineIntegralDataisAddMore(const QX_ListPaging::Ask &ask);

    qint64 pageNow_ = 1;
    IntegralBlock integralBlock_;
    QX_MineIntegralView *integralView_ = nullptr;
    std::unique_ptr<QX_MineIntegralServers> integralServers_;
};
