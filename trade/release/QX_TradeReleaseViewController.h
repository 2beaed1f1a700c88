#pragma once

#include "core/QX_BaseViewController.h"
#include "trade/release/QX_TradeReleaseEntities.h"
#include "trade/release/QX_TradeSchoolAddsViewController.h"
#include "trade/release/QX_TradeSchoolViewController.h"

#include <QLocale>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QLineEdit;
class QX_FormParameters;
struct QX_TradeReleaseAnswer;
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
    [[nodiscard]] double schoolLat() const { return schoolLat_; }
    [[nodiscard]] double schoolLng() const { return schoolLng_; }

protected:
    // Whether a text holds anything but blanks.
    [[nodiscard]] static bool holdsText(const QString &text);
    // The form's school and school address rows (null once the form is gone).
    [[nodiscard]] virtual QLineEdit *schoolRow() const = 0;
    [[nodiscard]] virtual QLineEdit *schoolAddsRow() const = 0;

    QX_TradeMyReleaseServer &releaseServer();
    void configureReleaseNavigation(const QString &title);
    void pushSchoolChooser(const QString &schoolName);
    void pushSchoolAddsChooser(const QString &schoolName);
    void showPriceError();
    // The notice half a second later, on the project's clock.
    void showIntroduceBeyondLater();
    // "place" of a save: the school's area name, "" when none is known.
    [[nodiscard]] QString placeParameter() const;
    // Whether the screen changes a post already released rather than releasing a new one.
    [[nodiscard]] virtual bool isEditRoad() const = 0;
    using ReleaseUpload = void (QX_TradeMyReleaseServer::*)(const QString &, const QX_FormParameters &,
                                                            std::function<void(const QX_TradeReleaseAnswer &)>,
                                                            std::function<void()>);
    // Sends a save through `upload`; its answer, or a failure, ends in saved(). One save at a time.
    void sendRelease(ReleaseUpload upload, const QString &url, const QX_FormParameters &parameters);
    [[nodiscard]] bool isSaving() const { return saving_; }
    // After a save's answer ("status" "1" or not).
    virtual void saved(bool ok) = 0;
    // The end of a save: the failure text, or the notification and back to the screen below.
    void finishSave(bool ok, const QString &reloadNotification);
    // Leaving: asks first when the form holds something that would be lost.
    void remindBeforeLeaving(bool changed);
    // The loaded post's school, its area and the address's position.
    void takeLoadedSchool(const QString &place, const QString &school, double latitude, double longitude);
    // A coordinate as a save sends it: every digit it came with and no more ("108.983597"); six
    // significant digits (108.984) would move the school by tens of metres.
    [[nodiscard]] static QString coordinateText(double value) {
        return QString::number(value, 'f', QLocale::FloatingPointShortest);
    }

    QString schoolName_;
    QString schoolAreaName_;
    double schoolLat_ = 0;
    double schoolLng_ = 0;

private:
    std::unique_ptr<QX_TradeMyReleaseServer> releaseServer_;
    bool saving_ = false;
};
