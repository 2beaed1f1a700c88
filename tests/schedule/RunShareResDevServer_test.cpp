/*
 * Runs the client's resource requests against a local test server and checks what comes back after
 * parsing. The fixture installs two handlers on one server: one searches public resources, the
 * other holds an event's courseware, and a callback passes chosen resources from the first to the
 * second. Each helper sends a request, waits for a callback and returns the parsed result, so the
 * test reads as a plain sequence. Attached files stay in the fixture's state, which is why the
 * order of the attach and list steps matters.
 */
#include "Text.h"
#include "TestServer.h"
#include "Ui.h"

#include "schedule/resources/QX_RunResourcesServer.h"
#include "tools/devserver/lib/DevPaths.h"
#include "tools/devserver/lib/ResourceData.h"
#include "tools/devserver/lib/ShareResourceData.h"

#include <gtest/gtest.h>

namespace {

// The development server's public resources beside the courseware of event 501, owned by user 10001.
class RunShareResDevServerTest : public ::testing::Test {
protected:
    RunShareResDevServerTest()
        : resources_(devServerDataDir(),
                     [](const QString &eventId) {
                         // Event 501 is the one known event; any other id gets default facts, with
                         // no owner filled in.
                         return eventId == QLatin1String("501") ? ResourceData::EventFacts{"10001", "2"}
                                                                : ResourceData::EventFacts{};
                     }),
          share_([this](const QString &eventId, const QString &accountId,
                        const QList<ShareResourceData::Resource> &chosen) {
              // The braces fill PublicFile by position, so the order id, name, sample, endpoint
              // must follow that struct's field order.
              QList<ResourceData::PublicFile> files;
              for (const ShareResourceData::Resource &r : chosen) {
                  files.append({r.resourceId, r.fileName, r.sample, r.endpoint});
              }
              return resources_.attachPublicFiles(eventId, accountId, files);
          }) {
        resources_.install(server_.server());
        share_.install(server_.server());
    }
    QString base() const { return server_.moduleUrl(QStringLiteral("lomira-schedule-mobile2")); }
    QX_RunResListResult<QX_RunSelectShareResEntity> search(const QString &courseName, qint64 page) {
        QX_RunResListResult<QX_RunSelectShareResEntity> out;
        bool done = false;
        // Both callbacks set done, so a failed request ends the wait too and returns a default
        // result; the caller's checks on status or data must expose it. The callbacks write to
        // locals by reference, hence the wait before returning.
        service_.requestShareResDataWithUrl(
            QX_RunResourcesServer::findByShareResourcesPageListUrl(base(), "10001", "501", courseName, page),
            [&](const QX_RunResListResult<QX_RunSelectShareResEntity> &result) {
                out = result;
                done = true;
            },
            [&] { done = true; });
        EXPECT_TRUE(ui::waitFor([&] { return done; }));
        return out;
    }
    QX_RunResAttachResult attach(const QString &accountId, const QString &ids) {
        QX_RunResAttachResult out;
        bool done = false;
        service_.uploadShareResToEventWithUrl(
            QX_RunResourcesServer::postUrl(base(), "insertEventShareResources.json"),
            QX_RunResourcesServer::insertEventShareResourcesForm(accountId, "501", ids),
            [&](const QX_RunResAttachResult &result) {
                out = result;
                done = true;
            },
            [&] { done = true; });
        EXPECT_TRUE(ui::waitFor([&] { return done; }));
        return out;
    }
    QStringList coursewareNames() {
        QStringList names;
        bool done = false;
        service_.requestEventResourcesDataWithUrl(
            QX_RunResourcesServer::findByResourcesPageListUrl(base(), "10001", "501", 1, 50),
            [&](const QX_RunResListResult<QX_RunResourcesEntity> &result) {
                for (const QX_RunResourcesEntity &file : result.data) {
                    // Joining name and source id lets one string match prove that the row has the
                    // right file name and still carries the public resource's id.
                    names << file.fileName + "#" + file.sourseFileId;
                }
                done = true;
            },
            [&] { done = true; });
        EXPECT_TRUE(ui::waitFor([&] { return done; }));
        return names;
    }

    // Members are destroyed in reverse order, so resources_ outlives share_, whose callback uses
    // it, and the server outlives both.
    TestServer server_;
    ResourceData resources_;
    ShareResourceData share_;
    QX_RunResourcesServer service_;
};

TEST_F(RunShareResDevServerTest, SearchesPagesAttachesAndDescribesPublicResources) {
    const auto structures = search(t("数据结构"), 1);
    EXPECT_EQ(structures.status, "1");
    EXPECT_EQ(structures.data.size(), 3);
    // Three rows match yet the total is "1", so this value is not a row count.
    EXPECT_EQ(structures.totalCount, "1");
    const auto all = search(QString(), 1);
    EXPECT_EQ(all.data.size(), 16);
    EXPECT_EQ(search(QString(), 2).hasData, false);

    // Only the owner attaches; an id attached twice is added once.
    const QString video = structures.data.at(1).resourceId;
    EXPECT_EQ(attach("10002", video).status, "0");
    // The repeated id is tried within one list, then again in a second request. Both report "1",
    // so only the courseware count below can show a duplicate.
    EXPECT_EQ(attach("10001", video + "," + video).status, "1");
    EXPECT_EQ(attach("10001", video).status, "1");
    const QStringList names = coursewareNames();
    EXPECT_EQ(names.count(t("二叉树遍历动画.mp4#") + video), 1) << names.join(" | ").toStdString();

    bool done = false;
    QX_RunResourcesEntity detail;
    service_.requestRescourcesDetailWithResId(
        QX_RunResourcesServer::queryresourcesdetailsUrl(server_.moduleUrl("lomira-share-mobile2"), "10001", video),
        [&](const QX_RunResourcesEntity &resource) {
            detail = resource;
            done = true;
        },
        [&](const QString &) { done = true; });
    ASSERT_TRUE(ui::waitFor([&] { return done; }));
    // After a failed request detail would still be default, and this comparison would catch it.
    EXPECT_EQ(detail.sourseFileId, video);
    EXPECT_EQ(detail.fileSource, t("林晓"));
    EXPECT_TRUE(detail.downloadPath.endsWith("lomira-mobile2/upload/courseware/demo.mp4"));
}

}  // namespace
