/*
 * Builds and reads the ask-to-buy form, a scrolling column of rows with a description box below.
 * Title, price and description are typed, while category, school and address are picked by tapping
 * their row. The category sheet is opened here; the two school rows and the input errors are
 * passed to the delegate. The owning screen fills the form with getValueMyBuyData and reads it
 * back with getBuyEntity.
 */
#include "trade/release/QX_TradeMyReleaseBuyView.h"

#include "platform/ui/Keyboard.h"
#include "trade/release/QX_TradeReleaseFormParts.h"
#include "trade/release/QX_TradeReleaseInputRules.h"
#include "uikit/QX_FieldButton.h"
#include "uikit/QX_ObjectJudge.h"
#include "uikit/QX_PlaceholderTextView.h"
#include "uikit/QX_SelectedView.h"

#include <QLabel>
#include <QLineEdit>

namespace {
using QX_TradeReleaseFormParts::kCaptionHeight;
using QX_TradeReleaseFormParts::kIntroduceHeight;
using QX_TradeReleaseFormParts::kRowHeight;
using QX_TradeReleaseFormParts::kRowPitch;

// A text that isExistWithString rejects becomes an empty but non-null QString; any other text is
// returned as typed, without trimming.
QString shownText(const QLineEdit *field) {
    return QX_ObjectJudge::isExistWithString(field->text()) ? field->text() : QString(QLatin1String(""));
}
}  // namespace

// These texts are both the choices on the sheet and the list a loaded post's category name is
// tested against, so a change here has to agree with the name and code conversion in
// NSString_Common.
QStringList QX_TradeMyReleaseBuyView::categoryNames() {
    return {QStringLiteral("图书/音像"), QStringLiteral("文体户外"),  QStringLiteral("生活用品"), QStringLiteral("小家电"),
            QStringLiteral("电脑/配件"), QStringLiteral("数码产品"), QStringLiteral("其他")};
}

QX_TradeMyReleaseBuyView::QX_TradeMyReleaseBuyView(const QRect &frame, QWidget *parent)
    : ScrollView(parent), defaultFrame_(frame) {
    setGeometry(frame);
    setShowsVerticalScrollIndicator(false);
    // The rows must be added in the order of their tags, because row() turns a tag into a position
    // in rows_ and the unit label below takes the price row as rows_.at(1).
    titleField_ = addRow(0, kTitleTag, QStringLiteral("标题"), true);
    priceField_ = addRow(1, kPriceTag, QStringLiteral("期望价格"), true);
    classField_ = addRow(2, kClassTag, QStringLiteral("商品类别"), false);
    schoolField_ = addRow(3, kSchoolTag, QStringLiteral("学校"), false);
    schoolAddsField_ = addRow(4, kSchoolAddsTag, QStringLiteral("地址"), false);
    priceField_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // The unit follows the price at the row's right end.
    auto *unit = new QLabel(QStringLiteral("元"), rows_.at(1));
    unit->setGeometry(frame.width() - 25, 0, 20, kRowHeight);
    QRect priceRect = priceField_->geometry();
    // At a width of 320 the unit label starts at 295, and the price field, which addRow ended at
    // 288, is stretched to 292, just short of it.
    priceRect.setRight(frame.width() - 28);
    priceField_->setGeometry(priceRect);

    const int captionTop = 5 * kRowPitch;
    goodLabel_ = new QLabel(QStringLiteral("商品描述"), contentView());
    goodLabel_->setGeometry(10, captionTop, frame.width() - 20, kCaptionHeight);
    introduceTv_ = new QX_PlaceholderTextView(QRect(0, captionTop + kCaptionHeight, frame.width(), kIntroduceHeight),
                                              QStringLiteral("请介绍商品要求（200字以内)"), 14, contentView());
    setContentSize(QSize(frame.width(), captionTop + kCaptionHeight + kIntroduceHeight));

    // Only the inputs that are typed into get a keyboard bar; its delegate is this form, whose
    // dismissInputKeyBoard closes the keyboard.
    for (QWidget *input : {static_cast<QWidget *>(titleField_), static_cast<QWidget *>(priceField_),
                           static_cast<QWidget *>(introduceTv_)}) {
        auto *bar = new QX_KeyboardInputView(QRect(), this);
        bar->setKeyBoardDelegate(this);
        bar->attachToInput(input);
    }
    QX_TradeReleaseInputRules::installTitleBudget(titleField_);
    QX_TradeReleaseInputRules::installNoBreakSpace(titleField_);
    QX_TradeReleaseInputRules::installNoBreakSpace(priceField_);
    QX_TradeReleaseInputRules::installPriceCheck(priceField_, [this] {
        // Tested when the error happens, since the delegate is set only after construction and may
        // still be null.
        if (buyDelegate_) {
            buyDelegate_->priceInputIsError();
        }
    });
    QX_TradeReleaseInputRules::installIntroduceLimit(introduceTv_, [this] {
        if (buyDelegate_) {
            buyDelegate_->introduceInputBeyond();
        }
    });
    // Made last because it is given the caption and the description box; keyH() reads it without a
    // null check.
    lift_ = new QX_TradeReleaseDescriptionLift(this, goodLabel_, introduceTv_);
}

double QX_TradeMyReleaseBuyView::keyH() const { return lift_->keyH(); }

QLineEdit *QX_TradeMyReleaseBuyView::addRow(int index, int tag, const QString &title, bool typed) {
    const int width = geometry().width();
    QX_FieldButton *row = QX_TradeReleaseFormParts::makeRow(contentView(), QRect(0, index * kRowPitch, width, kRowHeight),
                                                            QRectF(10, 0, width / 3.0 - 10, kRowHeight), tag, title, typed);
    QLineEdit *field = row->rightTf();
    // The division is in whole points: at a width of 320 the field starts at 106 and is 183 wide,
    // which leaves 31 points free at the right end.
    field->setGeometry(width / 3, 0, width * 2 / 3 - 30, kRowHeight);
    // Typed rows take the text directly in their field, so only the picked ones need a tap
    // handler.
    if (!typed) {
        connect(row, &QAbstractButton::clicked, this, [this, tag] { rowTapped(tag); });
    }
    rows_.append(row);
    return field;
}

QX_FieldButton *QX_TradeMyReleaseBuyView::row(int tag) const {
    // Tag 171 gives position 2, the category row; tag 168 gives -1 and so a null pointer.
    const int at = tag - kTitleTag;
    return at >= 0 && at < rows_.size() ? rows_.at(at) : nullptr;
}

void QX_TradeMyReleaseBuyView::rowTapped(int tag) {
    // The keyboard goes first, so that it does not stay up over the sheet or the next screen.
    dismissInputKeyBoard();
    if (tag == kClassTag) {
        showCategorySheet();
    } else if (buyDelegate_ && tag == kSchoolTag) {
        buyDelegate_->schoolClickSchoolName(schoolField_->text());
    } else if (buyDelegate_ && tag == kSchoolAddsTag) {
        // The address row also passes the school's name, not its own text, because the address is
        // chosen for that school.
        buyDelegate_->schoolAddsClickSchoolName(schoolField_->text());
    }
}

void QX_TradeMyReleaseBuyView::showCategorySheet() {
    selectedView_ = QX_TradeReleaseFormParts::showListSheet(classField_, categoryNames(), QStringLiteral("请选择商品类别"));
    selectedView_->setObjectName(QStringLiteral("categorySheet"));
}

void QX_TradeMyReleaseBuyView::getValueMyBuyData(const QX_TradeReleaseBuyEntity &buy) {
    titleField_->setText(buy.commodityName);
    priceField_->setText(buy.price);
    classField_->setText(buy.commodityCategory);
    schoolField_->setText(buy.school);
    schoolAddsField_->setText(buy.address);
    introduceTv_->setText(buy.commodityDetails);
}

// Fills just the six values the form shows. Place and coordinates keep their defaults, so a caller
// that needs them must hold them elsewhere.
QX_TradeReleaseBuyEntity QX_TradeMyReleaseBuyView::getBuyEntity() const {
    QX_TradeReleaseBuyEntity buy;
    buy.commodityName = shownText(titleField_);
    buy.price = shownText(priceField_);
    buy.commodityCategory = shownText(classField_);
    buy.school = shownText(schoolField_);
    buy.address = shownText(schoolAddsField_);
    const QString details = introduceTv_->text();
    buy.commodityDetails = QX_ObjectJudge::isExistWithString(details) ? details : QString(QLatin1String(""));
    return buy;
}

void QX_TradeMyReleaseBuyView::dismissInputKeyBoard() {
    titleField_->clearFocus();
    priceField_->clearFocus();
    introduceTv_->clearFocus();
    Keyboard::shared().dismiss();
}
