#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QRectF>
#include <QWidget>

// A tag label followed by a wrapping title label: each is measured to its text; the title
// starts at the tag's right edge and the view is as high as the lower of the two.
class QX_LabelView : public QWidget {
    Q_OBJECT
public:
    QX_LabelView(const QRect &frame, const QRectF &tagFrame, const QRectF &titleFrame,
                 double fontSize, const QColor &textColor, QWidget *parent = nullptr);

    [[nodiscard]] QLabel *tagLabel() const { return tagLabel_; }
    [[nodiscard]] QLabel *titleLabel() const { return titleLabel_; }
    [[nodiscard]] QRectF tagRect() const { return tagRect_; }
    [[nodiscard]] QRectF titleRect() const { return titleRect_; }
    [[nodiscard]] double maxY() const { return maxY_; }
    [[nodiscard]] QColor fontColor() const { return fontColor_; }

    void setTagString(const QString &text);
    void setTitleString(const QString &text);
    void readjustSelfFrame();

    QLabel *creatLableWithFrame(const QRectF &frame, const QFont &font, QWidget *superView);
    void getLabelFrameWithOldFrame(const QRectF &oldFrame, const QString &labelText,
                                   const QFont &font, QLabel *label);

private:
    void setHeight(double height);

    QLabel *tagLabel_ = nullptr;
    QLabel *titleLabel_ = nullptr;
    QRectF tagRect_;
    QRectF titleRect_;
    QFont font_;
    QColor fontColor_;
    double maxY_ = 0;
};
