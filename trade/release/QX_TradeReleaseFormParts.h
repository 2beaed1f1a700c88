#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

class QLineEdit;
class QWidget;
class QX_FieldButton;
class QX_SelectedView;
class ScrollView;

// The pieces both release forms are made of: the labelled rows, the one-list sheet of a row and
// the lift of the description above the keyboard.
namespace QX_TradeReleaseFormParts {
inline constexpr int kRowHeight = 49;
inline constexpr int kRowPitch = 50;
inline constexpr int kCaptionHeight = 39;
inline constexpr int kIntroduceHeight = 300;
inline constexpr int kLiftDurationMs = 500;

// A full-width row of the form: its title in 14-point dark grey, its text right-aligned. A typed
// row takes the keyboard and hides the arrow; any other row is a button (`tapped` runs).
QX_FieldButton *makeRow(QWidget *content, const QRect &frame, const QRectF &titleRect, int tag,
                        const QString &title, bool typed);

// The one-list sheet over the window of `field`, preselecting the field's text (the first entry
// when it is blank); the choice goes into the field and the sheet goes away.
QX_SelectedView *showListSheet(QLineEdit *field, const QStringList &entries, const QString &title);
}  // namespace QX_TradeReleaseFormParts

// While the description is edited the form shrinks to end at the middle of the keyboard's last
// announced frame (less the navigation bar's height), its content grows by that height and the
// caption "商品描述" scrolls to the top, in a half-second animation; when editing ends it goes back
// to the frame it was made with, its content ending at the description, scrolled to the top.
class QX_TradeReleaseDescriptionLift final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QPoint scrollOffset READ scrollOffset WRITE setScrollOffset)
public:
    QX_TradeReleaseDescriptionLift(ScrollView *form, QWidget *caption, QWidget *description);
    ~QX_TradeReleaseDescriptionLift() override;

    // The vertical middle of the keyboard's end frame from the last will-show notice, 0 before.
    [[nodiscard]] double keyH() const { return keyH_; }

    [[nodiscard]] QPoint scrollOffset() const;
    void setScrollOffset(const QPoint &offset);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void lift();
    void drop();

    QPointer<ScrollView> form_;
    QPointer<QWidget> caption_;
    QPointer<QWidget> description_;
    QRect defaultFrame_;
    double keyH_ = 0;
};
