#pragma once

// The training screens against the loopback server: the job-detail phone (user 12 signed in,
// the messaging hub running, a navigation stack in the key window, the clock on a Monday, the
// shipped reference database) with the training module added to the module table.

#include "ScrollGestures.h"
#include "tests/jobs/JobDetailFixture.h"

#include <QJsonArray>

class TrainSearchFixture : public JobDetailFixture {
protected:
    static constexpr const char *kTrainModule = "lomira-train-mobile2";

    void SetUp() override {
        JobDetailFixture::SetUp();
        QX_ModuleTable::Table table;
        for (const char *module : {kChatModule, kScheduleModule, kHrModule, kTrainModule}) {
            table.insert(QString::fromLatin1(module), server_.moduleUrl(QString::fromLatin1(module)));
        }
        ASSERT_TRUE(QX_ModuleTable::write(table));
    }

    // Answers <train>/<endpoint> with `body` once the gate lets the key `endpoint` go.
    void serveTrainRaw(const QString &endpoint, const QByteArray &body, int http = 200) {
        auto gate = gate_;
        server_.on(kTrainModule, endpoint, [gate, endpoint, body, http](const TestServer::Request &) {
            gate->waitWhileHeld(endpoint);
            TestServer::Reply reply;
            reply.status = http;
            reply.body = body;
            return reply;
        });
    }
    void serveTrain(const QString &endpoint, const QJsonObject &body, int http = 200) {
        serveTrainRaw(endpoint, QJsonDocument(body).toJson(QJsonDocument::Compact), http);
    }
    [[nodiscard]] QList<TestServer::Request> trainSent(const QString &endpoint) const {
        return server_.requests(kTrainModule, endpoint);
    }
    [[nodiscard]] QString lastQuery(const QString &endpoint) const {
        const auto sent = trainSent(endpoint);
        return sent.isEmpty() ? QString() : sent.last().query;
    }

    // A course row as the training module sends it.
    static QJsonObject course(int id, const QString &name, const QString &isOverdue = "0") {
        return QJsonObject{{"tid", QString::number(id)},
                           {"courseId", QString::number(id)},
                           {"courseName", name},
                           {"companyName", "西安启航职业培训学校"},
                           {"companyId", "31"},
                           {"classType", "周末班"},
                           {"coursePrice", "1280"},
                           {"browseCnt", "56"},
                           {"isOverdue", isOverdue},
                           {"picPath", "http://img/course.png"}};
    }
    static QJsonArray courses(int first, int count) {
        QJsonArray list;
        for (int i = 0; i < count; ++i) {
            list.append(course(first + i, QStringLiteral("课程%1").arg(first + i)));
        }
        return list;
    }
    // A page of a paged training list.
    static QJsonObject page(const QJsonArray &rows, int pageCount, int totalCount) {
        return QJsonObject{{"status", 1},
                           {"msg", ""},
                           {"page", QJsonObject{{"pageCount", pageCount}, {"totalCount", totalCount}}},
                           {"data", rows}};
    }
    [[nodiscard]] QString topClass() const {
        return nav_->topViewController() ? QString::fromLatin1(nav_->topViewController()->metaObject()->className())
                                         : QString();
    }
};
