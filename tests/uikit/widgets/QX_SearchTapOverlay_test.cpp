#include "KitTestSupport.h"

#include "uikit/QX_SearchTapOverlay.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// A list screen: a search field on top and a button standing for a row beneath it.
class SearchTapOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen_ = kit::makeScreen();
        field_ = new QLineEdit(screen_.get());
        field_->setGeometry(0, 0, 375, 44);
        field_->show();
        row_ = new QPushButton(QStringLiteral("行"), screen_.get());
        row_->setGeometry(0, 60, 375, 60);
        row_->show();
        QObject::connect(row_, &QPushButton::clicked, [this] { ++rowTaps_; });
        screen_->activateWindow();
        kit::spin();
    }

    std::unique_ptr<QWidget> screen_;
    QLineEdit *field_ = nullptr;
    QPushButton *row_ = nullptr;
    int rowTaps_ = 0;
};

}  // namespace

TEST_F(SearchTapOverlayTest, CoversTheListAndATapEndsTheEditingNotARow) {
    ASSERT_TRUE(ui::tap(field_));
    ASSERT_TRUE(ui::type(field_, QStringLiteral("abc")));
    ASSERT_TRUE(field_->hasFocus());
    auto *overlay = new QX_SearchTapOverlay(field_, QRect(0, 44, 375, 623), screen_.get());
    EXPECT_EQ(overlay->geometry(), QRect(0, 44, 375, 623));
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(screen_->childAt(187, 90), overlay) << "above the row";
    const QColor veil = overlay->palette().color(QPalette::Window);
    EXPECT_EQ(veil.rgb(), QColor(Qt::black).rgb());
    EXPECT_NEAR(veil.alphaF(), 0.02, 0.005);

    ASSERT_TRUE(ui::tap(overlay, QPoint(187, 46)));
    kit::spin();
    EXPECT_FALSE(field_->hasFocus());
    EXPECT_EQ(field_->text(), QStringLiteral("abc")) << "the text stays";
    EXPECT_EQ(rowTaps_, 0);
    EXPECT_TRUE(overlay->isVisible()) << "its owner takes it away";
}

TEST_F(SearchTapOverlayTest, DismissedItHidesAtOnceAndGoesAfterTheEvent) {
    QPointer<QX_SearchTapOverlay> overlay = new QX_SearchTapOverlay(field_, QRect(0, 44, 375, 623), screen_.get());
    overlay->dismiss();
    ASSERT_FALSE(overlay.isNull());
    EXPECT_TRUE(overlay->isHidden());
    kit::spin();
    EXPECT_TRUE(overlay.isNull());
    ASSERT_TRUE(ui::tap(row_));
    EXPECT_EQ(rowTaps_, 1) << "the row takes taps again";
}

// An overlay whose field went first still takes a tap without harm.
TEST_F(SearchTapOverlayTest, OutlivingItsFieldIsHarmless) {
    auto *overlay = new QX_SearchTapOverlay(field_, QRect(0, 44, 375, 623), screen_.get());
    delete field_;
    field_ = nullptr;
    kit::spin();
    EXPECT_TRUE(ui::tap(overlay));
    kit::spin();
    EXPECT_TRUE(overlay->isVisible());
}
