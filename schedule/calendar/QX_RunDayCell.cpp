/*
 * Draws one occurrence as a table row made of child widgets, placed by fractions of the screen
 * width and by the cell height given at construction. A fill creates the two coloured blocks first
 * and the captions and time labels after them, so the text stacks above the colour. The fill
 * overwrites the part pointers without deleting what they held, so a cell that is used again must
 * go through cleanRunDayCell() first.
 */
#include "schedule/calendar/QX_RunDayCell.h"

#include "schedule/calendar/QX_RunningGeometry.h"
#include "schedule/calendar/QX_RunningRootEntity.h"
#include "uikit/QX_ImgWordView.h"
#include "uikit/QX_KitScreen.h"

#include <QLabel>

namespace {
QColor runDayGrey(double white) {
    return QColor::fromRgbF(float(white), float(white), float(white));
}

QWidget *runDayBlock(QWidget *parent, const QRectF &frame, const QColor &color) {
    auto *view = new QWidget(parent);
    QX_RunningGeometry::setFrame(view, frame);
    // A plain child widget does not paint its palette's window colour unless this is on.
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, color);
    view->setPalette(palette);
    // Qt keeps a child hidden when it is added to a parent that is already visible, so each helper
    // shows what it makes.
    view->show();
    return view;
}

QX_ImgWordView *runDayCaption(QWidget *parent, const QRectF &frame, const QString &text, const QString &icon,
                              double fontSize, double grey) {
    const bool hasIcon = !icon.isEmpty();
    // The caption is as tall as a line of its font (the design's 20 points cut the descenders of
    // a 16-point line), about the same middle; the icon stays centred on it.
    const QRect box = QX_KitScreen::lineFrame(frame, QX_KitScreen::systemFont(fontSize), text);
    // The title starts at 21 to clear the 16-point icon and a 5-point gap; without an icon it
    // takes the full width.
    const QRectF titleFrame = hasIcon ? QRectF(21, 0, box.width() - 21, box.height())
                                      : QRectF(0, 0, box.width(), box.height());
    // Centres the icon vertically: in a box 24 high it sits at 4.
    const QRectF iconFrame = hasIcon ? QRectF(0, (box.height() - 16) / 2.0, 16, 16) : QRectF();
    auto *view = new QX_ImgWordView(box, titleFrame, text, iconFrame, icon, parent);
    view->setIsUnFit(true);
    view->setTitleSize(fontSize);
    QLabel *label = view->titleLabel();
    label->setWordWrap(false);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, runDayGrey(grey));
    label->setPalette(palette);
    view->show();
    return view;
}

QLabel *runDayTimeLabel(QWidget *parent, const QRectF &frame, const QString &text, double fontSize, double grey) {
    auto *label = new QLabel(text, parent);
    QX_RunningGeometry::setFrame(label, frame);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(QX_KitScreen::systemFont(fontSize));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, runDayGrey(grey));
    label->setPalette(palette);
    label->show();
    return label;
}
}  // namespace

QX_RunDayCell::QX_RunDayCell(const QString &reuseIdentifier, double cellHeight)
    : TableViewCell(reuseIdentifier), cellH_(cellHeight) {
    setSelectionStyle(SelectionStyle::Default);
}

// Deleting a part also takes it out of the content view. Each pointer is reset through its
// address, so the getters return null afterwards and a second call has nothing to delete.
void QX_RunDayCell::cleanRunDayCell() {
    for (QWidget **part : {&detailView_, &timeView_}) {
        delete *part;
        *part = nullptr;
    }
    for (QX_ImgWordView **part : {&actNameView_, &actAddsView_, &actRealNameView_}) {
        delete *part;
        *part = nullptr;
    }
    for (QLabel **part : {&actTimeLabel_, &actTimeDetailLabel_}) {
        delete *part;
        *part = nullptr;
    }
}

void QX_RunDayCell::getValueWithEventEntity(const QX_RunningRootEntity *entity) {
    // Returns before touching anything, so parts from an earlier fill stay as they are.
    if (!entity) {
        return;
    }
    // The layout follows the screen's width, not the cell's. With W = 400 the pale band runs from
    // 0 to 280 and the time block from 280 to 400.
    const double W = QX_KitScreen::width();
    const double H = cellH_;
    QWidget *content = contentView();
    // The first character is replaced by "#" whatever it was, so only the rest carries the colour.
    QColor color(QLatin1Char('#') + entity->color.mid(1));
    // QColor also accepts shorter and longer hex forms, so the length check holds the value to six
    // digits after the prefix. Anything else falls back to a fixed amber.
    if (!color.isValid() || entity->color.size() != 7) {
        color = QColor(0xFF, 0xCB, 0x41);
    }
    QColor pale = color;
    // The band has the same colour as the time block at 15% opacity, so the two always match.
    pale.setAlphaF(0.15f);
    detailView_ = runDayBlock(content, QRectF(0, 0, 0.7 * W, H), pale);
    detailView_->setObjectName(QStringLiteral("detailView"));
    timeView_ = runDayBlock(content, QRectF(0.7 * W, 0, 0.3 * W, H), color);
    timeView_->setObjectName(QStringLiteral("timeView"));
    actNameView_ = runDayCaption(content, QRectF(10, 8, 0.7 * W - 10, 20), entity->eventName, QString(), 16, 0.2);
    actNameView_->setObjectName(QStringLiteral("actNameView"));
    // Place and organiser share the band's bottom line about 70 to 30. With W = 400 the place is
    // 185.5 wide and ends at 195.5, where the organiser starts; that one is 81 wide and ends at
    // 276.5, still inside the 280-point band.
    const double placeWidth = (0.7 * W - 15) * 0.7;
    actAddsView_ = runDayCaption(content, QRectF(10, H - 25, placeWidth, 20), entity->eventPlace,
                                 QStringLiteral("runDayAdds"), 14, 0.4);
    actAddsView_->setObjectName(QStringLiteral("actAddsView"));
    actRealNameView_ = runDayCaption(content, QRectF(placeWidth + 10, H - 25, (0.7 * W - 10) * 0.3, 20),
                                     entity->realName, QStringLiteral("runDayRealName"), 14, 0.4);
    actRealNameView_->setObjectName(QStringLiteral("actRealNameView"));
    // Only the exact text "0" makes a timed row; any other value is shown as all day, with the
    // fixed range and without reading the record's times.
    const bool timed = entity->isAllDay == QLatin1String("0");
    actTimeLabel_ = runDayTimeLabel(content, QRectF(0.7 * W, 10, 0.3 * W, 30),
                                    timed ? entity->beginTime : QStringLiteral("全 天"), 18, 0.2);
    actTimeLabel_->setObjectName(QStringLiteral("actTimeLabel"));
    actTimeDetailLabel_ = runDayTimeLabel(
        content, QRectF(0.7 * W, 45, 0.3 * W, 20),
        timed ? QStringLiteral("%1 - %2").arg(entity->beginTime, entity->endTime) : QStringLiteral("00:00 - 23:59"),
        12, 0.4);
    actTimeDetailLabel_->setObjectName(QStringLiteral("actTimeDetailLabel"));
}
