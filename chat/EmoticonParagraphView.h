#pragma once

#include "chat/EmoticonParagraph.h"

#include <QColor>
#include <QFont>
#include <QWidget>

#include <memory>

// Draws an emoticon paragraph: one widget however long the text, painting only the lines that
// are exposed. The paragraph's first line starts at `origin` inside the widget; characters are
// drawn in the system font of the paragraph's size, in `color`, each 15-point band holding its
// line's text centred.
class EmoticonParagraphView final : public QWidget {
    Q_OBJECT
public:
    EmoticonParagraphView(std::shared_ptr<const EmoticonParagraph> paragraph, const QPointF &origin,
                          const QColor &color, QWidget *parent = nullptr);

    [[nodiscard]] const EmoticonParagraph &paragraph() const { return *paragraph_; }
    [[nodiscard]] QPointF origin() const { return origin_; }
    [[nodiscard]] QColor color() const { return color_; }
    [[nodiscard]] QFont font() const { return font_; }
    // The text of each line as it is drawn, a picture written as its token, top to bottom.
    [[nodiscard]] QStringList lineTexts() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::shared_ptr<const EmoticonParagraph> paragraph_;
    QPointF origin_;
    QColor color_;
    QFont font_;
    double baseline_ = 0;  // below a band's top
};
