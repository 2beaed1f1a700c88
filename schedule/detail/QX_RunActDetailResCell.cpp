#include "schedule/detail/QX_RunActDetailResCell.h"

#include "platform/ui/ImageView.h"
#include "uikit/QX_KitScreen.h"

#include <QLabel>

namespace {
QLabel *resCellLabel(int pixelSize, QWidget *parent) {
    auto *label = new QLabel(parent);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    return label;
}
}  // namespace

QX_RunActDetailResCell::QX_RunActDetailResCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(reuseIdentifier, Style::Default, parent) {
    const int textWidth = QX_KitScreen::width() - 110;
    // The border is a frame under the picture, one point larger on every side.
    auto *border = new QLabel(contentView());
    border->setObjectName(QStringLiteral("resImageBorder"));
    border->setGeometry(10, 10, 80, 80);
    border->setStyleSheet(QStringLiteral("border: 1px solid rgb(237, 236, 243); background: transparent;"));
    image_ = new ImageView(contentView());
    image_->setGeometry(11, 11, 78, 78);
    title_ = resCellLabel(14, contentView());
    title_->setGeometry(100, 10, textWidth, 20);
    detail_ = resCellLabel(12, contentView());
    detail_->setGeometry(100, 40, textWidth, 50);
    detail_->setWordWrap(true);
    detail_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}
