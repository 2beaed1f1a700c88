/*
 * Builds the form for a sell post and turns taps on it into delegate calls. The constructor lays
 * out the photo strip first, then the rows and the description box, each placed from the geometry
 * of what stands above it. Photos are appended to the strip and push the add tile along; a delete
 * empties the strip and leaves refilling it to the delegate. Photo paths, tiles and badges are
 * parallel lists that grow and clear together, and rows_ and fields_ are parallel lists in tag
 * order.
 */
#include "trade/release/QX_TradeMyReleaseSellView.h"

#include "platform/ui/AlertController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "trade/release/QX_TradeMyReleaseBuyView.h"
#include "trade/release/QX_TradeReleaseFormParts.h"
#include "trade/release/QX_TradeReleaseInputRules.h"
#include "uikit/QX_FieldButton.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_ObjectJudge.h"
#include "uikit/QX_PlaceholderTextView.h"
#include "uikit/QX_SelectedView.h"
#include "uikit/UIView_Common.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// An alias, not a using-directive: the unity build compiles other files after this one.
namespace formParts = QX_TradeReleaseFormParts;

constexpr int kStripMargin = 10;
// The offset of 10 in the badge frames is half this side, which centres the badge on a tile's
// corner; change them together.
constexpr int kBadgeSide = 20;

// Gives getSellEntity one value, the empty text, for any row whose content the judge does not
// accept.
QString shownText(const QString &text) {
    return QX_ObjectJudge::isExistWithString(text) ? text : QString(QLatin1String(""));
}

// Qt keeps a new child of a visible parent hidden, so buttons added once the form is on screen
// need their own show(). Photo tiles pass no image name because they carry an ImageView instead.
QPushButton *flatButton(QWidget *parent, const QRect &frame, const QString &image, int iconSide) {
    auto *button = new QPushButton(parent);
    button->setGeometry(frame);
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    if (!image.isEmpty()) {
        button->setIcon(QIcon(QX_KitScreen::imageNamed(image)));
        button->setIconSize(QSize(iconSide, iconSide));
    }
    return button;
}
}  // namespace

// A save sends the condition row's text as it stands, so changing a string here changes the
// request too, not just the list.
QStringList QX_TradeMyReleaseSellView::qualityNames() {
    return {QStringLiteral("全新"),  QStringLiteral("9成新"), QStringLiteral("8成新"), QStringLiteral("7成新"),
            QStringLiteral("6成新"), QStringLiteral("5成新"), QStringLiteral("其他")};
}

QX_TradeMyReleaseSellView::QX_TradeMyReleaseSellView(const QRect &frame, QWidget *parent)
    : ScrollView(parent), defaultFrame_(frame) {
    setGeometry(frame);
    setShowsVerticalScrollIndicator(false);
    const int w = frame.width();
    // Four tiles and five margins of 10 fill the width: at 375 wide a tile is (375 - 50) / 4 = 81
    // and the strip 81 + 20 = 101 high. After four photos the add tile starts at 10 + 4 * 91 =
    // 374, so at most the three pixels lost in the division still show it.
    width_ = (w - 50) / 4;
    sellImgView_ = new QWidget(contentView());
    sellImgView_->setObjectName(QStringLiteral("sellImgView"));
    sellImgView_->setGeometry(0, 0, w, width_ + 2 * kStripMargin);
    sellImgView_->setAutoFillBackground(true);
    QPalette white = sellImgView_->palette();
    white.setColor(QPalette::Window, Qt::white);
    sellImgView_->setPalette(white);
    addPhotoBtn_ = flatButton(sellImgView_, QRect(), QStringLiteral("addpic"), width_);
    addPhotoBtn_->setObjectName(QStringLiteral("addPhotoBtn"));
    connect(addPhotoBtn_, &QPushButton::clicked, this, [this] { addPhotoTapped(); });
    // Needs width_ and addPhotoBtn_, so it cannot move further up.
    resetStrip();

    // The index sets the vertical place and, through the order of these calls, the slot in rows_
    // and fields_. The tags run in the same order from kTitleTag, which row() depends on, and the
    // field getters work only from here on.
    addRow(0, kTitleTag, QStringLiteral("标题"), true);
    addRow(1, kPriceTag, QStringLiteral("期望价格"), true);
    addRow(2, kClassTag, QStringLiteral("商品类别"), false);
    addRow(3, kQualityTag, QStringLiteral("成色"), false);
    addRow(4, kSchoolTag, QStringLiteral("学校"), false);
    addRow(5, kSchoolAddsTag, QStringLiteral("地址"), false);
    titleField()->setGeometry(w / 3 + 10, 0, 2 * w / 3 - 20, formParts::kRowHeight);
    priceField()->setGeometry(w / 3, 0, 2 * w / 3 - 30, formParts::kRowHeight);
    priceField()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    auto *unit = new QLabel(QStringLiteral("元"), rows_.at(1));
    unit->setFont(QX_KitScreen::systemFont(14));
    // QRect::right() is x + width - 1, hence the + 1 before the gap of 5. At 375 wide the price
    // field covers 125 to 345 and the unit starts at 350.
    unit->setGeometry(priceField()->geometry().right() + 1 + 5, 0, 20, formParts::kRowHeight);

    const int captionTop = rows_.constLast()->geometry().bottom() + 1;
    goodLabel_ = new QLabel(QStringLiteral("商品描述"), contentView());
    goodLabel_->setFont(QX_KitScreen::systemFont(14));
    goodLabel_->setStyleSheet(QStringLiteral("color: rgb(51, 51, 51); background: transparent;"));
    goodLabel_->setGeometry(10, captionTop, w, formParts::kCaptionHeight);
    const QRect introduceFrame(0, captionTop + formParts::kCaptionHeight, w, formParts::kIntroduceHeight);
    introduceTv_ = new QX_PlaceholderTextView(introduceFrame, QStringLiteral("请介绍商品要求（200字以内)"), 14, contentView());
    introduceTv_->setStyleSheet(QStringLiteral("QTextEdit { background: white; }"));
    // The scroll range ends at the description box; a widget placed below it must be added to this
    // height to be reachable.
    setContentSize(QSize(w, captionTop + formParts::kCaptionHeight + formParts::kIntroduceHeight));

    for (QWidget *input : {static_cast<QWidget *>(titleField()), static_cast<QWidget *>(priceField()),
                           static_cast<QWidget *>(introduceTv_)}) {
        auto *bar = new QX_KeyboardInputView(QRect(), this);
        bar->setKeyBoardDelegate(this);
        bar->attachToInput(input);
    }
    QX_TradeReleaseInputRules::installTitleBudget(titleField(), QX_TradeReleaseInputRules::TitleCut::BeyondLength);
    QX_TradeReleaseInputRules::installNoBreakSpace(titleField());
    QX_TradeReleaseInputRules::installNoBreakSpace(priceField());
    // The delegate is looked up when the rule fires, since setSellDelegate can run only after
    // construction.
    QX_TradeReleaseInputRules::installPriceCheck(priceField(), [this] {
        if (sellDelegate_) {
            sellDelegate_->priceInputIsError();
        }
    });
    QX_TradeReleaseInputRules::installIntroduceLimit(introduceTv_, [this] {
        if (sellDelegate_) {
            sellDelegate_->introduceInputBeyond();
        }
    });
    lift_ = new QX_TradeReleaseDescriptionLift(this, goodLabel_, introduceTv_);
}

double QX_TradeMyReleaseSellView::keyH() const { return lift_->keyH(); }

// The first row leaves one pixel free under the strip: with a strip 101 high, bottom() is 100 and
// row 0 starts at 102. Rows that are not typed into open a sheet or a chooser through rowTapped;
// typed rows get no click handler here.
void QX_TradeMyReleaseSellView::addRow(int index, int tag, const QString &title, bool typed) {
    const int w = defaultFrame_.width();
    const int top = sellImgView_->geometry().bottom() + 2 + index * formParts::kRowPitch;
    QX_FieldButton *row =
        formParts::makeRow(contentView(), QRect(0, top, w, formParts::kRowHeight), QRectF(10, 5, w / 3.0 - 20, 39), tag,
                           title, typed);
    if (!typed) {
        connect(row, &QAbstractButton::clicked, this, [this, tag] { rowTapped(tag); });
    }
    rows_.append(row);
    fields_.append(row->rightTf());
}

// Turns a tag into a list position: 63 gives 63 - 60 = 3, the condition row. Tags outside the rows
// give null.
QX_FieldButton *QX_TradeMyReleaseSellView::row(int tag) const {
    const int at = tag - kTitleTag;
    return at >= 0 && at < rows_.size() ? rows_.at(at) : nullptr;
}

// Ends typing before a sheet or another screen covers the form. The two school rows do nothing
// without a delegate.
void QX_TradeMyReleaseSellView::rowTapped(int tag) {
    dismissInputKeyBoard();
    if (tag == kClassTag) {
        selectedView_ = formParts::showListSheet(classField(), QX_TradeMyReleaseBuyView::categoryNames(),
                                      QStringLiteral("请选择商品类别"));
        selectedView_->setObjectName(QStringLiteral("categorySheet"));
    } else if (tag == kQualityTag) {
        selectedView_ = formParts::showListSheet(qualityField(), qualityNames(), QStringLiteral("请选择商品成色"));
        selectedView_->setObjectName(QStringLiteral("qualitySheet"));
    } else if (sellDelegate_ && (tag == kSchoolTag || tag == kSchoolAddsTag)) {
        // Both rows hand over the school, not the address.
        const QString school = schoolField()->text();
        if (tag == kSchoolTag) {
            sellDelegate_->schoolClickSchoolName(school);
        } else {
            sellDelegate_->schoolAddsClickSchoolName(school);
        }
    }
}

// Puts the add tile back in first place. With a side of 81 the tile covers x 10 to 91, and the
// badge starts at x 81, y 0, so its 20 by 20 square is centred on the tile's top right corner.
void QX_TradeMyReleaseSellView::resetStrip() {
    lastImgFrame_ = QRect(kStripMargin, kStripMargin, width_, width_);
    lastDeFrame_ = QRect(lastImgFrame_.right() + 1 - 10, lastImgFrame_.top() - 10, kBadgeSide, kBadgeSide);
    addPhotoBtn_->setGeometry(lastImgFrame_);
}

// The two frame members carry the next free place from call to call, so pass just the photos not
// shown yet, or all of them after the strip was emptied. Each photo's index must equal its
// position in upImgArr_, because browsing and deleting turn the tag back into that index.
void QX_TradeMyReleaseSellView::getValueMyReleaseSellImgs(const QList<QX_TradeReleaseImgEntity> &photos) {
    for (const QX_TradeReleaseImgEntity &photo : photos) {
        upImgArr_.append(photo.filePath);
        const int imageTag = photo.index + kImageTagBase;
        QPushButton *tile = flatButton(sellImgView_, lastImgFrame_, QString(), 0);
        tile->setObjectName(QStringLiteral("image%1").arg(photo.index));
        UIView_Common::setTag(tile, imageTag);
        auto *image = new ImageView(tile);
        image->setGeometry(0, 0, width_, width_);
        // Lets clicks pass through the picture to the tile button that holds it.
        image->setAttribute(Qt::WA_TransparentForMouseEvents);
        image->setImageWithURL(photo.filePath, QX_KitScreen::imageNamed(QStringLiteral("default_imageview.jpg")));
        connect(tile, &QPushButton::clicked, this, [this, imageTag] {
            if (sellDelegate_) {
                sellDelegate_->browseUpImgs(upImgArr_, imageTag - kImageTagBase);
            }
        });
        tile->show();
        imgButtons_.append(tile);

        const int deleteTag = photo.index + kDeleteTagBase;
        QPushButton *badge = flatButton(sellImgView_, lastDeFrame_, QStringLiteral("iconfont_guanbi"), kBadgeSide);
        badge->setObjectName(QStringLiteral("badge%1").arg(photo.index));
        UIView_Common::setTag(badge, deleteTag);
        connect(badge, &QPushButton::clicked, this, [this, deleteTag] { deleteTapped(deleteTag); });
        badge->show();
        badge->raise();
        deleteButtons_.append(badge);

        // Steps on by one tile and one margin, for example from x 10 to 10 + 81 + 10 = 101.
        lastImgFrame_ = QRect(lastImgFrame_.right() + 1 + kStripMargin, kStripMargin, width_, width_);
        lastDeFrame_ = QRect(lastImgFrame_.right() + 1 - 10, lastImgFrame_.top() - 10, kBadgeSide, kBadgeSide);
        addPhotoBtn_->setGeometry(lastImgFrame_);
    }
}

// Clears the whole strip, as the tiles after the deleted one need new places and tags. The
// delegate comes last: it refills the strip through getValueMyReleaseSellImgs, which must find the
// lists empty and the frames reset. Tag 112 asks for index 2 to be removed.
void QX_TradeMyReleaseSellView::deleteTapped(int tag) {
    for (QPushButton *button : imgButtons_ + deleteButtons_) {
        button->hide();
        // The badge whose click is being handled is among these buttons, so deletion waits for the
        // event loop; hiding takes them out of view at once.
        button->deleteLater();
    }
    imgButtons_.clear();
    deleteButtons_.clear();
    upImgArr_.clear();
    resetStrip();
    if (sellDelegate_) {
        sellDelegate_->deleteUpImgIndex(tag - kDeleteTagBase);
    }
}

void QX_TradeMyReleaseSellView::addPhotoTapped() {
    dismissInputKeyBoard();
    auto *sheet = AlertController::alertControllerWithTitle(QString(), QString(), AlertController::Style::ActionSheet);
    // A choice may be made after the form is gone, so the actions check this pointer first and
    // then the delegate.
    QPointer<QX_TradeMyReleaseSellView> self(this);
    sheet->addAction(QStringLiteral("拍照"), AlertController::ActionStyle::Default, [self] {
        if (self && self->sellDelegate_) {
            self->sellDelegate_->takePhotoFromcamera();
        }
    });
    sheet->addAction(QStringLiteral("从相册选择"), AlertController::ActionStyle::Default, [self] {
        if (self && self->sellDelegate_) {
            self->sellDelegate_->takePhotoFromPhotoAlbum();
        }
    });
    sheet->addAction(QStringLiteral("取消"), AlertController::ActionStyle::Cancel);
    sheet->presentFrom(this);
}

// Photos are appended, not replaced, so the strip should be empty when this is called. A post
// without a photo list adds no tiles.
void QX_TradeMyReleaseSellView::getValueMySellData(const QX_TradeReleaseSellEntity &sell) {
    titleField()->setText(sell.commodityName);
    priceField()->setText(sell.price);
    classField()->setText(sell.commodityCategory);
    qualityField()->setText(sell.quality);
    schoolField()->setText(sell.school);
    schoolAddsField()->setText(sell.address);
    introduceTv_->setText(sell.introduce);
    getValueMyReleaseSellImgs(sell.cimmodityImgList.value_or(QList<QX_TradeReleaseImgEntity>()));
}

// Values without a row, such as place and the coordinates, keep their defaults.
QX_TradeReleaseSellEntity QX_TradeMyReleaseSellView::getSellEntity() const {
    QX_TradeReleaseSellEntity sell;
    sell.commodityName = shownText(titleField()->text());
    sell.price = shownText(priceField()->text());
    sell.commodityCategory = shownText(classField()->text());
    sell.quality = shownText(qualityField()->text());
    sell.school = shownText(schoolField()->text());
    sell.address = shownText(schoolAddsField()->text());
    sell.introduce = shownText(introduceTv_->text());
    return sell;
}

// Losing focus is what makes a QLineEdit finish its editing, so the screen calls this before it
// reads the form.
void QX_TradeMyReleaseSellView::dismissInputKeyBoard() {
    titleField()->clearFocus();
    priceField()->clearFocus();
    introduceTv_->clearFocus();
    Keyboard::shared().dismiss();
}
