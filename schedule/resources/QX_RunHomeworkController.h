#pragma once

#include "core/QX_BaseViewController.h"
#include "platform/share/DocumentInteractionController.h"
#include "schedule/resources/QX_RunCreatHomeworkView.h"
#include "schedule/resources/QX_RunResHomeworkEntity.h"
#include "uikit/QX_PhotoViewController.h"

#include <QPoint>
#include <QPointer>
#include <QVariantMap>
#include <memory>

class QX_RunResourcesServer;

// The screen of one homework of a teaching event. Publish mode ("发布作业"): a name, a
// description and photos, each uploaded as it is picked and kept in the download folder as the
// file rows expect it; "完成" publishes the homework with its files, tells the event detail
// ("UpdateEventHomework") and closes. View mode (titled with the homework): the published files,
// which open by kind, download, and are deleted on the server by a manager; a member's swipe
// removes only the downloaded copy.
class QX_RunHomeworkController final : public QX_BaseViewController,
                                       public RunCreatHomeworkViewDelegate,
                                       public QX_PhotoViewControllerDelegate,
                                       public DocumentInteractionControllerDelegate {
    Q_OBJECT
public:
    static const QString kUpdateEventHomework;  // "UpdateEventHomework"

    explicit QX_RunHomeworkController(QWidget *parent = nullptr);
    ~QX_RunHomeworkController() override;

    void setEventId(const QString &eventId) { eventId_ = eventId; }
    [[nodiscard]] const QString &eventId() const { return eventId_; }
    void setHomeworkEntity(const QX_RunResHomeworkEntity &homework) { homeworkEntity_ = homework; }
    [[nodiscard]] const QX_RunResHomeworkEntity &homeworkEntity() const { return homeworkEntity_; }
    void setCanEditing(bool canEditing) { canEditing_ = canEditing; }
    [[nodiscard]] bool canEditing() const { return canEditing_; }
    void setIsManger(bool isManger) { isManger_ = isManger; }
    [[nodiscard]] bool isManger() const { return isManger_; }

    [[nodiscard]] QX_RunCreatHomeworkView *homeworkView() const { return homeworkView_; }
    [[nodiscard]] const QVariantMap &homeworkDataDic() const { return homeworkDataDic_; }
    [[nodiscard]] DocumentInteractionController *docController() const { return docController_; }
    [[nodiscard]] bool isRefresh() const { return isRefresh_; }

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;

    // "完成".
    void publishHomeworkDoneClick();
    // The file list again (view mode), after a logged use.
    void refreshViewWhenCellChickViewlog();

    // RunCreatHomeworkViewDelegate
    void selectPhotowithType(int type) override;
    void errMind(const QString &text) override;
    void deleteHomeworkFileWithHomeworkEntity(const QX_RunHomeworkFileEntity &file) override;
    void openDocumentWithPath(const QString &path, const QString &displayName) override;
    void _deleteHomeworkFileWithHomeworkEntity(const QX_RunHomeworkFileEntity &file, bool eventShow) override;
    void resHomeworkFileRecordCountWithFileId(const QString &fileId, const QString &type) override;
    void didSelectHomeworkResCellEntity(const QX_RunHomeworkFileEntity &file) override;
    // QX_PhotoViewControllerDelegate
    void getImageArray(const QList<QX_PhotoDataModel> &imageArr) override;
    // DocumentInteractionControllerDelegate
    ViewController *documentInteractionControllerViewControllerForPreview(
        DocumentInteractionController *controller) override;

    // Uploads one pick: each photo on its own; the uploaded ones join the form once every upload
    // of the pick answered. A failed upload is reported; the others are still added.
    void saveImageWithPhotoArray(const QList<QX_PhotoDataModel> &photos);
    // Keeps an uploaded photo where the file rows look for its file, with its expected size.
    static void keepUploadedCopy(const QX_RunHomeworkFileEntity &file, const QByteArray &jpeg);

protected:
    void viewWillAppear(bool animated) override;

private:
    [[nodiscard]] QString userId() const;
    [[nodiscard]] QX_RunResourcesServer &shareResServer();
    void requestHomeworkFiles();
    // The homework's title and description, which the screen was given, and `files` in its list.
    void showHomework(const QList<QX_RunHomeworkFileEntity> &files);

    QString eventId_;
    QX_RunResHomeworkEntity homeworkEntity_;
    bool canEditing_ = false;
    bool isManger_ = false;
    bool isRefresh_ = false;
    QPoint currentOffset_;
    QVariantMap homeworkDataDic_;
    QX_RunCreatHomeworkView *homeworkView_ = nullptr;
    std::unique_ptr<QX_RunResourcesServer> shareResServer_;
    QPointer<DocumentInteractionController> docController_;
};
