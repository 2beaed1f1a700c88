#include "tools/devserver/lib/JobData.h"

#include "tools/devserver/lib/StatusReplies.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>

namespace {

const QString kJobModule = QStringLiteral("lomira-hr-mobile2");
constexpr int kMostPerPage = 100;

struct JobPlace {
    const char *code;
    const char *address;
};

// Eight of ten jobs are in 西安市, the rest in other cities.
constexpr JobPlace kXianPlaces[] = {
    {"610113", "陕西省西安市雁塔区科技路10号"},  {"610103", "陕西省西安市碑林区南大街55号"},
    {"610112", "陕西省西安市未央区凤城八路168号"}, {"610104", "陕西省西安市莲湖区北大街12号"},
    {"610102", "陕西省西安市新城区解放路88号"},   {"610116", "陕西省西安市长安区西长安街300号"},
};
constexpr JobPlace kOtherPlaces[] = {
    {"110101", "北京市市辖区东城区东长安街1号"}, {"310115", "上海市市辖区浦东新区世纪大道100号"},
    {"440305", "广东省深圳市南山区科技园南区8栋"}, {"610402", "陕西省咸阳市秦都区人民西路20号"},
    {"610302", "陕西省宝鸡市渭滨区经二路6号"},
};

constexpr const char *kCompanies[] = {
    "西安云启科技有限公司", "长安数据服务有限公司", "秦岭教育咨询有限公司", "丝路物流集团",
    "曲江文化传媒有限公司", "古城餐饮管理有限公司", "大雁塔建设工程有限公司", "华清医疗健康有限公司",
    "未来金融服务有限公司", "关中智能制造有限公司", "钟楼律师事务所",        "西部电子科技有限公司",
};

constexpr const char *kSalaries[] = {"面议", "3000-5000元", "5000-8000元", "8000-10000元", "10000元以上", "3000元以下"};

// Days back of each publication-date code (1 最近三天 … 5 最近两月).
constexpr int kUpdateDays[] = {0, 3, 7, 14, 30, 60};

struct Industry {
    QString code;
    QList<QString> positions;
};

// The choosable industries (codes above 100) with their positions, in table order.
QList<Industry> readIndustries(const QString &database) {
    QList<Industry> industries;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        const auto rows = [db](const char *sql, const std::function<void(const QString &, const QString &)> &row) {
            sqlite3_stmt *statement = nullptr;
            if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
                while (sqlite3_step(statement) == SQLITE_ROW) {
                    row(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))),
                        QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 1))));
                }
            }
            sqlite3_finalize(statement);
        };
        rows("SELECT code, display_name FROM com_brevanto_mobile_getjob_bean_IndustryDirectionBean",
             [&](const QString &code, const QString &) {
                 if (code.toInt() > 100) {
                     industries.append({code, {}});
                 }
             });
        rows("SELECT code, name FROM com_brevanto_mobile_getjob_bean_NormalJobBean",
             [&](const QString &code, const QString &name) {
                 for (Industry &industry : industries) {
                     if (code.startsWith(industry.code)) {
                         industry.positions.append(name);
                     }
                 }
             });
    }
    sqlite3_close(db);
    industries.erase(std::remove_if(industries.begin(), industries.end(),
                                    [](const Industry &industry) { return industry.positions.isEmpty(); }),
                     industries.end());
    return industries;
}

QJsonObject jobObject(const JobData::Job &job) {
    return {{QStringLiteral("jobId"), job.jobId},
            {QStringLiteral("jobTitle"), job.jobTitle},
            {QStringLiteral("companyId"), job.companyId},
            {QStringLiteral("companyName"), job.companyName},
            {QStringLiteral("salaryRange"), job.salaryRange},
            {QStringLiteral("site"), job.site},
            {QStringLiteral("industry"), job.industry},
            {QStringLiteral("jobCategory"), QString::number(job.jobCategory)},
            {QStringLiteral("createTime"), job.createTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
            {QStringLiteral("browseCnt"), job.browseCnt}};
}

// A whole number of at most 9 digits, else `fallback`.
int smallNumber(const QString &text, int fallback) {
    bool ok = false;
    const int value = text.size() <= 9 ? text.toInt(&ok) : 0;
    return ok ? value : fallback;
}

// One page of `found` as "pageIndex" and "pageSize" ask (at most 100), with the total count.
LoopbackServer::Reply pagedJobsReply(const QList<JobData::Job> &found, const LoopbackServer::Request &request) {
    const int pageIndex = std::max(1, smallNumber(request.value(QStringLiteral("pageIndex")), 1));
    const int pageSize = std::clamp(smallNumber(request.value(QStringLiteral("pageSize")), 10), 1, kMostPerPage);
    QJsonArray list;
    for (qsizetype i = qsizetype(pageIndex - 1) * pageSize; i < found.size() && list.size() < pageSize; ++i) {
        list.append(jobObject(found.at(i)));
    }
    return StatusReplies::json({{QStringLiteral("status"), 1},
                                {QStringLiteral("msg"), QStringLiteral("查询成功")},
                                {QStringLiteral("data"), QJsonObject{{QStringLiteral("list"), list},
                                                                     {QStringLiteral("totalCount"), found.size()}}}});
}

}  // namespace

JobData::JobData(std::shared_ptr<DevSessions> sessions, const QString &referenceDatabase, int count, Now now)
    : sessions_(std::move(sessions)), now_(std::move(now)), referenceDatabase_(referenceDatabase) {
    const QList<Industry> industries = readIndustries(referenceDatabase);
    if (industries.isEmpty()) {
        return;
    }
    const QDateTime start = now_();
    for (int i = 0; i < count; ++i) {
        const Industry &industry = industries.at(i % industries.size());
        const JobPlace &place = i % 10 < 8 ? kXianPlaces[i % std::size(kXianPlaces)]
                                           : kOtherPlaces[i % std::size(kOtherPlaces)];
        const int company = i % int(std::size(kCompanies));
        Job job;
        job.jobId = QString::number(20001 + i);
        job.jobTitle = industry.positions.at((i / industries.size()) % industry.positions.size());
        job.companyId = QString::number(501 + company);
        job.companyName = QString::fromUtf8(kCompanies[company]);
        job.salaryRange = QString::fromUtf8(kSalaries[i % std::size(kSalaries)]);
        job.site = QString::fromUtf8(place.address);
        job.siteCode = QString::fromLatin1(place.code);
        job.industry = industry.code;
        // Mostly full-time, some part-time, a few internships.
        job.jobCategory = i % 5 == 3 ? 1 : (i % 7 == 5 ? 2 : 0);
        // Five hours apart: the newest of today, the oldest some two months back.
        job.createTime = start.addSecs(-qint64(i) * 5 * 3600 - 17 * 60);
        job.browseCnt = QString::number((i * 37) % 500);
        jobs_.append(job);
    }
}

void JobData::install(LoopbackServer &server) {
    server.route(kJobModule, QStringLiteral("searchjob.json"),
                 [this](const LoopbackServer::Request &request) { return searchReply(request); });
    const auto on = [&](const char *endpoint, std::function<Reply(const Request &)> handler) {
        server.route(kJobModule, QString::fromLatin1(endpoint), std::move(handler));
    };
    on("jobdetails.json", [this](const Request &r) { return detailReply(r); });
    on("companydetails.json", [this](const Request &r) { return companyReply(r); });
    on("companyjob.json", [this](const Request &r) { return companyJobsReply(r); });
    on("addjoborcollection.json", [this](const Request &r) { return keepReply(r, true); });
    on("deljoborcollection.json", [this](const Request &r) { return keepReply(r, false); });
    on("queryjobapplication.json", [this](const Request &r) { return keptListReply(r, true); });
    on("querycollection.json", [this](const Request &r) { return keptListReply(r, false); });
    on("queryshield.json", [this](const Request &r) { return shieldListReply(r); });
    on("searchcompany.json", [this](const Request &r) { return searchCompanyReply(r); });
    on("addshield.json", [this](const Request &r) { return shieldReply(r, true); });
    on("delshield.json", [this](const Request &r) { return shieldReply(r, false); });
    on("queryownresume.json", [this](const Request &r) { return resumeReply(r); });
    on("queryjobintention.json", [this](const Request &r) { return intentionReply(r); });
    on("editjobintention.json", [this](const Request &r) { return editIntentionReply(r); });
    on("isopenjob.json", [this](const Request &r) { return openReply(r); });
    on("refreshjob.json", [this](const Request &r) { return acceptedReply(r, "简历刷新成功"); });
    on("insertTutorApplyInfo.json", [this](const Request &r) { return acceptedReply(r, "申请已提交"); });
    on("insertTutorGuideApplyInfo.json", [this](const Request &r) { return acceptedReply(r, "申请已提交"); });
}

QList<JobData::Job> JobData::search(const QString &keyWord, const QString &site, const QString &jobCategory,
                                    const QString &industry, const QString &updateTime) const {
    const QString keyword = keyWord.trimmed();
    const int category = smallNumber(jobCategory, -1);
    QSet<QString> industries;
    for (const QString &code : industry.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        industries.insert(code.trimmed());
    }
    const int dateCode = smallNumber(updateTime, 0);
    const int days = dateCode > 0 && dateCode < int(std::size(kUpdateDays)) ? kUpdateDays[dateCode] : 0;
    const QDateTime since = now_().addDays(-days);
    QList<Job> found;
    for (const Job &job : jobs_) {
        if (!keyword.isEmpty() && !job.jobTitle.contains(keyword, Qt::CaseInsensitive) &&
            !job.companyName.contains(keyword, Qt::CaseInsensitive)) {
            continue;
        }
        if (!site.isEmpty() && !job.siteCode.startsWith(site)) {
            continue;
        }
        if (category >= 0 && job.jobCategory != category) {
            continue;
        }
        if (!industries.isEmpty() && !industries.contains(job.industry)) {
            continue;
        }
        if (days > 0 && job.createTime < since) {
            continue;
        }
        found.append(job);
    }
    return found;
}

LoopbackServer::Reply JobData::searchReply(const LoopbackServer::Request &request) const {
    if (sessions_ && sessions_->actor(request).refused) {
        return DevSessions::refusal();
    }
    const QList<Job> found = search(request.value(QStringLiteral("keyWord")), request.value(QStringLiteral("site")),
                                    request.value(QStringLiteral("jobCategory")),
                                    request.value(QStringLiteral("industry")),
                                    request.value(QStringLiteral("updateTime")));
    return pagedJobsReply(found, request);
}

// ---- the job detail, records, shielding and the resume ----

namespace {

constexpr const char *kCompanyIndustries[] = {"计算机软件", "数据服务", "教育培训", "物流运输", "文化传媒", "餐饮服务",
                                              "建筑工程", "医疗健康", "金融服务", "智能制造", "法律服务", "电子技术"};
constexpr const char *kCompanyTypes[] = {"民营", "国有", "合资"};
constexpr const char *kCompanySizes[] = {"20-99人", "100-499人", "500-999人", "1000人以上"};
constexpr const char *kBenefits[] = {"五险一金", "双休", "带薪年假", "年终奖金", "定期体检", "节日福利", "员工旅游"};
constexpr const char *kDegrees[] = {"本科", "大专", "", "硕士"};
constexpr const char *kYears[] = {"不限", "1-3年", "3-5年", "应届毕业生"};

int companyIndex(const QString &companyId) {
    bool ok = false;
    const int index = companyId.toInt(&ok) - 501;
    return ok && index >= 0 && index < int(std::size(kCompanies)) ? index : -1;
}

QString companyTelephone(int index) {
    return QStringLiteral("029-8%1").arg(6100000 + index * 1111, 7, 10, QLatin1Char('0'));
}

QString listTime(const QDateTime &time) {
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

LoopbackServer::Reply jobsAnswer(int status, const QString &msg, const QJsonValue &data = QJsonValue()) {
    QJsonObject reply{{QStringLiteral("status"), status}, {QStringLiteral("msg"), msg}};
    if (!data.isNull()) {
        reply.insert(QStringLiteral("data"), data);
    }
    return StatusReplies::json(reply);
}

LoopbackServer::Reply jobsData(const QJsonValue &data) {
    return jobsAnswer(1, QStringLiteral("查询成功"), data);
}

LoopbackServer::Reply jobsList(const QJsonArray &list) {
    return jobsData(QJsonObject{{QStringLiteral("list"), list}});
}

}  // namespace

QString JobData::actingUser(const Request &request) const {
    const DevSessions::Actor actor = sessions_ ? sessions_->actor(request) : DevSessions::Actor{};
    if (actor.refused) {
        return {};
    }
    return sessions_ ? actor.userId : request.value(QStringLiteral("userId"));
}

const JobData::Job *JobData::job(const QString &jobId) const {
    for (const Job &j : jobs_) {
        if (j.jobId == jobId) {
            return &j;
        }
    }
    return nullptr;
}

QString JobData::companyNameOf(const QString &companyId) {
    const int index = companyIndex(companyId);
    return index < 0 ? QString() : QString::fromUtf8(kCompanies[index]);
}

QString JobData::companyTelephoneOf(const QString &companyId) {
    const int index = companyIndex(companyId);
    return index < 0 ? QString() : companyTelephone(index);
}

LoopbackServer::Reply JobData::detailReply(const Request &request) const {
    const QString user = actingUser(request);
    if (user.isEmpty()) {
        return DevSessions::refusal();
    }
    const Job *found = job(request.value(QStringLiteral("jobId")));
    if (!found) {
        return jobsAnswer(0, QStringLiteral("职位不存在"));
    }
    const int n = found->jobId.toInt() - 20001;
    QJsonObject detail = jobObject(*found);
    const QStringList categories{QStringLiteral("全职"), QStringLiteral("兼职"), QStringLiteral("实习")};
    QStringList benefits;
    for (int i = 0; i < 1 + n % 5; ++i) {
        benefits << QString::fromUtf8(kBenefits[(n + i) % std::size(kBenefits)]);
    }
    const bool recruiter = n % 3 == 0;
    const std::lock_guard lock(mutex_);
    const auto keptAt = [&](const QHash<QString, Kept> &kept) -> QString {
        for (const auto &[jobId, when] : kept.value(user)) {
            if (jobId == found->jobId) {
                return listTime(when);
            }
        }
        return {};
    };
    const QString collectTime = keptAt(collections_);
    const QString deliveryTime = keptAt(applications_);
    detail.insert(QStringLiteral("jobCategory"), categories.value(found->jobCategory));
    detail.insert(QStringLiteral("workingYears"), QString::fromUtf8(kYears[n % std::size(kYears)]));
    detail.insert(QStringLiteral("degree"), QString::fromUtf8(kDegrees[n % std::size(kDegrees)]));
    detail.insert(QStringLiteral("recruitmentNumber"), QString::number(n % 4));
    detail.insert(QStringLiteral("otherBenefits"), benefits.join(QLatin1Char(',')));
    detail.insert(QStringLiteral("responsibilities"),
                  QStringLiteral("负责%1相关工作<br/>参与团队协作与交付</br>按时完成上级安排的任务").arg(found->jobTitle));
    detail.insert(QStringLiteral("requirements"), QStringLiteral("认真负责，善于沟通<br/>有相关经验者优先"));
    detail.insert(QStringLiteral("realName"), recruiter ? QStringLiteral("周远") : QString());
    detail.insert(QStringLiteral("userId"), recruiter ? QString::fromLatin1(kSampleRecruiter) : QString());
    detail.insert(QStringLiteral("companyTel"), companyTelephone(companyIndex(found->companyId)));
    detail.insert(QStringLiteral("isCollect"), collectTime.isEmpty() ? QStringLiteral("0") : QStringLiteral("1"));
    detail.insert(QStringLiteral("collectTime"), collectTime);
    detail.insert(QStringLiteral("isDelivery"), deliveryTime.isEmpty() ? QStringLiteral("0") : QStringLiteral("1"));
    detail.insert(QStringLiteral("deliveryTime"), deliveryTime);
    detail.insert(QStringLiteral("sysTime"), listTime(now_()));
    return jobsData(detail);
}

LoopbackServer::Reply JobData::companyReply(const Request &request) const {
    if (sessions_ && sessions_->actor(request).refused) {
        return DevSessions::refusal();
    }
    const QString companyId = request.value(QStringLiteral("companyId"));
    const int index = companyIndex(companyId);
    if (index < 0) {
        return jobsAnswer(0, QStringLiteral("公司不存在"));
    }
    const QString name = QString::fromUtf8(kCompanies[index]);
    const QString phone = companyTelephone(index);
    const QJsonObject company{
        {QStringLiteral("companyId"), companyId},
        {QStringLiteral("cid"), companyId},
        {QStringLiteral("companyName"), name},
        {QStringLiteral("industry"), QString::fromUtf8(kCompanyIndustries[index])},
        {QStringLiteral("companyType"), QString::fromUtf8(kCompanyTypes[index % std::size(kCompanyTypes)])},
        {QStringLiteral("companySize"), QString::fromUtf8(kCompanySizes[index % std::size(kCompanySizes)])},
        {QStringLiteral("phone"), phone},
        {QStringLiteral("contactTelephone"), phone},
        {QStringLiteral("companyStreets"), QString::fromUtf8(kXianPlaces[index % std::size(kXianPlaces)].address)},
        {QStringLiteral("companyProfile"), QStringLiteral("%1成立于2008年，立足西安，服务全国。\n 团队专业，氛围开放。").arg(name)},
        {QStringLiteral("website"), QStringLiteral("www.company%1.example").arg(companyId)},
        {QStringLiteral("conductFilePath"), QString()},
        {QStringLiteral("legalRepresentative"), QStringLiteral("王建国")},
        {QStringLiteral("organizationCode"), QStringLiteral("91610100MA%1").arg(companyId)},
        {QStringLiteral("corporateCulture"), QStringLiteral("诚信、协作、创新")},
        {QStringLiteral("companyMailbox"), QStringLiteral("hr@company%1.example").arg(companyId)},
        {QStringLiteral("faxNumber"), phone},
        {QStringLiteral("zipCode"), QStringLiteral("710000")},
    };
    return jobsData(company);
}

LoopbackServer::Reply JobData::companyJobsReply(const Request &request) const {
    if (sessions_ && sessions_->actor(request).refused) {
        return DevSessions::refusal();
    }
    const QString companyId = request.value(QStringLiteral("companyId"));
    QList<Job> found;
    for (const Job &j : jobs_) {
        if (j.companyId == companyId) {
            found.append(j);
        }
    }
    return pagedJobsReply(found, request);
}

LoopbackServer::Reply JobData::keepReply(const Request &request, bool add) {
    const QString user = actingUser(request);
    if (user.isEmpty()) {
        return DevSessions::refusal();
    }
    const QString jobId = request.value(QStringLiteral("jobId"));
    const QString type = request.value(QStringLiteral("operationType"));
    if (!job(jobId) || (type != QLatin1String("2") && type != QLatin1String("3")) || (!add && type != QLatin1String("2"))) {
        return jobsAnswer(0, QStringLiteral("操作失败"));
    }
    const std::lock_guard lock(mutex_);
    Kept &kept = (type == QLatin1String("3") ? applications_ : collections_)[user];
    const auto at = std::find_if(kept.begin(), kept.end(), [&](const auto &entry) { return entry.first == jobId; });
    QString msg;
    if (add) {
        if (at != kept.end()) {
            return jobsAnswer(0, type == QLatin1String("3") ? QStringLiteral("不能重复申请同一职位")
                                                                                         : QStringLiteral("已收藏过该职位"));
        }
        kept.prepend({jobId, now_()});
        msg = type == QLatin1String("3") ? QStringLiteral("申请成功") : QStringLiteral("收藏成功");
    } else {
        if (at != kept.end()) {
            kept.erase(at);
        }
        msg = QStringLiteral("取消收藏成功");
    }
    return jobsAnswer(1, msg);
}

LoopbackServer::Reply JobData::keptListReply(const Request &request, bool applications) const {
    const QString user = actingUser(request);
    if (user.isEmpty()) {
        return DevSessions::refusal();
    }
    QJsonArray list;
    const std::lock_guard lock(mutex_);
    for (const auto &[jobId, when] : (applications ? applications_ : collections_).value(user)) {
        if (const Job *j = job(jobId)) {
            QJsonObject row = jobObject(*j);
            row.insert(QStringLiteral("createTime"), listTime(when));
            list.append(row);
        }
    }
    return jobsList(list);
}

LoopbackServer::Reply JobData::shieldListReply(const Request &request) const {
    const QString user = actingUser(request);
    if (user.isEmpty()) {
        return DevSessions::refusal();
    }
    QJsonArray list;
    const std::lock_guard lock(mutex_);
    for (const QString &companyId : shields_.value(user)) {
        list.append(QJsonObject{{QStringLiteral("companyName"), companyNameOf(companyId)},
                                {QStringLiteral("companyId"), companyId}});
    }
    return jobsList(list);
}

LoopbackServer::Reply JobData::searchCompanyReply(const Request &request) const {
    if (actingUser(request).isEmpty()) {
        return DevSessions::refusal();
    }
    const QString name = request.value(QStringLiteral("companyName")).trimmed();
    const int pageSize = std::clamp(smallNumber(request.value(QStringLiteral("pageSize")), 20), 1, kMostPerPage);
    QJsonArray list;
    for (int i = 0; i < int(std::size(kCompanies)) && list.size() < pageSize; ++i) {
        const QString company = QString::fromUtf8(kCompanies[i]);
        if (name.isEmpty() || company.contains(name, Qt::CaseInsensitive)) {
            list.append(QJsonObject{{QStringLiteral("companyName"), company},
                                    {QStringLiteral("companyId"), QString::number(501 + i)}});
        }
    }
    return jobsList(list);
}

LoopbackServer::Reply JobData::shieldReply(const Request &request, bool add) {
    const QString user = actingUser(request);
    if (user.isEmpty()) {
        return DevSessions::refusal();
    }
    const QString companyId = request.value(QStringLiteral("companyId"));
    if (companyIndex(companyId) < 0) {
        return jobsAnswer(0, QStringLiteral("公司不存在"));
    }
    const std::lock_guard lock(mutex_);
    QStringList &shielded = shields_[user];
    if (add) {
        if (shielded.contains(companyId)) {
            return jobsAnswer(0, QStringLiteral("已屏蔽过该公司"));
        }
        shielded.append(companyId);
        return jobsAnswer(1, QStringLiteral("添加屏蔽成功"));
    }
    if (!shielded.removeOne(companyId)) {
        return jobsAnswer(0, QStringLiteral("未屏蔽该公司"));
    }
    return jobsAnswer(1, QStringLiteral("取消屏蔽成功"));
}

QString JobData::referencePosition(const QString &table, const QString &code) const {
    QString position;
    sqlite3 *db = nullptr;
    if (!code.isEmpty() &&
        sqlite3_open_v2(QFile::encodeName(referenceDatabase_).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        // The table name is one of two fixed names, never outside text.
        const QByteArray sql = "SELECT id FROM " + table.toLatin1() + " ORDER BY rowid";
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) == SQLITE_OK) {
            int row = 0;
            while (sqlite3_step(statement) == SQLITE_ROW) {
                ++row;
                if (QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))) == code) {
                    position = QString::number(row);
                    break;
                }
            }
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return position;
}

QJsonObject JobData::resume(const QString &userId) const {
    const ResumeInputs inputs = resumeSource_ ? resumeSource_(userId) : ResumeInputs{};
    const QJsonObject p = inputs.personal;
    const auto text = [&p](const char *key) { return p.value(QLatin1String(key)).toString(); };
    const QJsonObject personal{
        {QStringLiteral("name"), text("fullName")},
        {QStringLiteral("sex"), text("sex")},
        {QStringLiteral("birthDate"), text("birthDate")},
        {QStringLiteral("certificateTypeName"), text("certificateTypeName")},
        {QStringLiteral("certificateNumber"), text("certificateNumber")},
        {QStringLiteral("phone"), text("personalPhone")},
        {QStringLiteral("email"), text("mail")},
        {QStringLiteral("currentAddress"), text("liveAreaName")},
        {QStringLiteral("birthPlace"), text("birthPlaceName")},
        {QStringLiteral("liveStreet"), text("liveStreet")},
        {QStringLiteral("birthStreet"), text("birthStreet")},
        {QStringLiteral("education"), text("highestEducationName")},
        {QStringLiteral("nationName"), text("nationName")},
        {QStringLiteral("politicalName"),
         referencePosition(QStringLiteral("com_brevanto_mobile_personal_bean_politics"), text("politicalStatus"))},
        {QStringLiteral("maritalStatusCode"), text("maritalStatus")},
        {QStringLiteral("maritalStatusName"), text("maritalStatusName")},
        {QStringLiteral("accountId"), userId},
    };
    QJsonArray honours;
    for (const QJsonValue &value : inputs.honours) {
        const QJsonObject h = value.toObject();
        QStringList pictures;
        for (const QJsonValue &picture : h.value(QStringLiteral("grantPicList")).toArray()) {
            pictures << picture.toObject().value(QStringLiteral("grantPic")).toString();
        }
        honours.append(QJsonObject{{QStringLiteral("honorId"), h.value(QStringLiteral("grantId"))},
                                   {QStringLiteral("id"), h.value(QStringLiteral("grantId"))},
                                   {QStringLiteral("grantName"), h.value(QStringLiteral("grantName"))},
                                   {QStringLiteral("grantTime"), h.value(QStringLiteral("grantTime"))},
                                   {QStringLiteral("grantUnits"), h.value(QStringLiteral("grantUnits"))},
                                   {QStringLiteral("grantLevel"), h.value(QStringLiteral("grantLevel"))},
                                   {QStringLiteral("ranking"), h.value(QStringLiteral("ranking"))},
                                   {QStringLiteral("picPath"), pictures.join(QLatin1Char(','))}});
    }
    QJsonArray educationList;
    QJsonArray workExperienceList;
    for (const StatusData::Status &status : inputs.statuses) {
        if (!status.shown) {
            continue;  // the user keeps it out of the resume
        }
        const auto detail = [&status](const char *key) { return status.detail.value(QLatin1String(key)).toString(); };
        if (status.kind == QLatin1String("1")) {
            educationList.append(QJsonObject{
                {QStringLiteral("statusCategory"), status.kind},
                {QStringLiteral("vitaeId"), status.id},
                {QStringLiteral("beginTime"), status.time},
                {QStringLiteral("school"), detail("name")},
                {QStringLiteral("specialty"), detail("professional")},
                {QStringLiteral("evaluation"), referencePosition(QStringLiteral("com_brevanto_mobile_personal_bean_educational"),
                                                                 detail("postLevel"))}});
        } else if (status.kind == QLatin1String("2")) {
            educationList.append(QJsonObject{{QStringLiteral("statusCategory"), status.kind},
                                             {QStringLiteral("vitaeId"), status.id},
                                             {QStringLiteral("beginTime"), status.time},
                                             {QStringLiteral("school"), detail("name")},
                                             {QStringLiteral("trainContent"), detail("trainContent")}});
        } else if (status.kind == QLatin1String("3") || status.kind == QLatin1String("4")) {
            // The experiences of the post, one a line, each with its day.
            QStringList experiences;
            for (const StatusData::Experience &experience : status.experiences) {
                experiences << experience.time + QLatin1Char(' ') + experience.content;
            }
            workExperienceList.append(QJsonObject{{QStringLiteral("statusCategory"), status.kind},
                                                  {QStringLiteral("vitaeId"), status.id},
                                                  {QStringLiteral("worktimeBegin"), status.time},
                                                  {QStringLiteral("company"), detail("companyName")},
                                                  {QStringLiteral("industryDirection"), detail("industry")},
                                                  {QStringLiteral("department"), detail("dept")},
                                                  {QStringLiteral("postOffice"), detail("workName")},
                                                  {QStringLiteral("responsibilities"), detail("responsibilities")},
                                                  {QStringLiteral("experience"), experiences.join(QStringLiteral("<br/>"))}});
        }
    }
    return {{QStringLiteral("spinfoBean"), personal},
            {QStringLiteral("jobBean"), intention(userId) ? QJsonValue(*intention(userId)) : QJsonValue()},
            {QStringLiteral("educationList"), educationList},
            {QStringLiteral("workExperienceList"), workExperienceList},
            {QStringLiteral("honorPraiseList"), honours},
            {QStringLiteral("skillStrs"), inputs.skills.join(QLatin1Char(','))},
            {QStringLiteral("favoriteStrs"), inputs.hobbies.join(QLatin1Char(','))}};
}

LoopbackServer::Reply JobData::resumeReply(const Request &request) const {
    const QString user = actingUser(request);
    if (user.isEmpty()) {
        return DevSessions::refusal();
    }
    return jobsData(resume(user));
}

// ---- the job intention, the public switch and the tutor forms ----

QString JobData::referenceName(const char *table, const char *nameColumn, const char *codeColumn,
                               const QString &code) const {
    QString name;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(referenceDatabase_.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        const QByteArray sql = QByteArray("SELECT ") + nameColumn + " FROM " + table + " WHERE " + codeColumn + " = ?";
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) == SQLITE_OK) {
            const QByteArray value = code.toUtf8();
            sqlite3_bind_text(statement, 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(statement) == SQLITE_ROW) {
                name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
            }
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return name;
}

std::optional<QJsonObject> JobData::intention(const QString &userId) const {
    const std::lock_guard lock(mutex_);
    if (const auto at = intentions_.constFind(userId); at != intentions_.constEnd()) {
        return *at;
    }
    if (userId == QLatin1String("10001")) {
        return QJsonObject{{QStringLiteral("jobType"), QStringLiteral("全职")},
                           {QStringLiteral("money"), QStringLiteral("8000-10000元")},
                           {QStringLiteral("place"), QStringLiteral("西安")},
                           {QStringLiteral("industry"), QStringLiteral("101,")},
                           {QStringLiteral("industryName"), QStringLiteral("互联网/IT")},
                           {QStringLiteral("job"), QStringLiteral("软件工程师")}};
    }
    return std::nullopt;
}

LoopbackServer::Reply JobData::intentionReply(const Request &request) const {
    const QString user = actingUser(request);
    if (user.isEmpty()) {
        return DevSessions::refusal();
    }
    const std::lock_guard lock(mutex_);
    return jobsData(QJsonObject{{QStringLiteral("jobId"), QString::number(9000 + user.toLongLong() % 1000)},
                                {QStringLiteral("isOpen"), open_.value(user, QStringLiteral("1"))}});
}

LoopbackServer::Reply JobData::editIntentionReply(const Request &request) {
    const QString user = actingUser(request);
    if (user.isEmpty()) {
        return DevSessions::refusal();
    }
    static const char *const kTypes[] = {"全职", "兼职", "实习"};
    static const char *const kBands[] = {"3000元以下", "3000-5000元", "5000-8000元", "8000-10000元", "10000元以上"};
    const int type = smallNumber(request.value(QStringLiteral("jobType")), -1);
    const int band = smallNumber(request.value(QStringLiteral("money")), 0);
    QStringList industryNames;
    const QString industries = request.value(QStringLiteral("industry"));
    for (const QString &code : industries.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        industryNames << referenceName("com_brevanto_mobile_getjob_bean_IndustryDirectionBean", "display_name", "code", code);
    }
    QStringList jobNames;
    for (const QString &code : request.value(QStringLiteral("professionType")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        jobNames << referenceName("com_brevanto_mobile_getjob_bean_NormalJobBean", "name", "code", code);
    }
    const QString placeCode = request.value(QStringLiteral("place"));
    const QJsonObject bean{
        {QStringLiteral("jobType"), type >= 0 && type < 3 ? QString::fromUtf8(kTypes[type]) : QString()},
        {QStringLiteral("money"), band >= 1 && band <= 5 ? QString::fromUtf8(kBands[band - 1]) : QString()},
        {QStringLiteral("place"), placeCode.isEmpty() ? QString()
                                                      : referenceName("com_brevanto_mobile_train_bean_AreaInfo", "areaName", "areaCode", placeCode)},
        {QStringLiteral("industry"), industries},
        {QStringLiteral("industryName"), industryNames.join(QLatin1Char(','))},
        {QStringLiteral("job"), jobNames.join(QLatin1Char(','))}};
    const std::lock_guard lock(mutex_);
    intentions_.insert(user, bean);
    return jobsAnswer(1, QStringLiteral("保存成功"));
}

LoopbackServer::Reply JobData::openReply(const Request &request) {
    const QString user = actingUser(request);
    if (user.isEmpty()) {
        return DevSessions::refusal();
    }
    const QString isOpen = request.value(QStringLiteral("isOpen"));
    if (isOpen != QLatin1String("0") && isOpen != QLatin1String("1")) {
        return jobsAnswer(0, QStringLiteral("操作失败"));
    }
    const std::lock_guard lock(mutex_);
    open_.insert(user, isOpen);
    return jobsAnswer(1, isOpen == QLatin1String("1") ? QStringLiteral("简历已公开") : QStringLiteral("简历已隐藏"));
}

LoopbackServer::Reply JobData::acceptedReply(const Request &request, const char *msg) const {
    if (actingUser(request).isEmpty()) {
        return DevSessions::refusal();
    }
    return jobsAnswer(1, QString::fromUtf8(msg));
}
