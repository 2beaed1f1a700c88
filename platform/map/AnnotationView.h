#pragma once

#include "platform/map/PointAnnotation.h"

#include <QPointF>
#include <QString>
#include <QWidget>

// The view that marks one annotation on a MapView. The map places it so that its centre, moved by
// centerOffset(), lies on the annotation's coordinate; a selected view shows its annotation's title
// in a callout above it when canShowCallout() is set. Views are reused by identifier: the map keeps
// the views of removed annotations for dequeueReusableAnnotationView().
class AnnotationView : public QWidget {
    Q_OBJECT
public:
    enum class DragState { None, Starting, Dragging, Ending, Canceling };

    AnnotationView(AnnotationPointer annotation, const QString &reuseIdentifier,
                   QWidget *parent = nullptr);

    [[nodiscard]] const QString &reuseIdentifier() const { return reuseIdentifier_; }
    [[nodiscard]] const AnnotationPointer &annotation() const { return annotation_; }
    void setAnnotation(AnnotationPointer annotation) { annotation_ = std::move(annotation); }

    [[nodiscard]] QPointF centerOffset() const { return centerOffset_; }
    void setCenterOffset(const QPointF &offset) { centerOffset_ = offset; }
    [[nodiscard]] bool canShowCallout() const { return canShowCallout_; }
    void setCanShowCallout(bool on) { canShowCallout_ = on; }
    [[nodiscard]] bool isDraggable() const { return draggable_; }
    void setDraggable(bool on) { draggable_ = on; }
    [[nodiscard]] bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    [[nodiscard]] DragState dragState() const { return dragState_; }
    void setDragState(DragState state) { dragState_ = state; }

    // Called by the map before the view is handed out again.
    virtual void prepareForReuse();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AnnotationPointer annotation_;
    QString reuseIdentifier_;
    QPointF centerOffset_;
    DragState dragState_ = DragState::None;
    bool canShowCallout_ = false;
    bool draggable_ = false;
    bool selected_ = false;
};
