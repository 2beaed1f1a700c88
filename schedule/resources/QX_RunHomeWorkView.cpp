/*
 * Shows a homework form as one table: a header with a name row and a description row, then one
 * resource cell per file. The constructor builds the table header through
 * setupTableHeaderView(true), which also fills the pointers the accessors return; viewForHeader
 * builds further headers with false, leaving those pointers alone. setHomeworkArr replaces the
 * file list and reloads, after which the table pulls counts, heights and cells from the overrides.
 * canEditing_ is read while a header is built, so it has to be set before that.
 */
#include "schedule/resources/QX_RunHomeWorkView.h"

#include "schedule/resources/QX_RunResourcesCell.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/UIView_Common.h"

#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

namespace {

constexpr int kHomeWorkViewRowHeight = 80;
constexpr int kHomeWorkViewHeaderHeight = 100;

QString homeWorkViewColour(const QColor &colour) { return colour.name(QColor::HexRgb); }

QWidget *homeWorkViewWhiteRow(const QRect &frame, QWidget *parent) {
    auto *row = new QWidget(parent);
    row->setGeometry(frame);
    row->setAutoFillBackground(true);
    QPalette white = row->palette();
    white.setColor(QPalette::Window, Qt::white);
    row->setPalette(white);
    return row;
}

}  // namespace

QX_RunHomeWorkView::QX_RunHomeWorkView(const QRect &frame, bool canEditing, QWidget *parent)
    : QWidget(parent), canEditing_(canEditing) {
    setGeometry(frame);
    const QSize screen = QX_KitScreen::size();
    homeworkTab_ = new TableView(TableView::Style::Plain, this);
    homeworkTab_->setObjectName(QStringLiteral("homeWorkViewTable"));
    homeworkTab_->setGeometry(0, 0, screen.width(), screen.height() - UIView_Common::kNavigationBarHeight);
    homeworkTab_->setBackgroundColor(QX_KitScreen::rgb(235, 234, 241));
    // The accessors for the two inputs and the two grey labels return null until this call has
    // run.
    homeworkTab_->setTableHeaderView(setupTableHeaderView(true));
    homeworkTab_->setDataSource(this);
    homeworkTab_->setDelegate(this);
    homeworkTab_->setTableFooterView(new QWidget);
    homeworkTab_->show();
}

void QX_RunHomeWorkView::setHomeworkArr(const QList<QX_RunHomeworkFileEntity> &files) {
    homeworkArr_ = files;
    homeworkTab_->reloadData();
}

// The rows sit at 0 to 40 and 50 to 90 in a header 100 high, which leaves a gap of 10 below each.
// Each call creates a complete new set of widgets.
QWidget *QX_RunHomeWorkView::setupTableHeaderView(bool formFields) {
    const int w = QX_KitScreen::size().width();
    const QColor grey02 = QColor::fromRgbF(0.2f, 0.2f, 0.2f);
    auto *header = new QWidget;
    header->resize(w, kHomeWorkViewHeaderHeight);

    QWidget *nameRow = homeWorkViewWhiteRow(QRect(0, 0, w, 40), header);
    // Created before the input, so the input lies on top of the grey label; its transparent
    // background lets the label's text show through.
    QLabel *title = setupLabelOnView(nameRow, QStringLiteral("名       称："));
    auto *name = new QLineEdit(nameRow);
    name->setGeometry(100, 0, w - 110, 40);
    name->setFont(QX_KitScreen::systemFont(16));
    name->setFrame(false);
    name->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(homeWorkViewColour(grey02)));
    name->setEnabled(canEditing_);

    QWidget *descriptionView = homeWorkViewWhiteRow(QRect(0, 50, w, 40), header);
    descriptionView->setObjectName(QStringLiteral("descriptionView"));
    QLabel *description = setupLabelOnView(descriptionView, QStringLiteral("作业描述："));
    auto *text = new QTextEdit(descriptionView);
    text->setGeometry(100, 0, w - 110, 40);
    text->setFont(QX_KitScreen::systemFont(16));
    text->setFrameShape(QFrame::NoFrame);
    text->setAcceptRichText(false);
    text->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(homeWorkViewColour(grey02)));
    // Read-only, where the name field is disabled: the description can still be scrolled and
    // selected when it may not be edited.
    text->setReadOnly(!canEditing_);

    // The section header is built the same way; the fields the view hands out stay those of the
    // table header, which lives as long as the view (a section header goes when it scrolls away).
    if (formFields) {
        publistHomeworkNameTf_ = name;
        pulistDiscriptionTextView_ = text;
        titleLabel_ = title;
        descriptionLabel_ = description;
    }
    return header;
}

// Only the value label is returned; the caption belongs to the row and is not touched again.
QLabel *QX_RunHomeWorkView::setupLabelOnView(QWidget *row, const QString &leftLabelText) {
    const int w = QX_KitScreen::size().width();
    auto *caption = new QLabel(leftLabelText, row);
    caption->setGeometry(10, 0, 80, 40);
    caption->setFont(QX_KitScreen::systemFont(14));
    caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    caption->setStyleSheet(QStringLiteral("color: %1;").arg(homeWorkViewColour(Qt::darkGray)));
    auto *value = new QLabel(row);
    // QRect::right() is left + width - 1, here 10 + 80 - 1 = 89, so the value starts at 90, right
    // after the caption. At a screen width of 375 it is 375 * 3 / 4 - 30 = 251 wide, the division
    // being an integer one.
    value->setGeometry(caption->geometry().right() + 1, 0, w * 3 / 4 - 30, 40);
    value->setFont(QX_KitScreen::systemFont(14));
    value->setWordWrap(true);
    // Without this, QLabel would guess the format and could render a text containing tags as rich
    // text.
    value->setTextFormat(Qt::PlainText);
    value->setStyleSheet(QStringLiteral("color: %1;").arg(homeWorkViewColour(Qt::gray)));
    return value;
}

int QX_RunHomeWorkView::numberOfRows(TableView *tableView, int section) {
    Q_UNUSED(tableView) Q_UNUSED(section)
    return int(homeworkArr_.size());
}

TableViewCell *QX_RunHomeWorkView::cellForRow(TableView *tableView, const IndexPath &path) {
    // The row is part of the reuse id, so the rows of a section do not exchange cells: section 0,
    // row 3 gives "03dhomeworkCellInd".
    const QString identifier = QStringLiteral("%1%2dhomeworkCellInd").arg(path.section).arg(path.row);
    auto *cell = qobject_cast<QX_RunResourcesCell *>(tableView->dequeueReusableCell(identifier));
    if (!cell) {
        cell = new QX_RunResourcesCell(identifier);
    }
    // A row outside the list still gets a valid cell, just without a file set on it.
    if (path.row >= 0 && path.row < homeworkArr_.size()) {
        cell->setHomeworkFile(homeworkArr_.at(path.row));
    }
    return cell;
}

int QX_RunHomeWorkView::heightForRow(TableView *tableView, const IndexPath &path) {
    Q_UNUSED(tableView) Q_UNUSED(path)
    return kHomeWorkViewRowHeight;
}

double QX_RunHomeWorkView::heightForHeader(TableView *tableView, int section) {
    // Must match the height setupTableHeaderView gives its widget; both use the same constant.
    Q_UNUSED(tableView) Q_UNUSED(section)
    return kHomeWorkViewHeaderHeight;
}

QWidget *QX_RunHomeWorkView::viewForHeader(TableView *tableView, int section) {
    Q_UNUSED(tableView) Q_UNUSED(section)
    return setupTableHeaderView(false);
}
