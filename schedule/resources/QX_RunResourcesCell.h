#pragma once

#include "platform/ui/TableViewCell.h"
#include "platform/ui/WeakDelegate.h"
#include "schedule/resources/QX_DonwloadManager.h"
#include "schedule/resources/QX_MPSessionEntity.h"
#include "schedule/resources/QX_RunHomeworkFileEntity.h"
#include "schedule/resources/QX_RunResourcesEntity.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <memory>

class NoticeView;
class QLabel;
class QX_KitButton;
class QX_RunResourcesProgressView;

// The owner of file rows: it writes the usage log and opens what a row asks it to open.
class QX_RunResourcesCellDelegate {
public:
    virtual ~QX_RunResourcesCellDelegate() = default;
    // A use of the file to log: type "3" when a download starts, "1" when a file is opened.
    virtual void recordCountWithFileId(const QString &fileId, const QString &type) = 0;
    // A courseware video to open; false when this owner does not open videos (the row then opens
    // the downloaded copy as any other file).
    virtual bool openVedioSourse(const QX_RunResourcesEntity &courseware) {
        Q_UNUSED(courseware)
        return false;
    }
    // A downloaded file to open.
    virtual void openDocWithPath(const QString &localPath) { Q_UNUSED(localPath) }
};

// The row of one file: a courseware file of an event or a file of a homework. It shows the
// file's kind icon, name, size, date and usage counts, marks public resources, and carries the
// button that downloads, pauses, continues and opens the file. The button's title is the row's
// download state: "下载", "暂停", "继续" (with the progress bar) or "查看"; a courseware video
// always reads "查看" (it plays from the server).
//
// The row keeps one download manager for its whole life, also when it is reused for another file.
// It turns to "查看" when the whole file is there, not before; a download that fails shows
// "下载失败！" and reads "继续", and "继续" then carries on from the bytes on disk. Progress of
// a download that belongs to another file than the one shown (a reused row) is not shown; a row
// given a file that is downloading carries on with that download.
class QX_RunResourcesCell final : public TableViewCell {
    Q_OBJECT
public:
    static const QString kTitleDownload;  // "下载"
    static const QString kTitlePause;     // "暂停"
    static const QString kTitleContinue;  // "继续"
    static const QString kTitleView;      // "查看"

    explicit QX_RunResourcesCell(const QString &reuseIdentifier = {});
    ~QX_RunResourcesCell() override;

    // Forgets the sub-views; the next access builds them with their first-time look. The manager,
    // the records and the delegate stay.
    void celeanSubViews();
    void setCourseDetail(const QX_RunResourcesEntity &courseDetail);
    void setHomeworkFile(const QX_RunHomeworkFileEntity &homeworkFile);
    // The record's `downLoadPath`, when set, is the file's address (percent-escaped).
    void setSessionModel(const std::shared_ptr<QX_MPSessionEntity> &sessionModel);
    void setDelegate(QX_RunResourcesCellDelegate *delegate) { delegate_ = delegate; }

    // The icon of an extension (without its "."); sets `isVedio` for "mp4".
    QString getImageWithType(const QString &type);
    [[nodiscard]] static QString getFileSize(const QVariant &size);
    // Shows the text in the row for 1 second unless a notice is showing.
    void showNoticeView(const QString &text);
    void donwloadBtnClicked();

    // The address with percent escapes added (UTF-8), keeping escapes already there.
    [[nodiscard]] static QString escapedAddress(const QString &address);

    [[nodiscard]] QLabel *imgView();
    [[nodiscard]] QLabel *isPublicImageView();
    [[nodiscard]] QLabel *nameLabel();
    [[nodiscard]] QLabel *sizeLabel();
    [[nodiscard]] QLabel *timeLabel();
    [[nodiscard]] QLabel *browseCountLabel();
    [[nodiscard]] QLabel *downloadCountLabel();
    [[nodiscard]] QX_KitButton *downloadBtn();
    [[nodiscard]] QX_RunResourcesProgressView *progressView();
    [[nodiscard]] NoticeView *viewNetError() const { return viewNetError_; }
    [[nodiscard]] QX_DonwloadManager *breakPointDownloadMgr();
    [[nodiscard]] bool isVedio() const { return isVedio_; }
    [[nodiscard]] const QString &urlString() const { return urlString_; }
    [[nodiscard]] const std::shared_ptr<QX_MPSessionEntity> &sessionModel() const { return sessionModel_; }
    // The local copy of the shown file in the download folder.
    [[nodiscard]] QString localPath() const;
    // The record's file size when it is a count of bytes; 0 when it is not known as one.
    [[nodiscard]] qint64 knownFileBytes() const;

protected:
    void layoutSubviews() override;

private:
    enum class Shows { Nothing, Courseware, Homework };
    void fillDownloadState(const QString &address);
    void startDownload(const QString &address);
    void logUse(const QString &type);
    [[nodiscard]] bool showsAddress(const QString &address) const;
    void downloadEnded(int state, const QString &url);
    [[nodiscard]] QX_DonwloadManager::ProgressBlock progressBlock();
    [[nodiscard]] QX_DonwloadManager::CompleteBlock completeBlock();
    void placeSubviews();

    QString urlString_;
    bool isVedio_ = false;
    QX_DonwloadManager *breakPointDownloadMgr_ = nullptr;
    Shows shows_ = Shows::Nothing;
    QX_RunResourcesEntity courseDetail_;
    QX_RunHomeworkFileEntity homeworkFile_;
    std::shared_ptr<QX_MPSessionEntity> sessionModel_;
    QString address_;
    QPointer<QLabel> imgView_;
    QPointer<QLabel> nameLabel_;
    QPointer<QLabel> sizeLabel_;
    QPointer<QLabel> timeLabel_;
    QPointer<QLabel> browseCountLabel_;
    QPointer<QLabel> downloadCountLabel_;
    QPointer<QX_KitButton> downloadBtn_;
    QPointer<QX_RunResourcesProgressView> progressView_;
    QPointer<QLabel> isPublicImageView_;
    WeakDelegate<QX_RunResourcesCellDelegate> delegate_;
    NoticeView *viewNetError_ = nullptr;
};
