/*
 * Drives the location picker from inside a chat, reached either through the more panel, where a
 * position can be sent, or by tapping a received location bubble, where it can only be viewed. Two
 * inputs steer a test: `fix_`, which the location source reads on each query, and a place table
 * that turns coordinates into addresses. Results arrive through the event loop, so the tests wait
 * for an address or an alert before checking the point, the pin and its callout. `openChat()` has
 * to come before `openPicker()`, which works on the open chat and its navigation. What was sent is
 * checked in the stored messages of the peer.
 */
#include "ChatMediaFixture.h"

#include "chat/QX_EMChatMessageTabCellView.h"
#include "chat/QX_PositionViewController.h"
#include "platform/foundation/PrivacyAccess.h"
#include "platform/map/PinAnnotationView.h"

#include <QLabel>
#include <cmath>
#include <QPushButton>

namespace {

// The two points differ by 0.00036 degrees of latitude only; at about 111 km a degree that makes
// the 40 metres.
constexpr LocationCoordinate kPickerBellTower{34.2610, 108.9423};
// About 40 metres north of the bell tower.
constexpr LocationCoordinate kPickerNorthStreet{34.26136, 108.9423};

class ChatPositionPickerTest : public ChatMediaFixture {
protected:
    void SetUp() override {
        ChatMediaFixture::SetUp();
        PrivacyAccess::setStatus(PrivacyAccess::kLocation, PrivacyAccess::Status::Authorized);
        // The lambda reads `fix_` anew on each call, so a test changes the position by assigning
        // the member, with no need to set the source again.
        LocationService::setSource([this] { return fix_; });
    }
    // The bell tower's address is a parameter so that a test can have a known point with an empty
    // address. Taken as metres, the radii 20 and 15 add up to 35, less than the distance between
    // the points, so no coordinate falls in both places.
    static PlaceTable places(const QString &bellTowerAddress = QStringLiteral("陕西省西安市碑林区钟楼")) {
        Place bell;
        bell.location = kPickerBellTower;
        bell.radius = 20;
        bell.address = bellTowerAddress;
        Place north;
        north.location = kPickerNorthStreet;
        north.radius = 15;
        north.address = QStringLiteral("陕西省西安市莲湖区北大街1号");
        return PlaceTable({bell, north});
    }
    // The picker the more panel's item 3 pushes, answering from our places.
    QX_PositionViewController *openPicker(const PlaceTable &table = places()) {
        // Gives null when the item did not bring a picker to the top, hence the callers'
        // assertion. The table goes to both the search and the map before events are processed, so
        // that lookups answered from there on find these places.
        chat_->runMoreItemWithTag(3);
        auto *picker = qobject_cast<QX_PositionViewController *>(nav_->topViewController());
        if (picker) {
            picker->geocodesearch()->setPlaceTable(table);
            picker->mapView()->setPlaceTable(table);
        }
        ui::processEvents(6);
        return picker;
    }
    // A missing or hidden label reads as an empty string, so a match with an address also proves
    // that the callout is showing.
    static QString callout(QX_PositionViewController *picker) {
        QLabel *label = picker->mapView()->calloutLabel();
        return label && label->isVisible() ? label->text() : QString();
    }
    // 1e-5 degrees of latitude is about a metre: enough slack for a tap rounded to whole pixels,
    // yet 36 times smaller than the gap between the two test points.
    static bool near(const LocationCoordinate &a, const LocationCoordinate &b) {
        return std::abs(a.latitude - b.latitude) < 1e-5 && std::abs(a.longitude - b.longitude) < 1e-5;
    }

    // Empty means that no position is available. Each test starts at the bell tower again, as the
    // framework builds a new fixture for it.
    std::optional<LocationCoordinate> fix_ = kPickerBellTower;
};

TEST_F(ChatPositionPickerTest, TapPicksThePointDraggingMovesOnlyThePinAndSendReachesTheFriend) {
    openChat();
    QX_PositionViewController *picker = openPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(ui::visibleTexts().contains(QStringLiteral("位置")));
    ASSERT_TRUE(picker->sendButton()->isVisible());
    EXPECT_EQ(picker->sendButton()->text(), QStringLiteral("发送"));
    EXPECT_EQ(picker->mapView()->zoomLevel(), 18);

    // The fix gives the point, its address and a pin there.
    ASSERT_TRUE(ui::waitFor([picker] { return !picker->positionName.isEmpty(); }));
    ui::processEvents();
    EXPECT_EQ(picker->positionName, QStringLiteral("陕西省西安市碑林区钟楼"));
    EXPECT_TRUE(near({picker->latd, picker->longt}, kPickerBellTower));
    ASSERT_EQ(picker->mapView()->annotations().size(), 1);
    EXPECT_EQ(callout(picker), QStringLiteral("陕西省西安市碑林区钟楼"));
    auto *pin = qobject_cast<PinAnnotationView *>(
        picker->mapView()->viewForAnnotation(picker->mapView()->annotations().first()));
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->pinColor(), PinAnnotationView::Green);
    EXPECT_TRUE(pin->isDraggable());
    // Later fixes are not followed while the screen stays open.
    fix_ = kPickerNorthStreet;
    advance(3000, 500);
    EXPECT_TRUE(near({picker->latd, picker->longt}, kPickerBellTower));

    // A tap elsewhere on the map moves the point there.
    const QPoint north = picker->mapView()->convertCoordinate(kPickerNorthStreet).toPoint();
    ASSERT_TRUE(ui::tap(picker->mapView(), north));
    // Waits for the exact text, because `positionName` still holds the bell tower's address from
    // the fix and a check for non-empty would pass at once.
    ASSERT_TRUE(ui::waitFor([picker] { return picker->positionName == QStringLiteral("陕西省西安市莲湖区北大街1号"); }));
    ui::processEvents();
    EXPECT_TRUE(near({picker->latd, picker->longt}, kPickerNorthStreet));
    // Still one: the pin of the tapped point takes the place of the earlier one.
    ASSERT_EQ(picker->mapView()->annotations().size(), 1);
    EXPECT_EQ(callout(picker), QStringLiteral("陕西省西安市莲湖区北大街1号"));
    ui::screenshot(QStringLiteral("ChatScreen_location_picker"));

    // Dragging the pin moves the pin, not the point that is sent.
    const double sentLatitude = picker->latd;
    const double sentLongitude = picker->longt;
    AnnotationView *pinView = picker->mapView()->viewForAnnotation(picker->mapView()->annotations().first());
    ASSERT_NE(pinView, nullptr);
    const QPoint grip(pinView->width() / 2, pinView->height() / 2);
    ASSERT_TRUE(ui::drag(pinView, grip, grip + QPoint(60, 80)));
    ui::processEvents();
    EXPECT_FALSE(near(picker->mapView()->annotations().first()->coordinate, kPickerNorthStreet));
    // Compared exactly, without `near`, as a drag must not write to these fields at all.
    EXPECT_EQ(picker->latd, sentLatitude);
    EXPECT_EQ(picker->longt, sentLongitude);

    ASSERT_TRUE(ui::tap(picker->sendButton()));
    settle();
    const QList<EMMessagePtr> sent = stored(kPeer);
    ASSERT_FALSE(sent.isEmpty());
    const EMLocationMessageBody *body = sent.last()->bodyAs<EMLocationMessageBody>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->latitude, sentLatitude);
    EXPECT_EQ(body->longitude, sentLongitude);
    EXPECT_EQ(body->address, QStringLiteral("陕西省西安市莲湖区北大街1号"));
    EXPECT_EQ(sent.last()->to, QLatin1String(kPeer));
    // The screen returns to the chat a moment later.
    EXPECT_EQ(nav_->topViewController(), picker);
    advance(1600);
    EXPECT_EQ(nav_->topViewController(), chat_);
    EXPECT_EQ(chat_->chatListView()->datasource().last()->bodyType(), EMMessageBodyTypeLocation);
}

TEST_F(ChatPositionPickerTest, SendBeforeAnyAddressUsesWhatTheLastVisitResolved) {
    openChat();
    QX_PositionViewController *picker = openPicker();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(ui::waitFor([picker] { return !picker->positionName.isEmpty(); }));
    nav_->popToViewController(chat_, false);
    ui::processEvents(6);

    // No fix on the next visit: the stored point and address go out.
    fix_ = std::nullopt;
    picker = openPicker();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(ui::tap(picker->sendButton()));
    settle();
    const EMLocationMessageBody *body = stored(kPeer).last()->bodyAs<EMLocationMessageBody>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(near({body->latitude, body->longitude}, kPickerBellTower));
    EXPECT_EQ(body->address, QStringLiteral("陕西省西安市碑林区钟楼"));
}

TEST_F(ChatPositionPickerTest, EmptyAddressAlertsAndKeepsThePins) {
    openChat();
    QX_PositionViewController *picker = openPicker(places(QString()));
    ASSERT_NE(picker, nullptr);
    // Waits for the alert, since `positionName` stays empty here and the other tests' condition
    // would never be met.
    ASSERT_TRUE(ui::waitFor([] { return ui::readAlert().present; }));
    const ui::AlertInfo alert = ui::readAlert();
    EXPECT_EQ(alert.title, QStringLiteral("定位失败！"));
    EXPECT_EQ(alert.actions, QStringList{QStringLiteral("知道了！")});
    EXPECT_TRUE(picker->mapView()->annotations().isEmpty());
    EXPECT_TRUE(picker->positionName.isEmpty());
    ASSERT_TRUE(ui::tapAlertAction(QStringLiteral("知道了！")));
}

TEST_F(ChatPositionPickerTest, LocationBubbleShowsItsPointWithoutSendAndTapsComeBackToIt) {
    // The fix lies away from the message's point, so a screen that followed it would fail the
    // checks of the centre and `latd`.
    fix_ = kPickerNorthStreet;
    // Stored before the chat opens, which makes it row 0. Its short address differs from the one
    // in the place table.
    storeReceived(EMLocationMessageBody{kPickerBellTower.latitude, kPickerBellTower.longitude,
                                        QStringLiteral("钟楼")},
                  QStringLiteral("loc1"));
    openChat();
    QX_EMChatMessageTableViewCell *cell = showRow(0);
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(ui::tap(cell->cellView()));
    ui::processEvents();
    auto *map = qobject_cast<QX_PositionViewController *>(nav_->topViewController());
    ASSERT_NE(map, nullptr);
    map->geocodesearch()->setPlaceTable(places());
    EXPECT_TRUE(map->ifClickToView);
    ui::processEvents(6);
    EXPECT_FALSE(map->sendButton()->isVisible());
    // The fix (elsewhere) only shows the message's point.
    EXPECT_TRUE(near(map->mapView()->centerCoordinate(), kPickerBellTower));
    EXPECT_EQ(map->latd, kPickerBellTower.latitude);

    ASSERT_TRUE(ui::tap(map->mapView(), map->mapView()->convertCoordinate(kPickerNorthStreet).toPoint()));
    ui::processEvents(6);
    EXPECT_TRUE(near(map->mapView()->centerCoordinate(), kPickerBellTower));
    EXPECT_EQ(map->latd, kPickerBellTower.latitude);
    // The full address, not the message's short one, shows that the name was looked up for the
    // bell tower's point even though the tap was on the north street.
    ASSERT_TRUE(ui::waitFor([map] { return map->positionName == QStringLiteral("陕西省西安市碑林区钟楼"); }));
    ui::processEvents();
    ASSERT_EQ(map->mapView()->annotations().size(), 1);
    EXPECT_TRUE(near(map->mapView()->annotations().first()->coordinate, kPickerBellTower));
}

}  // namespace
