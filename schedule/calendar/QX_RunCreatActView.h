#pragma once

#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRectF>
#include <QWidget>

class QX_KitButton;
class QX_TapGestureRecognizer;

// The one-line row the event editor's screens are built from: up to three labels, one text
// field, three buttons and one image, each made and placed only when its owner gives it a frame
// (the text field exists from the start, hidden, and is shown by its frame). Reading tap() makes
// the whole row tappable: a nearly clear cover over everything the row holds then takes every
// tap, its buttons' included, and reports it through the recognizer, which carries the row's
// left and right buttons for the owner's action.
class QX_RunCreatActView : public QWidget {
    Q_OBJECT
public:
    explicit QX_RunCreatActView(const QRectF &frame, QWidget *parent = nullptr);

    void setTitleFrame(const QRectF &frame);
    void setMidTilFrame(const QRectF &frame);
    void setRigTilFrame(const QRectF &frame);
    void setTitleTfFrame(const QRectF &frame);
    void setLeftBtnFrame(const QRectF &frame);
    void setMidBtnFrame(const QRectF &frame);
    void setRigBtnFrame(const QRectF &frame);
    void setImgViewFrame(const QRectF &frame);

    [[nodiscard]] QLabel *titleLabel() const { return titleLabel_; }
    [[nodiscard]] QLabel *midTilLabel() const { return midTilLabel_; }
    [[nodiscard]] QLabel *rigTilLabel() const { return rigTilLabel_; }
    [[nodiscard]] QLineEdit *titleTf() const { return titleTf_; }
    [[nodiscard]] QX_KitButton *leftBtn() const { return leftBtn_; }
    [[nodiscard]] QX_KitButton *midBtn() const { return midBtn_; }
    [[nodiscard]] QX_KitButton *rigBtn() const { return rigBtn_; }
    [[nodiscard]] QLabel *imgView() const { return imgView_; }

    // Made on first read (the cover and the recognizer); later reads give the same one.
    QX_TapGestureRecognizer *tap();
    [[nodiscard]] QWidget *tapCover() const { return cover_; }

    // Removes and forgets the labels, the text field, the buttons and the image; the cover and
    // the recognizer stay.
    void cleanSubViews();

    void setBackgroundColor(const QColor &color);
    // A thin line along the bottom edge (rows stacked without gaps).
    void setBottomLine(bool on);
    // The frame the row was created with.
    [[nodiscard]] QRectF creationFrame() const { return frame_; }

    // The image named `name` shown in the image view, scaled into its frame.
    void setImageNamed(const QString &name);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *makeLabel(const QRectF &frame);
    QX_KitButton *makeButton(const QRectF &frame);

    QRectF frame_;
    QColor background_;
    bool bottomLine_ = false;
    QPointer<QLabel> titleLabel_;
    QPointer<QLabel> midTilLabel_;
    QPointer<QLabel> rigTilLabel_;
    QPointer<QLineEdit> titleTf_;
    QPointer<QX_KitButton> leftBtn_;
    QPointer<QX_KitButton> midBtn_;
    QPointer<QX_KitButton> rigBtn_;
    QPointer<QLabel> imgView_;
    QWidget *cover_ = nullptr;
    QX_TapGestureRecognizer *tap_ = nullptr;
};
