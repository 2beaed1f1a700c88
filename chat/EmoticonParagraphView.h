#pragma once

#include "chat/EmoticonParagraph.h"

#include <QColor>
#include <QFont>
#include <QWidget>

#include <memory>
#include <utility>

// Draws an emoticon paragraph: one widget however long the text, painting only the lines that
// are exposed. The paragraph's box starts at `origin` inside the widget; its text is drawn in the
// system font of the paragraph's size, in `color`, and each token as its picture.
class EmoticonParagraphView final : public QWidget {
    Q_OBJECT
public:
    EmoticonParagraphView(std::shared_ptr<const EmoticonParagraph> paragraph, const QPointF &origin,
                          const QColor &color, QWidget *parent = nullptr);

    [[nodiscard]] const EmoticonParagraph &paragraph() const { return *paragraph_; }
    [[nodiscard]] QPointF origin() const { return origin_; }
    [[nodiscard]] QColor color() const { return color_; }
    [[nodiscard]] QFont font() const { return font_; }
    // The text of each line, in the order the text holds it, a picture written as its token.
    [[nodiscard]] QStringList lineTexts() const { return paragraph_->lineTexts(); }
    // Where each picture is drawn, in the widget's coordinates, and its token.
    [[nodiscard]] QList<std::pair<QString, QRectF>> pictureRects() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::shared_ptr<const EmoticonParagraph> paragraph_;
    QPointF origin_;
    QColor color_;
    QFont font_;
};
