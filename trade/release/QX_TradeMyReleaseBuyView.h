#pragma once

#include "platform/ui/ScrollView.h"
#include "trade/release/QX_TradeReleaseEntities.h"
#include "uikit/QX_KeyboardInputView.h"
#include "uikit/QX_SelectedView.h"

#include <QPointer>
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QX_FieldButton;
class QX_PlaceholderTextView;
class QX_TradeReleaseDescriptionLift;

// What the ask-to-buy form asks of its screen.
class QX_TradeMyReleaseBuyViewDelegate {
public:
    virtual ~QX_TradeMyReleaseBuyViewDelegate() = default;
    virtual void schoolClickSchoolName(const QString &schoolName) = 0;
    virtual void schoolAddsClickSchoolName(const QString &schoolName) = 0;
    virtual void priceInputIsError() = 0;
    virtual void introduceInputBeyond() = 0;
};

// The ask-to-buy form: five 49-point rows every 50 points (title, expected price, category,
// school, address), the caption "商品描述" and a 300-point description box.
class QX_TradeMyReleaseBuyView final : public ScrollView, public QX_KeyboardInputViewDelegate {
    Q_OBJECT
public:
    static constexpr int kTitleTag = 169;
    static constexpr int kPriceTag = 170;
    static constexpr int kClassTag = 171;
    static constexpr int kSchoolTag = 172;
    static constexpr int kSchoolAddsTag = 173;

    explicit QX_TradeMyReleaseBuyView(const QRect &frame, QWidget *parent = nullptr);

    // The seven category texts; their codes are their positions "1" to "7".
    [[nodiscard]] static QStringList categoryNames();

    void setBuyDelegate(QX_TradeMyReleaseBuyViewDelegate *delegate) { buyDelegate_ = delegate; }
    void getValueMyBuyData(const QX_TradeReleaseBuyEntity &buy);
    // The six inputs as the leave check compares them (a blank input gives the empty text; the
    // category as shown).
    [[nodiscard]] QX_TradeReleaseBuyEntity getBuyEntity() const;
    void dismissInputKeyBoard() override;

    [[nodiscard]] QLineEdit *titleField() const { return titleField_; }
    [[nodiscard]] QLineEdit *priceField() const { return priceField_; }
    [[nodiscard]] QLineEdit *classField() const { return classField_; }
    [[nodiscard]] QLineEdit *schoolField() const { return schoolField_; }
    [[nodiscard]] QLineEdit *schoolAddsField() const { return schoolAddsField_; }
    [[nodiscard]] QX_FieldButton *row(int tag) const;
    [[nodiscard]] QLabel *goodLabel() const { return goodLabel_; }
    [[nodiscard]] QX_PlaceholderTextView *introduceTv() const { return introduceTv_; }
    [[nodiscard]] QX_SelectedView *selectedView() const { return selectedView_; }
    // The vertical middle of the keyboard's end frame from the last will-show notice, 0 before.
    [[nodiscard]] double keyH() const;
    [[nodiscard]] QRect defaultFrame() const { return defaultFrame_; }

private:
    QLineEdit *addRow(int index, int tag, const QString &title, bool typed);
    void rowTapped(int tag);
    void showCategorySheet();

    QList<QX_FieldButton *> rows_;
    QLineEdit *titleField_ = nullptr;
    QLineEdit *priceField_ = nullptr;
    QLineEdit *classField_ = nullptr;
    QLineEdit *schoolField_ = nullptr;
    QLineEdit *schoolAddsField_ = nullptr;
    QLabel *goodLabel_ = nullptr;
    QX_PlaceholderTextView *introduceTv_ = nullptr;
    QPointer<QX_SelectedView> selectedView_;
    QX_TradeReleaseDescriptionLift *lift_ = nullptr;
    QRect defaultFrame_;
    QX_TradeMyReleaseBuyViewDelegate *buyDelegate_ = nullptr;
};
