#pragma once

#include "platform/ui/PhoneStyle.h"
#include "uikit/IndexPathButton.h"

#include <QRectF>
#include <QStringList>

// An occurrence button of the week grid: its colour, corner radius 3, and (unless it is a narrow
// overlap button) its lines of text in the 10-point system font, centred, wrapped within its width,
// as many lines as the height holds, the last one ending in "…" when the text needs more. Every
// line reads in the text's direction (right to left for a Hebrew or Arabic name).
class QX_RunningEventButton final : public IndexPathButton {
    Q_OBJECT
public:
    explicit QX_RunningEventButton(QWidget *parent = nullptr);

    // The frame in points (the widget sits on the pixel grid around it).
    [[nodiscard]] QRectF frame() const { return frame_; }
    void setFrame(const QRectF &frame);
    [[nodiscard]] int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // The title's top inset in points (negative: the text sits higher).
    void setTitleTopInset(double top);
    // Points at the bottom that the text keeps clear of (a count label lies there).
    void setTitleBottomReserve(double reserve);
    // The lines shown, after wrapping and cutting (empty for a button without text).
    [[nodiscard]] QStringList shownLines() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The lines as the label painter fits them into the height left for the text.
    [[nodiscard]] const PhoneStyle::FittedText &fittedLines() const;

    QRectF frame_;
    // The lines last wrapped, and what they were wrapped for.
    mutable PhoneStyle::FittedText lines_;
    mutable QString linesText_;
    mutable QRectF linesFrame_;
    int tag_ = 0;
    double titleTopInset_ = 0;
    double titleBottomReserve_ = 0;
};
