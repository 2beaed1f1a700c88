/*
 * Serves a fixed catalogue of sample course files through three development server endpoints: a
 * paged list, the attaching of chosen files to an event, and the details of one file. The
 * constructor fills catalogue_ from a static table, and the handlers only read it, so their
 * replies follow from the request, the table and the attach callback. install must run before file
 * addresses are built, because address takes the base URL from the server it records. Each handler
 * checks its ids first and reports a refusal as status 0 with a message. Attaching itself is left
 * to the callback passed to the constructor, since no event is stored here.
 */
#include "tools/devserver/lib/ShareResourceData.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <algorithm>

namespace {

// Accepts ASCII digits only, so an empty text, "-1", " 12" and digits of other scripts all fail.
// There is no length limit, and the text is never converted to a number.
bool shareResIsId(const QString &text) {
    return !text.isEmpty() &&
           std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// Sets nothing but the body, so a refusal differs from a success only in the JSON that the client
// reads.
LoopbackServer::Reply shareResJson(const QJsonObject &body) {
    LoopbackServer::Reply reply;
    reply.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    return reply;
}

LoopbackServer::Reply shareResRefuse(const QString &msg) {
    return shareResJson({{"status", 0}, {"msg", msg}});
}

// One row of the sample table. Rows may share an endpoint: all the PDF rows lead to the same file
// under different names. The row's position decides its resource id and upload time, so a row
// inserted in the middle shifts both for every later row.
struct ShareResSeed {
    const char *courseName;
    const char *school;
    const char *teacher;
    const char *fileName;
    const char *endpoint;
    const char *sample;
    const char *introduce;
};

// Files of the courseware samples: intro.pdf, demo.mp4, board.png and reading.txt.
const ShareResSeed kShareResSeeds[] = {
    {"软件工程导论", "计算机学院", "王建国", "软件工程导论.pdf", "upload/share/intro.pdf", "syllabus.pdf",
     "软件生命周期、需求分析与设计方法概述。"},
    {"软件工程导论", "计算机学院", "王建国", "需求分析演示.mp4", "upload/courseware/demo.mp4", "demo.mp4",
     "以选课系统为例演示用例图与需求规格说明的写法。"},
    {"数据结构", "计算机学院", "林晓", "数据结构第一章.pdf", "upload/share/intro.pdf", "syllabus.pdf",
     "线性表、栈与队列。"},
    {"数据结构", "计算机学院", "林晓", "二叉树遍历动画.mp4", "upload/courseware/demo.mp4", "demo.mp4",
     "前序、中序、后序遍历的逐步演示，配有讲解。"},
    {"数据结构", "计算机学院", "林晓", "图的存储结构.png", "upload/courseware/board.png", "board.png",
     "邻接矩阵与邻接表的板书。"},
    {"线性代数", "数学学院", "周远", "矩阵与行列式.pdf", "upload/share/intro.pdf", "syllabus.pdf",
     "行列式的性质与计算，矩阵的运算。"},
    {"线性代数", "数学学院", "周远", "线性方程组讲解.mp4", "upload/courseware/demo.mp4", "demo.mp4",
     "高斯消元法与解的结构。"},
    {"线性代数", "数学学院", "周远", "课后习题答案.txt", "upload/courseware/reading.txt", "reading.txt",
     "第一章至第三章习题参考答案。"},
    {"概率论与数理统计", "数学学院", "李雷", "随机变量.pdf", "upload/share/intro.pdf", "syllabus.pdf",
     "离散型与连续型随机变量及其分布。"},
    {"概率论与数理统计", "数学学院", "李雷", "中心极限定理演示.mp4", "upload/courseware/demo.mp4", "demo.mp4",
     "用模拟实验演示中心极限定理。"},
    {"大学英语", "外国语学院", "韩梅梅", "阅读材料.txt", "upload/courseware/reading.txt", "reading.txt",
     "精读课文与词汇表。"},
    {"大学英语", "外国语学院", "韩梅梅", "听力训练.mp4", "upload/courseware/demo.mp4", "demo.mp4",
     "四级听力真题精讲。"},
    {"计算机网络", "计算机学院", "赵敏", "TCP三次握手.png", "upload/courseware/board.png", "board.png",
     "连接建立与释放的时序图。"},
    {"计算机网络", "计算机学院", "赵敏", "网络分层模型.pdf", "upload/share/intro.pdf", "syllabus.pdf",
     "OSI 七层与 TCP/IP 四层模型的对照。"},
    {"操作系统", "计算机学院", "钱多多", "进程调度.pdf", "upload/share/intro.pdf", "syllabus.pdf",
     "先来先服务、短作业优先与时间片轮转。"},
    {"操作系统", "计算机学院", "钱多多", "内存管理演示.mp4", "upload/courseware/demo.mp4", "demo.mp4",
     "分页与分段的地址变换过程。"},
};

}  // namespace

ShareResourceData::ShareResourceData(Attach attach) : attach_(std::move(attach)) {
    int n = 0;
    for (const ShareResSeed &seed : kShareResSeeds) {
        Resource r;
        // Ids follow the table order: the first row gets "2001" and the sixteenth "2016".
        r.resourceId = QString::number(2001 + n);
        r.courseName = QString::fromUtf8(seed.courseName);
        r.school = QString::fromUtf8(seed.school);
        r.teacherName = QString::fromUtf8(seed.teacher);
        r.fileName = QString::fromUtf8(seed.fileName);
        r.endpoint = QString::fromUtf8(seed.endpoint);
        // Never sent in a reply; it reaches only the attach callback, as part of the chosen
        // resources.
        r.sample = QString::fromLatin1(seed.sample);
        r.introduce = QString::fromUtf8(seed.introduce);
        // The remainders keep month and day at one inserted digit each, so the date stays valid:
        // months 01 to 09, days 10 to 19. For n = 10 the month is 1 + 1 and the day digit 0,
        // giving "2016-02-10 09:00:00".
        r.uploadTime = QStringLiteral("2016-0%1-1%2 09:00:00").arg(1 + n % 9).arg(n % 10);
        catalogue_.append(r);
        ++n;
    }
}

// The routes capture this and server_ keeps a plain pointer, so this object must live as long as
// the server can call them, and the server as long as addresses are built.
void ShareResourceData::install(LoopbackServer &server) {
    server_ = &server;
    const QString schedule = QString::fromLatin1(kScheduleModule);
    server.route(schedule, QStringLiteral("findByShareResourcesPageList.json"),
                 [this](const LoopbackServer::Request &request) { return listReply(request); });
    server.route(schedule, QStringLiteral("insertEventShareResources.json"),
                 [this](const LoopbackServer::Request &request) { return attachReply(request); });
    server.route(QString::fromLatin1(kShareModule), QStringLiteral("queryresourcesdetails.json"),
                 [this](const LoopbackServer::Request &request) { return detailReply(request); });
}

// Before install there is no server to ask, and the address falls back to the loopback host
// without a port. Slashes are exempt from the encoding; otherwise "upload/share/intro.pdf" would
// become one segment with "%2F" in it.
QString ShareResourceData::address(const QString &endpoint) const {
    const QString base = server_ ? server_->baseUrl() : QStringLiteral("http://127.0.0.1");
    return base + QStringLiteral("/lomira-mobile2/") + QString::fromLatin1(QUrl::toPercentEncoding(endpoint, "/"));
}

// The account and event ids are checked for form but do not narrow the result; only the course
// name filters.
LoopbackServer::Reply ShareResourceData::listReply(const LoopbackServer::Request &request) const {
    if (!shareResIsId(request.value(QStringLiteral("accountId"))) ||
        !shareResIsId(request.value(QStringLiteral("eventId")))) {
        return shareResRefuse(QStringLiteral("参数错误"));
    }
    const QString courseName = request.value(QStringLiteral("courseName")).trimmed();
    bool ok = false;
    int pageNo = request.value(QStringLiteral("pageNow")).toInt(&ok);
    // A missing, non-numeric or non-positive page number means page 1. The size falls back to 20
    // in the same way and is capped at 100.
    pageNo = ok && pageNo > 0 ? pageNo : 1;
    int pageSize = request.value(QStringLiteral("pageSize")).toInt(&ok);
    pageSize = ok && pageSize > 0 ? qMin(pageSize, 100) : 20;
    QList<Resource> matches;
    for (const Resource &r : catalogue_) {
        if (courseName.isEmpty() || r.courseName.contains(courseName, Qt::CaseInsensitive)) {
            matches.append(r);
        }
    }
    QJsonArray list;
    // Widened before multiplying, so a huge page number does not overflow int. Page 2 of size 5
    // covers indexes 5 to 9; a page past the end yields an empty list, still with status 1.
    const qsizetype start = qsizetype(pageNo - 1) * pageSize;
    for (qsizetype i = start; i < matches.size() && i < start + pageSize; ++i) {
        const Resource &r = matches.at(i);
        list.append(QJsonObject{{"resourceId", r.resourceId},   {"courseName", r.courseName},
                                {"school", r.school},           {"teacherName", r.teacherName},
                                {"fileName", r.fileName},       {"filePath", address(r.endpoint)},
                                {"fileSource", r.school},       {"uploadTime", r.uploadTime},
                                {"introduce", r.introduce},     {"convertStatus", "1"}});
    }
    const int total = int(matches.size());
    return shareResJson({{"status", 1},
                         {"msg", QStringLiteral("查询成功")},
                         {"page", QJsonObject{{"pageNo", pageNo},
                                              {"pageSize", pageSize},
                                              {"pageCount", qMax(1, (total + pageSize - 1) / pageSize)},
                                              {"totalCount", total}}},
                         {"data", QJsonObject{{"list", list}}}});
}

LoopbackServer::Reply ShareResourceData::attachReply(const LoopbackServer::Request &request) const {
    const QString accountId = request.value(QStringLiteral("accountId"));
    const QString eventId = request.value(QStringLiteral("eventId"));
    // Empty parts are dropped, so "2001,,2003," gives two ids and "," gives none, which is
    // refused. Spaces are not trimmed.
    const QStringList ids = request.value(QStringLiteral("ids")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (!shareResIsId(accountId) || !shareResIsId(eventId) || ids.isEmpty()) {
        return shareResRefuse(QStringLiteral("参数错误"));
    }
    QList<Resource> chosen;
    for (const QString &id : ids) {
        const auto found = std::find_if(catalogue_.cbegin(), catalogue_.cend(),
                                        [&id](const Resource &r) { return r.resourceId == id; });
        if (found == catalogue_.cend()) {
            // One unknown id refuses the whole request before the callback runs, so nothing is
            // attached in part.
            return shareResRefuse(QStringLiteral("资源不存在"));
        }
        // A repeated id is taken once, at its first place in the request.
        if (!std::any_of(chosen.cbegin(), chosen.cend(), [&id](const Resource &r) { return r.resourceId == id; })) {
            chosen.append(*found);
        }
    }
    // The callback answers with an empty text on success, or with the message to refuse with.
    // Without a callback every valid request is refused.
    const QString refusal = attach_ ? attach_(eventId, accountId, chosen) : QStringLiteral("暂不支持");
    if (!refusal.isEmpty()) {
        return shareResRefuse(refusal);
    }
    return shareResJson({{"status", 1}, {"msg", QStringLiteral("添加成功")}});
}

// The request names the id "resourcesId", while list rows call it "resourceId". The reply also
// renames fields: the file name becomes "title" and the teacher "createUser".
LoopbackServer::Reply ShareResourceData::detailReply(const LoopbackServer::Request &request) const {
    const QString id = request.value(QStringLiteral("resourcesId"));
    if (!shareResIsId(request.value(QStringLiteral("userId"))) || !shareResIsId(id)) {
        return shareResRefuse(QStringLiteral("参数错误"));
    }
    const auto found =
        std::find_if(catalogue_.cbegin(), catalogue_.cend(), [&id](const Resource &r) { return r.resourceId == id; });
    if (found == catalogue_.cend()) {
        return shareResRefuse(QStringLiteral("资源不存在"));
    }
    return shareResJson({{"status", 1},
                         {"msg", QStringLiteral("查询成功")},
                         {"data", QJsonObject{{"createTime", found->uploadTime},
                                              {"introduce", found->introduce},
                                              {"fileId", found->resourceId},
                                              {"filePath", address(found->endpoint)},
                                              {"createUser", found->teacherName},
                                              {"courseName", found->courseName},
                                              {"title", found->fileName}}}});
}
