#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>

// The index strip at the right edge of the address book: the section letters from top to
// bottom, light grey on a clear background. Touching a letter, or sliding the finger over the
// strip, reports the letter's position so the list can bring that section to the top.
class QX_UserBookSectionIndex final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 20;
    static constexpr int kLetterHeight = 16;

    explicit QX_UserBookSectionIndex(QWidget *parent = nullptr);

    void setTitles(const QStringList &titles);
    [[nodiscard]] QStringList titles() const { return titles_; }
    void setSelected(std::function<void(int index)> selected) { selected_ = std::move(selected); }
    // The letter drawn at a point of the strip, -1 when none.
    [[nodiscard]] int indexAt(const QPoint &point) const;
    // Where the letter at `index` is drawn.
    [[nodiscard]] QRect rectForIndex(int index) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void touch(const QPoint &point);

    QStringList titles_;
    std::function<void(int index)> selected_;
    int lastIndex_ = -1;
};
