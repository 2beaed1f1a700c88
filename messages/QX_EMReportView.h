#pragma once

#include "platform/ui/TableView.h"

#include <QString>
#include <QStringList>
#include <QWidget>

class QPlainTextEdit;
class ScrollView;

// The report form: the eight reasons to tick (in editing mode, several at once) and a short
// free text, in a scroll view that makes room for the keyboard.
//
// `selectArray` holds the ticked reasons in the order they were ticked. The free text refuses
// any insertion while it is longer than 50 characters (deleting always works); the return key
// ends editing instead of starting a line.
class QX_EMReportView final : public QWidget, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int kContentHeight = 392;
    static constexpr int kFreeTextLimit = 50;

    explicit QX_EMReportView(const QRect &frame, QWidget *parent = nullptr);

    [[nodiscard]] const QStringList &reportContentArr() const { return reportContentArr_; }
    [[nodiscard]] const QStringList &selectArray() const { return selectArray_; }
    [[nodiscard]] QPlainTextEdit *contentTextView() const { return contentTextView_; }
    [[nodiscard]] TableView *reportTableView() const { return reportTableView_; }
    [[nodiscard]] ScrollView *bgView() const { return bgView_; }
    [[nodiscard]] QString contentText() const;

    // The keyboard of `keyboardHeight` came up: the form shrinks and scrolls the text into view.
    void getOnViewkeyboardWasShown(int keyboardHeight);
    void getOnViewkeyboardWillBeHidden();

    int numberOfRows(TableView *tableView, int section) override;
    TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    void didSelectRow(TableView *tableView, const IndexPath &path) override;
    void didDeselectRow(TableView *tableView, const IndexPath &path) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void contentsChanged(int position, int charsRemoved, int charsAdded);

    QStringList reportContentArr_;
    QStringList selectArray_;
    ScrollView *bgView_ = nullptr;
    TableView *reportTableView_ = nullptr;
    QPlainTextEdit *contentTextView_ = nullptr;
    QString acceptedText_;
    bool restoring_ = false;
};
