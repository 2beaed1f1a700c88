#pragma once

#include <QRect>
#include <QString>

class QWidget;
class QX_ImageButton;

// The buttons of a detail screen's bottom bar: white, a 26-point picture centred at the top and a
// small bold grey title under it, starting `titleTop` points down. The bar connects the taps.
namespace QX_BarIconButton {

[[nodiscard]] QX_ImageButton *make(const QRect &frame, double titleTop, const QString &title, const QString &image,
                                   QWidget *parent);

// The collect button's look: "取消收藏" with its filled star, or "收藏" with the empty one.
[[nodiscard]] QString collectImageName(bool collected);
void showCollected(QX_ImageButton *button, bool collected);

}  // namespace QX_BarIconButton
