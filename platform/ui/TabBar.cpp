/*
 * Keeps one button per tab item and redraws the buttons from the items' current values. setItems()
 * rebuilds the buttons. Later changes, whether from an item's changed signal, the selected index
 * or a title colour, go through refresh(), which reapplies every item to its existing button. Item
 * i and button i belong together, and a tap travels out as itemTapped(i) without changing the
 * selection here.
 */
#include "platform/ui/TabBar.h"

#include "platform/ui/TabBarItem.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kImageSize = 25;
constexpr int kBadgeHeight = 18;

// One item: image over title; a tap reports the item's index.
class TabButton final : public QWidget {
public:
    // The button keeps its index for life, which holds because rebuild() makes new buttons
    // whenever the items are replaced.
    TabButton(int index, TabBar *bar) : QWidget(bar), index_(index), bar_(bar) {
        setObjectName(QStringLiteral("tabBarButton"));
        image_ = new QLabel(this);
        image_->setAlignment(Qt::AlignCenter);
        title_ = new QLabel(this);
        title_->setAlignment(Qt::AlignCenter);
        title_->setObjectName(QStringLiteral("tabBarTitle"));
        badge_ = new QLabel(this);
        badge_->setObjectName(QStringLiteral("badge"));
        badge_->setAlignment(Qt::AlignCenter);
        badge_->setStyleSheet(QStringLiteral(
            "background: rgb(255,59,48); color: white; font-size: 12px; border-radius: 9px;"
            "padding: 0px 5px;"));
        badge_->hide();
    }
    void apply(TabBarItem *item, bool selected, const QColor &tint, const QColor &other) {
        // A selected item without a selected image falls back to its normal one.
        const QPixmap pix = selected && !item->selectedImage().isNull() ? item->selectedImage()
                                                                        : item->image();
        image_->setPixmap(pix.isNull() ? QPixmap()
                                       : pix.scaled(kImageSize, kImageSize, Qt::KeepAspectRatio,
                                                    Qt::SmoothTransformation));
        title_->setText(item->title());
        const QColor c = selected ? tint : other;
        title_->setStyleSheet(QStringLiteral("color: %1; font-size: 10px;").arg(c.name()));
        const QString badge = item->badgeValue();
        badge_->setText(badge);
        badge_->setVisible(!badge.isEmpty());
        layoutParts();
    }
    // isHidden() reads the badge's own flag, so the text is right even while the bar itself is not
    // on screen.
    [[nodiscard]] QString badgeText() const { return badge_->isHidden() ? QString() : badge_->text(); }
    void layoutParts() {
        image_->setGeometry(0, 4, width(), kImageSize);
        title_->setGeometry(0, 4 + kImageSize + 2, width(), 14);
        // The badge grows with its text but is never narrower than it is high; a short value gives
        // an 18 by 18 badge, which the 9px radius turns into a circle. It starts 6 points right of
        // the centre, so at 43 in a button 75 wide.
        const int w = qMax(kBadgeHeight, badge_->sizeHint().width());
        badge_->setGeometry(width() / 2 + 6, 2, w, kBadgeHeight);
        badge_->raise();
    }

protected:
    void resizeEvent(QResizeEvent *) override { layoutParts(); }
    // Accepting the press makes Qt deliver the matching release to this button.
    void mousePressEvent(QMouseEvent *e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent *e) override {
        // The release arrives even when the finger has left the button, so only a lift inside
        // counts as a tap.
        if (rect().contains(e->position().toPoint())) {
            emit bar_->itemTapped(index_);
        }
    }

private:
    int index_;
    TabBar *bar_;
    QLabel *image_;
    QLabel *title_;
    QLabel *badge_;
};
}  // namespace

TabBar::TabBar(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tabBar"));
}

void TabBar::setItems(const QList<TabBarItem *> &items) {
    // Old connections go first, otherwise an item present in both lists would call refresh() twice
    // per change. Items already deleted read as null here.
    for (const auto &item : items_) {
        if (item) {
            disconnect(item, nullptr, this, nullptr);
        }
    }
    items_.clear();
    for (TabBarItem *item : items) {
        items_.append(item);
        connect(item, &TabBarItem::changed, this, &TabBar::refresh);
    }
    // A selection past the new end falls back to the first item, or to -1 when there are none; a
    // smaller index is kept even if another item now sits there.
    if (selected_ >= items_.size()) {
        selected_ = items_.isEmpty() ? -1 : 0;
    }
    rebuild();
}

QList<TabBarItem *> TabBar::items() const {
    QList<TabBarItem *> out;
    for (const auto &item : items_) {
        // Deleted items stay in the result as null, so positions still match the button indexes.
        out.append(item);
    }
    return out;
}

TabBarItem *TabBar::item(int index) const {
    return index >= 0 && index < items_.size() ? items_[index].data() : nullptr;
}

int TabBar::count() const {
    return items_.size();
}

void TabBar::setSelectedIndex(int index) {
    selected_ = index;
    refresh();
}

QWidget *TabBar::buttonAt(int index) const {
    return index >= 0 && index < buttons_.size() ? buttons_[index] : nullptr;
}

QString TabBar::badgeTextAt(int index) const {
    // The cast holds because rebuild() is the only place that fills buttons_, and it adds
    // TabButton objects.
    auto *button = static_cast<TabButton *>(buttonAt(index));
    return button ? button->badgeText() : QString();
}

void TabBar::setTintColor(const QColor &color) {
    tint_ = color;
    refresh();
}

void TabBar::setUnselectedColor(const QColor &color) {
    unselected_ = color;
    refresh();
}

void TabBar::setBarTintColor(const QColor &color) {
    barTint_ = color;
    // The buttons do not use this colour, so a repaint of the bar is enough.
    update();
}

void TabBar::rebuild() {
    // Deletes the buttons at once, along with views that were added to them; pointers obtained
    // from buttonAt() before this call are dead afterwards.
    qDeleteAll(buttons_);
    buttons_.clear();
    for (int i = 0; i < items_.size(); ++i) {
        auto *button = new TabButton(i, this);
        buttons_.append(button);
        // A child created under a parent that is already visible stays hidden until shown.
        button->show();
    }
    layoutButtons();
    refresh();
}

void TabBar::refresh() {
    for (int i = 0; i < buttons_.size() && i < items_.size(); ++i) {
        // The button of a deleted item keeps its last look.
        if (items_[i]) {
            static_cast<TabButton *>(buttons_[i])->apply(items_[i], i == selected_, tint_, unselected_);
        }
    }
}

void TabBar::layoutButtons() {
    const int n = buttons_.size();
    for (int i = 0; i < n; ++i) {
        // Both edges are computed from the full width, so rounding leaves no gap and no leftover
        // at the right. A width of 320 with 3 buttons gives edges 0, 106, 213, 320, hence widths
        // 106, 107, 107.
        const int x0 = width() * i / n;
        const int x1 = width() * (i + 1) / n;
        buttons_[i]->setGeometry(x0, 0, x1 - x0, height());
    }
}

void TabBar::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    layoutButtons();
}

void TabBar::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), barTint_);
    p.setPen(QColor(0, 0, 0, 60));
    p.drawLine(0, 0, width(), 0);
}
