#pragma once

#include "core/QX_BaseViewController.h"
#include "me/about/PrivateQRcodeViewController.h"

#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <functional>
#include <memory>

class QLabel;
class QRCodeScanner;
class QX_ImageButton;
class QX_NetworkHandle;
class RepeatingTimer;

// "扫一扫": the signed-in user scans the personal QR code of a new user, live with the camera or
// from a picture of the album, and tells the personal module that they invited that user
// ("addinvited.json" with "userId" and "invitedUserId"). A personal code holds nothing but a
// user id, so only a text of decimal digits is sent; any other text is refused as the server
// would refuse it ("邀请失败") and scanning goes on. "邀请成功" closes the screen a second later.
//
// The camera: frames are read on a worker thread and the codes found inside the 200 × 200 box are
// handed to the main thread; the first detection stops the scan until its invitation has been
// answered. Without a usable camera (none, or its use refused) the screen says so and offers the
// album and the user's own code, with neither box nor scan line. Covered by another screen the
// scan stops and the torch goes off; it resumes when the screen shows again.
class InviteFriendViewController final : public QX_BaseViewController, public PrivateQRcodeDelegate {
    Q_OBJECT
public:
    static constexpr int kBoxSide = 200;
    static constexpr int kLineSteps = 90;
    static constexpr int kLineIntervalMs = 20;
    static constexpr int kPopDelayMs = 1000;

    explicit InviteFriendViewController(QWidget *parent = nullptr);
    ~InviteFriendViewController() override;

    void configureNavigation() override;
    void layoutSubviews() override;

    // The box in the phone capture's normalised coordinates, which run along the screen's height
    // first; frames here are upright, so the scanner gets the same box with the axes swapped back.
    [[nodiscard]] static QRectF rectOfInterest(const QSize &screen);
    [[nodiscard]] static QRectF frameRectOfInterest(const QSize &screen);
    // What may be sent as "invitedUserId": a user id, decimal digits only.
    [[nodiscard]] static bool isInvitableText(const QString &text);

    [[nodiscard]] bool validateCamera() const;
    // False, after the alert that sends the user to the settings, when the camera's use was
    // refused.
    bool canUseCamera();

    void startScan();
    void stopScan();
    void animation1();
    void restartScan() override;

    // What the camera detected: the texts of the codes inside the box, first one first.
    void captureOutput(const QStringList &texts);
    void copyCourse(const QString &text);

    // The invitation request ("userId", "invitedUserId") on `network`: `answered` learns whether
    // the reply says it was recorded ("status" 1, as a number or as text), `failed` runs when the
    // request failed or its reply was no JSON.
    static void postInvitation(QX_NetworkHandle &network, const QString &url, const QString &userId,
                               const QString &invitedUserId, std::function<void(bool recorded)> answered,
                               std::function<void()> failed);

    [[nodiscard]] int num() const { return num_; }
    [[nodiscard]] bool isScanning() const;
    [[nodiscard]] bool isOpenLight() const { return isOpenLight_; }
    [[nodiscard]] QRCodeScanner *scanner() const { return scanner_; }
    [[nodiscard]] QLabel *boxImage() const { return boxImage_; }
    [[nodiscard]] QLabel *line() const { return line_; }
    [[nodiscard]] QLabel *previewView() const { return videoPreviewLayer_; }
    [[nodiscard]] QX_ImageButton *albumBtn() const { return albumBtn_; }
    [[nodiscard]] QX_ImageButton *lightBtn() const { return lightBtn_; }
    [[nodiscard]] QX_ImageButton *QRcodeBtn() const { return QRcodeBtn_; }
    [[nodiscard]] QList<QWidget *> maskViews() const;

protected:
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    bool scanSystem();
    void addScanViews();
    void addBottomBar();
    QX_ImageButton *bottomButton(int cell, int width, const QString &image, const QString &caption);
    QWidget *creatHalfalphaViews(const QRect &frame);
    void AlbumClick();
    void openLightClick();
    void QRcodeClick();
    void analyCopyCourseDatas(bool recorded);
    void alertScanRes(const QString &text);
    void showAlert(const QString &message, const QStringList &buttons, std::function<void()> first = {});
    [[nodiscard]] QX_NetworkHandle *network();

    int num_ = 0;
    bool upOrdown_ = false;
    bool isOpenLight_ = false;
    bool scanBuilt_ = false;
    bool sending_ = false;
    bool invited_ = false;
    bool appeared_ = false;
    RepeatingTimer *timer_ = nullptr;
    QRCodeScanner *scanner_ = nullptr;
    QLabel *videoPreviewLayer_ = nullptr;
    QLabel *boxImage_ = nullptr;
    QLabel *line_ = nullptr;
    QList<QPointer<QWidget>> mask_;
    QX_ImageButton *albumBtn_ = nullptr;
    QX_ImageButton *lightBtn_ = nullptr;
    QX_ImageButton *QRcodeBtn_ = nullptr;
    std::unique_ptr<QX_NetworkHandle> network_;
};
