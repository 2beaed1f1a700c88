#pragma once

#include "chat/EmoticonParagraph.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;

// Lays a chat text with emoticon tokens out as pictures and text, in three forms: one grey line
// ending in "..." when it runs out of room (conversation rows), several wrapped lines with the
// measured size (chat bubbles, as many lines as a bubble holds), and one white line placed at an
// x (the new-message banner). Each is one paragraph (an EmoticonParagraphView) laid out as far as
// it shows, so every script is shaped and broken into lines as it is anywhere else. Tokens become the pictures that the bundle's emoticon
// table ("emotion_list_imager.plist", token → picture name) names; a token without an entry keeps
// its place as an empty picture. Every layout call builds a new view for the caller to add.
class ImagerViewHelper : public QWidget {
    Q_OBJECT
public:
    explicit ImagerViewHelper(const QRectF &frame = {}, QWidget *parent = nullptr);

    void setString(const QString &string) { string_ = string; }
    [[nodiscard]] QString string() const { return string_; }
    void setIfCollectionShow(bool on) { ifCollectionShow_ = on; }
    [[nodiscard]] bool ifCollectionShow() const { return ifCollectionShow_; }
    void setIfDetailCShow(bool on) { ifDetailCShow_ = on; }
    [[nodiscard]] bool ifDetailCShow() const { return ifDetailCShow_; }

    // One line in the helper's bounds, in the middle of its height: 18-point pictures, 14-point
    // grey text, ending in "..." where the text is wider than the frame width − 16.
    [[nodiscard]] QWidget *addImageViews();
    // Wrapped lines: 20-point pictures, 16-point text; records the laid-out size (the width, and
    // where the last line starts). The paragraph is laid out once per text. A text without tokens
    // gives an empty view and leaves the recorded size as it was.
    [[nodiscard]] QWidget *addImageViewsInMoreLines();
    // One white line at x: 16-point pictures, 13-point text, ending in "..." where it is wider
    // than the frame width less `fontSize` (16 at least).
    [[nodiscard]] QWidget *addImageViewsWithOnrige_x(double x, double fontSize);

    // The size of the last several-line layout (0 before any).
    [[nodiscard]] double getLabelWidth() const { return labelWidth_; }
    [[nodiscard]] double getLabelHeight() const { return labelHeight_; }
    // The parts of the last layout's text (tokens and plain pieces), split when asked: a layout
    // reads no more of a long text than it shows.
    [[nodiscard]] QStringList parts() const;

    // The shape of the wrapped layout in a chat bubble, which the bubble and row sizes measure too:
    // at most kBubbleTextHeight points of lines.
    [[nodiscard]] static EmoticonParagraph::Shape bubbleShape();
    static constexpr double kBubbleTextHeight = 1000;

    // The emoticon table of the bundle, read once; empty when the file is missing or damaged.
    [[nodiscard]] static const QHash<QString, QString> &emoticonTable();
    // The picture of a token, null when the table has none.
    [[nodiscard]] static QPixmap emoticonImage(const QString &token);

private:
    QWidget *oneLine(const EmoticonParagraph::Shape &shape, const QRectF &frame, const QColor &color);

    QString string_;
    bool ifCollectionShow_ = false;
    bool ifDetailCShow_ = false;
    QString laidOut_;
    double labelWidth_ = 0;
    double labelHeight_ = 0;
};
