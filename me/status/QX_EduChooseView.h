#pragma once

#include "core/QX_SearchHistoryView.h"
#include "core/refdb/QX_SchoolEntity.h"
#include "platform/ui/TableView.h"

#include <QList>
#include <QWidget>

class QLineEdit;

// What the chooser's view reports to its screen.
class QX_EduChooseViewDelegate {
public:
    virtual ~QX_EduChooseViewDelegate() = default;
    // Every editing change of the input field.
    virtual void eduChooseViewTextFieldDidChange(QLineEdit *textField) { Q_UNUSED(textField) }
    // A result row was tapped (its name is in the field already).
    virtual void _tableView(TableView *tableView, const QX_SchoolEntity &entity) {
        Q_UNUSED(tableView) Q_UNUSED(entity)
    }
};

// The school, department and major chooser's view: the input field, the result list, and for
// schools and majors the search history over the list, shown while the input is blank.
class QX_EduChooseView final : public QWidget,
                               public TableViewDataSource,
                               public TableViewDelegate,
                               public QX_SearchHistoryViewDelegate {
    Q_OBJECT
public:
    enum ChooseType { School = 0, Department = 1, Profession = 2 };

    QX_EduChooseView(const QRect &frame, const QString &historyString, int eduChooseType, QWidget *parent = nullptr);

    void setDelegate(QX_EduChooseViewDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] QLineEdit *inputTf() const { return inputTf_; }
    [[nodiscard]] TableView *selectTab() const { return selectTab_; }
    [[nodiscard]] QX_SearchHistoryView *searchHisView() const { return searchHisView_; }
    [[nodiscard]] const QList<QX_SchoolEntity> &dataSourceArr() const { return dataSourceArr_; }
    void setDataSourceArr(const QList<QX_SchoolEntity> &rows);
    // The history rows, newest first; shown (over the list) when there is at least one.
    void setHistoryRows(const QList<QX_SearchHistoryEntity> &rows);

    // The name a row shows: the school, department or major it carries.
    [[nodiscard]] static QString nameOf(const QX_SchoolEntity &row);

    int numberOfRows(TableView *tableView, int section) override;
    TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    void didSelectRow(TableView *tableView, const IndexPath &path) override;
    void scrollViewDidScroll(ScrollView *scrollView) override;
    void _tableView(TableView *tableView, const IndexPath &indexPath, const QX_SearchHistoryEntity &entity) override;
    void _scrollViewDidScroll(ScrollView *scrollView) override;

private:
    void textChanged();

    int chooseType_ = School;
    QLineEdit *inputTf_ = nullptr;
    TableView *selectTab_ = nullptr;
    QX_SearchHistoryView *searchHisView_ = nullptr;
    QList<QX_SchoolEntity> dataSourceArr_;
    QX_EduChooseViewDelegate *delegate_ = nullptr;
};
