#pragma once

// The event detail and the homework screen against the development server's file store and
// teaching resources, as `devserver` runs them: the schedule and file modules in the module
// table, the window signed in as 10001 (its session's certificate), and the photo album the test
// gives.

#include "DetailTestSupport.h"

#include "core/QX_ModuleTable.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/PhotoAlbum.h"
#include "tools/devserver/lib/DevPaths.h"
#include "tools/devserver/lib/DevSessions.h"
#include "tools/devserver/lib/FileStore.h"
#include "tools/devserver/lib/ResourceData.h"

#include <QTemporaryDir>

#include <memory>

namespace detailtest {

inline const QString kDevFilesModule = QStringLiteral("lomira-file-common");

class DetailUploadsDevTest : public DetailScreenTest {
protected:
    // `lookup` tells the resources what they ask of an event.
    explicit DetailUploadsDevTest(ResourceData::EventLookup lookup) : resources_(devServerDataDir(), std::move(lookup)) {}

    void SetUp() override {
        DetailScreenTest::SetUp();
        QX_ModuleTable::Table table;
        table.insert(kModule, server_.moduleUrl(kModule));
        table.insert(kDevFilesModule, server_.moduleUrl(kDevFilesModule));
        ASSERT_TRUE(QX_ModuleTable::write(table));
        UserDefaults::standard().setString("cert", QStringLiteral("dev-cert-10001-7f3a9c2e5b8d4e61"));
        files_.install(server_.server());
        resources_.setUploads(&files_, sessions_);
        resources_.install(server_.server());
    }
    void TearDown() override {
        PhotoAlbum::setSource({});
        DetailScreenTest::TearDown();
    }

    QTemporaryDir folder_;
    std::shared_ptr<DevSessions> sessions_ = std::make_shared<DevSessions>(devServerDataDir());
    FileStore files_{folder_.path(), sessions_};
    ResourceData resources_;
};

}  // namespace detailtest
