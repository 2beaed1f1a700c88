#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class TabBarItem;
class QLabel;

// The bar of a tab-bar controller: one button per item (image over title), a red badge label at
// the top right of an item whose badge value is set. Buttons are reachable so a screen can add
// its own views to an item.
class TabBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 49;

    explicit TabBar(QWidget *parent = nullptr);

    void setItems(const QList<TabBarItem *> &items);
    [[nodiscard]] QList<TabBarItem *> items() const;
    [[nodiscard]] TabBarItem *item(int index) const;  // null when out of range
    [[nodiscard]] int count() const;

    [[nodiscard]] int selectedIndex() const { return selected_; }
    void setSelectedIndex(int index);

    // The widget of one item (its badge label is a child named "badge"); null when out of range.
    [[nodiscard]] QWidget *buttonAt(int index) const;
    // The text shown in an item's badge, empty when the badge is hidden.
    [[nodiscard]] QString badgeTextAt(int index) const;

    void setTintColor(const QColor &color);        // selected title colour
    void setUnselectedColor(const QColor &color);  // other titles
    void setBarTintColor(const QColor &color);     // background

signals:
    // A tap on an item (the controller decides whether it becomes selected).
    void itemTapped(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    void refresh();
    void layoutButtons();

    QList<QPointer<TabBarItem>> items_;
    QList<QWidget *> buttons_;
    int selected_ = -1;
    QColor tint_{52, 141, 254};
    QColor unselected_{146, 146, 146};
    QColor barTint_{247, 247, 247};
};
