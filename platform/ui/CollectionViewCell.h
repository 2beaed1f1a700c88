#pragma once

#include <QString>
#include <QWidget>

// A reusable view of a collection: an item cell or a section header/footer. Subclasses add
// their views to contentView() (or to the view itself) and may reset state in prepareForReuse().
class CollectionReusableView : public QWidget {
    Q_OBJECT
public:
    explicit CollectionReusableView(QWidget *parent = nullptr);
    [[nodiscard]] QString reuseIdentifier() const { return reuseIdentifier_; }
    [[nodiscard]] QWidget *contentView() const { return contentView_; }

protected:
    virtual void prepareForReuse() {}
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class CollectionView;
    QString reuseIdentifier_;
    QString kind_;  // "cell", or the supplementary kind
    QWidget *contentView_ = nullptr;
};

class CollectionViewCell : public CollectionReusableView {
    Q_OBJECT
public:
    explicit CollectionViewCell(QWidget *parent = nullptr);
    [[nodiscard]] bool isSelected() const { return selected_; }
    void setSelected(bool selected);

protected:
    virtual void selectionChanged() { update(); }

private:
    bool selected_ = false;
};
