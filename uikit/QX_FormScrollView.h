#pragma once

#include "platform/ui/ScrollView.h"

#include <QPointer>

class QX_KeyboardFormScroller;

// A screen's content laid out at fixed places (a form, a summary of rows), put into a scroll view
// at its place: content taller than its frame (a small screen, a form that grew) scrolls with the
// finger, and the text input being edited in it, with the row after it, stays above the keyboard
// (QX_KeyboardFormScroller). Content that fits stays still until the keyboard covers some of it.
//
// The content keeps its width and is as high as its frame or as far as its children reach,
// whichever is more; a child added, moved or resized later makes it follow. Sheets and covers that
// must stay on the screen while the content scrolls belong on the scroll view, not in the content
// (fixedParent()).
class QX_FormScrollView final : public ScrollView {
    Q_OBJECT
public:
    // Puts `content` into a new scroll view that takes its parent and frame.
    static QX_FormScrollView *wrap(QWidget *content);
    // The scroll view `widget` scrolls in, when it is part of a wrapped content; else null.
    [[nodiscard]] static QX_FormScrollView *of(const QWidget *widget);
    // Where `widget`'s content shows a sheet over the screen: the scroll view it scrolls in, else
    // the widget itself.
    [[nodiscard]] static QWidget *fixedParent(QWidget *widget);

    [[nodiscard]] QWidget *content() const { return content_; }
    [[nodiscard]] QX_KeyboardFormScroller *keyboardScroller() const { return keyboardScroller_; }
    // Makes the content as high as its children reach now.
    void fitContent();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    explicit QX_FormScrollView(QWidget *content);
    void watch(QWidget *widget);
    void fitLater();

    QPointer<QWidget> content_;
    QX_KeyboardFormScroller *keyboardScroller_ = nullptr;
    int frameHeight_ = 0;
    bool fitQueued_ = false;
    bool fitting_ = false;
};
