#pragma once

#include "platform/ui/ScrollView.h"
#include "trade/release/QX_TradeReleaseEntities.h"
#include "uikit/QX_KeyboardInputView.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;
class QX_FieldButton;
class QX_PlaceholderTextView;
class QX_SelectedView;
class QX_TradeReleaseDescriptionLift;

// What the sell form asks of its screen.
class QX_TradeMyReleaseSellViewDelegate {
public:
    virtual ~QX_TradeMyReleaseSellViewDelegate() = default;
    virtual void takePhotoFromPhotoAlbum() {}
    virtual void takePhotoFromcamera() {}
    virtual void browseUpImgs(const QStringList &upImgArr, int curIndex) { Q_UNUSED(upImgArr) Q_UNUSED(curIndex) }
    virtual void deleteUpImgIndex(int index) { Q_UNUSED(index) }
    virtual void schoolClickSchoolName(const QString &schoolName) { Q_UNUSED(schoolName) }
    virtual void schoolAddsClickSchoolName(const QString &schoolName) { Q_UNUSED(schoolName) }
    virtual void priceInputIsError() {}
    virtual void introduceInputBeyond() {}
};

// The sell form: a white strip of up to four photo tiles with the add tile after them, six rows
// (title, expected price, category, condition, school, school address) every 50 points below it,
// the caption "商品描述" and a 300-point description box.
class QX_TradeMyReleaseSellView final : public ScrollView, public QX_KeyboardInputViewDelegate {
    Q_OBJECT
public:
    static constexpr int kTitleTag = 60;
    static constexpr int kPriceTag = 61;
    static constexpr int kClassTag = 62;
    static constexpr int kQualityTag = 63;
    static constexpr int kSchoolTag = 64;
    static constexpr int kSchoolAddsTag = 65;
    static constexpr int kImageTagBase = 90;
    static constexpr int kDeleteTagBase = 110;

    explicit QX_TradeMyReleaseSellView(const QRect &frame, QWidget *parent = nullptr);

    // The seven condition texts.
    [[nodiscard]] static QStringList qualityNames();

    void setSellDelegate(QX_TradeMyReleaseSellViewDelegate *delegate) { sellDelegate_ = delegate; }
    // Fills the rows and the description, then appends the post's photos to the strip.
    void getValueMySellData(const QX_TradeReleaseSellEntity &sell);
    // Appends a tile per photo, in order, tagged by the photo's index.
    void getValueMyReleaseSellImgs(const QList<QX_TradeReleaseImgEntity> &photos);
    // The rows as the leave check compares them (a blank row gives the empty text; the category
    // by its name). No photos: the screen adds its own list.
    [[nodiscard]] QX_TradeReleaseSellEntity getSellEntity() const;
    void dismissInputKeyBoard() override;

    [[nodiscard]] QLineEdit *titleField() const { return fields_.at(0); }
    [[nodiscard]] QLineEdit *priceField() const { return fields_.at(1); }
    [[nodiscard]] QLineEdit *classField() const { return fields_.at(2); }
    [[nodiscard]] QLineEdit *qualityField() const { return fields_.at(3); }
    [[nodiscard]] QLineEdit *schoolField() const { return fields_.at(4); }
    [[nodiscard]] QLineEdit *schoolAddsField() const { return fields_.at(5); }
    [[nodiscard]] QX_FieldButton *row(int tag) const;
    [[nodiscard]] QLabel *goodLabel() const { return goodLabel_; }
    [[nodiscard]] QX_PlaceholderTextView *introduceTv() const { return introduceTv_; }
    [[nodiscard]] QX_SelectedView *selectedView() const { return selectedView_; }
    [[nodiscard]] const QStringList &upImgArr() const { return upImgArr_; }
    [[nodiscard]] QWidget *sellImgView() const { return sellImgView_; }
    [[nodiscard]] QPushButton *addPhotoBtn() const { return addPhotoBtn_; }
    [[nodiscard]] const QList<QPushButton *> &imgButtons() const { return imgButtons_; }
    [[nodiscard]] const QList<QPushButton *> &deleteButtons() const { return deleteButtons_; }
    [[nodiscard]] QRect defaultFrame() const { return defaultFrame_; }
    [[nodiscard]] double keyH() const;

private:
    void addRow(int index, int tag, const QString &title, bool typed);
    void rowTapped(int tag);
    void addPhotoTapped();
    void deleteTapped(int tag);
    void resetStrip();

    QRect defaultFrame_;
    int width_ = 0;  // side of a photo tile
    QRect lastImgFrame_;
    QRect lastDeFrame_;
    QStringList upImgArr_;
    QWidget *sellImgView_ = nullptr;
    QPushButton *addPhotoBtn_ = nullptr;
    QList<QPushButton *> imgButtons_;
    QList<QPushButton *> deleteButtons_;
    QList<QX_FieldButton *> rows_;
    QList<QLineEdit *> fields_;
    QLabel *goodLabel_ = nullptr;
    QX_PlaceholderTextView *introduceTv_ = nullptr;
    QPointer<QX_SelectedView> selectedView_;
    QX_TradeReleaseDescriptionLift *lift_ = nullptr;
    QX_TradeMyReleaseSellViewDelegate *sellDelegate_ = nullptr;
};
