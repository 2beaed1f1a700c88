#include "platform/ui/TableViewCell.h"

#include "platform/ui/TableView.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kEditingIndent = 38;
constexpr int kAccessoryWidth = 30;
constexpr int kCellSideMargin = 15;
const QColor kSelectedBackground(217, 217, 217);
const QColor kCheckBlue(0, 122, 255);

QFont pixelFont(int px) {
    QFont f;
    f.setPixelSize(px);
    return f;
}
}  // namespace

TableViewCell::TableViewCell(const QString &reuseIdentifier, Style style, QWidget *parent)
    : QWidget(parent), reuseIdentifier_(reuseIdentifier), style_(style) {
    setObjectName(QStringLiteral("tableViewCell"));
    contentView_ = new QWidget(this);
    contentView_->setObjectName(QStringLiteral("cellContent"));
}

TableViewCell::~TableViewCell() = default;

TableView *TableViewCell::tableView() const {
    return table_;
}

IndexPath TableViewCell::indexPath() const {
    return table_ ? table_->indexPathForCell(this) : IndexPath{-1, -1};
}

IndexPath TableViewCell::indexPathOfView(const QWidget *view, const IndexPath &otherwise) {
    for (const QWidget *w = view; w; w = w->parentWidget()) {
        if (const auto *cell = qobject_cast<const TableViewCell *>(w)) {
            const IndexPath path = cell->indexPath();
            return path.isValid() ? path : otherwise;
        }
    }
    return otherwise;
}

QLabel *TableViewCell::textLabel() {
    if (!textLabel_) {
        textLabel_ = new QLabel(contentView_);
        textLabel_->setTextFormat(Qt::PlainText);
        textLabel_->setFont(pixelFont(17));
        textLabel_->show();
        layoutCell();
    }
    return textLabel_;
}

QLabel *TableViewCell::detailTextLabel() {
    if (!detailLabel_) {
        detailLabel_ = new QLabel(contentView_);
        detailLabel_->setTextFormat(Qt::PlainText);
        detailLabel_->setFont(pixelFont(style_ == Style::Subtitle ? 12 : 17));
        detailLabel_->setStyleSheet(QStringLiteral("color: rgb(142,142,147);"));
        if (style_ == Style::Value1) {
            detailLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        detailLabel_->show();
        layoutCell();
    }
    return detailLabel_;
}

QLabel *TableViewCell::imageView() {
    if (!imageLabel_) {
        imageLabel_ = new QLabel(contentView_);
        imageLabel_->setAlignment(Qt::AlignCenter);
        imageLabel_->show();
        layoutCell();
    }
    return imageLabel_;
}

void TableViewCell::setAccessoryType(AccessoryType type) {
    accessory_ = type;
    layoutCell();
    update();
}

void TableViewCell::setAccessoryView(QWidget *view) {
    if (accessoryView_ == view) {
        return;
    }
    delete accessoryView_;
    accessoryView_ = view;
    if (view) {
        view->setParent(this);
        view->show();
    }
    layoutCell();
}

void TableViewCell::setBackgroundColor(const QColor &color) {
    background_ = color;
    update();
}

void TableViewCell::setSelected(bool selected, bool animated) {
    Q_UNUSED(animated)
    if (selected_ != selected) {
        selected_ = selected;
        selectionChanged();
    }
}

void TableViewCell::setHighlighted(bool highlighted) {
    if (highlighted_ != highlighted) {
        highlighted_ = highlighted;
        selectionChanged();
    }
}

void TableViewCell::setEditingState(bool editing, bool multiSelect) {
    if (editing_ == editing && multiSelect_ == multiSelect) {
        return;
    }
    editing_ = editing;
    multiSelect_ = multiSelect;
    layoutCell();
    update();
}

void TableViewCell::setSwipeOffset(int offset) {
    swipeOffset_ = qMin(0, offset);
    if (swipeOffset_ == 0 && actionsView_) {
        // Hidden at once: a cell handed out again shows before the deferred delete runs.
        actionsView_->hide();
        actionsView_->deleteLater();
        actionsView_ = nullptr;
    }
    layoutCell();
}

void TableViewCell::setTrailingRoom(int room) {
    if (trailingRoom_ != room) {
        trailingRoom_ = room;
        layoutCell();
    }
}

void TableViewCell::layoutCell() {
    const int left = editing_ && multiSelect_ ? kEditingIndent : 0;
    int right = trailingRoom_;
    if (accessoryView_) {
        const QSize s = accessoryView_->sizeHint().isValid() ? accessoryView_->size() : QSize(20, 20);
        right += s.width() + kCellSideMargin;
        accessoryView_->setGeometry(width() - right + swipeOffset_, (height() - s.height()) / 2,
                                    s.width(), s.height());
    } else if (accessory_ != AccessoryType::None && !editing_) {
        right += kAccessoryWidth;
    }
    contentView_->setGeometry(left + swipeOffset_, 0, qMax(0, width() - left - right), height());
    if (actionsView_) {
        actionsView_->setGeometry(width() + swipeOffset_, 0, -swipeOffset_, height());
        actionsView_->raise();
    }
    layoutSubviews();
    update();
}

void TableViewCell::layoutSubviews() {
    const int w = contentView_->width();
    const int h = contentView_->height();
    int x = kCellSideMargin;
    if (imageLabel_ && imageLabel_->pixmap().isNull() == false) {
        const QSize s = imageLabel_->pixmap().deviceIndependentSize().toSize().boundedTo(QSize(h, h));
        imageLabel_->setGeometry(x, (h - s.height()) / 2, s.width(), s.height());
        x += s.width() + kCellSideMargin;
    }
    const int textWidth = qMax(0, w - x - kCellSideMargin);
    if (style_ == Style::Subtitle && detailLabel_) {
        if (textLabel_) {
            textLabel_->setGeometry(x, h / 2 - 22, textWidth, 22);
        }
        detailLabel_->setGeometry(x, h / 2 + 1, textWidth, 16);
    } else {
        if (textLabel_) {
            textLabel_->setGeometry(x, 0, textWidth, h);
        }
        if (detailLabel_) {
            detailLabel_->setGeometry(x, 0, textWidth, h);
        }
    }
}

void TableViewCell::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    layoutCell();
}

void TableViewCell::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool marked = (selected_ || highlighted_) && selectionStyle_ == SelectionStyle::Default &&
                        !(editing_ && multiSelect_);
    p.fillRect(rect(), marked ? kSelectedBackground : background_);
    if (editing_ && multiSelect_) {
        const QRectF circle(10 + swipeOffset_, height() / 2.0 - 11, 22, 22);
        if (selected_) {
            p.setPen(Qt::NoPen);
            p.setBrush(kCheckBlue);
            p.drawEllipse(circle);
            p.setPen(QPen(Qt::white, 2));
            p.drawPolyline(QPolygonF({circle.topLeft() + QPointF(6, 11), circle.topLeft() + QPointF(10, 15),
                                      circle.topLeft() + QPointF(16, 8)}));
        } else {
            p.setPen(QPen(QColor(199, 199, 204), 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(circle);
        }
    }
    if (!editing_ && !accessoryView_) {
        const int cx = width() - trailingRoom_ - 18 + swipeOffset_;
        const int cy = height() / 2;
        if (accessory_ == AccessoryType::DisclosureIndicator) {
            p.setPen(QPen(QColor(199, 199, 204), 2));
            p.drawPolyline(QPolygon({QPoint(cx - 4, cy - 6), QPoint(cx + 2, cy), QPoint(cx - 4, cy + 6)}));
        } else if (accessory_ == AccessoryType::Checkmark) {
            p.setPen(QPen(kCheckBlue, 2));
            p.drawPolyline(QPolygon({QPoint(cx - 8, cy), QPoint(cx - 3, cy + 5), QPoint(cx + 5, cy - 6)}));
        }
    }
    if (table_ && table_->separatorStyle() == TableView::SeparatorStyle::SingleLine) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(table_->separatorColor());
        p.drawLine(separatorInset_ + (editing_ && multiSelect_ ? kEditingIndent : 0), height() - 1, width(),
                   height() - 1);
    }
}
