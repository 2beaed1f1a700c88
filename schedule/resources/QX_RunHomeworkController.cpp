/*
 * Connects the homework form view to the resource server, the photo picker and the download
 * folder. canEditing_ picks the path: when false, dataRequest loads the file list and showHomework
 * hands it to the view; when true, picked photos are uploaded at once and publishHomeworkDoneClick
 * sends the files the view holds. The event id, homework and mode flags have to be set before the
 * screen builds itself, as configureNavigation and layoutSubviews read them then. Server replies
 * may come after the screen has closed, so callbacks reach it through a QPointer. A logged use
 * leads back to the list request, with isRefresh_ and currentOffset_ carrying the scroll position
 * across.
 */
#include "schedule/resources/QX_RunHomeworkController.h"

#include "core/AppDelegate.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "schedule/detail/QX_RunEventGone.h"
#include "schedule/resources/QX_DonwloadManager.h"
#include "schedule/resources/QX_DownloadSizeStore.h"
#include "schedule/resources/QX_RunResFileOpener.h"
#include "schedule/resources/QX_RunResourcesServer.h"
#include "uikit/QX_FormScrollView.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QLineEdit>
#include <QUrl>

const QString QX_RunHomeworkController::kUpdateEventHomework = QStringLiteral("UpdateEventHomework");

QX_RunHomeworkController::QX_RunHomeworkController(QWidget *parent) : QX_BaseViewController(parent) {}

// Defined here, where QX_RunResourcesServer is a complete type: the header only forward declares
// it, and the unique_ptr needs the full type to delete it.
QX_RunHomeworkController::~QX_RunHomeworkController() = default;

// Read from the session at each call, not cached. Without an app delegate the id is empty and goes
// into the request as such.
QString QX_RunHomeworkController::userId() const {
    const AppDelegate *session = appDelegate();
    return session ? session->idUser : QString();
}

// Creates the server object on first use and keeps it as long as the screen, so the reference must
// not outlive the screen.
QX_RunResourcesServer &QX_RunHomeworkController::shareResServer() {
    if (!shareResServer_) {
        shareResServer_ = QX_RunResourcesServer::defaultResourcesServer();
    }
    return *shareResServer_;
}

// ---- Screen ------------------------------------------------------------------------------------

void QX_RunHomeworkController::configureNavigation() {
    isRefresh_ = false;
    if (canEditing_) {
        titleLab->setText(QStringLiteral("发布作业"));
        buttonDone->setText(QStringLiteral("完成"));
        buttonDone->show();
        // Each call of configureNavigation adds a connection, so it must run once per screen:
        // after two calls one tap would publish twice.
        connect(buttonDone, &QPushButton::clicked, this, [this] { publishHomeworkDoneClick(); });
    } else {
        titleLab->setText(homeworkEntity_.title);
    }
}

void QX_RunHomeworkController::layoutSubviews() {
    homeworkView_ = new QX_RunCreatHomeworkView(contentRect(), canEditing_, view());
    homeworkView_->setIsManger(isManger_);
    // Photo picks, row taps and deletions in the form come back to this class through the
    // delegate.
    homeworkView_->setDelegate(this);
    homeworkView_->show();
    QX_FormScrollView::wrap(homeworkView_);
}

void QX_RunHomeworkController::dataRequest() {
    // In publish mode the homework does not exist on the server yet, so there is no list to ask
    // for.
    if (!canEditing_) {
        requestHomeworkFiles();
    }
}

void QX_RunHomeworkController::viewWillAppear(bool animated) {
    Q_UNUSED(animated)
    if (TabBarController *tabs = tabBarController()) {
        tabs->setTabBarHidden(true);
    }
}

void QX_RunHomeworkController::requestHomeworkFiles() {
    startLoading();
    QPointer<QX_RunHomeworkController> self(this);
    shareResServer().queryHomeworkDetail(
        QX_RunResourcesServer::queryEventFileHomeworkListUrl(ipRunAddress, userId(), eventId_, homeworkEntity_.titleId),
        [self](const QList<QX_RunHomeworkFileEntity> &files) {
            if (!self) {
                return;
            }
            self->stopLoading();
            self->listLoadEnded(self->homeworkView_->homeworkTab(), false);
            // The new rows go in before the offset is restored below; set earlier, the offset
            // would apply to the rows about to be cleared.
            self->showHomework(files);
            if (self->isRefresh_) {
                // Back to where the list was before the logged use refreshed it.
                self->homeworkView_->homeworkTab()->setContentOffset(self->currentOffset_);
                self->isRefresh_ = false;
            }
        },
        [self](const QString &text) {
            if (self) {
                self->stopLoading();
                // Asked before anything is drawn: on true the failure counts as handled, and
                // neither the list state nor the notice follows.
                if (QX_RunEventGone::closeIfGone(self, self->eventId_, text)) {
                    return;
                }
                // Not a blank homework: its title and description show, and while no files show
                // their list says it failed, a tap asking again.
                if (self->homeworkView_->homeworkTab()->numberOfRows(0) == 0) {
                    self->showHomework({});
                }
                // isRefresh_ is left as it was, so a retry after a failed refresh still returns to
                // the saved offset once it succeeds.
                self->listLoadEnded(self->homeworkView_->homeworkTab(), true,
                                    [self] { self->requestHomeworkFiles(); });
                self->showNoticeView(text);
            }
        });
}

void QX_RunHomeworkController::showHomework(const QList<QX_RunHomeworkFileEntity> &files) {
    homeworkView_->clearHomeworkFiles();
    // insert overwrites the value under the same key, so a second load replaces the earlier list.
    // The variant holds exactly this list type, and a reader has to ask for the same one.
    homeworkDataDic_.insert(QStringLiteral("fileArr"), QVariant::fromValue(files));
    homeworkDataDic_.insert(QStringLiteral("title"), homeworkEntity_.title);
    homeworkDataDic_.insert(QStringLiteral("description"), homeworkEntity_.descriptions);
    homeworkView_->reloadTableViewDatas(homeworkDataDic_);
}

void QX_RunHomeworkController::refreshViewWhenCellChickViewlog() {
    if (!canEditing_) {
        requestHomeworkFiles();
    }
}

// ---- Publishing --------------------------------------------------------------------------------

void QX_RunHomeworkController::publishHomeworkDoneClick() {
    homeworkView_->endEditing();
    const QString title = homeworkView_->publistHomeworkNameTf()->text();
    // Trimming serves the check alone: a title of three blanks is refused, while " Essay " is sent
    // with its blanks. A description of nothing but blanks is sent as empty text.
    if (title.trimmed().isEmpty()) {
        showNoticeView(QStringLiteral("标题不能为空"));
        return;
    }
    QString description = homeworkView_->pulistDiscriptionTextView()->toPlainText();
    if (description.trimmed().isEmpty()) {
        description.clear();
    }
    startLoading();
    QPointer<QX_RunHomeworkController> self(this);
    // The photos were uploaded when they were picked, so only their entries go out here, together
    // with the title and description.
    shareResServer().pulishHomeworkWithUrl(
        QX_RunResourcesServer::postUrl(ipRunAddress, QStringLiteral("insertEventFileTitleInfo.json")), userId(),
        eventId_, title, description, homeworkView_->homeworkFileArr(),
        [self] {
            if (!self) {
                return;
            }
            self->stopLoading();
            // Posted before the pop, and nothing of the screen is touched after the pop, since
            // that may release it.
            NotificationCenter::defaultCenter().post(kUpdateEventHomework);
            if (NavigationController *nav = self->navigationController()) {
                nav->popViewController(true);
            }
        },
        [self](const QString &text) {
            if (self) {
                self->stopLoading();
                self->showNoticeView(text);
            }
        });
}

// ---- Photos ------------------------------------------------------------------------------------

void QX_RunHomeworkController::selectPhotowithType(int type) {
    // Only 1 opens the camera; any other value falls to the album.
    auto *picker = new QX_PhotoViewController(type == 1 ? QX_PhotoViewController::Camera : QX_PhotoViewController::Album,
                                              5, this);
    picker->setDelegate(this);
    picker->presentPhotoViewController();
}

void QX_RunHomeworkController::getImageArray(const QList<QX_PhotoDataModel> &imageArr) {
    saveImageWithPhotoArray(imageArr);
}

// Static and free of screen state, because the upload reply calls it even when the screen is gone.
// The size is recorded last, after the file was written, so a failed write leaves no new size
// entry behind.
void QX_RunHomeworkController::keepUploadedCopy(const QX_RunHomeworkFileEntity &file, const QByteArray &jpeg) {
    // Named as the file rows name the download of the file's path, so the row finds it complete.
    const QString path = QX_DonwloadManager::localFilePath(QX_RunResourcesCell::escapedAddress(file.filePath));
    if (path.isEmpty()) {
        return;
    }
    QX_DonwloadManager().createCacheDirectory();
    // A copy that could not be written whole (a full disk) is not there at all, so the row
    // downloads the file instead of showing a cut one as complete.
    if (!AtomicFile::save(path, jpeg)) {
        return;
    }
    bool ok = false;
    // The server's size counts when it parses as a number above zero: "20480" is stored as 20480,
    // while "", "0" or "20 KB" fall back to the byte count of the JPEG.
    const quint64 size = file.fileSize.toULongLong(&ok);
    QX_DownloadSizeStore::setSize(QX_DonwloadManager::cacheDirectory(), QFileInfo(path).fileName(),
                                  ok && size > 0 ? size : quint64(jpeg.size()));
}

void QX_RunHomeworkController::saveImageWithPhotoArray(const QList<QX_PhotoDataModel> &photos) {
    if (photos.isEmpty()) {
        return;
    }
    // Shared by the callbacks of one pick; the shared_ptr keeps it alive after this method has
    // returned. A second pick gets its own counter and list.
    struct Pick {
        int outstanding = 0;
        bool failed = false;
        QList<QX_RunHomeworkFileEntity> uploaded;
    };
    auto pick = std::make_shared<Pick>();
    // The full count is set before the first upload starts. Counting up inside the loop could
    // reach zero on a quick answer while photos are still waiting to be sent.
    pick->outstanding = int(photos.size());
    QPointer<QX_RunHomeworkController> self(this);
    // The loading view runs until the last upload of the pick answered; then the uploaded photos
    // join the form in the order of the answers.
    const auto answered = [self, pick] {
        // The count drops even when the screen is gone. With three photos and one failure it goes
        // 2, 1, 0; the third answer then ends the loading view, shows one notice and adds the two
        // uploaded files.
        if (--pick->outstanding > 0 || !self) {
            return;
        }
        self->stopLoading();
        if (pick->failed) {
            self->showNoticeView(QStringLiteral("网络错误"));
        }
        if (!pick->uploaded.isEmpty()) {
            self->homeworkView_->reloadHomeworkTableView(pick->uploaded);
        }
    };
    startLoading();
    const QString url = QX_RunResourcesServer::postUrl(ipCommonAddress, QStringLiteral("appuploadfile.json"));
    for (const QX_PhotoDataModel &photo : photos) {
        // The callback needs the bytes after the loop and its list are gone, so it captures this
        // copy; QByteArray shares its data, which keeps that cheap.
        const QByteArray jpeg = photo.imgData;
        shareResServer().uploadHomeworkImgWithUrl(
            url, QX_RunResourcesServer::appuploadfileForm(QStringLiteral("homework")), jpeg, QStringLiteral("file"),
            photo.imgName, QStringLiteral("jpg"),
            [pick, answered, jpeg](const QJsonObject &data) {
                const QX_RunHomeworkFileEntity file = QX_RunHomeworkFileEntity::fromReply(data);
                keepUploadedCopy(file, jpeg);
                // Has to come before answered(), which reads the list if this was the last upload.
                pick->uploaded << file;
                answered();
            },
            [pick, answered](const QString &text) {
                // The server's text is dropped: the pick shows one general notice at its end
                // instead of one for each failed photo.
                Q_UNUSED(text)
                pick->failed = true;
                answered();
            });
    }
}

// ---- Files -------------------------------------------------------------------------------------

void QX_RunHomeworkController::errMind(const QString &text) {
    showNoticeView(text);
}

void QX_RunHomeworkController::deleteHomeworkFileWithHomeworkEntity(const QX_RunHomeworkFileEntity &file) {
    QPointer<QX_RunHomeworkController> self(this);
    // Runs at once for an unpublished photo, otherwise only after the server confirmed the
    // deletion, so a refused deletion leaves both row and local copy in place. It passes false
    // because a file that was not downloaded is no error here.
    const auto dropped = [self, file] {
        if (!self) {
            return;
        }
        self->_deleteHomeworkFileWithHomeworkEntity(file, false);
        self->homeworkView_->dropHomeworkFile(file);
    };
    // A photo uploaded here and not yet published has no id: nothing on the server to delete.
    if (file.fileId.trimmed().isEmpty()) {
        dropped();
        return;
    }
    startLoading();
    shareResServer().deleteCoursewareWithUrl(
        QX_RunResourcesServer::deleteEventResourceUrl(ipRunAddress, userId(), file.fileId),
        [self, dropped] {
            if (self) {
                self->stopLoading();
                dropped();
            }
        },
        [self](const QString &text) {
            if (self) {
                self->stopLoading();
                self->showNoticeView(text);
            }
        });
}

// Removes the downloaded copy and leaves the server alone. eventShow decides whether a missing
// copy is reported to the user or passed over in silence.
void QX_RunHomeworkController::_deleteHomeworkFileWithHomeworkEntity(const QX_RunHomeworkFileEntity &file,
                                                                    bool eventShow) {
    QPointer<QX_RunHomeworkController> self(this);
    QX_DonwloadManager manager;
    manager.deleteLocalFileWithFilePath(
        QX_RunResourcesCell::escapedAddress(file.filePath), [self, eventShow](bool removed) {
            if (!self || !self->homeworkView_) {
                return;
            }
            if (removed) {
                self->homeworkView_->reloadRows();
            } else if (eventShow) {
                self->showNoticeView(QStringLiteral("下载的文件不存在！"));
                // The rows are reloaded after the notice has had its time, and the screen is
                // checked again because it may close during the delay.
                Dispatch::after(1500, [self] {
                    if (self && self->homeworkView_) {
                        self->homeworkView_->reloadRows();
                    }
                }, self);
            }
        });
}

void QX_RunHomeworkController::resHomeworkFileRecordCountWithFileId(const QString &fileId, const QString &type) {
    QPointer<QX_RunHomeworkController> self(this);
    shareResServer().uploadRunResCountWithUrl(
        QX_RunResourcesServer::postUrl(ipRunAddress, QStringLiteral("insertEventResourceOperateLog.json")),
        QX_RunResourcesServer::insertEventResourceOperateLogForm(userId(), fileId, type),
        [self](const QString &) {
            // A refresh would replace the form's files with a server list, so in publish mode the
            // log reply changes nothing.
            if (!self || self->canEditing_) {
                return;
            }
            // Taken before the request, because showHomework clears the rows when the new list
            // arrives.
            self->currentOffset_ = self->homeworkView_->homeworkTab()->contentOffset();
            self->isRefresh_ = true;
            self->refreshViewWhenCellChickViewlog();
        },
        {});
}

void QX_RunHomeworkController::didSelectHomeworkResCellEntity(const QX_RunHomeworkFileEntity &file) {
    QPointer<QX_RunHomeworkController> self(this);
    // The opener decides whether this tap counts as a use and calls back with the file's id if so;
    // the log reply then refreshes the list.
    QX_RunResFileOpener::openHomeworkFile(this, file, canEditing_, [self](const QString &fileId) {
        if (self) {
            self->resHomeworkFileRecordCountWithFileId(fileId, QStringLiteral("1"));
        }
    });
}

// docController_ is a QPointer, so it turns null by itself when the controller is destroyed.
// Without a navigation bar the menu origin is (0, 0).
void QX_RunHomeworkController::openDocumentWithPath(const QString &path, const QString &displayName) {
    docController_ =
        QX_RunResFileOpener::handOnDownloadedFile(path, displayName, this, this, navView ? navView->pos() : QPoint());
}

ViewController *QX_RunHomeworkController::documentInteractionControllerViewControllerForPreview(
    DocumentInteractionController *controller) {
    Q_UNUSED(controller)
    return this;
}
