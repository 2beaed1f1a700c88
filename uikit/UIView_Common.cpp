/*
 * Places, tags and measures widgets in whole points. The hairline functions share makeLine, and
 * addLineUp finds its earlier lines again through the tag property, so setTag, tag and
 * removeViewWithTag must agree on that property. Screen-wide frames and lines take their size from
 * TextMeasure at the time of the call and do not follow later changes. The setters do nothing for
 * a null view.
 */
#include "uikit/UIView_Common.h"

#include "uikit/TextMeasure.h"

#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <cmath>

namespace {

constexpr char kViewTagProperty[] = "tag";

QWidget *makeLine(const QRectF &frame, const QColor &color, QWidget *parent) {
    auto *line = new QWidget(parent);
    line->setAttribute(Qt::WA_StyledBackground, true);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, color);
    line->setPalette(palette);
    // The height is rounded up, so 0.5 becomes 1; qRound would turn a height such as 0.4 into 0
    // and the line would vanish.
    line->setGeometry(qRound(frame.x()), qRound(frame.y()), qRound(frame.width()),
                      std::max(1, static_cast<int>(std::ceil(frame.height()))));
    // A child added to a visible parent stays hidden until shown, while showing a line without a
    // parent would open it as a window.
    if (parent) {
        line->show();
    }
    return line;
}

}  // namespace

void UIView_Common::setX(QWidget *view, double x) {
    if (view) {
        view->move(qRound(x), view->y());
    }
}

void UIView_Common::setY(QWidget *view, double y) {
    if (view) {
        view->move(view->x(), qRound(y));
    }
}

void UIView_Common::setWidth(QWidget *view, double width) {
    if (view) {
        view->resize(qRound(width), view->height());
    }
}

void UIView_Common::setHeight(QWidget *view, double height) {
    if (view) {
        view->resize(view->width(), qRound(height));
    }
}

void UIView_Common::setTag(QWidget *view, qint64 tag) {
    if (view) {
        view->setProperty(kViewTagProperty, tag);
    }
}

// An untagged view also reads as 0; removeViewWithTag tells the two apart by checking that the
// property is set.
qint64 UIView_Common::tag(const QWidget *view) {
    return view ? view->property(kViewTagProperty).toLongLong() : 0;
}

// On a screen 800 points high this gives a height of 800 - 64 - 49 = 687.
QRectF UIView_Common::frameWithoutNavTab() {
    return QRectF(0, kNavigationBarHeight, TextMeasure::screenWidth(),
                  TextMeasure::screenHeight() - kNavigationBarHeight - kTabBarHeight);
}

QRectF UIView_Common::frameWithoutNav() {
    return QRectF(0, kNavigationBarHeight, TextMeasure::screenWidth(),
                  TextMeasure::screenHeight() - kNavigationBarHeight);
}

QWidget *UIView_Common::lineViewWithPointYY(double y, const QColor &color) {
    return makeLine(QRectF(0, y, TextMeasure::screenWidth(), 0.5), color, nullptr);
}

void UIView_Common::removeViewWithTag(QWidget *view, qint64 tag) {
    if (!view) {
        return;
    }
    const auto children = view->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        if (child->property(kViewTagProperty).isValid() && UIView_Common::tag(child) == tag) {
            child->hide();
            // Detaching takes the child out of later searches at once, while deleteLater leaves
            // the object alive until the event loop runs, in case its own code is on the call
            // stack.
            child->setParent(nullptr);
            child->deleteLater();
        }
    }
}

void UIView_Common::addLineUp(QWidget *view, bool up, bool down, const QColor &color) {
    if (!view) {
        return;
    }
    // Old lines go first, so repeated calls do not stack them, and passing false for both sides
    // just clears them.
    removeViewWithTag(view, kLineTag);
    if (up) {
        setTag(makeLine(QRectF(0, 0, TextMeasure::screenWidth(), 0.5), color, view), kLineTag);
    }
    if (down) {
        // The bottom hairline sits on the last point row of the view.
        const double y = std::max(0, view->rect().height() - 1);
        // The position is fixed here, so a view whose height changes needs another call to move
        // its bottom line.
        setTag(makeLine(QRectF(0, y, TextMeasure::screenWidth(), 0.5), color, view), kLineTag);
    }
}

// Moves curves 0 to 3 into bits 16 and 17, so 2 becomes 131072; other values give 0.
qint64 UIView_Common::animationOptionsForCurve(qint64 curve) {
    return (curve >= 0 && curve <= 3) ? (curve << 16) : 0;
}

// The label's current width sets the wrapping, so it must have its final width before the call.
// The return value is the unrounded height, while the label gets the rounded one.
float UIView_Common::autoHeight(const QString &text, QLabel *label, const QFont &font) {
    double width = 0;
    if (label) {
        label->setFont(font);
        label->setWordWrap(true);
        width = label->width();
    }
    const QSizeF box = TextMeasure::boundingSize(
        text, font, QSizeF(width, 2000),
        TextMeasure::UsesLineFragmentOrigin | TextMeasure::UsesFontLeading | TextMeasure::TruncatesLastVisibleLine);
    const float height = static_cast<float>(box.height());
    if (label) {
        label->resize(label->width(), qRound(height));
    }
    return height;
}

QLineEdit *UIView_Common::addSearchBar() {
    auto *bar = new QLineEdit;
    bar->setGeometry(0, kNavigationBarHeight, static_cast<int>(TextMeasure::screenWidth()), 50);
    bar->setPlaceholderText(QStringLiteral("搜索"));
    bar->setStyleSheet(QStringLiteral("QLineEdit { background-color: rgb(246, 246, 246); }"));
    return bar;
}

QWidget *UIView_Common::addConfirmViewWithTitle1(const QString &title1, const QString &title2) {
    Q_UNUSED(title1)
    Q_UNUSED(title2)
    return nullptr;
}

// The line belongs to superView, which deletes it with its other children.
QWidget *UIView_Common::creatBackLineView(const QRectF &frame, QWidget *superView) {
    if (!superView) {
        return nullptr;
    }
    return makeLine(frame, backLineColor(), superView);
}

QColor UIView_Common::backLineColor() { return QColor(237, 236, 243); }
