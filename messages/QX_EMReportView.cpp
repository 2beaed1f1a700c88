/*
 * Builds the report form at fixed positions in a scroll view and keeps two results for its owner:
 * the ticked reasons, updated by the table's select and deselect calls, and the free text, which
 * is checked after each change and put back if refused. The owner reads both when it sends or
 * leaves, and calls the two keyboard methods to shrink the form and restore it.
 */
#include "messages/QX_EMReportView.h"

#include "im/QX_EMSettingServers.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"
#include "uikit/QX_KitScreen.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace {
QLabel *reportSectionLabel(QWidget *parent, const QString &text, int y) {
    auto *label = new QLabel(text, parent);
    label->setFont(QX_KitScreen::systemFont(14));
    label->setStyleSheet(QStringLiteral("color: rgb(85,85,85); background: transparent;"));
    label->setGeometry(10, y, QX_KitScreen::width() - 20, 20);
    return label;
}
}  // namespace

QX_EMReportView::QX_EMReportView(const QRect &frame, QWidget *parent)
    : QWidget(parent), reportContentArr_(QX_EMSettingServers::reportReasons()) {
    setGeometry(frame);
    const int width = QX_KitScreen::width();

    bgView_ = new ScrollView(this);
    // The height is the sum of the fixed layout: the text field starts at 312 and is 80 high,
    // which makes 392. Moving a part means changing kContentHeight as well.
    bgView_->setGeometry(0, 0, width, kContentHeight);
    bgView_->setContentSize(QSize(width, kContentHeight));
    QWidget *content = bgView_->contentView();

    reportSectionLabel(content, QStringLiteral("请选择举报理由："), 10);

    reportTableView_ = new TableView(TableView::Style::Plain, content);
    reportTableView_->setObjectName(QStringLiteral("reportTableView"));
    reportTableView_->setGeometry(0, 36, width, 240);
    // Eight rows of 30 fill the table's 240 exactly. The table does not scroll, so a ninth reason
    // would need a higher table and lower parts below it.
    reportTableView_->setRowHeight(30);
    reportTableView_->setSeparatorStyle(TableView::SeparatorStyle::None);
    reportTableView_->setScrollEnabled(false);
    reportTableView_->setAllowsMultipleSelectionDuringEditing(true);
    reportTableView_->setDataSource(this);
    reportTableView_->setDelegate(this);
    // Several rows can be ticked only while the table is editing, so it stays in this mode.
    reportTableView_->setEditing(true);

    reportSectionLabel(content, QStringLiteral("补充说明："), 282);

    contentTextView_ = new QPlainTextEdit(content);
    contentTextView_->setObjectName(QStringLiteral("contentTextView"));
    contentTextView_->setGeometry(0, 312, width, 80);
    contentTextView_->setFont(QX_KitScreen::systemFont(14));
    contentTextView_->setFrameShape(QFrame::NoFrame);
    contentTextView_->setStyleSheet(QStringLiteral("background: white;"));
    contentTextView_->installEventFilter(this);
    connect(contentTextView_->document(), &QTextDocument::contentsChange, this, &QX_EMReportView::contentsChanged);
}

QString QX_EMReportView::contentText() const {
    return contentTextView_->toPlainText();
}

int QX_EMReportView::numberOfRows(TableView *, int) {
    return int(reportContentArr_.size());
}

TableViewCell *QX_EMReportView::cellForRow(TableView *tableView, const IndexPath &path) {
    const QString identifier = QStringLiteral("reportcontentCell");
    TableViewCell *cell = tableView->dequeueReusableCell(identifier);
    if (!cell) {
        cell = new TableViewCell(identifier);
        cell->textLabel()->setFont(QX_KitScreen::systemFont(14));
    }
    // Set on each call, since a reused cell still has the text of its former row.
    cell->textLabel()->setText(reportContentArr_.value(path.row));
    return cell;
}

void QX_EMReportView::didSelectRow(TableView *, const IndexPath &path) {
    const QString reason = reportContentArr_.value(path.row);
    // Keeps each reason once and drops the empty text that value() gives for a row outside the
    // list. Ticking the eighth and then the first gives that order; unticking the eighth and
    // ticking it again puts it last.
    if (!reason.isEmpty() && !selectArray_.contains(reason)) {
        selectArray_.append(reason);
    }
}

void QX_EMReportView::didDeselectRow(TableView *, const IndexPath &path) {
    selectArray_.removeAll(reportContentArr_.value(path.row));
}

bool QX_EMReportView::eventFilter(QObject *watched, QEvent *event) {
    if (watched == contentTextView_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            contentTextView_->clearFocus();
            // True stops the key here, so no line break is typed. Breaks inside pasted text do not
            // pass this way.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void QX_EMReportView::contentsChanged(int position, int charsRemoved, int charsAdded) {
    Q_UNUSED(position)
    Q_UNUSED(charsRemoved)
    if (restoring_) {
        return;
    }
    // The signal comes after the document has changed, and also for changes of format alone, which
    // leave the text equal and end here.
    const QString now = contentTextView_->toPlainText();
    if (now == acceptedText_) {
        return;
    }
    // The test is made on the text before the change, as the phone's text view asks its
    // delegate: the text can reach 51 characters by typing, and a paste can make it longer.
    if (charsAdded > 0 && acceptedText_.size() > kFreeTextLimit) {
        // With 50 characters accepted one more still passes, as 50 is not above the limit; at 51
        // the next insertion lands here. Typing over a selection counts as an insertion too. The
        // flag is needed because setPlainText sends the same signal again before it returns.
        restoring_ = true;
        contentTextView_->setPlainText(acceptedText_);
        QTextCursor cursor = contentTextView_->textCursor();
        // setPlainText puts the cursor at the start, so it is moved to the end, even if the
        // refused insertion was elsewhere.
        cursor.movePosition(QTextCursor::End);
        contentTextView_->setTextCursor(cursor);
        restoring_ = false;
        return;
    }
    // Deletions get here at any length, and this text is what the next change is tested against.
    acceptedText_ = now;
}

void QX_EMReportView::getOnViewkeyboardWasShown(int keyboardHeight) {
    const int screenHeight = QX_KitScreen::height();
    bgView_->resize(bgView_->width(), qMax(0, screenHeight - keyboardHeight - 60));
    bgView_->setContentSize(QSize(bgView_->width(), 400));
    // Brings the lower edge of the text field to the lower edge of the shrunken view. Screen 667
    // and keyboard 258: the view is 349 high, the offset is 258 - 275 + 60 = 43, and 392 - 43 =
    // 349. On a tall screen the result is negative and becomes 0.
    const int offset = keyboardHeight - (screenHeight - kContentHeight) + 60;
    bgView_->setContentOffset(QPoint(0, qBound(0, offset, bgView_->maximumContentOffset().y())), true);
}

void QX_EMReportView::getOnViewkeyboardWillBeHidden() {
    // Undoes both the smaller height and the content height of 400 set for the keyboard.
    bgView_->resize(bgView_->width(), kContentHeight);
    bgView_->setContentSize(QSize(bgView_->width(), kContentHeight));
}
