/*
 * Builds the detail page once at construction and fills it from whichever record is set later.
 * Each setResourceValueWithEntity overload stores its record with a kind number; the courseware
 * and public-resource ones then pass their texts to showCommon, which also resizes the
 * introduction and the scroll range. A tap on the preview reaches playBtnClicked, which picks the
 * address by that kind and gives it to the delegate.
 */
#include "schedule/resources/QX_RunResourceDetailView.h"

#include "core/QX_BaseViewController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/ScrollView.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/TextMeasure.h"

#include <QLabel>
#include <QPushButton>
#include <QtMath>

#include <algorithm>

namespace {

const QString kResDetailPlaceholder = QStringLiteral("default_vedio_image.jpg");
const QString kResDetailPublishPrefix = QStringLiteral("发布时间：");
const QString kResDetailSourcePrefix = QStringLiteral("来源：");
constexpr int kResDetailMargin = 15;
constexpr int kResDetailLineHeight = 30;
constexpr int kResDetailPlaySize = 50;

// Plain text is forced because QLabel's automatic format would render a record's text as rich text
// when it looks like HTML.
QLabel *resDetailLabel(QWidget *parent, double fontSize, const QColor &colour, Qt::Alignment alignment) {
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(QX_KitScreen::systemFont(fontSize));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    label->setAlignment(alignment);
    return label;
}

}  // namespace

QX_RunResourceDetailView::QX_RunResourceDetailView(const QRect &frame, QWidget *parent) : QWidget(parent) {
    setGeometry(frame);
    layoutDetailVeiw();
}

QX_RunResourceDetailView::~QX_RunResourceDetailView() = default;

void QX_RunResourceDetailView::layoutDetailVeiw() {
    const int w = width();
    const int h = height();
    // The separator line, the caption and the introduction are sized by the screen width, the rest
    // by the frame.
    const int screenW = QX_BaseViewController::screenSize().width();

    scrollView_ = new ScrollView(this);
    scrollView_->setGeometry(0, 0, w, h);
    scrollView_->setAutoFillBackground(true);
    QPalette white = scrollView_->palette();
    white.setColor(QPalette::Window, Qt::white);
    scrollView_->setPalette(white);
    scrollView_->setShowsVerticalScrollIndicator(false);
    QWidget *content = scrollView_->contentView();

    playButton_ = new QPushButton(content);
    playButton_->setObjectName(QStringLiteral("playButton"));
    // The preview takes the top third: in a frame of 320 by 600 it is 200 high, and the 50-point
    // play picture sits at 135, 75.
    playButton_->setGeometry(0, 0, w, h / 3);
    playButton_->setFlat(true);
    playButton_->setStyleSheet(QStringLiteral("QPushButton { background-color: #c7c7cc; border: none; }"));
    previewImage_ = new ImageView(playButton_);
    previewImage_->setGeometry(0, 0, w, h / 3);
    previewImage_->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    // Both pictures lie on top of the button; being transparent to the mouse, they leave the tap
    // to it.
    previewImage_->setAttribute(Qt::WA_TransparentForMouseEvents);
    playImg_ = new ImageView(Images::named(QStringLiteral("MMVideoPreviewPlay")), playButton_);
    playImg_->setGeometry((w - kResDetailPlaySize) / 2, (h / 3 - kResDetailPlaySize) / 2, kResDetailPlaySize,
                          kResDetailPlaySize);
    playImg_->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(playButton_, &QPushButton::clicked, this, [this] { playBtnClicked(); });

    const QColor lightGrey(160, 160, 165);
    const QColor darkGrey(64, 64, 64);
    const int lineTop = h / 3;
    publishDateLab_ = resDetailLabel(content, 12, lightGrey, Qt::AlignLeft | Qt::AlignVCenter);
    // Date and source share one row: at a width of 320 the date runs from 15 to 160 and the source
    // from 160 to 305, leaving 15 free at either side.
    publishDateLab_->setGeometry(kResDetailMargin, lineTop, w / 2 - kResDetailMargin, kResDetailLineHeight);
    sourceLab_ = resDetailLabel(content, 12, lightGrey, Qt::AlignRight | Qt::AlignVCenter);
    sourceLab_->setGeometry(w / 2, lineTop, w / 2 - kResDetailMargin, kResDetailLineHeight);

    line_ = new QWidget(content);
    line_->setGeometry(0, lineTop + kResDetailLineHeight, screenW, 1);
    line_->setAutoFillBackground(true);
    QPalette linePal = line_->palette();
    linePal.setColor(QPalette::Window, QColor::fromRgbF(0.8, 0.8, 0.8));
    line_->setPalette(linePal);

    const int introTop = lineTop + kResDetailLineHeight + 1 + 7;  // 7.5 below the line, on whole points
    // On a screen 320 wide the caption gets 74, so the introduction starts at 89 and has 231 left.
    const int captionW = screenW / 5 + 10;
    introLab_ = resDetailLabel(content, 14, darkGrey, Qt::AlignLeft | Qt::AlignTop);
    // As high as its line, from the same top: a 15-point box cut the caption's feet.
    introLab_->setGeometry(kResDetailMargin, introTop, captionW, qCeil(TextMeasure::pixelLineHeight(QStringLiteral("课程介绍："), introLab_->font())));
    introLab_->setText(QStringLiteral("课程介绍："));
    introDetailLab_ = resDetailLabel(content, 14, lightGrey, Qt::AlignLeft | Qt::AlignTop);
    introDetailLab_->setWordWrap(true);
    introDetailLab_->setObjectName(QStringLiteral("introDetailLab"));
    // The height of 15 only holds until showCommon replaces it with the measured one; the left and
    // top set here are kept from then on.
    introDetailLab_->setGeometry(kResDetailMargin + captionW, introTop, screenW - kResDetailMargin - captionW, 15);
    // QRect::bottom() is one less than top plus height, hence the 1; the 10 is space below the
    // text. A label at 238 that is 17 high has its bottom at 254, which gives a content height of
    // 265.
    scrollView_->setContentSize(
        QSize(w, std::max(introLab_->geometry().bottom(), introDetailLab_->geometry().bottom()) + 1 + 10));
}

QString QX_RunResourceDetailView::publishText(const QString &uploadTime) {
    return uploadTime.left(10);
}

void QX_RunResourceDetailView::setResourceValueWithEntity(const QX_RunResourcesEntity &entity) {
    resourceType_ = 0;
    resourceEntity_ = entity;
    const QPixmap placeholder = Images::named(kResDetailPlaceholder);
    // A blank path starts no image request; the placeholder itself becomes the preview.
    if (entity.thumbnailPath.trimmed().isEmpty()) {
        previewImage_->setImage(placeholder);
    } else {
        previewImage_->setImageWithURL(entity.thumbnailPath, placeholder);
    }
    showCommon(entity.uploadTime, entity.fileSource, entity.introduce);
}

// Labels and preview keep what they showed before, and since playBtnClicked has no branch for kind
// 1, a tap plays nothing.
void QX_RunResourceDetailView::setResourceValueWithEntity(const QX_RunResHomeworkEntity &entity) {
    resourceType_ = 1;
    homeworkEntity_ = entity;
}

void QX_RunResourceDetailView::setResourceValueWithEntity(const QX_RunSelectShareResEntity &entity) {
    resourceType_ = 2;
    shareResEntity_ = entity;
    // This kind uses the placeholder for each record, which also replaces a thumbnail left by an
    // earlier courseware record.
    previewImage_->setImage(Images::named(kResDetailPlaceholder));
    showCommon(entity.uploadTime, entity.fileSource, entity.introduce);
}

void QX_RunResourceDetailView::showCommon(const QString &uploadTime, const QString &fileSource,
                                          const QString &introduce) {
    publishDateLab_->setText(kResDetailPublishPrefix + publishText(uploadTime));
    sourceLab_->setText(kResDetailSourcePrefix + fileSource);
    // An introduction of nothing but white space counts as empty, so it takes up no lines.
    const QString intro = introduce.trimmed().isEmpty() ? QString() : introduce;
    introDetailLab_->setText(intro);
    const QRect frame = introDetailLab_->geometry();
    const int screenW = QX_BaseViewController::screenSize().width();
    // The text may run from the label's left edge to the right edge of the screen. The size 14 has
    // to equal the font size given to the label in layoutDetailVeiw, or the measured box would not
    // fit the drawn text.
    const QRectF measured = QX_BaseEntity::getStringRectWithString(intro, 14, screenW - frame.x());
    // Rounding up keeps a fraction of a point from cutting the last line or forcing another wrap.
    introDetailLab_->setGeometry(frame.x(), frame.y(), qCeil(measured.width()), qCeil(measured.height()));
    scrollView_->setContentSize(
        QSize(width(), std::max(introLab_->geometry().bottom(), introDetailLab_->geometry().bottom()) + 1 + 10));
}

void QX_RunResourceDetailView::playBtnClicked() {
    // The delegate is optional; without one the tap is dropped.
    QX_RunResourceDetailViewDelegate *delegate = delegate_.get();
    if (!delegate) {
        return;
    }
    // Courseware keeps its video address in downloadPath, a public resource in filePath. Kind 1
    // and the initial -1 match neither branch.
    if (resourceType_ == 0) {
        delegate->playVideo(resourceEntity_.downloadPath);
    } else if (resourceType_ == 2) {
        delegate->playVideo(shareResEntity_.filePath);
    }
}
