#include "training/QX_FIndTrainDetailViewCotroller.h"

#include "core/AppDelegate.h"
#include "training/QX_FindTrainSearchServer.h"
#include "uikit/QX_KitScreen.h"

#include <QLabel>

namespace {
const QString kCourseFailed = QStringLiteral("网络错误！");
}  // namespace

QX_FIndTrainDetailViewCotroller::QX_FIndTrainDetailViewCotroller(QWidget *parent) : QX_BaseViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

QX_FIndTrainDetailViewCotroller::~QX_FIndTrainDetailViewCotroller() = default;

QX_FindTrainSearchServer *QX_FIndTrainDetailViewCotroller::detailServer() {
    if (!detailServer_) {
        detailServer_ = QX_FindTrainSearchServer::defaultFindTrainSearchServer();
    }
    return detailServer_.get();
}

void QX_FIndTrainDetailViewCotroller::configureNavigation() { titleLab->setText(QStringLiteral("课程")); }

void QX_FIndTrainDetailViewCotroller::layoutSubviews() {
    courseNameLabel_ = new QLabel(this);
    courseNameLabel_->setGeometry(10, 74, QX_KitScreen::width() - 20, 30);
    courseNameLabel_->show();
}

void QX_FIndTrainDetailViewCotroller::dataRequest() {
    const QString me = appDelegate() ? appDelegate()->idUser : QString();
    if (QX_CustomProgressView *loading = viewDataLoading()) {
        loading->startAnimation(this);
    }
    QPointer<QX_FIndTrainDetailViewCotroller> self(this);
    const auto stop = [self] {
        if (QX_CustomProgressView *loading = self->viewDataLoading()) {
            loading->stopAnimation();
        }
    };
    detailServer()->requestFindtrainCoureseDataWithUrl(
        QX_FindTrainSearchServer::courseDetailUrl(ipTrainAddress, me, trainId_),
        [self, stop](const QX_FindTrainDataDict &dict) {
            if (!self) {
                return;
            }
            stop();
            if (dict.status != QLatin1String("1")) {
                self->showNoticeView(kCourseFailed);
                return;
            }
            self->trainCoureseEntity_ = dict.entity;
            self->courseNameLabel_->setText(dict.entity.courseName);
        },
        [self, stop] {
            if (self) {
                stop();
                self->showNoticeView(kCourseFailed);
            }
        });
}
