#include "schedule/detail/QX_RunPulicNoticeView.h"

#include "uikit/QX_KitScreen.h"
#include "uikit/UIView_ViewStringRect.h"

#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QtMath>

namespace {
const QString kNoticeCellId = QStringLiteral("publicNoticeCell");
const QString kNoticeGrey = QStringLiteral("color: rgb(102, 102, 102);");

int noticeTextHeight(const QString &text, int screenWidth) {
    return qCeil(UIView_ViewStringRect::getRectWithStringStringFontWithLabelWidth(text, QX_KitScreen::systemFont(14),
                                                                                  screenWidth - 20)
                     .height());
}
}  // namespace

QX_RunPublicNoticeCell::QX_RunPublicNoticeCell(QWidget *parent) : TableViewCell(kNoticeCellId, Style::Default, parent) {
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(Qt::white);
    contentLab_ = new QLabel(contentView());
    contentLab_->setFont(QX_KitScreen::systemFont(14));
    contentLab_->setWordWrap(true);
    contentLab_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    contentLab_->setStyleSheet(kNoticeGrey);
    timeLab_ = new QLabel(contentView());
    timeLab_->setFont(QX_KitScreen::systemFont(12));
    timeLab_->setStyleSheet(kNoticeGrey);
}

void QX_RunPublicNoticeCell::setNotice(const QX_RunPublicNoticeEntity &notice) {
    contentLab_->setText(notice.noticeContent);
    // A time shorter than a date is shown as it came.
    timeLab_->setText(notice.createTime.left(10));
}

void QX_RunPublicNoticeCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const int w = width();
    const int textHeight = qMax(40, noticeTextHeight(contentLab_->text(), w));
    contentLab_->setGeometry(10, 10, w - 20, textHeight);
    timeLab_->setGeometry(w - 80, 10 + textHeight, 70, 20);
}

QX_RunPulicNoticeView::QX_RunPulicNoticeView(const QRect &frame, unsigned type, QWidget *parent)
    : QWidget(parent), isManger_(type == 0 || type == 2 || type == 5) {
    setGeometry(frame);
    const int w = frame.width();
    int tableTop = 10;
    if (isManger_) {
        textView_ = new QTextEdit(this);
        textView_->setObjectName(QStringLiteral("noticeTextView"));
        textView_->setGeometry(10, 10, w - 80, 50);
        textView_->setFont(QX_KitScreen::systemFont(14));
        textView_->setStyleSheet(QStringLiteral("QTextEdit { background: white; border-radius: 3px; border: none; }"));
        confirmBtn_ = new QPushButton(QStringLiteral("发布"), this);
        confirmBtn_->setGeometry(w - 60, 10, 50, 50);
        confirmBtn_->setStyleSheet(QStringLiteral("QPushButton { background: rgb(52, 141, 254); color: white;"
                                                  " border-radius: 3px; font-size: 16px; }"));
        connect(confirmBtn_, &QPushButton::clicked, this, &QX_RunPulicNoticeView::publishClick);
        tableTop = 70;
    }
    table_ = new TableView(TableView::Style::Plain, this);
    table_->setGeometry(0, tableTop, w, frame.height() - tableTop);
    table_->setTableFooterView(new QWidget);
    table_->registerCell(kNoticeCellId, [] { return new QX_RunPublicNoticeCell; });
    table_->setDataSource(this);
    table_->setDelegate(this);
}

int QX_RunPulicNoticeView::rowHeightForNotice(const QString &noticeContent, int screenWidth) {
    return rowHeightForTextHeight(noticeTextHeight(noticeContent, screenWidth));
}

void QX_RunPulicNoticeView::reloadTableView(const QList<QX_RunPublicNoticeEntity> &notices) {
    dataArr_ = notices;
    table_->reloadData();
    if (textView_) {
        textView_->clear();
    }
}

void QX_RunPulicNoticeView::removeNotice(const QString &noticeId) {
    for (int row = 0; row < int(dataArr_.size()); ++row) {
        if (dataArr_.at(row).id == noticeId) {
            dataArr_.removeAt(row);
            table_->deleteRows({IndexPath{0, row}});
            return;
        }
    }
}

void QX_RunPulicNoticeView::publishClick() {
    textView_->clearFocus();
    const QString text = textView_->toPlainText();
    if (!delegate_) {
        return;
    }
    if (text.trimmed().isEmpty()) {
        delegate_->remindErr();
        return;
    }
    delegate_->creatNotice(text);
}

int QX_RunPulicNoticeView::numberOfRows(TableView *tableView, int section) {
    Q_UNUSED(tableView) Q_UNUSED(section)
    return dataArr_.size();
}

TableViewCell *QX_RunPulicNoticeView::cellForRow(TableView *tableView, const IndexPath &path) {
    auto *cell = static_cast<QX_RunPublicNoticeCell *>(tableView->dequeueReusableCell(kNoticeCellId, path));
    if (path.row >= 0 && path.row < dataArr_.size()) {
        cell->setNotice(dataArr_.at(path.row));
    }
    return cell;
}

bool QX_RunPulicNoticeView::canEditRow(TableView *tableView, const IndexPath &path) {
    Q_UNUSED(tableView) Q_UNUSED(path)
    return isManger_;
}

void QX_RunPulicNoticeView::commitEditingStyle(TableView *tableView, const IndexPath &path) {
    Q_UNUSED(tableView)
    if (isManger_ && delegate_ && path.row >= 0 && path.row < dataArr_.size()) {
        delegate_->deleteNoticeWithEventNoticeId(dataArr_.at(path.row).id, path);
    }
}

int QX_RunPulicNoticeView::heightForRow(TableView *tableView, const IndexPath &path) {
    Q_UNUSED(tableView)
    return path.row >= 0 && path.row < dataArr_.size() ? rowHeightForNotice(dataArr_.at(path.row).noticeContent, width())
                                                       : 70;
}

void QX_RunPulicNoticeView::scrollViewWillBeginDragging(ScrollView *scrollView) {
    Q_UNUSED(scrollView)
    if (textView_) {
        textView_->clearFocus();
    }
}

void QX_RunPulicNoticeView::mousePressEvent(QMouseEvent *event) {
    if (textView_) {
        textView_->clearFocus();
    }
    QWidget::mousePressEvent(event);
}
