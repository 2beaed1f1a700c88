#include "schedule/resources/QX_RunResourcesCell.h"

#include "platform/foundation/TextNumber.h"
#include "platform/ui/NoticeView.h"
#include "schedule/resources/QX_DonwloadManager.h"
#include "schedule/resources/QX_RunResourcesProgressView.h"
#include "schedule/resources/QX_RunResourcesServer.h"
#include "uikit/QX_KitButton.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_ObjectJudge.h"

#include <QFileInfo>
#include <QLabel>
#include <QUrl>

namespace {

const QString kResCellNoAddress = QStringLiteral("暂时无法下载！");
const QString kResCellDownloaded = QStringLiteral("下载完成！");
const QString kResCellDownloadFailed = QStringLiteral("下载失败！");
constexpr int kResCellIconSize = 60;
constexpr int kResCellTextX = 80;

QColor resCellDarkGrey() {
    return QX_KitScreen::rgb(51, 51, 51);
}

QColor resCellGrey() {
    return QX_KitScreen::rgb(153, 153, 153);
}

bool resCellPresent(const QString &text) {
    return QX_ObjectJudge::isExistWithString(QVariant(text));
}

QLabel *resCellLabel(QWidget *parent, const QString &name, double fontSize, const QColor &color) {
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setFont(QX_KitScreen::systemFont(fontSize));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->show();
    return label;
}

}  // namespace

const QString QX_RunResourcesCell::kTitleDownload = QStringLiteral("下载");
const QString QX_RunResourcesCell::kTitlePause = QStringLiteral("暂停");
const QString QX_RunResourcesCell::kTitleContinue = QStringLiteral("继续");
const QString QX_RunResourcesCell::kTitleView = QStringLiteral("查看");

QX_RunResourcesCell::QX_RunResourcesCell(const QString &reuseIdentifier)
    : TableViewCell(reuseIdentifier, Style::Default) {
    setSelectionStyle(SelectionStyle::None);
    viewNetError_ = new NoticeView(this);
    viewNetError_->setStyle(NoticeView::Style::Light);
    viewNetError_->setBottomMargin(20);
    placeSubviews();
}

QX_RunResourcesCell::~QX_RunResourcesCell() = default;

QString QX_RunResourcesCell::escapedAddress(const QString &address) {
    if (address.isEmpty()) {
        return address;
    }
    return QString::fromLatin1(QUrl(address, QUrl::TolerantMode).toEncoded(QUrl::FullyEncoded));
}

// ---- Sub-views, each built on first use ----------------------------------------------------------

QLabel *QX_RunResourcesCell::imgView() {
    if (!imgView_) {
        imgView_ = new QLabel(contentView());
        imgView_->setObjectName(QStringLiteral("imgView"));
        imgView_->setScaledContents(true);
        imgView_->setPixmap(QX_KitScreen::imageNamed(QStringLiteral("default_imageview.jpg")));
        imgView_->show();
        placeSubviews();
    }
    return imgView_;
}

QLabel *QX_RunResourcesCell::isPublicImageView() {
    if (!isPublicImageView_) {
        isPublicImageView_ = new QLabel(contentView());
        isPublicImageView_->setObjectName(QStringLiteral("isPublicImageView"));
        isPublicImageView_->setScaledContents(true);
        isPublicImageView_->setPixmap(QX_KitScreen::imageNamed(QStringLiteral("publicIcon")));
        isPublicImageView_->hide();
        placeSubviews();
    }
    return isPublicImageView_;
}

QLabel *QX_RunResourcesCell::nameLabel() {
    if (!nameLabel_) {
        nameLabel_ = resCellLabel(contentView(), QStringLiteral("nameLabel"), 14, resCellDarkGrey());
        placeSubviews();
    }
    return nameLabel_;
}

QLabel *QX_RunResourcesCell::sizeLabel() {
    if (!sizeLabel_) {
        sizeLabel_ = resCellLabel(contentView(), QStringLiteral("sizeLabel"), 12, resCellGrey());
        placeSubviews();
    }
    return sizeLabel_;
}

QLabel *QX_RunResourcesCell::timeLabel() {
    if (!timeLabel_) {
        timeLabel_ = resCellLabel(contentView(), QStringLiteral("timeLabel"), 12, resCellGrey());
        placeSubviews();
    }
    return timeLabel_;
}

QLabel *QX_RunResourcesCell::browseCountLabel() {
    if (!browseCountLabel_) {
        browseCountLabel_ = resCellLabel(contentView(), QStringLiteral("browseCountLabel"), 12, resCellGrey());
        placeSubviews();
    }
    return browseCountLabel_;
}

QLabel *QX_RunResourcesCell::downloadCountLabel() {
    if (!downloadCountLabel_) {
        downloadCountLabel_ = resCellLabel(contentView(), QStringLiteral("downloadCountLabel"), 12, resCellGrey());
        placeSubviews();
    }
    return downloadCountLabel_;
}

QX_KitButton *QX_RunResourcesCell::downloadBtn() {
    if (!downloadBtn_) {
        downloadBtn_ = new QX_KitButton(contentView());
        downloadBtn_->setObjectName(QStringLiteral("downloadBtn"));
        downloadBtn_->setTitle(kTitleDownload);
        downloadBtn_->setTitleColor(resCellGrey());
        downloadBtn_->setFont(QX_KitScreen::systemFont(14));
        downloadBtn_->setCornerRadius(3);
        downloadBtn_->setBorder(1, resCellDarkGrey());
        connect(downloadBtn_, &QPushButton::clicked, this, [this] { donwloadBtnClicked(); });
        downloadBtn_->show();
        placeSubviews();
    }
    return downloadBtn_;
}

QX_RunResourcesProgressView *QX_RunResourcesCell::progressView() {
    if (!progressView_) {
        progressView_ = new QX_RunResourcesProgressView(contentView());
        progressView_->setTrackTintColor(QX_KitScreen::rgb(237, 236, 243));
        progressView_->setProgressTintColor(QX_KitScreen::rgb(52, 141, 254));
        progressView_->hide();
        placeSubviews();
    }
    return progressView_;
}

QX_DonwloadManager *QX_RunResourcesCell::breakPointDownloadMgr() {
    if (!breakPointDownloadMgr_) {
        breakPointDownloadMgr_ = new QX_DonwloadManager(this);
    }
    return breakPointDownloadMgr_;
}

void QX_RunResourcesCell::celeanSubViews() {
    for (QWidget *view : std::initializer_list<QWidget *>{imgView_, nameLabel_, sizeLabel_, timeLabel_,
                                                          browseCountLabel_, downloadCountLabel_, downloadBtn_,
                                                          progressView_, isPublicImageView_}) {
        delete view;
    }
}

void QX_RunResourcesCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    placeSubviews();
}

void QX_RunResourcesCell::placeSubviews() {
    const int w = contentView()->width() > 0 ? contentView()->width() : QX_KitScreen::width();
    if (imgView_) {
        imgView_->setGeometry(10, 10, kResCellIconSize, kResCellIconSize);
    }
    if (isPublicImageView_) {
        isPublicImageView_->setGeometry(10 + kResCellIconSize - 30, 10, 30, 12);
    }
    if (nameLabel_) {
        nameLabel_->setGeometry(kResCellTextX, 10, qMax(0, w - kResCellTextX - 60), 20);
    }
    if (sizeLabel_) {
        sizeLabel_->setGeometry(kResCellTextX, 38, qMax(0, w - kResCellTextX - 110), 16);
    }
    if (timeLabel_) {
        timeLabel_->setGeometry(kResCellTextX, 58, qMax(0, w - kResCellTextX - 110), 16);
    }
    if (browseCountLabel_) {
        browseCountLabel_->setGeometry(w - 110, 38, 60, 16);
    }
    if (downloadCountLabel_) {
        downloadCountLabel_->setGeometry(w - 110, 58, 60, 16);
    }
    if (downloadBtn_) {
        downloadBtn_->setGeometry(w - 55, 40, 50, 30);
    }
    if (progressView_) {
        progressView_->setGeometry(10, 82, qMax(0, w - 20), 3);
    }
    if (isPublicImageView_ && isPublicImageView_->isVisible()) {
        isPublicImageView_->raise();
    }
}

// ---- Filling -----------------------------------------------------------------------------------

QString QX_RunResourcesCell::getImageWithType(const QString &type) {
    isVedio_ = false;
    const QString extension = QLatin1Char('.') + type;
    if (extension == QLatin1String(".txt")) {
        return QStringLiteral("txt");
    }
    if (extension == QLatin1String(".jpg") || extension == QLatin1String(".jpeg") ||
        extension == QLatin1String(".png")) {
        return QStringLiteral("photo");
    }
    if (extension == QLatin1String(".zip")) {
        return QStringLiteral("zips");
    }
    if (extension == QLatin1String(".rar")) {
        return QStringLiteral("rars");
    }
    if (extension == QLatin1String(".docx") || extension == QLatin1String(".doc")) {
        return QStringLiteral("word");
    }
    if (extension == QLatin1String(".pdf")) {
        return QStringLiteral("pdfpdf");
    }
    if (extension == QLatin1String(".pptx") || extension == QLatin1String(".ppt")) {
        return QStringLiteral("ppt.png");
    }
    if (extension == QLatin1String(".html")) {
        return QStringLiteral("html");
    }
    if (extension == QLatin1String(".xlsx") || extension == QLatin1String(".xls")) {
        return QStringLiteral("excel");
    }
    if (extension == QLatin1String(".mp4")) {
        isVedio_ = true;
        return QStringLiteral("mp4");
    }
    return QStringLiteral("photo");
}

QString QX_RunResourcesCell::getFileSize(const QVariant &size) {
    return QX_DonwloadManager::getFileSize(size);
}

void QX_RunResourcesCell::setSessionModel(const std::shared_ptr<QX_MPSessionEntity> &sessionModel) {
    sessionModel_ = sessionModel;
    if (sessionModel_ && !sessionModel_->downLoadPath.isEmpty()) {
        address_ = sessionModel_->downLoadPath;
    }
}

QString QX_RunResourcesCell::localPath() const {
    return QX_DonwloadManager::localFilePath(address_);
}

bool QX_RunResourcesCell::showsAddress(const QString &address) const {
    const QString mine = QX_DonwloadManager::localFileName(address_);
    return !mine.isEmpty() && mine == QX_DonwloadManager::localFileName(address);
}

void QX_RunResourcesCell::fillDownloadState(const QString &address) {
    QX_DonwloadManager *manager = breakPointDownloadMgr();
    const QString path = QX_DonwloadManager::localFilePath(address);
    const double value = path.isEmpty() ? 0 : manager->progress(path);
    progressView()->setProgress(value);
    if (!path.isEmpty() && QX_DonwloadManager::isDownloading(address)) {
        // The file is downloading (in this row before it was reused, or in another row before the
        // list was handed out again): this row carries on with that download.
        manager->followDownload(address, progressBlock(), completeBlock());
        downloadBtn()->setTitle(kTitlePause);
        progressView()->show();
        return;
    }
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        downloadBtn()->setTitle(kTitleDownload);
        progressView()->hide();
    } else if (manager->isCompletion(path)) {
        downloadBtn()->setTitle(kTitleView);
        progressView()->hide();
    } else {
        // Bytes on disk that are not known to be the whole file (no size stored, or a size they
        // do not match) are a download to continue, never a file to view.
        progressView()->show();
        downloadBtn()->setTitle(kTitleContinue);
    }
}

qint64 QX_RunResourcesCell::knownFileBytes() const {
    const QString &size = shows_ == Shows::Homework ? homeworkFile_.fileSize : courseDetail_.fileSize;
    bool ok = false;
    const qint64 bytes = size.trimmed().toLongLong(&ok);
    return ok && bytes > 0 ? bytes : 0;
}

QX_DonwloadManager::ProgressBlock QX_RunResourcesCell::progressBlock() {
    QPointer<QX_RunResourcesCell> self(this);
    return [self](double fraction, double, double) {
        if (!self || fraction < 0) {
            return;
        }
        const std::shared_ptr<QX_MPSessionEntity> &current = self->breakPointDownloadMgr()->mpSessionModel();
        if (current && self->showsAddress(current->urlString)) {
            self->progressView()->setProgress(fraction);
        }
    };
}

QX_DonwloadManager::CompleteBlock QX_RunResourcesCell::completeBlock() {
    QPointer<QX_RunResourcesCell> self(this);
    return [self](int state, const QString &url) {
        if (self) {
            self->downloadEnded(state, url);
        }
    };
}

void QX_RunResourcesCell::setCourseDetail(const QX_RunResourcesEntity &courseDetail) {
    shows_ = Shows::Courseware;
    courseDetail_ = courseDetail;
    const QString extension = courseDetail.downloadPath.section(QLatin1Char('.'), -1);
    address_ = escapedAddress(courseDetail.downloadPath);
    fillDownloadState(address_);
    imgView()->setPixmap(QX_KitScreen::imageNamed(getImageWithType(extension)));
    if (TextNumber::integerValue(courseDetail.sourseFileId) < 1) {
        isPublicImageView()->hide();
        downloadBtn()->show();
    } else {
        isPublicImageView()->show();
        isPublicImageView()->raise();
    }
    nameLabel()->setText(courseDetail.fileName);
    const QString &size = courseDetail.fileSize;
    if (size.contains(QLatin1String("KB")) || size.contains(QLatin1String("MB")) || size.contains(QLatin1String("G"))) {
        sizeLabel()->setText(size);
    } else {
        sizeLabel()->setText(QX_DonwloadManager::getFileSize(size));
    }
    timeLabel()->setText(courseDetail.uploadTime.left(10));
    browseCountLabel()->setText(courseDetail.browseCntIsText && resCellPresent(courseDetail.browseCnt)
                                    ? QStringLiteral("浏览%1次").arg(courseDetail.browseCnt)
                                    : QStringLiteral("浏览0次"));
    if (!courseDetail.downloadCnt.isNull() && courseDetail.downloadCnt != QLatin1String("0")) {
        downloadCountLabel()->setText(QStringLiteral("下载：%1").arg(courseDetail.downloadCnt));
    } else {
        downloadCountLabel()->setText(QString());
    }
    if (extension == QLatin1String("mp4")) {
        downloadBtn()->setTitle(kTitleView);
        progressView()->hide();
    }
}

void QX_RunResourcesCell::setHomeworkFile(const QX_RunHomeworkFileEntity &homeworkFile) {
    shows_ = Shows::Homework;
    homeworkFile_ = homeworkFile;
    const QString extension = homeworkFile.fileName.section(QLatin1Char('.'), -1);
    if (extension == QLatin1String("mp4")) {
        downloadBtn()->setTitle(kTitleView);
    }
    address_ = escapedAddress(homeworkFile.filePath);
    fillDownloadState(address_);
    nameLabel()->setText(homeworkFile.fileName);
    sizeLabel()->setText(getFileSize(homeworkFile.fileSize));
    timeLabel()->setText(resCellPresent(homeworkFile.uploadTime) ? homeworkFile.uploadTime.left(10) : QString());
    browseCountLabel()->setText(homeworkFile.browseCntIsText && resCellPresent(homeworkFile.browseCnt)
                                    ? QStringLiteral("浏览%1次").arg(homeworkFile.browseCnt)
                                    : QStringLiteral("浏览0次"));
    if (homeworkFile.downloadCntIsText && resCellPresent(homeworkFile.downloadCnt) &&
        homeworkFile.downloadCnt != QLatin1String("0")) {
        downloadCountLabel()->setText(QStringLiteral("下载：%1").arg(homeworkFile.downloadCnt));
    } else {
        downloadCountLabel()->setText(QString());
    }
    imgView()->setPixmap(QX_KitScreen::imageNamed(getImageWithType(extension)));
}

// ---- The button --------------------------------------------------------------------------------

void QX_RunResourcesCell::showNoticeView(const QString &text) {
    if (viewNetError_->isShowing()) {
        return;
    }
    viewNetError_->setText(text);
    viewNetError_->showIn(this, 1.0);
}

void QX_RunResourcesCell::logUse(const QString &type) {
    QX_RunResourcesCellDelegate *delegate = delegate_.get();
    if (!delegate) {
        return;
    }
    if (shows_ == Shows::Courseware) {
        delegate->recordCountWithFileId(QX_RunResourcesServer::logFileIdOfCourseware(courseDetail_), type);
    } else if (shows_ == Shows::Homework) {
        delegate->recordCountWithFileId(homeworkFile_.fileId, type);
    }
}

void QX_RunResourcesCell::startDownload(const QString &address) {
    progressView()->show();
    breakPointDownloadMgr()->setKnownFileSize(knownFileBytes());
    breakPointDownloadMgr()->downLoad(address, progressBlock(), completeBlock(), QX_MPSessionEntity::kRunning);
}

void QX_RunResourcesCell::downloadEnded(int state, const QString &url) {
    if (!showsAddress(url)) {
        return;
    }
    if (state == QX_MPSessionEntity::kComplete) {
        downloadBtn()->setTitle(kTitleView);
        progressView()->hide();
        showNoticeView(kResCellDownloaded);
    } else if (state == QX_MPSessionEntity::kFailed) {
        downloadBtn()->setTitle(kTitleContinue);
        progressView()->show();
        showNoticeView(kResCellDownloadFailed);
    }
}

void QX_RunResourcesCell::donwloadBtnClicked() {
    QX_DonwloadManager *manager = breakPointDownloadMgr();
    if (sessionModel_) {
        manager->setMpSessionModel(sessionModel_);
    }
    urlString_ = address_;
    if (!resCellPresent(urlString_)) {
        showNoticeView(kResCellNoAddress);
        return;
    }
    const QString title = downloadBtn()->title();
    if (title == kTitleDownload) {
        logUse(QStringLiteral("3"));
        startDownload(urlString_);
        downloadBtn()->setTitle(kTitlePause);
    } else if (title == kTitlePause) {
        manager->pause(urlString_);
        downloadBtn()->setTitle(kTitleContinue);
    } else if (title == kTitleContinue) {
        QPointer<QX_RunResourcesCell> self(this);
        const QString address = urlString_;
        downloadBtn()->setTitle(kTitlePause);
        manager->setKnownFileSize(knownFileBytes());
        manager->start(urlString_, [self, address](DownloadTask *task) {
            if (self && !task) {
                self->startDownload(address);
            }
        });
    } else if (title == kTitleView) {
        QX_RunResourcesCellDelegate *delegate = delegate_.get();
        if (shows_ == Shows::Courseware && isVedio_ && delegate && delegate->openVedioSourse(courseDetail_)) {
            return;
        }
        const QString path = localPath();
        if (path.isEmpty() || !manager->isCompletion(path)) {
            // A part of a file is no file to hand to another application.
            fillDownloadState(address_);
            return;
        }
        if (shows_ == Shows::Courseware &&
            (resCellPresent(courseDetail_.sourseFileId) || resCellPresent(courseDetail_.eventSourseId))) {
            logUse(QStringLiteral("1"));
        } else if (shows_ == Shows::Homework && resCellPresent(homeworkFile_.fileId)) {
            logUse(QStringLiteral("1"));
        }
        delegate = delegate_.get();
        if (delegate) {
            delegate->openDocWithPath(path, shows_ == Shows::Homework ? homeworkFile_.fileName : courseDetail_.fileName);
        }
    }
}
