#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/WeakDelegate.h"
#include "schedule/detail/ClassListButton.h"
#include "schedule/detail/QX_RunCheckCountResCell.h"
#include "schedule/detail/QX_RunClassEntity.h"

#include <QList>
#include <QVariantMap>
#include <QWidget>
#include <optional>

class QLabel;
class QX_KitButton;
class ScrollView;

class RunCheckCountResViewDelegate {
public:
    virtual ~RunCheckCountResViewDelegate() = default;
    virtual void allClassResClick() {}
    virtual void classCheckCountResClick(const QString &groupId) { Q_UNUSED(groupId) }
    virtual void updateRes(const QString &rowId, const QString &groupId) { Q_UNUSED(rowId) Q_UNUSED(groupId) }
};

// The results of one roll call: the strip of groups ("全部" and one button per group), the
// present and absent counts, and a row per member under a header with the roll call's date.
// The data comes as a dictionary: "classArr" (QList<QX_RunClassEntity>), "stuArr"
// (QList<QX_RunCheckCountResEntity>), "normalCnt", "absenceCnt" and "beginDate".
class QX_RunCheckCountResView final : public QWidget,
                                      public TableViewDataSource,
                                      public TableViewDelegate,
                                      public RunCheckCountResCellDelegate {
    Q_OBJECT
public:
    static constexpr int kAllSelected = 200;
    static constexpr int kStripHeight = 70;
    static constexpr int kCountHeight = 30;
    static constexpr int kHeaderHeight = 50;

    explicit QX_RunCheckCountResView(const QRect &frame, QWidget *parent = nullptr);

    void setDelegate(RunCheckCountResViewDelegate *delegate) { delegate_ = delegate; }
    void reloadTableViewByDataSource(const QVariantMap &data);
    void classBtnClick(ClassListButton *button);
    void allClassClick();

    // "已到：12人" style text with its first three characters dark grey and the rest red.
    [[nodiscard]] static QString countHtml(const QString &text);
    // The count text for a reply value: "<prefix>%@人" when its integer value is not zero.
    [[nodiscard]] static QString countText(const QString &prefix, const QVariant &value);

    [[nodiscard]] int selectedIndex() const { return selectedIndex_; }
    [[nodiscard]] const std::optional<QX_RunClassEntity> &currentClass() const { return currentClass_; }
    [[nodiscard]] const QString &checkDate() const { return checkDate_; }
    [[nodiscard]] const QList<QX_RunCheckCountResEntity> &stuArr() const { return stuArr_; }
    [[nodiscard]] ScrollView *headView() const { return headView_; }
    [[nodiscard]] QX_KitButton *allClassBtn() const { return allClassBtn_; }
    [[nodiscard]] QList<ClassListButton *> classButtons() const;
    [[nodiscard]] QLabel *normalLab() const { return normalLab_; }
    [[nodiscard]] QLabel *absenceLab() const { return absenceLab_; }
    // The plain texts of the two count labels.
    [[nodiscard]] QString normalText() const { return normalText_; }
    [[nodiscard]] QString absenceText() const { return absenceText_; }
    [[nodiscard]] TableView *tableView() const { return tableView_; }

    // Table.
    [[nodiscard]] int numberOfRows(TableView *tableView, int section) override;
    [[nodiscard]] TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    [[nodiscard]] int heightForRow(TableView *tableView, const IndexPath &path) override;
    [[nodiscard]] double heightForHeader(TableView *tableView, int section) override;
    [[nodiscard]] QWidget *viewForHeader(TableView *tableView, int section) override;
    // RunCheckCountResCellDelegate
    void updateRes(const QX_RunCheckCountResEntity &record) override;

private:
    void creatHeadView();
    void setCount(QLabel *label, QString *plain, const QString &text);

    WeakDelegate<RunCheckCountResViewDelegate> delegate_;
    int selectedIndex_ = kAllSelected;
    std::optional<QX_RunClassEntity> currentClass_;
    QList<QX_RunCheckCountResEntity> stuArr_;
    QList<QX_RunClassEntity> classArr_;
    QString checkDate_;
    ScrollView *headView_ = nullptr;
    QX_KitButton *allClassBtn_ = nullptr;
    QLabel *normalLab_ = nullptr;
    QLabel *absenceLab_ = nullptr;
    QString normalText_;
    QString absenceText_;
    TableView *tableView_ = nullptr;
};

Q_DECLARE_METATYPE(QList<QX_RunClassEntity>)
Q_DECLARE_METATYPE(QList<QX_RunCheckCountResEntity>)
