#pragma once

#include "trade/detail/QX_TradeImageButtons.h"

#include <QColor>
#include <QString>
#include <QWidget>

class QLabel;
class ScrollView;

// What the two trade post details share: a scroll view of white blocks above the 46-point bar,
// the publisher and collected state taken from the loaded record, and the labels whose leading
// label part is drawn apart. The bar acts only once a record has loaded, and 联系 only for a
// publisher with a messaging account: before that, and after a failed load, there is no post to
// collect and nobody to send a card to.
class QX_TradeDetailView : public QWidget, public QX_TradeImageButtonsDelegate {
    Q_OBJECT
public:
    static constexpr int kBarHeight = 46;

    QX_TradeDetailView(const QRect &frame, bool isMyTrade, QWidget *parent);

    [[nodiscard]] QString tradeUserId() const { return tradeUserId_; }
    [[nodiscard]] QString collectId() const { return collectId_; }
    [[nodiscard]] bool isCollected() const { return isCollected_; }
    [[nodiscard]] bool isLoaded() const { return loaded_; }
    [[nodiscard]] QX_TradeImageButtons *bottomButtons() const { return bottomButtons_; }
    [[nodiscard]] ScrollView *scrollView() const { return scrollView_; }
    [[nodiscard]] QLabel *descriptionLabel() const { return descriptionLabel_; }
    [[nodiscard]] QWidget *contactBlock() const { return contactBlock_; }
    [[nodiscard]] QLabel *contactLabel() const { return contactLabel_; }
    [[nodiscard]] QLabel *schoolLabel() const { return schoolLabel_; }
    [[nodiscard]] QLabel *addressLabel() const { return addressLabel_; }

    // An accepted collect (YES) or uncollect (NO): the flag the next tap goes by, and the look.
    void setCollected(bool collected);
    // The post could not be loaded: the bar goes, as there is no post to collect and nobody to
    // contact.
    void loadFailed();

    // Rich text of `text` whose first `prefixLength` characters are in `prefixColour` and the
    // 14-point system font; the rest in `colour` (texts from the server are shown as text).
    [[nodiscard]] static QString mutableAttributedStringWithOldString(const QString &text, const QColor &prefixColour,
                                                                      qint64 prefixLength, const QColor &colour);
    // "联系人：%@", or "联系人：暂无" when the record has no name at all.
    [[nodiscard]] static QString contactText(const QString &realName);

    void contactButtonClick() override;
    void collectButtonClick() override;

protected:
    // Steps shared by both details once a record is shown: the publisher, the one-button form for
    // the user's own post, the collected state.
    void applyRecord(const QString &publisherId, const QString &recordCollectId, const QString &userId);
    // A white block of the scroll view's content.
    [[nodiscard]] QWidget *block(const QRect &frame);
    // A label of `parent`: 14-point #666666 unless told otherwise.
    [[nodiscard]] static QLabel *label(QWidget *parent, const QRect &frame, int pixelSize = 14);
    // Sets a label's text with its leading label part apart; plainText() gives it back.
    static void setLabelled(QLabel *label, const QString &text, qint64 prefixLength, const QColor &colour);
    [[nodiscard]] static QString plainText(const QLabel *label);
    // The last block: 10 below `previous`, as high as its address text (label part included,
    // within the width less 40) and 80 more; the scroll content ends 10 below it.
    void placeAddressBlock(const QWidget *previous);
    // "商品描述：" at (20, y) in `parent` and the description right of it, `rightMargin` short of
    // the right edge.
    void makeDescription(QWidget *parent, int y, int rightMargin);
    // The contact block below `previous`: contact name, school and address.
    void makeContactBlock(const QWidget *previous);
    void fillContactBlock(const QString &realName, const QString &school, const QString &address);
    // The height of `text` in the system font of `pixelSize` within `width`, at most 1000.
    [[nodiscard]] static int textHeight(const QString &text, int pixelSize, double width);
    [[nodiscard]] static int textWidth(const QString &text, int pixelSize);

    virtual void contactPublisher(const QString &tradeUserId) = 0;
    virtual void collectPost(const QString &collectId, bool isCollected) = 0;

private:
    QString tradeUserId_;
    QString collectId_;
    bool isCollected_ = false;
    bool loaded_ = false;
    ScrollView *scrollView_ = nullptr;
    QX_TradeImageButtons *bottomButtons_ = nullptr;
    QLabel *descriptionLabel_ = nullptr;
    QWidget *contactBlock_ = nullptr;
    QLabel *contactLabel_ = nullptr;
    QLabel *schoolLabel_ = nullptr;
    QLabel *addressLabel_ = nullptr;
};
