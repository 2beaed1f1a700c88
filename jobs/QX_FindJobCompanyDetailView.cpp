/*
 * Builds one scrolling table whose header is a block of labels about a company and whose rows are
 * the jobs it offers. The constructor makes the table, the header widget and a footer button once;
 * the company and its jobs then arrive through separate setters, in either order. The footer
 * stands in for the rows when there are none, and after a failed load it carries the callback that
 * asks again. The view is the table's data source and delegate, so reloads read jobsDataArr_, and
 * a tapped job is passed on to the delegate set from outside.
 */
#include "jobs/QX_FindJobCompanyDetailView.h"

#include "jobs/QX_FindJobApplyAndCollectTableViewCell.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/UIView_ViewStringRect.h"

#include <QLabel>
#include <QPushButton>
#include <QtMath>

namespace {

const QColor kCompanyDarkGrey = QColor::fromRgbF(0.2f, 0.2f, 0.2f);
const QColor kCompanyGrey = QColor::fromRgbF(0.4f, 0.4f, 0.4f);
const QColor kCompanyDivider(237, 236, 243);
const QString kCompanyJobCell = QStringLiteral("keyFindATCell");

}  // namespace

QX_FindJobCompanyDetailView::QX_FindJobCompanyDetailView(const QRect &frame, QWidget *parent) : QWidget(parent) {
    setGeometry(frame);
    getLabelsAndViews();
}

void QX_FindJobCompanyDetailView::getLabelsAndViews() {
    block_ = new QWidget;
    block_->setAutoFillBackground(true);
    QPalette palette = block_->palette();
    palette.setColor(QPalette::Window, Qt::white);
    block_->setPalette(palette);
    // The height of 44 agrees with the starting value of headerH_, so both match until the first
    // company is laid out.
    block_->resize(QX_KitScreen::width(), 44);

    tableView_ = new TableView(TableView::Style::Grouped, this);
    tableView_->setGeometry(rect());
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);
    tableView_->setTableHeaderView(block_);
    jobsFooter_ = new QPushButton;
    jobsFooter_->setObjectName(QStringLiteral("jobsFooter"));
    jobsFooter_->setFlat(true);
    jobsFooter_->setFocusPolicy(Qt::NoFocus);
    jobsFooter_->setFont(QX_KitScreen::systemFont(15));
    jobsFooter_->setStyleSheet(
        QStringLiteral("QPushButton { color: rgb(150,150,150); background: transparent; border: none; }"));
    // No height until setJobsFooter() gives the button a text.
    jobsFooter_->resize(QX_KitScreen::width(), 0);
    connect(jobsFooter_, &QPushButton::clicked, this, [this] {
        // A copy: the retry may set the footer again.
        const std::function<void()> retry = jobsRetry_;
        if (retry) {
            retry();
        }
    });
    tableView_->setTableFooterView(jobsFooter_);
    tableView_->show();
}

// Makes one label in the header block and sizes it to its measured text. The width is the room the
// text may use, not the width the label gets. Callers read the returned label's geometry to place
// what comes next.
QLabel *QX_FindJobCompanyDetailView::blockLabel(const QString &text, int fontSize, const QColor &colour,
                                                bool multiLine, double x, double y, double width) {
    auto *label = new QLabel(text, block_);
    // Left to itself, QLabel guesses the format and would render a company text that looks like
    // markup as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(QX_KitScreen::systemFont(fontSize));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setWordWrap(multiLine);
    const QSizeF size =
        multiLine ? UIView_ViewStringRect::getRectWithStringStringFontWithLabelWidth(text, label->font(), width)
                  : UIView_ViewStringRect::getRetureFlageRectWithString(text, label->font(), width);
    // Sizes are rounded up so that a fraction of a pixel cuts nothing off. The height is at least
    // the font size plus 3: a 14 point label is 17 high or more, even with an empty text.
    label->setGeometry(qRound(x), qRound(y), qCeil(size.width()), qCeil(qMax(size.height(), double(fontSize + 3))));
    // A child added to a parent that is already visible stays hidden until it is shown.
    label->show();
    return label;
}

void QX_FindJobCompanyDetailView::setFirstViewMessageWithEntity(const QX_FindJobCompanyDetailEntity &company) {
    // Every call rebuilds the block from nothing. deleteLater() leaves the old widgets as children
    // until the event loop runs, so they are hidden first: they vanish at once, and blockTexts()
    // can skip them.
    for (QWidget *child : block_->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        child->hide();
        child->deleteLater();
    }
    const double w = QX_KitScreen::width();
    double bottom = 0;
    // Puts a text 5 below the previous one and moves `bottom` past it. QRect::bottom() is the last
    // row inside the rectangle, hence the + 1: a label at y 5 with height 20 has bottom() 24,
    // `bottom` becomes 25 and the next label starts at 30.
    const auto line = [&](const QString &text, int fontSize, const QColor &colour, bool multiLine) {
        QLabel *label = blockLabel(text, fontSize, colour, multiLine, 10, bottom + 5, w - 20);
        bottom = label->geometry().bottom() + 1;
        return label;
    };
    line(company.companyName, 16, kCompanyDarkGrey, true);
    line(QStringLiteral("行业：%1").arg(company.industry), 14, kCompanyGrey, true);
    line(QStringLiteral("性质：%1").arg(company.companyType), 14, kCompanyGrey, false);
    line(QStringLiteral("规模：%1").arg(company.companySize), 14, kCompanyGrey, false);
    line(QStringLiteral("电话：%1").arg(company.phone), 14, kCompanyGrey, false);
    // The address takes two labels, so that its wrapped lines stay aligned to the right of the
    // caption. With w 375 and streetsX 52 the streets may use 313, which keeps 10 free at the
    // right edge.
    QLabel *caption = blockLabel(QStringLiteral("地址："), 14, kCompanyGrey, false, 10, bottom + 5, w - 20);
    const double streetsX = caption->geometry().right() + 1;
    QLabel *streets = blockLabel(company.companyStreets, 14, kCompanyGrey, true, streetsX, caption->y(), w - streetsX - 10);
    // A wrapped address reaches lower than its caption, so the next line starts below the deeper
    // of the two.
    bottom = qMax(caption->geometry().bottom(), streets->geometry().bottom()) + 1;
    line(QStringLiteral("网站：%1").arg(company.website), 14, kCompanyGrey, false);
    auto *divider = new QLabel(block_);
    divider->setAutoFillBackground(true);
    QPalette palette = divider->palette();
    palette.setColor(QPalette::Window, kCompanyDivider);
    divider->setPalette(palette);
    divider->setGeometry(0, qRound(bottom + 5), qRound(w), 1);
    divider->show();
    bottom = divider->geometry().bottom() + 1;
    line(QStringLiteral("公司简介"), 16, kCompanyDarkGrey, false);
    line(company.companyProfile, 14, kCompanyGrey, true);
    auto *second = new QLabel(block_);
    second->setAutoFillBackground(true);
    second->setPalette(palette);
    second->setGeometry(0, qRound(bottom + 10), qRound(w), 1);
    second->show();
    bottom = second->geometry().bottom() + 1;
    QLabel *jobsHeading = blockLabel(QStringLiteral("招聘职位"), 16, kCompanyDarkGrey, false, 10, bottom + 5, w);
    jobsHeading->resize(qRound(w), 21);
    // Leaves 5 below the heading: with its top at 300 and its height of 21, bottom() is 320 and
    // headerH_ becomes 326. The block must get this height before the table reloads.
    headerH_ = jobsHeading->geometry().bottom() + 1 + 5;
    block_->resize(qRound(w), headerH_);
    tableView_->reloadData();
}

void QX_FindJobCompanyDetailView::setMessageWithEntity(const QX_FindJobCompanyDetailEntity &company) {
    setFirstViewMessageWithEntity(company);
}

void QX_FindJobCompanyDetailView::setComJobsValue(const QList<QX_FindJobEntity> &jobs) {
    jobsDataArr_ = jobs;
    // The empty retry also drops one left by an earlier failure, so neither the "no jobs" text nor
    // the empty footer reacts to a tap.
    setJobsFooter(jobs.isEmpty() ? QStringLiteral("暂无招聘职位") : QString(), {});
    tableView_->reloadData();
}

void QX_FindJobCompanyDetailView::setComJobsFailed(std::function<void()> retry) {
    // The jobs shown before stay; without any, the list says it failed.
    if (jobsDataArr_.isEmpty()) {
        setJobsFooter(QStringLiteral("加载失败，点击重试"), std::move(retry));
        tableView_->reloadData();
    }
}

void QX_FindJobCompanyDetailView::setJobsFooter(const QString &text, std::function<void()> retry) {
    jobsRetry_ = std::move(retry);
    jobsFooter_->setText(text);
    // An empty std::function converts to false, so a footer without a retry is disabled and sends
    // no clicks.
    jobsFooter_->setEnabled(bool(jobsRetry_));
    // No text takes no room: no separator lines follow the last job.
    jobsFooter_->resize(QX_KitScreen::width(), text.isEmpty() ? 0 : 60);
}

QStringList QX_FindJobCompanyDetailView::blockTexts() const {
    QList<QLabel *> labels;
    for (QLabel *label : block_->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
        // isHidden() is true only for widgets hidden themselves, so the texts are also found while
        // the view is not on screen. The dividers drop out because they have no text.
        if (!label->isHidden() && !label->text().isEmpty()) {
            labels << label;
        }
    }
    // Labels of equal height on the page are ordered by x, which puts the address caption before
    // the streets beside it.
    std::stable_sort(labels.begin(), labels.end(), [](QLabel *a, QLabel *b) {
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    QStringList texts;
    for (QLabel *label : labels) {
        texts << label->text();
    }
    return texts;
}

int QX_FindJobCompanyDetailView::numberOfRows(TableView *, int) {
    return int(jobsDataArr_.size());
}

TableViewCell *QX_FindJobCompanyDetailView::cellForRow(TableView *tableView, const IndexPath &path) {
    // The cast gives null both when no cell is waiting for reuse and when the cell is of another
    // type; a new one is made in either case.
    auto *cell = qobject_cast<QX_FindJobApplyAndCollectTableViewCell *>(tableView->dequeueReusableCell(kCompanyJobCell));
    if (!cell) {
        cell = new QX_FindJobApplyAndCollectTableViewCell(kCompanyJobCell);
    }
    cell->clearAction();
    // A row outside the list still gets a cell, only without a job filled in.
    if (path.row >= 0 && path.row < jobsDataArr_.size()) {
        cell->FindJobApplyListTableViewCellGetDate(jobsDataArr_.at(path.row), 1);
    }
    return cell;
}

int QX_FindJobCompanyDetailView::heightForRow(TableView *, const IndexPath &) {
    return kRowHeight;
}

double QX_FindJobCompanyDetailView::heightForHeader(TableView *, int) {
    return 0.1;
}

double QX_FindJobCompanyDetailView::heightForFooter(TableView *, int) {
    return 0.1;
}

void QX_FindJobCompanyDetailView::didSelectRow(TableView *, const IndexPath &path) {
    // The row is checked again because the list can be replaced between the table's layout and the
    // tap.
    if (detailDelegate_ && path.row >= 0 && path.row < jobsDataArr_.size()) {
        detailDelegate_->findJobCompanyDidSelectJob(jobsDataArr_.at(path.row));
    }
}
