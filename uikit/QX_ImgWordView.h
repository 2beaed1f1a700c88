/*
 * Declares a view whose constructor creates both labels, so the label accessors are set from then
 * on and the owner can style the labels directly.
 */
#pragma once

#include <QLabel>
#include <QPixmap>
#include <QRectF>
#include <QWidget>

// An icon and a multi-line caption in given rectangles; the view is as high as the lower one.
class QX_ImgWordView : public QWidget {
    Q_OBJECT
public:
    QX_ImgWordView(const QRect &frame, const QRectF &titleFrame, const QString &title,
                   const QRectF &imgViewFrame, const QString &imgName, QWidget *parent = nullptr);

    [[nodiscard]] QLabel *imgView() const { return imgView_; }
    [[nodiscard]] QLabel *titleLabel() const { return titleLabel_; }
    [[nodiscard]] QRect defaultFrame() const { return defaultFrame_; }
    // The title given to the constructor; setTitle changes only the label's text.
    [[nodiscard]] QString labeltitle() const { return labeltitle_; }
    // The lower bottom edge of the two given rectangles, unrounded; a caption measured by setTitle
    // does not alter it.
    [[nodiscard]] double MaxY() const { return maxY_; }
    [[nodiscard]] QRectF imgRect() const { return imgRect_; }
    [[nodiscard]] QRectF titleRect() const { return titleRect_; }
    [[nodiscard]] double titleSize() const { return titleSize_; }
    [[nodiscard]] bool isUnFit() const { return isUnFit_; }

    void setTitleSize(double size);
    // Set to true before setTitle, it keeps the caption's rectangle and the view's height as they
    // are.
    void setIsUnFit(bool unFit) { isUnFit_ = unFit; }
    void setTitle(const QString &title);
    void layoutImgWordSubviews();

private:
    QRect defaultFrame_;
    QString labeltitle_;
    QPixmap lableImg_;
    double maxY_ = 0;
    bool isUnFit_ = false;
    QLabel *imgView_ = nullptr;
    QLabel *titleLabel_ = nullptr;
    double titleSize_ = 14;
    QRectF imgRect_;
    QRectF titleRect_;
};
