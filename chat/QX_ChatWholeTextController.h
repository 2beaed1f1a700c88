#pragma once

#include "core/QX_BaseViewController.h"

#include <QPointer>
#include <QString>

class AttributedLabel;
class ScrollView;

// "全文": a chat text too long for its bubble, whole, in a page that scrolls. Its addresses are
// links as in the bubble, opened in the system browser on a tap.
class QX_ChatWholeTextController final : public QX_BaseViewController {
    Q_OBJECT
public:
    explicit QX_ChatWholeTextController(const QString &text, QWidget *parent = nullptr);

    void configureNavigation() override;
    void layoutSubviews() override;

    [[nodiscard]] ScrollView *scrollView() const { return scrollView_; }
    [[nodiscard]] AttributedLabel *textLabel() const { return textLabel_; }

private:
    QString text_;
    QPointer<ScrollView> scrollView_;
    QPointer<AttributedLabel> textLabel_;
};
