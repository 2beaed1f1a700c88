#pragma once

#include "platform/ui/WeakDelegate.h"

#include <QRectF>
#include <QStringList>
#include <QWidget>

class QX_KitButton;

class QX_DynamicLabelDelegate {
public:
    virtual ~QX_DynamicLabelDelegate() = default;
    // A keyword was tapped.
    virtual void clickLabelWithLabelTitle(const QString &title) { Q_UNUSED(title) }
};

// Rows of keyword buttons (a search history): buttons 25 points high, as wide as their text in
// the 14-point system font plus 20, 15 points apart, wrapping inside the width given at
// creation; the view grows to the last row plus 15.
class QX_DynamicLabel : public QWidget {
    Q_OBJECT
public:
    explicit QX_DynamicLabel(const QRect &frame, QWidget *parent = nullptr);

    void setDelegate(QX_DynamicLabelDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] QX_DynamicLabelDelegate *delegate() const { return delegate_.get(); }
    [[nodiscard]] QRect defaultFrame() const { return defaultFrame_; }

    // Adds one button per text, laid out from the top left (buttons already there stay).
    void layoutLabelViewWithTitles(const QStringList &titles);
    // Removes every keyword button.
    void cleanSubviews();
    void keywordsClick(QX_KitButton *sender);

    [[nodiscard]] QList<QX_KitButton *> keywordButtons() const;

private:
    QRect defaultFrame_;
    double x_ = 15;
    double y_ = 15;
    WeakDelegate<QX_DynamicLabelDelegate> delegate_;
};
