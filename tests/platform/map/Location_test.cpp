#include "platform/foundation/Clock.h"
#include "platform/foundation/DeploymentConfig.h"
#include "platform/foundation/PrivacyAccess.h"
#include "platform/map/LocationService.h"

#include "Ui.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// Records what the service tells its delegate, in order.
class LocationRecorder final : public LocationServiceDelegate {
public:
    QStringList events;
    QList<LocationCoordinate> fixes;
    void didUpdateUserLocation(LocationService *, const LocationCoordinate &coordinate) override {
        events << QStringLiteral("fix");
        fixes << coordinate;
    }
    void didFailToLocateUserWithError(LocationService *, int error) override {
        events << (error == LocationService::Denied ? QStringLiteral("denied") : QStringLiteral("unknown"));
    }
    void didChangeAuthorizationStatus(LocationService *, PrivacyAccess::Status status) override {
        events << QStringLiteral("status %1").arg(int(status));
    }
};

class LocationServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        LocationService::setSource({});
        DeploymentConfig::setValue("devLatitude", "");
        DeploymentConfig::setValue("devLongitude", "");
        Clock::setNowMs(1'700'000'000'000);
    }
    void TearDown() override { LocationService::setSource({}); }
};

}  // namespace

TEST_F(LocationServiceTest, FirstStartAsksForAccessAndARefusalIsReportedWithoutAFix) {
    struct Case {
        const char *answer;
        PrivacyAccess::Status status;
        QStringList events;
    };
    const Case cases[] = {
        {"denied", PrivacyAccess::Status::Denied, {"status 2", "denied"}},
        {"restricted", PrivacyAccess::Status::Restricted, {"status 1", "denied"}},
        {"authorized", PrivacyAccess::Status::Authorized, {"status 3", "fix"}},
    };
    DeploymentConfig::setValue("devLatitude", "34.2466");
    DeploymentConfig::setValue("devLongitude", "108.9836");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        PrivacyAccess::setStatus(PrivacyAccess::kLocation, PrivacyAccess::Status::NotDetermined);
        DeploymentConfig::setValue("devLocationAccess", c.answer);
        ASSERT_EQ(LocationService::authorizationStatus(), PrivacyAccess::Status::NotDetermined);
        LocationRecorder recorder;
        LocationService service;
        service.setDelegate(&recorder);
        service.startUserLocationService();
        EXPECT_TRUE(recorder.events.isEmpty()) << "answers come from the event loop";
        ui::processEvents();
        EXPECT_EQ(recorder.events, c.events);
        EXPECT_EQ(LocationService::authorizationStatus(), c.status);
        Clock::advance(5 * LocationService::kUpdateIntervalMs);
        if (c.status != PrivacyAccess::Status::Authorized) {
            EXPECT_EQ(recorder.events, c.events) << "no fix ever follows a refusal";
        }
    }
}

TEST_F(LocationServiceTest, TheAnswerIsRememberedAndNotAskedAgain) {
    DeploymentConfig::setValue("devLocationAccess", "denied");
    LocationRecorder recorder;
    LocationService service;
    service.setDelegate(&recorder);
    service.requestWhenInUseAuthorization();
    EXPECT_EQ(LocationService::authorizationStatus(), PrivacyAccess::Status::Denied);
    ui::processEvents();
    EXPECT_EQ(recorder.events, QStringList{"status 2"});
    DeploymentConfig::setValue("devLocationAccess", "authorized");
    service.requestWhenInUseAuthorization();
    service.startUserLocationService();
    ui::processEvents();
    EXPECT_EQ(recorder.events, (QStringList{"status 2", "denied"}));
}

TEST_F(LocationServiceTest, ConfiguredFixKeepsComingEverySecondUntilStopped) {
    DeploymentConfig::setValue("devLatitude", "34.2466");
    DeploymentConfig::setValue("devLongitude", "108.9836");
    PrivacyAccess::setStatus(PrivacyAccess::kLocation, PrivacyAccess::Status::Authorized);
    LocationRecorder recorder;
    LocationService service;
    service.setDelegate(&recorder);
    service.startUserLocationService();
    ui::processEvents();
    ASSERT_EQ(recorder.fixes.size(), 1);
    EXPECT_EQ(recorder.fixes.first(), (LocationCoordinate{34.2466, 108.9836}));
    Clock::advance(LocationService::kUpdateIntervalMs - 1);
    EXPECT_EQ(recorder.fixes.size(), 1);
    Clock::advance(1);
    EXPECT_EQ(recorder.fixes.size(), 2);
    service.stopUserLocationService();
    Clock::advance(10 * LocationService::kUpdateIntervalMs);
    ui::processEvents();
    EXPECT_EQ(recorder.fixes.size(), 2);
    EXPECT_FALSE(service.isRunning());
}

TEST_F(LocationServiceTest, NoFixIsReportedOnceAndALaterFixStillArrives) {
    PrivacyAccess::setStatus(PrivacyAccess::kLocation, PrivacyAccess::Status::Authorized);
    std::optional<LocationCoordinate> next;
    int looks = 0;
    LocationService::setSource([&] {
        ++looks;
        return next;
    });
    LocationRecorder recorder;
    LocationService service;
    service.setDelegate(&recorder);
    service.startUserLocationService();
    ui::processEvents();
    EXPECT_EQ(recorder.events, QStringList{"unknown"});
    Clock::advance(3 * LocationService::kUpdateIntervalMs);
    EXPECT_EQ(recorder.events, QStringList{"unknown"}) << "the failure is told once per start";
    EXPECT_EQ(looks, 4);
    next = LocationCoordinate{34.2326, 108.9150};
    Clock::advance(LocationService::kUpdateIntervalMs);
    EXPECT_EQ(recorder.events, (QStringList{"unknown", "fix"}));
    EXPECT_EQ(recorder.fixes.last(), *next);
}

TEST_F(LocationServiceTest, ScriptedFixesOutOfRangeCountAsNoFix) {
    PrivacyAccess::setStatus(PrivacyAccess::kLocation, PrivacyAccess::Status::Authorized);
    QList<std::optional<LocationCoordinate>> script{LocationCoordinate{91, 10}, LocationCoordinate{qQNaN(), 0},
                                                    LocationCoordinate{30, 120}};
    LocationService::setSource([&]() -> std::optional<LocationCoordinate> {
        return script.isEmpty() ? std::nullopt : script.takeFirst();
    });
    LocationRecorder recorder;
    LocationService service;
    service.setDelegate(&recorder);
    service.startUserLocationService();
    ui::processEvents();
    Clock::advance(2 * LocationService::kUpdateIntervalMs);
    EXPECT_EQ(recorder.events, (QStringList{"unknown", "fix"}));
    EXPECT_EQ(recorder.fixes, (QList<LocationCoordinate>{{30, 120}}));
}

TEST_F(LocationServiceTest, OneShotRequestReportsExactlyOneOutcomeAndStops) {
    struct Case {
        const char *name;
        PrivacyAccess::Status access;
        std::optional<LocationCoordinate> fix;
        QStringList outcomes;
    };
    const Case cases[] = {
        {"fix", PrivacyAccess::Status::Authorized, LocationCoordinate{34.2610, 108.9423}, {"fix 34.261000"}},
        {"no fix", PrivacyAccess::Status::Authorized, std::nullopt, {"failure 0"}},
        {"denied", PrivacyAccess::Status::Denied, LocationCoordinate{34.2610, 108.9423}, {"failure 1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PrivacyAccess::setStatus(PrivacyAccess::kLocation, c.access);
        LocationService::setSource([fix = c.fix] { return fix; });
        QStringList outcomes;
        LocationService service;
        service.requestLocation(
            [&](const LocationCoordinate &coordinate) {
                outcomes << QStringLiteral("fix %1").arg(QString::asprintf("%f", coordinate.latitude));
            },
            [&](int error) { outcomes << QStringLiteral("failure %1").arg(error); });
        ui::processEvents();
        Clock::advance(5 * LocationService::kUpdateIntervalMs);
        ui::processEvents();
        EXPECT_EQ(outcomes, c.outcomes);
        EXPECT_FALSE(service.isRunning());
    }
}
