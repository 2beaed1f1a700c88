#include "KitTestSupport.h"

#include "uikit/QX_SearchTapOverlay.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// A list screen: a search field on top and a button standing for a row beneath it, with the
// overlay over everything below the field.
class SearchTapOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen_ = kit::makeScreen();
        field_ = new QLineEdit(screen_.get());
        field_->setGeometry(0, 0, 375, 44);
        field_->show();
        row_ = addRow();
        screen_->activateWindow();
        kit::spin();
        // The window gives its first field the focus; a list screen opens without editing.
        field_->clearFocus();
        kit::spin();
    }
    QPushButton *addRow() {
        auto *row = new QPushButton(QStringLiteral("行"), screen_.get());
        row->setGeometry(0, 60, 375, 60);
        row->show();
        QObject::connect(row, &QPushButton::clicked, [this] { ++rowTaps_; });
        return row;
    }
    QX_SearchTapOverlay *makeOverlay() {
        return new QX_SearchTapOverlay(field_, QRect(0, 44, 375, 623), screen_.get());
    }

    std::unique_ptr<QWidget> screen_;
    QLineEdit *field_ = nullptr;
    QPushButton *row_ = nullptr;
    int rowTaps_ = 0;
};

}  // namespace

TEST_F(SearchTapOverlayTest, CoversTheListWhileTheFieldEditsAndATapEndsTheEditing) {
    QX_SearchTapOverlay *overlay = makeOverlay();
    kit::spin();
    EXPECT_FALSE(overlay->isShown());
    EXPECT_EQ(screen_->childAt(187, 90), row_);

    ASSERT_TRUE(ui::tap(field_));
    ASSERT_TRUE(ui::type(field_, QStringLiteral("abc")));
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->geometry(), QRect(0, 44, 375, 623));
    EXPECT_EQ(screen_->childAt(187, 90), overlay) << "above the row";
    const QColor veil = overlay->palette().color(QPalette::Window);
    EXPECT_EQ(veil.rgb(), QColor(Qt::black).rgb());
    EXPECT_NEAR(veil.alphaF(), 0.02, 0.005);
    kit::screenshot(screen_.get(), QStringLiteral("search-tap-overlay"));

    ASSERT_TRUE(ui::tap(overlay, QPoint(187, 46)));
    kit::spin();
    EXPECT_FALSE(field_->hasFocus());
    EXPECT_FALSE(overlay->isShown());
    EXPECT_EQ(field_->text(), QStringLiteral("abc")) << "the text stays";
    EXPECT_EQ(rowTaps_, 0);

    // A row made since lies beneath it too the next time.
    QPushButton *later = addRow();
    kit::spin();
    ASSERT_TRUE(ui::tap(field_));
    EXPECT_TRUE(overlay->isShown());
    EXPECT_EQ(screen_->childAt(187, 90), overlay);
    EXPECT_NE(screen_->childAt(187, 90), later);
}

// The keyboard going down takes it away while the field keeps the focus; the next focus brings
// it back.
TEST_F(SearchTapOverlayTest, DismissedItStaysAwayUntilTheNextFocus) {
    QX_SearchTapOverlay *overlay = makeOverlay();
    ASSERT_TRUE(ui::tap(field_));
    ASSERT_TRUE(overlay->isShown());
    overlay->dismiss();
    EXPECT_FALSE(overlay->isShown());
    EXPECT_TRUE(field_->hasFocus());
    ASSERT_TRUE(ui::tap(row_));
    EXPECT_EQ(rowTaps_, 1) << "the row takes taps again";
    ASSERT_TRUE(ui::tap(field_));
    EXPECT_TRUE(overlay->isShown());
}

TEST_F(SearchTapOverlayTest, MadeWhileTheFieldEditsItCoversAtOnce) {
    ASSERT_TRUE(ui::tap(field_));
    ASSERT_TRUE(field_->hasFocus());
    QX_SearchTapOverlay *overlay = makeOverlay();
    EXPECT_TRUE(overlay->isShown());
    EXPECT_EQ(screen_->childAt(187, 90), overlay);
}

TEST_F(SearchTapOverlayTest, AFieldDeletedWhileEditingTakesItAway) {
    QX_SearchTapOverlay *overlay = makeOverlay();
    ASSERT_TRUE(ui::tap(field_));
    ASSERT_TRUE(overlay->isShown());
    delete field_;
    field_ = nullptr;
    kit::spin();
    EXPECT_FALSE(overlay->isShown());
    ASSERT_TRUE(ui::tap(row_));
    EXPECT_EQ(rowTaps_, 1);
}
