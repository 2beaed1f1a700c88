#pragma once

// The training screens against the loopback server: the job-detail phone (user 12 signed in,
// the messaging hub running, a navigation stack in the key window, the clock on a Monday, the
// shipped reference database) with the training module added to the module table.

#include "ScrollGestures.h"
#include "tests/jobs/JobDetailFixture.h"

#include <QJsonArray>
#include <atomic>

class TrainSearchFixture : public JobDetailFixture {
protected:
    static constexpr const char *kTrainModule = "lomira-train-mobile2";
    // How the paged endpoints answer their next request: a page, a failed request, a refused
    // page (status 0).
    enum class Answer { Page, Fails, Refused };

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
        serveHeldIn(QString::fromLatin1(kTrainModule), endpoint, body, http);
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
    std::shared_ptr<std::atomic<Answer>> answer_ = std::make_shared<std::atomic<Answer>>(Answer::Page);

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
    // Answers <train>/<endpoint> with page "pageNow" (query or form) of `total` courses, ten a
    // page, each named after its number and the price code asked for ("课程<code>-<n>"), until
    // `answer_` says otherwise for one request.
    void servePaged(const QString &endpoint, int total) {
        auto answer = answer_;
        auto gate = gate_;
        server_.on(kTrainModule, endpoint, [answer, gate, endpoint, total](const TestServer::Request &request) {
            gate->waitWhileHeld(endpoint);
            TestServer::Reply reply;
            const Answer now = answer->load();
            if (now == Answer::Fails) {
                reply.status = 500;
                return reply;
            }
            if (now == Answer::Refused) {
                reply.body = R"({"status":0,"msg":"系统繁忙"})";
                return reply;
            }
            const int pageNow = request.value("pageNow").toInt();
            QJsonArray rows;
            for (int n = (pageNow - 1) * 10 + 1; n <= qMin(total, pageNow * 10); ++n) {
                rows.append(course(n, QStringLiteral("课程%1-%2").arg(request.value("coursePrice")).arg(n)));
            }
            reply.body = QJsonDocument(page(rows, (total + 9) / 10, total)).toJson(QJsonDocument::Compact);
            return reply;
        });
    }
    [[nodiscard]] QStringList pagesAsked(const QString &endpoint) const {
        QStringList pages;
        for (const auto &request : trainSent(endpoint)) {
            pages << request.value("pageNow");
        }
        return pages;
    }

    // Pulls `table` down or up and returns the pages that pull asked for, joined by "," ("" when
    // none), once every answer is handled.
    QString pull(TableView *table, const QString &endpoint, bool down) {
        const qsizetype before = trainSent(endpoint).size();
        if (down) {
            ui::pullDown(table);
        } else {
            ui::pullUp(table);
        }
        EXPECT_TRUE(server_.waitUntilAllArrived());
        waitHandled();
        // The bounce after a release may bring the footer into view once more: a second pull.
        QStringList pages = pagesAsked(endpoint).mid(before);
        pages.removeDuplicates();
        return pages.join(",");
    }
    // One pull of a paging table: how the endpoint answers, what was asked, what shows after.
    struct PagingStep {
        const char *what;
        Answer answer;
        bool down;
        const char *pages;
        int rows;
        const char *notice;
    };
    void checkPaging(TableView *table, const QString &endpoint, const QList<PagingStep> &steps,
                     const std::function<int()> &rows) {
        for (const PagingStep &step : steps) {
            SCOPED_TRACE(step.what);
            answer_->store(step.answer);
            EXPECT_EQ(pull(table, endpoint, step.down), QString::fromUtf8(step.pages));
            EXPECT_EQ(rows(), step.rows);
            EXPECT_EQ(noticesShown(), QString::fromUtf8(step.notice));
        }
        answer_->store(Answer::Page);
    }

    // The notices showing once the answers are handled ("" for none); then lets them go.
    QString noticesShown() {
        const QString notices = ui::visibleNotices().join("|");
        Clock::advance(2100);
        ui::spin();
        return notices;
    }

    [[nodiscard]] QString topClass() const {
        return nav_->topViewController() ? QString::fromLatin1(nav_->topViewController()->metaObject()->className())
                                         : QString();
    }
};
