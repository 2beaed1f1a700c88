#pragma once

#include "core/refdb/QX_SchoolEntity.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WeakDelegate.h"

#include <QList>
#include <QWidget>

class QLineEdit;
class QX_CreateClassView;

class QX_CreateClassViewDelegate {
public:
    virtual ~QX_CreateClassViewDelegate() = default;
    // Every change of the school field's text (the composition in progress included).
    virtual void createClassViewTextViewDidChange(QLineEdit *textField) { Q_UNUSED(textField) }
};

// The group form: the name field under a thin line, with "%@名称" as its placeholder, and below it
// the school field, whose suggestions (schools whose name holds the typed text) fill the rest of
// the form while there are any.
class QX_CreateClassView final : public QWidget, private TableViewDataSource, private TableViewDelegate {
    Q_OBJECT
public:
    static const QString kSchoolPlaceholder;  // "所在学校（选填）"

    // initWithFrame:andActityType:titlePlaceHolder:
    QX_CreateClassView(const QRect &frame, unsigned activityType, const QString &titlePlaceHolder,
                       QWidget *parent = nullptr);

    void setDelegate(QX_CreateClassViewDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] QLineEdit *classTf() const { return classTf_; }
    [[nodiscard]] QLineEdit *schoolTf() const { return schoolTf_; }
    [[nodiscard]] TableView *tab() const { return tab_; }
    [[nodiscard]] const QList<QX_SchoolEntity> &schoolArr() const { return schoolArr_; }
    // Shows the suggestions, or hides the table when there are none.
    void setSchoolArr(const QList<QX_SchoolEntity> &schools);
    void endEditing();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    int numberOfRows(TableView *tableView, int section) override;
    TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    void didSelectRow(TableView *tableView, const IndexPath &path) override;

    QLineEdit *classTf_ = nullptr;
    QLineEdit *schoolTf_ = nullptr;
    TableView *tab_ = nullptr;
    QList<QX_SchoolEntity> schoolArr_;
    WeakDelegate<QX_CreateClassViewDelegate> delegate_;
};
