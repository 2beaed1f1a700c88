#include "schedule/calendar/QX_RunSelectUnitView.h"

#include "platform/ui/TableViewCell.h"
#include "schedule/calendar/QX_RunCreatActView.h"
#include "uikit/QX_KitButton.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_TapGestureRecognizer.h"
#include "uikit/QX_TwoTitleButton.h"

#include <QLabel>
#include <QPointer>

namespace {
const QString kSelectUnitCellId = QStringLiteral("cellID");
constexpr int kSelectUnitRowHeight = 40;
constexpr int kSelectUnitFooterHeight = 50;
}  // namespace

QX_RunSelectUnitView::QX_RunSelectUnitView(const QRect &frame, QWidget *parent) : QWidget(parent) {
    setGeometry(frame);
    unitTab_ = new TableView(TableView::Style::Grouped, this);
    unitTab_->setObjectName(QStringLiteral("unitTab"));
    unitTab_->setGeometry(0, 0, frame.width(), frame.height());
    unitTab_->setDataSource(this);
    unitTab_->setDelegate(this);
}

int QX_RunSelectUnitView::numberOfRows(TableView *tableView, int section) {
    Q_UNUSED(tableView)
    Q_UNUSED(section)
    return int(dataArr_.size());
}

TableViewCell *QX_RunSelectUnitView::cellForRow(TableView *tableView, const IndexPath &path) {
    TableViewCell *cell = tableView->dequeueReusableCell(kSelectUnitCellId);
    if (!cell) {
        cell = new TableViewCell(kSelectUnitCellId);
        cell->textLabel()->setFont(QX_KitScreen::systemFont(14));
    }
    cell->textLabel()->setText(dataArr_.value(path.row));
    return cell;
}

int QX_RunSelectUnitView::heightForRow(TableView *tableView, const IndexPath &path) {
    Q_UNUSED(tableView)
    Q_UNUSED(path)
    return kSelectUnitRowHeight;
}

double QX_RunSelectUnitView::heightForHeader(TableView *tableView, int section) {
    Q_UNUSED(tableView)
    Q_UNUSED(section)
    return 0.01;
}

double QX_RunSelectUnitView::heightForFooter(TableView *tableView, int section) {
    Q_UNUSED(tableView)
    Q_UNUSED(section)
    return kSelectUnitFooterHeight;
}

QWidget *QX_RunSelectUnitView::viewForFooter(TableView *tableView, int section) {
    Q_UNUSED(section)
    const int w = tableView->width();
    auto *footer = new QWidget;
    footer->setObjectName(QStringLiteral("unitFooter"));
    footer->resize(w, kSelectUnitFooterHeight);
    footer->setAutoFillBackground(true);
    QPalette palette = footer->palette();
    palette.setColor(QPalette::Window, QColor(237, 236, 243));
    footer->setPalette(palette);
    auto *row = new QX_RunCreatActView(QRectF(0, 10, w, kSelectUnitRowHeight), footer);
    row->setBackgroundColor(Qt::white);
    row->setTitleFrame(QRectF(10, 5, 120, 30));
    row->titleLabel()->setText(QStringLiteral("添加组织(单位)"));
    row->setRigBtnFrame(QRectF(110, 5, w - 25 - 110, 30));
    row->rigBtn()->setText(QStringLiteral("去自信添加"));
    row->rigBtn()->setTitleColor(QColor(170, 170, 170));
    row->rigBtn()->setTitleAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->setImgViewFrame(QRectF(w - 25, 12.5, 15, 15));
    row->setImageNamed(QStringLiteral("pushBtnImage"));
    QPointer<QX_RunSelectUnitView> self(this);
    row->tap()->setAction([self](QX_KitTapRecognizer *) {
        if (self) {
            if (QX_RunSelectUnitViewDelegate *delegate = self->delegate_.get()) {
                delegate->toMine();
            }
        }
    });
    return footer;
}

void QX_RunSelectUnitView::didSelectRow(TableView *tableView, const IndexPath &path) {
    tableView->deselectRow(path, true);
    if (path.row < 0 || path.row >= dataArr_.size()) {
        return;
    }
    if (QX_RunSelectUnitViewDelegate *delegate = delegate_.get()) {
        delegate->didSelectUnitCell(dataArr_.at(path.row));
    }
}
