#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "schedule/detail/QX_RunPublicNoticeEntity.h"

#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;
class QTextEdit;

class RunPulicNoticeViewDelegate {
public:
    virtual ~RunPulicNoticeViewDelegate() = default;
    virtual void creatNotice(const QString &text) { Q_UNUSED(text) }
    virtual void deleteNoticeWithEventNoticeId(const QString &eventNoticeId, const IndexPath &indexPath) {
        Q_UNUSED(eventNoticeId) Q_UNUSED(indexPath)
    }
    virtual void remindErr() {}
};

// A notice: its text and, below it at the right, its date.
class QX_RunPublicNoticeCell final : public TableViewCell {
    Q_OBJECT
public:
    explicit QX_RunPublicNoticeCell(QWidget *parent = nullptr);
    void setNotice(const QX_RunPublicNoticeEntity &notice);

    [[nodiscard]] QLabel *contentLab() const { return contentLab_; }
    [[nodiscard]] QLabel *timeLab() const { return timeLab_; }

protected:
    void layoutSubviews() override;

private:
    QLabel *contentLab_ = nullptr;
    QLabel *timeLab_ = nullptr;
};

// The notice board: for managers (roles 0, 2, 5) an input with "发布" above the list and swipe
// deletion; everybody else reads the list only.
class QX_RunPulicNoticeView final : public QWidget, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    // initWithFrame:andType:
    QX_RunPulicNoticeView(const QRect &frame, unsigned type, QWidget *parent = nullptr);

    // The height of a notice's row at this width: text height + 30, at least 70.
    [[nodiscard]] static int rowHeightForNotice(const QString &noticeContent, int screenWidth);
    // The same for a measured text height.
    [[nodiscard]] static int rowHeightForTextHeight(int textHeight) { return textHeight > 40 ? textHeight + 30 : 70; }

    void setDelegate(RunPulicNoticeViewDelegate *delegate) { delegate_ = delegate; }
    // Makes the list the rows, reloads and empties the input.
    void reloadTableView(const QList<QX_RunPublicNoticeEntity> &notices);
    // Takes the notice's row away where it stands now (the list may have been read again since
    // its row was swiped).
    void removeNotice(const QString &noticeId);
    [[nodiscard]] const QList<QX_RunPublicNoticeEntity> &dataArr() const { return dataArr_; }
    [[nodiscard]] bool isManger() const { return isManger_; }
    [[nodiscard]] QTextEdit *textView() const { return textView_; }
    [[nodiscard]] QPushButton *confirmBtn() const { return confirmBtn_; }
    [[nodiscard]] TableView *publicNoticeTableView() const { return table_; }

    int numberOfRows(TableView *tableView, int section) override;
    TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    bool canEditRow(TableView *tableView, const IndexPath &path) override;
    void commitEditingStyle(TableView *tableView, const IndexPath &path) override;
    int heightForRow(TableView *tableView, const IndexPath &path) override;
    void scrollViewWillBeginDragging(ScrollView *scrollView) override;

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void publishClick();

    bool isManger_ = false;
    WeakDelegate<RunPulicNoticeViewDelegate> delegate_;
    QTextEdit *textView_ = nullptr;
    QPushButton *confirmBtn_ = nullptr;
    TableView *table_ = nullptr;
    QList<QX_RunPublicNoticeEntity> dataArr_;
};
