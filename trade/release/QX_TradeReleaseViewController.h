#pragma once

#include "core/QX_BaseViewController.h"
#include "trade/release/QX_TradeReleaseEntities.h"
#include "trade/release/QX_TradeSchoolAddsViewController.h"
#include "trade/release/QX_TradeSchoolViewController.h"

#include <QString>
#include <memory>
#include <optional>

class QLineEdit;
class QX_TradeMyReleaseServer;
struct QX_SchoolEntity;

// What the sell and the ask-to-buy release screens share: the release service, the loading view,
// the navigation with "取消" and "保存", the chosen school with its area and the chosen address with
// its position, the two choosers, the form's notices and the end of a save.
class QX_TradeReleaseViewController : public QX_BaseViewController,
                                      public QX_TradeSchoolViewControllerDelegate,
                                      public QX_TradeSchoolAddsViewControllerDelegate {
    Q_OBJECT
public:
    explicit QX_TradeReleaseViewController(QWidget *parent = nullptr);
    ~QX_TradeReleaseViewController() override;

    void viewWillAppear(bool animated) override;
    virtual void saveButtonAction() = 0;

    // The choosers' answers; nothing happens without a choice. Another school empties the
    // address (the position stays).
    void schoolNameSellrcted(const std::optional<QX_SchoolEntity> &school) override;
    void didSelectGetSchoolAdds(const std::optional<QX_TradeSchoolAddsEntity> &place) override;

    [[nodiscard]] QString schoolAreaName() const { return schoolAreaName_; }
    [[nodiscard]] float schoolLat() const { return schoolLat_; }
    [[nodiscard]] float schoolLng() const { return schoolLng_; }

protected:
    // Whether a text holds anything but blanks.
    [[nodiscard]] static bool holdsText(const QString &text);
    // The form's school and school address rows (null once the form is gone).
    [[nodiscard]] virtual QLineEdit *schoolRow() const = 0;
    [[nodiscard]] virtual QLineEdit *schoolAddsRow() const = 0;

    QX_TradeMyReleaseServer &releaseServer();
    void configureReleaseNavigation(const QString &title);
    void startLoading();
    void stopLoading();
    void pushSchoolChooser(const QString &schoolName);
    void pushSchoolAddsChooser(const QString &schoolName);
    void showPriceError();
    // The notice half a second later, on the project's clock.
    void showIntroduceBeyondLater();
    // "place" of a save: the school's area name, "" when none is known.
    [[nodiscard]] QString placeParameter() const;
    // After a save's answer: the failure text, or the notification and back to the screen below.
    void finishSave(bool ok, const QString &failure, const QString &reloadNotification);

    QString schoolName_;
    QString schoolAreaName_;
    float schoolLat_ = 0;
    float schoolLng_ = 0;

private:
    std::unique_ptr<QX_TradeMyReleaseServer> releaseServer_;
};
