#pragma once

#include "platform/ui/WeakDelegate.h"
#include "uikit/QX_KitButton.h"

#include <QString>
#include <QStringList>

// Told which duration the user chose in the project-cycle sheet.
class QX_CooperatePCDelegate {
public:
    virtual ~QX_CooperatePCDelegate() = default;
    virtual void actionSheetAtIndexZero() {}
    virtual void actionSheetAtIndexOne() {}
    virtual void actionSheetAtIndexTwo() {}
    virtual void actionSheetAtIndexThree() {}
    virtual void actionSheetAtIndexFour() {}
};

// The project-cycle filter bar (full width, 42 high): a tap offers the five durations in an
// action sheet; the bar shows the choice ("项目周期-%@", or "项目周期" for "不限") and tells its
// owner. "取消" changes nothing.
class QX_CooperateProjectCycleView final : public QX_KitButton {
    Q_OBJECT
public:
    static const QString kTitle;

    explicit QX_CooperateProjectCycleView(const QRect &frame, QWidget *parent = nullptr);

    [[nodiscard]] static QStringList options();

    [[nodiscard]] QString cycleBtnTitle() const { return title(); }
    // The owner stores the chosen code here; the bar itself stores the chosen title.
    QString projectCycle;
    void setDelegate(QX_CooperatePCDelegate *delegate) { delegate_ = delegate; }
    // The owner's reset (a search clears the cycle): the first look again.
    void resetCycle();

    // The choice of option `index` (0 to 4), as the sheet makes it.
    void chooseOption(int index);
    void showSheet();

    [[nodiscard]] double leftImageInset() const { return imageInset_; }

    [[nodiscard]] QRectF imageRectForContentRect(const QRectF &contentRect) const override;
    [[nodiscard]] QRectF titleRectForContentRect(const QRectF &contentRect) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double imageInset_ = 0;
    WeakDelegate<QX_CooperatePCDelegate> delegate_;
};
