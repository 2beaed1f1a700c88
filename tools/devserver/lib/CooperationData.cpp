#include "tools/devserver/lib/CooperationData.h"

#include "tools/devserver/lib/StatusReplies.h"

#include <QJsonArray>

namespace {

const QString kCooperationModule = QStringLiteral("lomira-cooperation-mobile2");

constexpr const char *kCooperationCompanies[] = {
    "西安云启科技有限公司", "长安数据服务有限公司", "秦岭教育咨询有限公司", "丝路物流集团",
    "曲江文化传媒有限公司", "古城餐饮管理有限公司",
};
constexpr const char *kTopics[] = {"智能灌溉系统", "校园导航小程序", "物流路径优化", "图书借阅数据分析",
                                   "短视频剪辑工具", "餐厅点餐平台", "能耗监测平台", "实验室预约系统",
                                   "无人机巡检", "古建筑三维建模", "在线答疑机器人", "二手教材交易"};
constexpr const char *kCycleNames[] = {"", "2个月", "6个月", "1年", "1年以上"};
constexpr const char *kSampleAccounts[] = {"10001", "10002"};

using StatusReplies::answer;
using StatusReplies::positive;
using StatusReplies::timeText;

// The items of one page (1-based) of `count` items.
QPair<int, int> pageRange(int count, const QString &pageNow, const QString &pageSize) {
    const int size = positive(pageSize, 10, CooperationData::kPageSizeLimit);
    const int page = positive(pageNow, 1, 100000);
    const qint64 first = qint64(page - 1) * size;
    if (first >= count) {
        return {0, 0};
    }
    return {int(first), int(qMin<qint64>(count, first + size))};
}

}  // namespace

CooperationData::CooperationData(std::shared_ptr<DevSessions> sessions, int count, Now now)
    : sessions_(std::move(sessions)) {
    const QDateTime start = now();
    for (int i = 0; i < count; ++i) {
        Project p;
        p.projectId = QString::number(3001 + i);
        const int company = i % int(std::size(kCooperationCompanies));
        p.companyId = QString::number(501 + company);
        p.companyName = QString::fromUtf8(kCooperationCompanies[company]);
        p.projectName = QString::fromUtf8(kTopics[i % int(std::size(kTopics))]) +
                        (i >= int(std::size(kTopics)) ? QStringLiteral("（第%1期）").arg(i / int(std::size(kTopics)) + 1)
                                                      : QString());
        p.cycle = 1 + (i * 7) % 4;
        p.budget = QString::number(20000 + (i % 9) * 15000);
        // The first project is today's; the others go back a day and a few hours each.
        p.releaseTime = start.addSecs(-qint64(i) * (26 * 3600 + 17 * 60) - 3600);
        p.contactUserId = i % 3 == 0 ? QString::fromLatin1(kSampleAccounts[1])
                          : i % 3 == 1 ? QString::fromLatin1(kSampleAccounts[0])
                                       : QString();
        p.overdue = i == 5;
        p.browseCnt = QString::number((i * 37) % 200);
        p.introduction = QStringLiteral("%1：%2需要一支学生团队在%3内完成设计、开发与测试，"
                                        "交付可运行的系统与文档。欢迎有相关经验的同学申请。")
                             .arg(p.projectName, p.companyName, QString::fromUtf8(kCycleNames[p.cycle]));
        projects_.append(p);
    }
}

void CooperationData::install(LoopbackServer &server) {
    const auto on = [&](const char *endpoint, std::function<Reply(const Request &)> handler) {
        server.route(kCooperationModule, QString::fromLatin1(endpoint), std::move(handler));
    };
    on("queryprojectinfo.json", [this](const Request &r) { return listReply(r); });
    on("projectdetails.json", [this](const Request &r) { return detailReply(r); });
    on("querycollect.json", [this](const Request &r) { return keptListReply(r, false); });
    on("queryapply.json", [this](const Request &r) { return keptListReply(r, true); });
    on("addcollect.json", [this](const Request &r) { return keepReply(r, false, true); });
    on("delcollect.json", [this](const Request &r) { return keepReply(r, false, false); });
    on("addapplynew.json", [this](const Request &r) { return keepReply(r, true, true); });
    on("queryprojectsupplement.json", [this](const Request &r) { return supplementReply(r); });
    on("updateprojectsupplement.json", [this](const Request &r) { return saveSupplementReply(r); });
}

QList<CooperationData::Project> CooperationData::search(const QString &keyWord, const QString &cycle) const {
    const QString keyword = keyWord.trimmed();
    bool ok = false;
    const int code = cycle.toInt(&ok);
    QList<Project> found;
    for (const Project &p : projects_) {
        if (!keyword.isEmpty() && !p.projectName.contains(keyword, Qt::CaseInsensitive) &&
            !p.companyName.contains(keyword, Qt::CaseInsensitive)) {
            continue;
        }
        if (ok && code >= 1 && code <= 4 && p.cycle != code) {
            continue;
        }
        found.append(p);
    }
    return found;
}

const CooperationData::Project *CooperationData::project(const QString &projectId) const {
    for (const Project &p : projects_) {
        if (p.projectId == projectId) {
            return &p;
        }
    }
    return nullptr;
}

QJsonObject CooperationData::record(const Project &p, const QString &user) const {
    QJsonObject object{{QStringLiteral("projectId"), p.projectId},
                       {QStringLiteral("companyId"), p.companyId},
                       {QStringLiteral("projectName"), p.projectName},
                       {QStringLiteral("companyName"), p.companyName},
                       {QStringLiteral("releaseTime"), timeText(p.releaseTime)},
                       {QStringLiteral("budget"), p.budget},
                       {QStringLiteral("browseCnt"), p.browseCnt},
                       {QStringLiteral("projectCycle"), QString::fromUtf8(kCycleNames[p.cycle])},
                       {QStringLiteral("isOverdue"), p.overdue ? QStringLiteral("1") : QStringLiteral("0")}};
    if (!user.isEmpty()) {
        object.insert(QStringLiteral("isCollect"),
                      collections_.value(user).contains(p.projectId) ? QStringLiteral("1") : QStringLiteral("0"));
        object.insert(QStringLiteral("isApply"),
                      applications_.value(user).contains(p.projectId) ? QStringLiteral("1") : QStringLiteral("0"));
    }
    return object;
}

CooperationData::Reply CooperationData::listReply(const Request &request) const {
    LoopbackServer::Reply refusal;
    const QString user = sessions_->recordOwner(request, &refusal);
    if (user.isEmpty()) {
        return refusal;
    }
    const QList<Project> found = search(request.value(QStringLiteral("keyWord")), request.value(QStringLiteral("projectCycle")));
    const auto [first, last] = pageRange(int(found.size()), request.value(QStringLiteral("pageNow")),
                                         request.value(QStringLiteral("pageSize")));
    const std::lock_guard<std::mutex> lock(mutex_);
    QJsonArray list;
    for (int i = first; i < last; ++i) {
        list.append(record(found.at(i), user));
    }
    return answer(list);
}

CooperationData::Reply CooperationData::detailReply(const Request &request) const {
    LoopbackServer::Reply refusal;
    const QString user = sessions_->recordOwner(request, &refusal);
    if (user.isEmpty()) {
        return refusal;
    }
    const Project *found = project(request.value(QStringLiteral("projectId")));
    if (!found) {
        return StatusReplies::refuse(QStringLiteral("项目不存在"));
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    QJsonObject detail = record(*found, user);
    detail.insert(QStringLiteral("introduction"), found->introduction);
    detail.insert(QStringLiteral("contactTelephone"),
                  QStringLiteral("029-8%1").arg(6100000 + (found->companyId.toInt() - 501) * 1111, 7, 10, QLatin1Char('0')));
    detail.insert(QStringLiteral("companyTel"), detail.value(QStringLiteral("contactTelephone")));
    if (!found->contactUserId.isEmpty()) {
        detail.insert(QStringLiteral("contactUserId"), found->contactUserId);
    }
    return answer(detail);
}

CooperationData::Reply CooperationData::keptListReply(const Request &request, bool applications) const {
    LoopbackServer::Reply refusal;
    const QString user = sessions_->recordOwner(request, &refusal);
    if (user.isEmpty()) {
        return refusal;
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    const QStringList ids = (applications ? applications_ : collections_).value(user);
    const auto [first, last] = pageRange(int(ids.size()), request.value(QStringLiteral("pageNow")),
                                         request.value(QStringLiteral("pageSize")));
    QJsonArray list;
    for (int i = first; i < last; ++i) {
        if (const Project *p = project(ids.at(i))) {
            list.append(record(*p, user));
        }
    }
    return answer(list);
}

CooperationData::Reply CooperationData::keepReply(const Request &request, bool applications, bool add) {
    LoopbackServer::Reply refusal;
    const QString user = sessions_->recordOwner(request, &refusal);
    if (user.isEmpty()) {
        return refusal;
    }
    const QString projectId = request.value(QStringLiteral("projectId"));
    if (!project(projectId)) {
        return StatusReplies::refuse(QStringLiteral("项目不存在"));
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    QStringList &ids = (applications ? applications_ : collections_)[user];
    if (add) {
        if (applications && ids.contains(projectId)) {
            return StatusReplies::refuse(QStringLiteral("不能重复申请"));
        }
        ids.removeAll(projectId);
        ids.prepend(projectId);
        return StatusReplies::done(applications ? QStringLiteral("申请成功") : QStringLiteral("收藏成功"));
    }
    ids.removeAll(projectId);
    return StatusReplies::done(QStringLiteral("取消收藏成功"));
}

CooperationData::Reply CooperationData::supplementReply(const Request &request) const {
    LoopbackServer::Reply refusal;
    const QString user = sessions_->recordOwner(request, &refusal);
    if (user.isEmpty()) {
        return refusal;
    }
    const QString projectId = request.value(QStringLiteral("projectId"));
    const std::lock_guard<std::mutex> lock(mutex_);
    QJsonObject data{{QStringLiteral("projectId"), projectId}, {QStringLiteral("userId"), user}};
    const auto saved = supplements_.constFind(user + QLatin1Char('/') + projectId);
    if (saved != supplements_.constEnd()) {
        data.insert(QStringLiteral("supplement"), saved.value());
    }
    return answer(data);
}

CooperationData::Reply CooperationData::saveSupplementReply(const Request &request) {
    LoopbackServer::Reply refusal;
    const QString user = sessions_->recordOwner(request, &refusal);
    if (user.isEmpty()) {
        return refusal;
    }
    const QString projectId = request.value(QStringLiteral("projectId"));
    if (!project(projectId)) {
        return StatusReplies::refuse(QStringLiteral("项目不存在"));
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    supplements_.insert(user + QLatin1Char('/') + projectId, request.value(QStringLiteral("supplement")));
    return StatusReplies::done(QStringLiteral("保存成功"));
}
