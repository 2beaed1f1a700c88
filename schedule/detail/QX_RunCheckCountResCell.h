#pragma once

#include "platform/ui/TableViewCell.h"
#include "platform/ui/WeakDelegate.h"
#include "schedule/detail/QX_RunCheckCountResEntity.h"

#include <optional>

class QLabel;
class QX_KitButton;

class RunCheckCountResCellDelegate {
public:
    virtual ~RunCheckCountResCellDelegate() = default;
    // The owner flips the member's present/absent mark.
    virtual void updateRes(const QX_RunCheckCountResEntity &record) { Q_UNUSED(record) }
};

// One member's answer: name, number, the present/absent mark (a button that flips it) and a
// colour strip at the right edge.
class QX_RunCheckCountResCell final : public TableViewCell {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 50;
    static const QColor kStripGrey;   // 180/180/180: not registered
    static const QColor kStripRed;    // 250/162/162: absent
    static const QColor kStripGreen;  // 203/227/145: present

    explicit QX_RunCheckCountResCell(const QString &reuseIdentifier);

    void setResEntity(const QX_RunCheckCountResEntity &record);
    [[nodiscard]] const std::optional<QX_RunCheckCountResEntity> &resEntity() const { return resEntity_; }
    void setDelegate(RunCheckCountResCellDelegate *delegate) { delegate_ = delegate; }

    [[nodiscard]] QLabel *nameLab() const { return nameLab_; }
    [[nodiscard]] QLabel *numberLab() const { return numberLab_; }
    [[nodiscard]] QX_KitButton *markBtn() const { return markBtn_; }
    [[nodiscard]] QWidget *stripView() const { return stripView_; }
    // The name of the mark image shown ("wrong.png" or "yes.png").
    [[nodiscard]] const QString &markImageName() const { return markImageName_; }
    [[nodiscard]] QColor stripColor() const { return stripColor_; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setMark(const QString &imageName);
    void setStrip(const QColor &color);
    void markTapped();

    std::optional<QX_RunCheckCountResEntity> resEntity_;
    WeakDelegate<RunCheckCountResCellDelegate> delegate_;
    QLabel *nameLab_ = nullptr;
    QLabel *numberLab_ = nullptr;
    QX_KitButton *markBtn_ = nullptr;
    QWidget *stripView_ = nullptr;
    QWidget *lineView_ = nullptr;
    QString markImageName_;
    QColor stripColor_;
};
