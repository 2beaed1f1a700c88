#pragma once

#include "platform/ui/TableView.h"
#include "schedule/resources/QX_RunHomeworkFileEntity.h"

#include <QList>
#include <QVariantMap>
#include <QWidget>

class QLabel;
class QLineEdit;
class QTextEdit;

// A read-or-edit homework form without actions: the name and description rows as the table's
// header and one resource file row per file. Editing is switched off as a whole when the form is
// only shown. No screen shows it.
class QX_RunHomeWorkView final : public QWidget, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    QX_RunHomeWorkView(const QRect &frame, bool canEditing, QWidget *parent = nullptr);

    void setHomeworkArr(const QList<QX_RunHomeworkFileEntity> &files);
    void setDataSourceDic(const QVariantMap &dictionary) { dataSourceDic_ = dictionary; }

    [[nodiscard]] bool canEditing() const { return canEditing_; }
    [[nodiscard]] TableView *homeworkTab() const { return homeworkTab_; }
    [[nodiscard]] QLineEdit *publistHomeworkNameTf() const { return publistHomeworkNameTf_; }
    [[nodiscard]] QTextEdit *pulistDiscriptionTextView() const { return pulistDiscriptionTextView_; }
    [[nodiscard]] QLabel *titleLabel() const { return titleLabel_; }
    [[nodiscard]] QLabel *descriptionLabel() const { return descriptionLabel_; }

    [[nodiscard]] int numberOfRows(TableView *tableView, int section) override;
    [[nodiscard]] TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    [[nodiscard]] int heightForRow(TableView *tableView, const IndexPath &path) override;
    [[nodiscard]] double heightForHeader(TableView *tableView, int section) override;
    [[nodiscard]] QWidget *viewForHeader(TableView *tableView, int section) override;

private:
    // The name and description rows; `formFields`: the ones the view hands out (the table header).
    [[nodiscard]] QWidget *setupTableHeaderView(bool formFields);
    // A caption at the left of `row` and, to its right, the grey label the row reports into.
    QLabel *setupLabelOnView(QWidget *row, const QString &leftLabelText);

    bool canEditing_ = false;
    QList<QX_RunHomeworkFileEntity> homeworkArr_;
    QVariantMap dataSourceDic_;
    TableView *homeworkTab_ = nullptr;
    QLineEdit *publistHomeworkNameTf_ = nullptr;
    QTextEdit *pulistDiscriptionTextView_ = nullptr;
    QLabel *titleLabel_ = nullptr;
    QLabel *descriptionLabel_ = nullptr;
};
