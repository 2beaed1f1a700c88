#include "trade/home/QX_TradeCellStyle.h"

#include <QLabel>

QLabel *QX_TradeCellStyle::label(QWidget *parent, const QRect &frame, int pixelSize, const QColor &colour,
                                 Qt::Alignment alignment) {
    auto *view = new QLabel(parent);
    view->setGeometry(frame);
    QFont font = view->font();
    font.setPixelSize(pixelSize);
    view->setFont(font);
    QPalette palette = view->palette();
    palette.setColor(QPalette::WindowText, colour);
    view->setPalette(palette);
    view->setAlignment(alignment);
    // Texts from the server are shown as they are, never read as markup.
    view->setTextFormat(Qt::PlainText);
    view->show();
    return view;
}
