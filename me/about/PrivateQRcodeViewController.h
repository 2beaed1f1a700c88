#pragma once

#include "core/QX_BaseViewController.h"
#include "platform/ui/WeakDelegate.h"

#include <QImage>

class QLabel;
class QX_ImageButton;

// What the screen that opened the personal QR code may be asked for.
class PrivateQRcodeDelegate {
public:
    virtual ~PrivateQRcodeDelegate() = default;
    virtual void restartScan() {}
};

// "我的二维码": the signed-in user's personal QR code (the user id and nothing else, made afresh
// on every opening, never stored) on a white square, with "保存到手机", which writes the code into
// the photo album and says whether that worked, and "发送给朋友", not offered yet ("正在开发..."
// for a second).
class PrivateQRcodeViewController final : public QX_BaseViewController {
    Q_OBJECT
public:
    static constexpr int kSquareSide = 240;
    static constexpr int kCodeSide = 200;
    static constexpr int kCodeMargin = 3;

    explicit PrivateQRcodeViewController(QWidget *parent = nullptr);
    ~PrivateQRcodeViewController() override;

    void configureNavigation() override;
    void layoutSubviews() override;

    void setDelegate(PrivateQRcodeDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] PrivateQRcodeDelegate *delegate() const { return delegate_.get(); }

    [[nodiscard]] QWidget *whiteView() const { return whiteView_; }
    [[nodiscard]] QLabel *QRcodeImg() const { return QRcodeImg_; }
    [[nodiscard]] QX_ImageButton *saveBtn() const { return saveBtn_; }
    [[nodiscard]] QX_ImageButton *sendBtn() const { return sendBtn_; }

    // The code of `text` as drawn here: kCodeSide square, black modules on white with a
    // kCodeMargin-module margin; a null image for an empty text.
    [[nodiscard]] static QImage codeImage(const QString &text);
    // The view as it shows, at its own size and scale 1.
    [[nodiscard]] static QImage captureImageFromView(QWidget *view);

private:
    void productQRcod();
    void saveQRcodClick();
    void sendQRcodClick();
    QX_ImageButton *bottomButton(const QRect &frame, const QString &title, const QString &image);
    [[nodiscard]] QWidget *creatViewWithFram(const QRect &frame, const QColor &colour);

    WeakDelegate<PrivateQRcodeDelegate> delegate_;
    QWidget *whiteView_ = nullptr;
    QLabel *QRcodeImg_ = nullptr;
    QX_ImageButton *saveBtn_ = nullptr;
    QX_ImageButton *sendBtn_ = nullptr;
};
