/*
 * Draws one member's check result as name, number, a tappable mark and a coloured strip, and
 * reports taps on the mark to a delegate. setResEntity stores the record and derives the mark and
 * strip from it; a tap sends the stored record out and changes nothing here. The look follows a
 * new state once setResEntity is called again with the changed record.
 */
#include "schedule/detail/QX_RunCheckCountResCell.h"

#include "platform/foundation/TextNumber.h"
#include "uikit/QX_KitButton.h"
#include "uikit/QX_KitScreen.h"

#include <QLabel>

namespace {
constexpr int kCheckResNameWidth = 80;
constexpr int kCheckResMarkWidth = 60;
constexpr int kCheckResStripWidth = 10;
constexpr int kCheckResMarkSide = 15;

QLabel *checkResLabel(QWidget *parent) {
    auto *label = new QLabel(parent);
    QFont font = label->font();
    font.setPixelSize(16);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: rgb(51, 51, 51); background: white;"));
    return label;
}
}  // namespace

const QColor QX_RunCheckCountResCell::kStripGrey(180, 180, 180);
const QColor QX_RunCheckCountResCell::kStripRed(250, 162, 162);
const QColor QX_RunCheckCountResCell::kStripGreen(203, 227, 145);

QX_RunCheckCountResCell::QX_RunCheckCountResCell(const QString &reuseIdentifier)
    : TableViewCell(reuseIdentifier) {
    setSelectionStyle(SelectionStyle::None);
    QWidget *content = contentView();
    // A plain child widget paints its palette's window colour just when auto fill is on; the strip
    // and the line below need it for the same reason.
    content->setAutoFillBackground(true);
    QPalette palette = content->palette();
    palette.setColor(QPalette::Window, QColor(237, 236, 243));
    content->setPalette(palette);
    nameLab_ = checkResLabel(content);
    numberLab_ = checkResLabel(content);
    markBtn_ = new QX_KitButton(content);
    markBtn_->setBackgroundColor(Qt::white);
    connect(markBtn_, &QPushButton::clicked, this, [this] { markTapped(); });
    stripView_ = new QWidget(content);
    stripView_->setAutoFillBackground(true);
    lineView_ = new QWidget(content);
    lineView_->setAutoFillBackground(true);
    QPalette line = lineView_->palette();
    line.setColor(QPalette::Window, QColor(237, 236, 243));
    lineView_->setPalette(line);
    // Gives the cell a defined look before the first record is set.
    setMark(QStringLiteral("wrong.png"));
    setStrip(Qt::white);
}

void QX_RunCheckCountResCell::resizeEvent(QResizeEvent *event) {
    TableViewCell::resizeEvent(event);
    const int w = contentView()->width();
    // One pixel of the row is left for the separator: with a row height of 50 the parts are 49
    // high and the line sits at y 49.
    const int h = kRowHeight - 1;
    nameLab_->setGeometry(0, 0, 10 + kCheckResNameWidth, h);
    // At a width of 320 the name covers 0 to 90, the number 90 to 249, the mark 249 to 309 and the
    // strip 310 to 320. The 11 is the strip's width plus a one pixel gap.
    const int markX = w - 11 - kCheckResMarkWidth;
    // On a very narrow row the remaining width would turn negative, so it is held at 0.
    numberLab_->setGeometry(10 + kCheckResNameWidth, 0, qMax(0, markX - 10 - kCheckResNameWidth), h);
    markBtn_->setGeometry(markX, 0, kCheckResMarkWidth, h);
    stripView_->setGeometry(w - kCheckResStripWidth, 0, kCheckResStripWidth, h);
    lineView_->setGeometry(0, h, w, 1);
}

void QX_RunCheckCountResCell::setMark(const QString &imageName) {
    // The name is kept beside the picture so that markImageName can tell which one is shown.
    markImageName_ = imageName;
    markBtn_->setImage(QX_KitScreen::imageNamed(imageName).scaled(kCheckResMarkSide, kCheckResMarkSide,
                                                                   Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void QX_RunCheckCountResCell::setStrip(const QColor &color) {
    stripColor_ = color;
    QPalette palette = stripView_->palette();
    palette.setColor(QPalette::Window, color);
    stripView_->setPalette(palette);
}

void QX_RunCheckCountResCell::setResEntity(const QX_RunCheckCountResEntity &record) {
    resEntity_ = record;
    nameLab_->setText(record.studentName);
    numberLab_->setText(record.studentNo);
    // A reused row starts from the fresh row's look, so another member's mark never stays.
    setMark(QStringLiteral("wrong.png"));
    setStrip(Qt::white);
    // Grey is a first choice that the status below may replace: isRegister "0" with status "1"
    // ends up green, and with an empty status it stays grey.
    if (TextNumber::integerValue(record.isRegister) == 0) {
        setStrip(kStripGrey);
    }
    // Any status other than "0" or "1" keeps the wrong mark and the white or grey strip set above.
    if (record.status == QLatin1String("0")) {
        setMark(QStringLiteral("wrong.png"));
        setStrip(kStripRed);
    } else if (record.status == QLatin1String("1")) {
        setMark(QStringLiteral("yes.png"));
        setStrip(kStripGreen);
    }
}

void QX_RunCheckCountResCell::markTapped() {
    // Before the first setResEntity there is no record to send, so the tap is ignored.
    if (!resEntity_) {
        return;
    }
    if (RunCheckCountResCellDelegate *delegate = delegate_.get()) {
        delegate->updateRes(*resEntity_);
    }
}
