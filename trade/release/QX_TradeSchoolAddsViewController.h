#pragma once

#include "core/QX_BaseViewController.h"
#include "platform/ui/TableView.h"
#include "trade/release/QX_TradeReleaseEntities.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QX_TradeMyReleaseServer;

class QX_TradeSchoolAddsViewDelegate {
public:
    virtual ~QX_TradeSchoolAddsViewDelegate() = default;
    virtual void didSelectSchoolAdds(const QX_TradeSchoolAddsEntity &place) = 0;
};

// The address chooser's view: the school name on top, the places found below it.
class QX_TradeSchoolAddsView final : public QWidget, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    QX_TradeSchoolAddsView(const QRect &frame, const QString &schoolName, QWidget *parent = nullptr);

    void setDelegate(QX_TradeSchoolAddsViewDelegate *delegate) { delegate_ = delegate; }
    void getValueSchoolAddsWithSchollAddsArray(const QList<QX_TradeSchoolAddsEntity> &places);
    // The search did not come: the list says so (not "暂时没有地址"), a tap running `retry`.
    void setSearchFailed(std::function<void()> retry);

    [[nodiscard]] QLabel *schoolLable() const { return schoolLable_; }
    [[nodiscard]] TableView *schoolAddsTab() const { return schoolAddsTab_; }
    [[nodiscard]] const QList<QX_TradeSchoolAddsEntity> &schoolAdds() const { return schoolAdds_; }

    int numberOfRows(TableView *tableView, int section) override;
    TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    void didSelectRow(TableView *tableView, const IndexPath &path) override;

private:
    QLabel *schoolLable_ = nullptr;
    QLabel *emptyLabel_ = nullptr;
    TableView *schoolAddsTab_ = nullptr;
    QList<QX_TradeSchoolAddsEntity> schoolAdds_;
    QX_TradeSchoolAddsViewDelegate *delegate_ = nullptr;
};

class QX_TradeSchoolAddsViewControllerDelegate {
public:
    virtual ~QX_TradeSchoolAddsViewControllerDelegate() = default;
    virtual void didSelectGetSchoolAdds(const std::optional<QX_TradeSchoolAddsEntity> &place) = 0;
};

// The school address chooser of the release forms: the map service's places named like the
// school within its area; a tapped place (its address and coordinates) goes back to the form.
class QX_TradeSchoolAddsViewController final : public QX_BaseViewController, public QX_TradeSchoolAddsViewDelegate {
    Q_OBJECT
public:
    static constexpr int kMostPlaces = 20;

    explicit QX_TradeSchoolAddsViewController(QWidget *parent = nullptr);
    ~QX_TradeSchoolAddsViewController() override;

    void setSchoolName(const QString &name) { schoolName_ = name; }
    [[nodiscard]] QString schoolName() const { return schoolName_; }
    void setSchoolAreaName(const QString &area) { schoolAreaName_ = area; }
    // The form is held weakly: it is the screen below this one.
    void setDelegate(QX_TradeSchoolAddsViewControllerDelegate *delegate, QObject *owner);

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;
    void didSelectSchoolAdds(const QX_TradeSchoolAddsEntity &place) override;

    [[nodiscard]] QX_TradeSchoolAddsView *addsView() const { return addsView_; }

private:
    QX_TradeMyReleaseServer &addsServer();
    void notFound();

    QString schoolName_;
    QString schoolAreaName_;
    QX_TradeSchoolAddsViewControllerDelegate *delegate_ = nullptr;
    QPointer<QObject> delegateOwner_;
    QPointer<QX_TradeSchoolAddsView> addsView_;
    std::unique_ptr<QX_TradeMyReleaseServer> addsServer_;
};
