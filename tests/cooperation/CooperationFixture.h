/*
 * Lets a test script the cooperation module's answers and then read back what the screens sent. A
 * test registers a body for an endpoint, drives the screen, and inspects the recorded requests or
 * the last query. The record builders make project data in the shape the answers use, ready to be
 * wrapped in the status envelope.
 */
#pragma once

// The cooperation screens against the loopback server: the job-detail phone (user 12 signed in,
// the messaging hub running, a navigation stack in the key window, the clock on a Monday) with
// the cooperation module added to the module table.

#include "ScrollGestures.h"
#include "tests/jobs/JobDetailFixture.h"

#include <QJsonArray>

class CooperationFixture : public JobDetailFixture {
protected:
    static constexpr const char *kCoopModule = "lomira-cooperation-mobile2";

    void SetUp() override {
        JobDetailFixture::SetUp();
        // The table starts empty, so the chat, schedule and hr modules are listed again beside the
        // cooperation one.
        QX_ModuleTable::Table table;
        for (const char *module : {kChatModule, kScheduleModule, kHrModule, kCoopModule}) {
            table.insert(QString::fromLatin1(module), server_.moduleUrl(QString::fromLatin1(module)));
        }
        ASSERT_TRUE(QX_ModuleTable::write(table));
    }

    // Takes an object or an array. Another kind of value, such as a string, is sent as "[]",
    // because toArray() then gives an empty array.
    void serveCoop(const QString &endpoint, const QJsonValue &body, int http = 200) {
        const QByteArray bytes = body.isObject() ? QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact)
                                                 : QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact);
        server_.on(kCoopModule, endpoint, bytes, http);
    }
    // For bodies that must go out byte for byte, malformed JSON included.
    void serveCoopRaw(const QString &endpoint, const QByteArray &body, int http = 200) {
        server_.on(kCoopModule, endpoint, body, http);
    }
    [[nodiscard]] QList<TestServer::Request> coopSent(const QString &endpoint) const {
        return server_.requests(kCoopModule, endpoint);
    }
    // Null when nothing was sent to the endpoint, so a test need not check for that first.
    [[nodiscard]] QString lastQuery(const QString &endpoint) const {
        const auto sent = coopSent(endpoint);
        return sent.isEmpty() ? QString() : sent.last().query;
    }

    // A null browseCnt leaves the key out of the record, while an empty string is still inserted
    // as an empty value.
    static QJsonObject project(int id, const QString &name, const QString &browseCnt = "5") {
        QJsonObject record{{"projectId", QString::number(id)},
                           {"companyId", "31"},
                           {"projectName", name},
                           {"companyName", "西安云启科技有限公司"},
                           {"releaseTime", "2026-03-09 14:30:00"},
                           {"budget", "50000"}};
        if (!browseCnt.isNull()) {
            record.insert("browseCnt", browseCnt);
        }
        return record;
    }
    // Ids and names count up from first: projects(11, 3) gives 11, 12 and 13, named 项目11 to 项目13.
    // Consecutive pages can thus be made without repeated ids.
    static QJsonArray projects(int first, int count) {
        QJsonArray list;
        for (int i = 0; i < count; ++i) {
            list.append(project(first + i, QStringLiteral("项目%1").arg(first + i)));
        }
        return list;
    }
    static QJsonObject okArray(const QJsonArray &list) { return QJsonObject{{"status", 1}, {"data", list}}; }
};
