/*
 * Builds the course page once, then fills and restacks it whenever a course record arrives. The
 * constructor appends labels to rows_ through addRow; getValueFindTrainDetailCourseWith writes
 * texts and heights into them, and restack turns those heights into positions and the scrollable
 * height. Any change to a row's height therefore needs a restack after it. Taps on the bottom bar
 * and the play area go out through delegate_, together with the flags, ids and video address kept
 * from the last fill or set by the detail screen.
 */
#include "training/QX_FindTrainDetailCourseView.h"

#include "core/QX_BaseViewController.h"
#include "platform/foundation/TextNumber.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/ScrollView.h"
#include "training/QX_FindTrainCoureseEntity.h"
#include "uikit/QX_ImageButton.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/TextMeasure.h"
#include "uikit/QX_ObjectJudge.h"
#include "uikit/UIView_Common.h"

#include <QLabel>
#include <QtMath>

#include <algorithm>

namespace {

constexpr int kCourseRowHeight = 30;
constexpr int kCoursePlayHeight = 200;
constexpr int kCoursePlayImage = 50;
const QString kCourseSomePlaces = QStringLiteral("若干人");

bool coursePresent(const QString &value) { return QX_ObjectJudge::isExistWithString(value); }

QColor courseGrey(double g) { return QColor::fromRgbF(float(g), float(g), float(g)); }

// Rounds up, because a label cut to a fraction of a pixel less than its text would clip the last
// line. The width has to be the label's own, or the text wraps differently from what was measured.
int courseTextHeight(const QString &text, int fontSize, double width) {
    return qCeil(QX_BaseEntity::getStringRectWithString(text, fontSize, width).height());
}

// Leaves the row where it is; the rows below it move only at the next restack.
void setCourseRowHeight(QLabel *label, int height) { label->setGeometry(label->x(), label->y(), label->width(), height); }

}  // namespace

// The two flags only change the look of the bar here. isApply_ and isCollect_ stay false until a
// record is filled in or a setter is called.
QX_FindTrainDetailCourseView::QX_FindTrainDetailCourseView(const QRect &frame, bool isMyApply, bool isMyCollect,
                                                           QWidget *parent)
    : QWidget(parent) {
    setGeometry(frame);
    const int w = QX_KitScreen::width();
    scrollView_ = new ScrollView(this);
    scrollView_->setGeometry(0, 0, w, QX_KitScreen::height() - UIView_Common::kNavigationBarHeight - QX_FinaTrainDetailBottomButtons::kBarHeight);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setAutoFillBackground(true);
    QPalette white = scrollView_->palette();
    white.setColor(QPalette::Window, Qt::white);
    scrollView_->setPalette(white);
    scrollView_->contentView()->setAutoFillBackground(true);
    scrollView_->contentView()->setPalette(white);
    scrollView_->show();

    // The order of these addRow calls is the order on the page, because restack walks rows_ as it
    // was filled. A new row belongs at its place in this sequence, not at the end.
    courseName_ = addRow(Kind::Title, w - 30, kCourseRowHeight, 16, 0.2);
    price_ = addRow(Kind::Row, 200, kCourseRowHeight, 13, 0);
    QPalette red = price_->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    price_->setPalette(red);
    companyName_ = addRow(Kind::Row, w - 40, kCourseRowHeight, 13, 0.4);
    courseType_ = addRow(Kind::Row, w - 40, kCourseRowHeight, 13, 0.4);
    addRow(Kind::Heading, w - 40, kCourseRowHeight, 16, 0.2, QStringLiteral("课程介绍"));
    addRow(Kind::Rule, w - 20, 1, 0, 0.8);
    teacher_ = addRow(Kind::Row, w - 40, kCourseRowHeight, 13, 0.4);
    classType_ = addRow(Kind::Row, w - 40, kCourseRowHeight, 13, 0.4);
    enrollment_ = addRow(Kind::Row, w - 40, kCourseRowHeight, 13, 0.4);
    beginTime_ = addRow(Kind::Row, w - 40, kCourseRowHeight, 13, 0.4);
    classHour_ = addRow(Kind::Row, w - 40, kCourseRowHeight, 13, 0.4);
    addRow(Kind::Heading, w - 40, kCourseRowHeight, 16, 0.2, QStringLiteral("上课地点"));
    addRow(Kind::Rule, w - 20, 1, 0, 0.8);
    classroom_ = addRow(Kind::Row, w - 40, kCourseRowHeight, 13, 0.4);
    addRow(Kind::Heading, w - 40, kCourseRowHeight, 16, 0.2, QStringLiteral("课程详情"));
    addRow(Kind::Rule, w - 20, 1, 0, 0.8);
    // Height 0 skips addRow's one-line minimum, so a course without a detail text takes up no
    // room; the fill gives the label its real height.
    courseDetail_ = addRow(Kind::Row, w - 40, 0, 13, 0.4);
    // Stays without text until a record brings a video. It is the last row so that the video's
    // rule and play area can be placed right under it.
    videoHeading_ = addRow(Kind::Heading, w - 40, 16, 16, 0.2);
    restack();

    // The bar is placed from the frame's height but the scroll area is sized from the screen, so
    // the two meet exactly when the frame is as high as the screen less the navigation bar.
    bottomButtons_ = new QX_FinaTrainDetailBottomButtons(
        QRect(0, frame.height() - QX_FinaTrainDetailBottomButtons::kBarHeight, w,
              QX_FinaTrainDetailBottomButtons::kBarHeight),
        this);
    bottomButtons_->setDelegate(this);
    if (isMyApply) {
        bottomButtons_->setupTradeImageButtonWithType(QX_FinaTrainDetailBottomButtons::kMarkBooked);
    }
    if (isMyCollect) {
        bottomButtons_->setupTradeImageButtonWithType(QX_FinaTrainDetailBottomButtons::kMarkCollected);
    }
    bottomButtons_->show();
}

// Creates a label at y 0 and registers it in rows_; restack gives it its real position. Rules
// start at x 10 and text rows at x 20. For a rule, `g` is the grey of its background, otherwise
// that of its text.
QLabel *QX_FindTrainDetailCourseView::addRow(Kind kind, double width, double height, int fontSize, double g,
                                             const QString &text) {
    auto *label = new QLabel(scrollView_->contentView());
    const int x = kind == Kind::Rule ? 10 : 20;
    label->setGeometry(x, 0, qCeil(width), qCeil(height));
    QPalette palette = label->palette();
    if (kind != Kind::Rule && height > 0) {
        // A text row is at least as high as a line of its font.
        const QFont font = QX_KitScreen::systemFont(fontSize);
        label->resize(label->width(), std::max(label->height(), qCeil(TextMeasure::pixelLineHeight(text, font))));
    }
    if (kind == Kind::Rule) {
        label->setAutoFillBackground(true);
        palette.setColor(QPalette::Window, courseGrey(g));
    } else {
        palette.setColor(QPalette::WindowText, courseGrey(g));
        label->setFont(QX_KitScreen::systemFont(fontSize));
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setText(text);
    }
    label->setPalette(palette);
    label->show();
    rows_.append(Row{label, kind});
    return label;
}

QList<QLabel *> QX_FindTrainDetailCourseView::rows() const {
    QList<QLabel *> labels;
    for (const Row &row : rows_) {
        labels.append(row.label);
    }
    return labels;
}

// A text that is not present leaves its label as it was. The flags, collection id and contact id
// are taken over on every call, present or not.
void QX_FindTrainDetailCourseView::getValueFindTrainDetailCourseWith(const QX_FindTrainCoureseEntity &course) {
    const int w = QX_KitScreen::width();
    if (coursePresent(course.courseName)) {
        courseName_->setText(course.courseName);
        setCourseRowHeight(courseName_, courseTextHeight(course.courseName, 16, courseName_->width()));
    }
    // Tests the raw value rather than the text shown, since a caption makes that one non-empty:
    // without the split, a missing price would appear as "¥元".
    const auto write = [](QLabel *label, const QString &value, const QString &shown) {
        if (coursePresent(value)) {
            label->setText(shown);
        }
    };
    write(companyName_, course.companyName, course.companyName);
    write(price_, course.coursePrice, QStringLiteral("¥%1元").arg(course.coursePrice));
    write(courseType_, course.courseType, course.courseType);
    write(teacher_, course.teacherName, QStringLiteral("授课老师：%1").arg(course.teacherName));
    write(classType_, course.classType, QStringLiteral("班型：%1").arg(course.classType));
    // The fixed wording already ends in "人", so it gets no second one: "若干人" gives "招生人数：若干人",
    // while "30" gives "招生人数：30人".
    write(enrollment_, course.enrollment,
          course.enrollment == kCourseSomePlaces ? QStringLiteral("招生人数：%1").arg(kCourseSomePlaces)
                                           : QStringLiteral("招生人数：%1人").arg(course.enrollment));
    // Only the date of "yyyy-MM-dd HH:mm:ss".
    write(beginTime_, course.beginTime, QStringLiteral("开课日期：%1").arg(course.beginTime.left(10)));
    write(classHour_, course.classHour, QStringLiteral("学时：%1课时").arg(course.classHour));
    if (coursePresent(course.classroom)) {
        classroom_->setText(course.classroom);
        setCourseRowHeight(classroom_, courseTextHeight(course.classroom, 13, classroom_->width()));
    }
    if (coursePresent(course.courseDetail)) {
        courseDetail_->setText(course.courseDetail);
        setCourseRowHeight(courseDetail_, courseTextHeight(course.courseDetail, 13, w - 40));
    }
    // playButton_ also marks that the video area exists, so filling the page again does not stack
    // a second play area over the first.
    if (coursePresent(course.videoPath) && !playButton_) {
        videoUrl_ = course.videoPath;
        videoHeading_->setText(QStringLiteral("试听视频"));
        videoRule_ = new QLabel(scrollView_->contentView());
        videoRule_->setAutoFillBackground(true);
        QPalette palette = videoRule_->palette();
        palette.setColor(QPalette::Window, courseGrey(0.8));
        videoRule_->setPalette(palette);
        videoRule_->show();
        auto *play = new QX_ImageButton(QRect(20, 0, w - 40, kCoursePlayHeight), scrollView_->contentView());
        play->setBackgroundColor(courseGrey(0.5));
        // Centres the picture in the play area: at a screen width of 375 its left is (375 - 40 -
        // 50) / 2 = 142.5 and its top (200 - 50) / 2 = 75.
        play->setImageRect(QRectF((w - 40 - kCoursePlayImage) / 2.0, (kCoursePlayHeight - kCoursePlayImage) / 2.0, kCoursePlayImage, kCoursePlayImage));
        play->setImageNamed(QStringLiteral("MMVideoPreviewPlay"));
        play->setObjectName(QStringLiteral("trialVideo"));
        connect(play, &QAbstractButton::clicked, this, &QX_FindTrainDetailCourseView::playVideo);
        play->show();
        playButton_ = play;
    }
    // Only a text that reads as the number 1 counts as booked; the collected flag below follows
    // the same rule.
    isApply_ = TextNumber::integerValue(course.isEnroll) == 1;
    if (isApply_) {
        bottomButtons_->setupTradeImageButtonWithType(QX_FinaTrainDetailBottomButtons::kMarkBooked);
    }
    isCollect_ = TextNumber::integerValue(course.isCollect) == 1;
    // The id is kept only for a collected course, so a fill never leaves the id of an earlier
    // collection beside a false flag.
    collectID_ = isCollect_ ? course.collectId : QString(QLatin1String(""));
    if (isCollect_) {
        bottomButtons_->setupTradeImageButtonWithType(QX_FinaTrainDetailBottomButtons::kMarkCollected);
    }
    contactID_ = course.contactAccountId;
    // Has to come last: the name, classroom and detail may have new heights by now, and the play
    // area may just have been created.
    restack();
}

// Runs down rows_ with y as the next free top. Headings get 10 above and 5 below, rules 10 below.
// With rows 30 high, a heading after a row ending at 130 sits at 140, its rule at 175 and the next
// row at 186. The + 1 is needed because QRect::bottom() is top + height - 1.
void QX_FindTrainDetailCourseView::restack() {
    const int w = QX_KitScreen::width();
    int y = 10;  // the course name's top
    for (const Row &row : rows_) {
        QLabel *label = row.label;
        if (row.kind == Kind::Heading) {
            y += 10;
        }
        label->move(label->x(), y);
        y = label->geometry().bottom() + 1;
        if (row.kind == Kind::Heading) {
            y += 5;
        } else if (row.kind == Kind::Rule) {
            y += 10;
        }
    }
    // Measured from the detail text, not from the last row, so the blank video heading adds no
    // height to a page without a video.
    int contentBottom = courseDetail_->geometry().bottom() + 1 + 50;
    // The video's rule and play area are not in rows_ and are placed by hand. With the heading
    // ending at 500, the rule is at 503, the play area runs from 524 to 724, and the content ends
    // at 784.
    if (playButton_) {
        const int headingBottom = videoHeading_->geometry().bottom() + 1;
        videoRule_->setGeometry(10, headingBottom + 3, w - 20, 1);
        playButton_->move(20, videoRule_->geometry().bottom() + 1 + 20);
        contentBottom = playButton_->geometry().bottom() + 1 + 60;
    }
    scrollView_->setContentSize(QSize(w, contentBottom));
}

void QX_FindTrainDetailCourseView::applicationBtnAction() {
    auto *alert = AlertController::alertControllerWithTitle(QString::fromUtf8(kBookQuestion), QString());
    alert->addAction(QStringLiteral("取消"), AlertController::ActionStyle::Cancel);
    // The alert's action can run after the page is gone; the weak pointer then reads null and the
    // tap is dropped. The flag is read on confirming, so a change made while the question was open
    // counts.
    QPointer<QX_FindTrainDetailCourseView> self(this);
    alert->addAction(QStringLiteral("确定"), AlertController::ActionStyle::Default, [self] {
        // The flag turns only once the detail screen reports the booking accepted.
        if (self && self->delegate_) {
            self->delegate_->applicationBtnActionWithIsApply(self->isApply_);
        }
    });
    alert->presentFrom(this);
}

void QX_FindTrainDetailCourseView::collectBtnAction() {
    // The flag turns only once the detail screen reports the change accepted.
    if (auto *delegate = delegate_.get()) {
        delegate->collectBtnActionWithIsCollect(isCollect_, collectID_);
    }
}

// Hands on the id even when it is empty, as it is before the first record or when the organisation
// has no contact.
void QX_FindTrainDetailCourseView::contactBtnAction() {
    if (auto *delegate = delegate_.get()) {
        delegate->contactBtnActionWithContactID(contactID_);
    }
}

// Reached only through the play area, which is created together with videoUrl_, so an address is
// set by then.
void QX_FindTrainDetailCourseView::playVideo() {
    if (auto *delegate = delegate_.get()) {
        delegate->videoPlayWithVideoUrl(videoUrl_);
    }
}
