#pragma once

#include "core/QX_BaseViewController.h"

#include <QPointer>
#include <QString>

class AttributedLabel;
class EmoticonParagraphView;
class ScrollView;

// "全文": a chat text too long for its bubble, whole, in a page that scrolls. Its addresses are
// links as in the bubble, opened in the system browser on a tap; a text with emoticons shows them
// as pictures, as its bubble does (and, as there, its addresses are no links).
class QX_ChatWholeTextController final : public QX_BaseViewController {
    Q_OBJECT
public:
    explicit QX_ChatWholeTextController(const QString &text, QWidget *parent = nullptr);

    void configureNavigation() override;
    void layoutSubviews() override;

    [[nodiscard]] ScrollView *scrollView() const;
    // The text's label, or its emoticon paragraph when it holds emoticons (the other is null).
    [[nodiscard]] AttributedLabel *textLabel() const;
    [[nodiscard]] EmoticonParagraphView *emoticonView() const;

private:
    QString text_;
    QPointer<ScrollView> scrollView_;
    QPointer<AttributedLabel> textLabel_;
    QPointer<EmoticonParagraphView> emoticonView_;
};
