#pragma once

#include "platform/ui/IndexPath.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class TableView;

// A row of a table. Subclasses put their views into contentView() (or use the built-in labels)
// and lay them out in layoutSubviews(); prepareForReuse() runs before a cell is handed out again
// by dequeueReusableCell(). The cell is positioned and sized by its table; contentView() has the
// cell's width (minus the editing/accessory room) and height. The separator line under the cell
// is drawn by the cell with its table's settings.
class TableViewCell : public QWidget {
    Q_OBJECT
public:
    enum class Style { Default, Value1, Value2, Subtitle };
    enum class SelectionStyle { None, Default };
    enum class AccessoryType { None, DisclosureIndicator, Checkmark };

    explicit TableViewCell(const QString &reuseIdentifier = {}, Style style = Style::Default,
                           QWidget *parent = nullptr);
    ~TableViewCell() override;

    [[nodiscard]] QString reuseIdentifier() const { return reuseIdentifier_; }
    [[nodiscard]] QWidget *contentView() const { return contentView_; }

    // Built-in views, created on first use: title on the left; detail on the right (Value1) or
    // under the title (Subtitle); image on the left.
    [[nodiscard]] QLabel *textLabel();
    [[nodiscard]] QLabel *detailTextLabel();
    [[nodiscard]] QLabel *imageView();

    [[nodiscard]] SelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(SelectionStyle style) { selectionStyle_ = style; }
    [[nodiscard]] AccessoryType accessoryType() const { return accessory_; }
    void setAccessoryType(AccessoryType type);
    // A custom accessory widget at the right (reparented; replaces the accessory type's mark).
    void setAccessoryView(QWidget *view);
    [[nodiscard]] QWidget *accessoryView() const { return accessoryView_; }
    void setBackgroundColor(const QColor &color);
    [[nodiscard]] QColor backgroundColor() const { return background_; }

    [[nodiscard]] bool isSelected() const { return selected_; }
    void setSelected(bool selected, bool animated = false);
    [[nodiscard]] bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    [[nodiscard]] bool isEditing() const { return editing_; }

    // The left inset of the separator line (default 15).
    void setSeparatorInset(int left) { separatorInset_ = left; update(); }

    // The table that shows this cell, null while in the reuse pool of none.
    [[nodiscard]] TableView *tableView() const;
    // The row the cell shows now, as its table answers it: rows inserted, deleted or reloaded
    // around the cell move it, and this follows; invalid while the cell is not on screen.
    [[nodiscard]] IndexPath indexPath() const;
    // The row now shown by the cell that `view` is (or lies in); `otherwise` when `view` is in no
    // cell on a table's screen. What a button or gesture of a row acts on is asked here when it
    // acts, not kept from when the cell was filled: a row that moved since would act on another.
    [[nodiscard]] static IndexPath indexPathOfView(const QWidget *view, const IndexPath &otherwise);

protected:
    virtual void prepareForReuse() {}
    virtual void layoutSubviews();
    // Selection/highlight changed: repaint by default.
    virtual void selectionChanged() { update(); }

    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    friend class TableView;
    void layoutCell();
    void setEditingState(bool editing, bool multiSelect);
    void setSwipeOffset(int offset);  // <= 0: content slides left revealing the actions
    // Room the table keeps free at the right edge (its section index): content and accessory stay
    // left of it.
    void setTrailingRoom(int room);

    QString reuseIdentifier_;
    Style style_;
    QWidget *contentView_ = nullptr;
    QLabel *textLabel_ = nullptr;
    QLabel *detailLabel_ = nullptr;
    QLabel *imageLabel_ = nullptr;
    QWidget *accessoryView_ = nullptr;
    QWidget *actionsView_ = nullptr;
    QPointer<TableView> table_;
    QColor background_{Qt::white};
    SelectionStyle selectionStyle_ = SelectionStyle::Default;
    AccessoryType accessory_ = AccessoryType::None;
    int separatorInset_ = 15;
    int swipeOffset_ = 0;
    int trailingRoom_ = 0;
    bool selected_ = false;
    bool highlighted_ = false;
    bool editing_ = false;
    bool multiSelect_ = false;
};
