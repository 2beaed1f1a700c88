#include "platform/map/MapView.h"
#include "platform/map/PinAnnotationView.h"

#include "Ui.h"
#include "WaitLimit.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QSet>
#include <QTest>
#include <QWindow>

#include <cmath>
#include <numbers>

namespace {

constexpr LocationCoordinate kMapCampus{34.2466, 108.9836};

// Delivers mouse events through the window, as the platform does: the press goes to the widget
// under it, which then gets the moves and the release.
class MapFinger {
public:
    explicit MapFinger(QWidget *top) : window_(top->windowHandle()), top_(top) {}
    void press(QWidget *in, QPoint at) {
        at_ = in->mapTo(top_, at);
        QTest::mousePress(window_, Qt::LeftButton, {}, at_);
    }
    void moveBy(QPoint delta, int steps = 5) {
        const QPoint start = at_;
        for (int i = 1; i <= steps; ++i) {
            at_ = start + delta * i / steps;
            QTest::mouseMove(window_, at_);
        }
    }
    void release() {
        QTest::mouseRelease(window_, Qt::LeftButton, {}, at_);
        ui::processEvents();
    }

private:
    QWindow *window_;
    QWidget *top_;
    QPoint at_;
};

class MapEvents final : public MapViewDelegate {
public:
    QStringList events;
    QList<AnnotationView *> made;
    bool reuse = true;
    AnnotationView *viewForAnnotation(MapView *map, const AnnotationPointer &annotation) override {
        auto *view = reuse ? qobject_cast<PinAnnotationView *>(map->dequeueReusableAnnotationView("xidanMark"))
                           : nullptr;
        if (!view) {
            view = new PinAnnotationView(annotation, QStringLiteral("xidanMark"));
            made << view;
        }
        view->setPinColor(PinAnnotationView::Green);
        view->setAnimatesDrop(true);
        view->setCenterOffset(QPointF(0, -view->height() / 2.0));
        view->setAnnotation(annotation);
        view->setCanShowCallout(true);
        view->setDraggable(true);
        return view;
    }
    void didSelectAnnotationView(MapView *, AnnotationView *view) override {
        events << QStringLiteral("select %1").arg(view->annotation()->title);
    }
    void didDeselectAnnotationView(MapView *, AnnotationView *view) override {
        events << QStringLiteral("deselect %1").arg(view->annotation()->title);
    }
    void didChangeDragState(MapView *, AnnotationView *, AnnotationView::DragState state,
                            AnnotationView::DragState) override {
        events << QStringLiteral("drag %1").arg(int(state));
    }
};

class MapViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        map.resize(375, 603);
        map.setZoomLevel(18);
        map.setCenterCoordinate(kMapCampus);
        map.setDelegate(&events);
        map.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&map, ui::scaledMs(5000)));
    }
    AnnotationPointer pin(const QString &title, LocationCoordinate at = kMapCampus) {
        auto annotation = std::make_shared<PointAnnotation>();
        annotation->coordinate = at;
        annotation->title = title;
        return annotation;
    }
    MapEvents events;
    MapView map;
};

}  // namespace

TEST_F(MapViewTest, PointsAndCoordinatesConvertBothWaysAroundTheCentre) {
    const QPointF middle(map.width() / 2.0, map.height() / 2.0);
    EXPECT_NEAR(map.convertPoint(middle).latitude, kMapCampus.latitude, 1e-9);
    EXPECT_NEAR(map.convertPoint(middle).longitude, kMapCampus.longitude, 1e-9);
    const LocationCoordinate eastSouth = map.convertPoint(middle + QPointF(100, 100));
    EXPECT_GT(eastSouth.longitude, kMapCampus.longitude);
    EXPECT_LT(eastSouth.latitude, kMapCampus.latitude);
    const QPointF back = map.convertCoordinate(eastSouth);
    EXPECT_NEAR(back.x(), middle.x() + 100, 1e-6);
    EXPECT_NEAR(back.y(), middle.y() + 100, 1e-6);
    // At zoom 18 one point is 40075 km · cos(latitude) / (256 · 2^18) on the ground.
    const double expected = 40075016.686 * std::cos(kMapCampus.latitude * std::numbers::pi / 180) / (256 * 262144.0);
    EXPECT_NEAR(map.metersPerPoint(), expected, 1e-9);
    EXPECT_NEAR(map.metersPerPoint(), 0.494, 0.001);
    map.setZoomLevel(17);
    EXPECT_NEAR(map.metersPerPoint(), 2 * expected, 1e-9);
    map.setZoomLevel(40);
    EXPECT_EQ(map.zoomLevel(), MapView::kMaxZoomLevel);
}

TEST_F(MapViewTest, ATapOnTheMapGoesToTheSingleTapActionWithItsPoint) {
    QList<QPoint> taps;
    map.setSingleTapAction([&](const QPoint &point) { taps << point; });
    MapFinger finger(&map);
    finger.press(&map, QPoint(300, 120));
    finger.release();
    ASSERT_EQ(taps, QList<QPoint>{QPoint(300, 120)});
    const LocationCoordinate tapped = map.convertPoint(taps.first());
    EXPECT_GT(tapped.latitude, kMapCampus.latitude);
    EXPECT_GT(tapped.longitude, kMapCampus.longitude);

    // A drag of the map moves it and is no tap.
    finger.press(&map, QPoint(200, 300));
    finger.moveBy(QPoint(-50, 0));
    finger.release();
    EXPECT_EQ(taps.size(), 1);
    EXPECT_NEAR(map.convertCoordinate(kMapCampus).x(), map.width() / 2.0 - 50, 1.0);
}

TEST_F(MapViewTest, PinsSelectWithATapAndShowTheirTitleInTheCallout) {
    QList<QPoint> taps;
    map.setSingleTapAction([&](const QPoint &point) { taps << point; });
    const AnnotationPointer home = pin(QStringLiteral("陕西省西安市碑林区咸宁西路28号"));
    map.addAnnotation(home);
    AnnotationView *view = map.viewForAnnotation(home);
    ASSERT_NE(view, nullptr);
    // The tip of the pin is on the coordinate.
    EXPECT_NEAR(view->geometry().center().x(), map.width() / 2.0, 1.0);
    EXPECT_NEAR(view->geometry().bottom() + 1, map.height() / 2.0, 1.0);
    EXPECT_EQ(map.calloutLabel(), nullptr);

    ui::tap(view);
    EXPECT_TRUE(taps.isEmpty()) << "a tap on a pin selects it and is not a tap on the map";
    EXPECT_EQ(map.selectedAnnotations(), QList<AnnotationPointer>{home});
    ASSERT_NE(map.calloutLabel(), nullptr);
    EXPECT_EQ(map.calloutLabel()->text(), home->title);
    EXPECT_TRUE(ui::visibleTexts().contains(home->title));
    EXPECT_LT(map.calloutLabel()->geometry().bottom(), view->geometry().top());

    ui::tap(&map, QPoint(40, 500));
    EXPECT_EQ(taps.size(), 1);
    EXPECT_TRUE(map.selectedAnnotations().isEmpty());
    EXPECT_EQ(map.calloutLabel(), nullptr);
    EXPECT_EQ(events.events, (QStringList{"select " + home->title, "deselect " + home->title}));
}

TEST_F(MapViewTest, DraggingADraggablePinMovesItsCoordinateNotTheMap) {
    QList<QPoint> taps;
    map.setSingleTapAction([&](const QPoint &point) { taps << point; });
    const AnnotationPointer home = pin(QStringLiteral("起点"));
    map.addAnnotation(home);
    AnnotationView *view = map.viewForAnnotation(home);
    MapFinger finger(&map);
    finger.press(view, view->rect().center());
    finger.moveBy(QPoint(60, -40));
    finger.release();
    EXPECT_EQ(events.events, (QStringList{"drag 1", "drag 2", "drag 3", "drag 0"}));
    EXPECT_TRUE(taps.isEmpty());
    const LocationCoordinate expected =
        map.convertPoint(QPointF(map.width() / 2.0 + 60, map.height() / 2.0 - 40));
    // Within a point (half a metre here): views sit on whole points.
    EXPECT_NEAR(home->coordinate.latitude, expected.latitude, 5e-6);
    EXPECT_NEAR(home->coordinate.longitude, expected.longitude, 6e-6);
    EXPECT_EQ(map.centerCoordinate(), kMapCampus);

    // Not draggable: the same gesture pans the map and leaves the pin's coordinate.
    view->setDraggable(false);
    const LocationCoordinate before = home->coordinate;
    finger.press(view, view->rect().center());
    finger.moveBy(QPoint(60, 0));
    finger.release();
    EXPECT_EQ(home->coordinate, before);
    EXPECT_LT(map.centerCoordinate().longitude, kMapCampus.longitude);
}

TEST_F(MapViewTest, AnnotationViewsAreReusedByIdentifier) {
    const AnnotationPointer first = pin(QStringLiteral("一"));
    const AnnotationPointer second = pin(QStringLiteral("二"), {34.2470, 108.9840});
    map.addAnnotation(first);
    AnnotationView *view = map.viewForAnnotation(first);
    ASSERT_NE(view, nullptr);
    map.selectAnnotation(first);
    ASSERT_TRUE(view->isSelected());
    map.removeAnnotations(map.annotations());
    EXPECT_TRUE(map.annotations().isEmpty());
    EXPECT_FALSE(view->isVisible());
    map.addAnnotation(second);
    EXPECT_EQ(events.made.size(), 1) << "the removed annotation's view came back";
    EXPECT_EQ(map.viewForAnnotation(second), view);
    EXPECT_EQ(view->annotation(), second);
    EXPECT_FALSE(view->isSelected());
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->reuseIdentifier(), "xidanMark");
    map.addAnnotation(first);
    EXPECT_EQ(events.made.size(), 2);
    EXPECT_NE(map.viewForAnnotation(first), view);
}

TEST_F(MapViewTest, ScreenshotShowsTheDrawnMapWithASelectedGreenPin) {
    map.resize(375, 667);
    ui::processEvents();
    const AnnotationPointer home = pin(QStringLiteral("陕西省西安市碑林区咸宁西路28号"));
    map.addAnnotation(home);
    map.selectAnnotation(home, true);
    ui::processEvents();
    const QString path = ui::screenshot(QStringLiteral("map_view_campus"), &map);
    ASSERT_FALSE(path.isEmpty());
    const QImage shot(path);
    ASSERT_FALSE(shot.isNull());
    AnnotationView *view = map.viewForAnnotation(home);
    const QPoint head = view->geometry().topLeft() + QPoint(view->width() / 2, view->width() / 2 - 6);
    const QColor pinColour = shot.pixelColor(head * shot.width() / map.width());
    EXPECT_GT(pinColour.green(), pinColour.red() + 60) << "a green pin";
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); y += 7) {
        for (int x = 0; x < shot.width(); x += 7) {
            colours.insert(shot.pixel(x, y));
        }
    }
    EXPECT_GT(colours.size(), 5) << "streets, parks and land, not a blank canvas";
    EXPECT_TRUE(map.calloutLabel() && map.calloutLabel()->isVisible());
}
