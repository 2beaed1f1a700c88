/*
 * Shows one video resource and hands its address to a delegate when the preview is tapped; the
 * view plays nothing itself. The owner creates it with a frame, sets the delegate and passes in a
 * record. The record set last decides what a tap does.
 */
#pragma once

#include "platform/ui/WeakDelegate.h"
#include "schedule/resources/QX_RunResHomeworkEntity.h"
#include "schedule/resources/QX_RunResourcesEntity.h"
#include "schedule/resources/QX_RunSelectShareResEntity.h"

#include <QPointer>
#include <QString>
#include <QWidget>

// Used only through pointers here, so declarations are enough; the record types are held by value
// and need their full headers.
class ImageView;
class QLabel;
class QPushButton;
class ScrollView;

class QX_RunResourceDetailViewDelegate {
public:
    virtual ~QX_RunResourceDetailViewDelegate() = default;
    // Does nothing by default, so a delegate has to override it for a tap to play the video.
    virtual void playVideo(const QString &address) { Q_UNUSED(address) }
};

// One video resource: its preview (a tap plays it), the publish date and source, and the
// introduction. Kinds: 0 courseware record, 1 homework title (held, nothing shown), 2 public
// resource.
class QX_RunResourceDetailView final : public QWidget {
    Q_OBJECT
public:
    explicit QX_RunResourceDetailView(const QRect &frame, QWidget *parent = nullptr);
    ~QX_RunResourceDetailView() override;

    void setDelegate(QX_RunResourceDetailViewDelegate *delegate) { delegate_ = delegate; }

    void setResourceValueWithEntity(const QX_RunResourcesEntity &entity);
    void setResourceValueWithEntity(const QX_RunResHomeworkEntity &entity);
    void setResourceValueWithEntity(const QX_RunSelectShareResEntity &entity);

    // Public, so it can also be called without a tap; it acts on the record set last.
    void playBtnClicked();

    [[nodiscard]] int resourceType() const { return resourceType_; }
    [[nodiscard]] QPushButton *playButton() const { return playButton_; }
    [[nodiscard]] ImageView *previewImage() const { return previewImage_; }
    [[nodiscard]] ImageView *playImg() const { return playImg_; }
    [[nodiscard]] QLabel *publishDateLab() const { return publishDateLab_; }
    [[nodiscard]] QLabel *sourceLab() const { return sourceLab_; }
    [[nodiscard]] QLabel *introLab() const { return introLab_; }
    [[nodiscard]] QLabel *introDetailLab() const { return introDetailLab_; }
    [[nodiscard]] ScrollView *scrollView() const { return scrollView_; }

    // The publish line of an upload time: its first ten characters (the date), or the whole text
    // when it is shorter.
    [[nodiscard]] static QString publishText(const QString &uploadTime);

private:
    void layoutDetailVeiw();
    void showCommon(const QString &uploadTime, const QString &fileSource, const QString &introduce);

    WeakDelegate<QX_RunResourceDetailViewDelegate> delegate_;
    // Stays -1 until a record is set, and a tap then plays nothing.
    int resourceType_ = -1;
    // Only the record that matches resourceType_ is current; the other two keep older or empty
    // values, so check the kind before reading one.
    QX_RunResourcesEntity resourceEntity_;
    QX_RunResHomeworkEntity homeworkEntity_;
    QX_RunSelectShareResEntity shareResEntity_;

    // These are all created by layoutDetailVeiw during construction and are not null afterwards.
    // Their Qt parents own them, so they must not be deleted here.
    ScrollView *scrollView_ = nullptr;
    QPushButton *playButton_ = nullptr;
    ImageView *previewImage_ = nullptr;
    ImageView *playImg_ = nullptr;
    QLabel *publishDateLab_ = nullptr;
    QLabel *sourceLab_ = nullptr;
    QWidget *line_ = nullptr;
    QLabel *introLab_ = nullptr;
    QLabel *introDetailLab_ = nullptr;
};
