#pragma once

#include "platform/ui/TableViewCell.h"
#include "platform/ui/WeakDelegate.h"
#include "schedule/resources/QX_RunSelectShareResEntity.h"

class ImageView;
class QLabel;
class QPushButton;

class QX_RunSelectShareResCellDelegate {
public:
    virtual ~QX_RunSelectShareResCellDelegate() = default;
    // The check button of the row whose number is its tag minus 1000.
    virtual void cellSelectedBtnClick(int tag) { Q_UNUSED(tag) }
};

// One public resource in the selection list: a check button, the course name and an arrow.
class QX_RunSelectShareResCell final : public TableViewCell {
    Q_OBJECT
public:
    static constexpr int kTagBase = 1000;

    explicit QX_RunSelectShareResCell(const QString &reuseIdentifier, QWidget *parent = nullptr);

    void setDelegate(QX_RunSelectShareResCellDelegate *delegate) { delegate_ = delegate; }
    void setIndex(int index) { index_ = index; }
    // Rebuilds the row's three parts for the record.
    void setValueWithEntity(const QX_RunSelectShareResEntity &entity);

    [[nodiscard]] QPushButton *selectedBtn() const { return selectedBtn_; }
    [[nodiscard]] QLabel *introduceLabel() const { return introduceLabel_; }
    [[nodiscard]] int tag() const { return kTagBase + index_; }

private:
    void selectedBtnClicked();

    WeakDelegate<QX_RunSelectShareResCellDelegate> delegate_;
    int index_ = 0;
    QPushButton *selectedBtn_ = nullptr;
    QLabel *introduceLabel_ = nullptr;
    ImageView *imgView_ = nullptr;
};
