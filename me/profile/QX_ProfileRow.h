#pragma once

#include <QRect>
#include <QString>

class QWidget;
class QX_FieldButton;

// The rows of the profile's forms: a settings row with its title in the left third (dark grey,
// 16 points) and the highlighted background "buttonHighLight".
namespace QX_ProfileRow {

[[nodiscard]] QX_FieldButton *create(QWidget *parent, const QRect &frame, const QString &title, int tag);
// Lets the row's right field take typing: enabled, no arrow, the keyboard's Done key ends it.
void makeTyped(QX_FieldButton *row);

}  // namespace QX_ProfileRow
