/*
 * Offers files by kind: a row of buttons picks the kind, a table lists its paths and collects
 * ticks, and a picture stands in when the kind has no files. showKey_ names the kind shown and the
 * table callbacks find their files through shownPaths, so showKind has to change the key, drop the
 * ticks and reload the table together. selectedArray_ holds the ticked paths in the order of
 * ticking for the owner to read.
 */
#include "chat/QX_EMFileCenterView.h"

#include "chat/QX_EMFileCenterTableViewCell.h"
#include "chat/QX_EMFileManager.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/ViewAnimation.h"
#include "uikit/QX_KitButton.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/TextMeasure.h"
#include "uikit/UIView_Common.h"

namespace {
const QColor kFileCenterBlue(52, 141, 254);
const QColor kFileCenterBackground(237, 236, 243);
constexpr int kFileCenterButtonHeight = 40;
// The 40 of the buttons plus the 3 of the indicator bar below them.
constexpr int kFileCenterTableTop = 43;
}  // namespace

QX_EMFileCenterView::QX_EMFileCenterView(const QRect &frame, const QMap<QString, QStringList> &fileDataDict,
                                         QWidget *parent)
    : QWidget(parent), dataDict_(fileDataDict), buttonTileArray_(QX_EMFileManager::kindTitles()) {
    setGeometry(frame);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kFileCenterBackground);
    setPalette(pal);

    const double buttonWidth = frame.width() / 5.0;
    for (int i = 0; i < buttonTileArray_.size(); ++i) {
        auto *button = new QX_KitButton(this);
        button->setGeometry(QX_KitScreen::pixelFrame(QRectF(i * buttonWidth, 0, buttonWidth, kFileCenterButtonHeight)));
        button->setTitle(buttonTileArray_.at(i));
        button->setTitleColor(kFileCenterBlue);
        button->setFont(TextMeasure::systemFont(16));
        button->setBackgroundColor(Qt::white);
        // buttonAction subtracts kFirstKindTag again to get the index into buttonTileArray_.
        UIView_Common::setTag(button, kFirstKindTag + i);
        connect(button, &QAbstractButton::clicked, this, [this, button] { buttonAction(button); });
        kindButtons_.append(button);
    }
    indicator_ = new QWidget(this);
    indicator_->setObjectName(QStringLiteral("kindIndicator"));
    indicator_->setAutoFillBackground(true);
    QPalette bar = indicator_->palette();
    bar.setColor(QPalette::Window, kFileCenterBlue);
    indicator_->setPalette(bar);
    indicator_->setGeometry(QX_KitScreen::pixelFrame(QRectF(0, kFileCenterButtonHeight, buttonWidth, 3)));

    auto *table = new TableView(TableView::Style::Plain, this);
    table->setGeometry(0, kFileCenterTableTop, frame.width(), frame.height() - kFileCenterTableTop);
    table->setDataSource(this);
    table->setDelegate(this);
    table->setAllowsMultipleSelectionDuringEditing(true);
    table->setEditing(true);
    table->registerCell(QString::fromLatin1(QX_EMFileCenterTableViewCell::kReuseIdentifier),
                        [] { return new QX_EMFileCenterTableViewCell; });
    fileListView_ = table;

    const QPixmap empty = Images::named(QStringLiteral("noFile"));
    noFileImage_ = new ImageView(empty, this);
    noFileImage_->setObjectName(QStringLiteral("noFile"));
    noFileImage_->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    // The height that keeps the picture's ratio at full width: 750 by 500 in a frame 375 wide
    // gives 250. A picture that failed to load has width 0, so the division is skipped.
    const double imageHeight = empty.isNull() ? 0 : frame.width() * empty.height() / double(empty.width());
    const double tableHeight = frame.height() - kFileCenterTableTop;
    noFileImage_->setGeometry(QX_KitScreen::pixelFrame(
        QRectF(0, kFileCenterTableTop + (tableHeight - imageHeight) / 2, frame.width(), imageHeight)));

    // Comes last because showKind uses the table and the picture; first() needs at least one kind
    // title.
    showKind(buttonTileArray_.first());
}

void QX_EMFileCenterView::showKind(const QString &kind) {
    showKey_ = kind;
    // The table remembers ticks by row, so a leftover one would land on another file of the new
    // kind; both records are emptied before the reload.
    selectedArray_.clear();
    for (const IndexPath &path : fileListView_->indexPathsForSelectedRows()) {
        fileListView_->deselectRow(path, false);
    }
    fileListView_->reloadData();
    noFileImage_->setVisible(shownPaths().isEmpty());
    noFileImage_->raise();
}

QStringList QX_EMFileCenterView::shownPaths() const {
    return dataDict_.value(showKey_);
}

void QX_EMFileCenterView::buttonAction(QX_KitButton *button) {
    const int index = int(UIView_Common::tag(button)) - kFirstKindTag;
    if (index < 0 || index >= buttonTileArray_.size()) {
        return;
    }
    QRect target = indicator_->geometry();
    target.moveLeft(button->geometry().x());
    ViewAnimation::animate(indicator_, "geometry", target, 300);
    // Pressing the button of the kind already shown runs this too and so drops its ticks.
    showKind(buttonTileArray_.at(index));
}

int QX_EMFileCenterView::numberOfRows(TableView *, int) {
    return int(shownPaths().size());
}

TableViewCell *QX_EMFileCenterView::cellForRow(TableView *tableView, const IndexPath &path) {
    // The static cast relies on the constructor registering this cell class under the same
    // identifier.
    auto *cell = static_cast<QX_EMFileCenterTableViewCell *>(
        tableView->dequeueReusableCell(QString::fromLatin1(QX_EMFileCenterTableViewCell::kReuseIdentifier), path));
    cell->clearAction();
    // value() turns a row out of range into an empty path, where at() would assert.
    cell->setFileMessageWithFilePath(shownPaths().value(path.row));
    return cell;
}

int QX_EMFileCenterView::heightForRow(TableView *, const IndexPath &) {
    return QX_EMFileCenterTableViewCell::kRowHeight;
}

double QX_EMFileCenterView::heightForHeader(TableView *, int) {
    return 0.01;
}

double QX_EMFileCenterView::heightForFooter(TableView *, int) {
    return 0.01;
}

void QX_EMFileCenterView::didSelectRow(TableView *, const IndexPath &path) {
    const QString file = shownPaths().value(path.row);
    // Appending keeps the order of ticking, and the check stops a repeated callback from listing a
    // file twice, which would send it twice.
    if (!file.isEmpty() && !selectedArray_.contains(file)) {
        selectedArray_.append(file);
    }
}

void QX_EMFileCenterView::didDeselectRow(TableView *, const IndexPath &path) {
    // The row still maps to the file that was ticked, since the kind changes only in showKind,
    // which empties the ticks as well.
    selectedArray_.removeAll(shownPaths().value(path.row));
}
