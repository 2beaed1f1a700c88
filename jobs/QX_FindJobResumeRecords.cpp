/*
 * Turns a resume record into the preview's sections, a verdict on its completeness, and the
 * editor's headers and rows. The public builders first fetch the names that the record holds only
 * as positions or codes, then hand them to previewSections and editResumeRows, which work from
 * their arguments without touching the database themselves. Both results are maps keyed by section
 * title, so rows and headers must use the same title constants. An absent part of the record is
 * replaced by an empty entity or list, so its section is still present in the result.
 */
#include "jobs/QX_FindJobServers.h"

#include "core/refdb/QX_SqliteManager.h"
#include "me/profile/QX_PersonalServers.h"
#include "platform/foundation/TextNumber.h"

// The resume records of the jobs service: the preview's sections, the completeness check and the
// editor's rows.

namespace {

// These titles are both the keys of the preview's map and the texts of its headers. A title
// changed on one side alone would leave a header without its rows.
const QString kPersonalSection = QStringLiteral("个人信息");
const QString kIntentionSection = QStringLiteral("求职意向");
const QString kEducationSection = QStringLiteral("教育经历");
const QString kWorkSection = QStringLiteral("工作经历");
const QString kSkillSection = QStringLiteral("我的技能");
const QString kHobbySection = QStringLiteral("我的爱好");
const QString kHonourSection = QStringLiteral("获得荣誉");
// The preview row format reserves this exact text for a line without left text, so the spelling
// must stay the same as the one the row's reader expects.
const QString kNoLeftText = QStringLiteral("tilte");
const QString kPartSeparator = QStringLiteral(" | ");

using PreviewLine = QX_FindJobPreviewRow::Line;

QX_FindJobPreviewRow linesRow(const QList<PreviewLine> &lines) {
    QX_FindJobPreviewRow row;
    row.lines = lines;
    return row;
}

bool previewHasText(const QString &text) { return !text.trimmed().isEmpty(); }

// Appends `part` when it has text, after " | " unless the text so far is empty or ends in a space.
void appendPart(QString &text, const QString &part) {
    if (!previewHasText(part)) {
        return;
    }
    // With "男" so far and "汉族" next, the result is "男 | 汉族". A text of one space takes the part
    // without a separator, which is how spinfoBeanSubTitleString starts its line.
    if (!text.isEmpty() && !text.endsWith(QLatin1Char(' '))) {
        text += kPartSeparator;
    }
    text += part;
}

// Removes one space after each line break, so "a\n b" becomes "a\nb". It is a single pass: of two
// spaces after a break, one remains. Blank text is returned unchanged.
QString withoutBreakSpace(const QString &text) {
    QString result = text;
    return previewHasText(result) ? result.replace(QStringLiteral("\n "), QStringLiteral("\n")) : result;
}

}  // namespace

// Reads a 1-based position sent as text and returns the name at that place. With five names, "1"
// gives the first and "5" the last, while "0", "6" and text that is not a decimal number give an
// empty string instead of an index out of range.
QString QX_FindJobServers::nameAtPosition(const QStringList &names, const QString &position) {
    if (!TextNumber::isDecimalId(position.trimmed(), 9)) {
        return QString(QLatin1String(""));
    }
    const qint64 n = TextNumber::integerValue(position);
    return n >= 1 && n <= names.size() ? names.at(n - 1) : QString(QLatin1String(""));
}

// Joins the personal facts into one line, leaving out blank ones: sex "男", no marital code and
// birth date "1990-01" give "男 | 1990-01". The starting space keeps the separator away from the
// first part and is cut off again at the end, so a record without any of these facts gives an
// empty text.
QString QX_FindJobServers::spinfoBeanSubTitleString(const QX_FindJobSpinfoBeanEntity &personal,
                                                    const QStringList &politicalNames) {
    QString text = QStringLiteral(" ");
    appendPart(text, personal.sex);
    if (previewHasText(personal.maritalStatusCode)) {
        // A code with the value 1 reads as married and every other non-blank code as unmarried; a
        // blank code adds nothing, so an unknown status is not shown as unmarried.
        appendPart(text, TextNumber::integerValue(personal.maritalStatusCode) == 1 ? QStringLiteral("已婚")
                                                                                   : QStringLiteral("未婚"));
    }
    appendPart(text, personal.birthDate);
    appendPart(text, personal.education);
    appendPart(text, personal.nationName);
    appendPart(text, nameAtPosition(politicalNames, personal.politicalName));
    return text.mid(1);
}

// The order of the sections comes from this list. The map of rows can't supply it, since a QMap
// sorts by key and does not keep the order of insertion.
QList<QX_FindJobPreviewHeader> QX_FindJobServers::getFindJobPreViewMyResumeHeaderViewMessage() {
    return {{QStringLiteral("getjob_jl_gr"), kPersonalSection}, {QStringLiteral("getjob_jl_yx"), kIntentionSection},
            {QStringLiteral("getjob_jl_jy"), kEducationSection}, {QStringLiteral("getjob_jl_gz"), kWorkSection},
            {QStringLiteral("getjob_jl_jn"), kSkillSection},     {QStringLiteral("getjob_jl_ah"), kHobbySection},
            {QStringLiteral("getjob_jl_ry"), kHonourSection}};
}

// The preview without a resume: one row for each section, its labels in place and its values
// empty. The sections that hold free text or records get a single line without a label.
QX_FindJobPreviewSections QX_FindJobServers::getFindJobPreViewMyResumeOldViewMessage() {
    const auto empty = [](const QStringList &labels) {
        QList<PreviewLine> lines;
        for (const QString &label : labels) {
            lines.append({label, QString()});
        }
        return linesRow(lines);
    };
    return {
        {kPersonalSection, {empty({kNoLeftText, kNoLeftText, QStringLiteral("出生地:"), QStringLiteral("居住地:"),
                                   QStringLiteral("身份证:"), QStringLiteral("Tel:"), QStringLiteral("E-mail:")})}},
        {kIntentionSection, {empty({QStringLiteral("工作类型:"), QStringLiteral("职位:"), QStringLiteral("行业方向:"),
                                    QStringLiteral("期望薪资:"), QStringLiteral("工作地点")})}},
        {kEducationSection, {empty({QString()})}},
        {kWorkSection, {empty({QString()})}},
        {kSkillSection, {empty({QString()})}},
        {kHobbySection, {empty({QString()})}},
        {kHonourSection, {empty({QString()})}},
    };
}

// Collects the lookups for previewSections. The resume is passed on by reference and may be
// changed there. The industry lookup captures the database manager and is used only while
// previewSections runs.
QX_FindJobPreviewSections QX_FindJobServers::getFindJobPreViewMyResumeOldViewMessageWithDict(
    QX_FindJobMyResumeEntity &resume) {
    QX_SqliteManager *sqlite = sqliteManager();
    return previewSections(resume, perServers()->selectAllPoliticalType(), perServers()->selectAllEducationType(),
                           [sqlite](const QString &code) { return sqlite->selectJobIndustryNameFromIndustryCode(code); });
}

// Builds the rows of all seven sections from the record and the given names. It also writes to the
// resume: blank hobby and skill texts are replaced by empty ones, so a caller that keeps the
// entity sees that change. The order of the inserts does not matter, because the map sorts by
// title.
QX_FindJobPreviewSections QX_FindJobServers::previewSections(
    QX_FindJobMyResumeEntity &resume, const QStringList &politicalNames, const QStringList &educationNames,
    const std::function<QString(const QString &code)> &industryName) {
    QX_FindJobPreviewSections sections;
    const QX_FindJobSpinfoBeanEntity personal = resume.spinfoBeans.value_or(QX_FindJobSpinfoBeanEntity{});
    const QX_FindJobJobBeanEntity intention = resume.jobBeans.value_or(QX_FindJobJobBeanEntity{});

    // The type of the certificate becomes the label of its number: "护照" gives "护照:", and a blank
    // type falls back to the general label.
    const QString certificate = previewHasText(personal.certificateTypeName)
                                    ? personal.certificateTypeName + QStringLiteral(":")
                                    : QStringLiteral("证件类型:");
    sections.insert(kPersonalSection, {linesRow({{QString(), personal.name},
                                                 {kNoLeftText, spinfoBeanSubTitleString(personal, politicalNames)},
                                                 {QStringLiteral("出生地:"), personal.birthPlace},
                                                 {QStringLiteral("居住地:"), personal.currentAddress},
                                                 {certificate, personal.certificateNumber},
                                                 {QStringLiteral("Tel:"), personal.phone},
                                                 {QStringLiteral("E-mail:"), personal.email}})});

    QStringList industries;
    // The record holds industry codes joined by commas. Each code is looked up by itself; blank
    // codes and codes without a name are dropped before joining, so the line gets no stray commas.
    // Without a lookup function the line stays empty.
    if (previewHasText(intention.industry) && industryName) {
        for (const QString &code : intention.industry.split(QLatin1Char(','))) {
            const QString name = previewHasText(code) ? industryName(code) : QString();
            if (previewHasText(name)) {
                industries << name;
            }
        }
    }
    QString money;
    // "面议" means the pay is negotiable, so it takes no monthly suffix. An amount such as "5000"
    // becomes "5000/月", and a blank one stays empty instead of showing a bare "/月".
    if (intention.money == QStringLiteral("面议")) {
        money = intention.money;
    } else if (previewHasText(intention.money)) {
        money = intention.money + QStringLiteral("/月");
    }
    sections.insert(kIntentionSection, {linesRow({{QStringLiteral("工作类型:"), intention.jobType},
                                                  {QStringLiteral("职位:"), intention.job},
                                                  {QStringLiteral("行业方向:"), industries.join(QLatin1Char(','))},
                                                  {QStringLiteral("期望薪资:"), money},
                                                  {QStringLiteral("工作地点:"), intention.place}})});

    QList<QX_FindJobPreviewRow> work;
    for (const auto &item : resume.workExperienceLists.value_or(QList<QX_FindJobWorkExperienceListEntity>{})) {
        QString kind = item.statusCategory;
        // Shortens the two known kinds of work for the preview; any other text is shown as it
        // came.
        if (kind == QStringLiteral("全职工作")) {
            kind = QStringLiteral("全职");
        } else if (kind == QStringLiteral("兼职工作")) {
            kind = QStringLiteral("兼职");
        }
        work.append(linesRow({{QStringLiteral("时间:"), item.worktimeBegin},
                              {QStringLiteral("单位:"), item.company},
                              {QStringLiteral("行业方向:"), item.industryDirection},
                              {QStringLiteral("部门:"), item.department},
                              {QStringLiteral("工作类型:"), kind},
                              {QStringLiteral("岗位:"), item.postOffice},
                              {QStringLiteral("岗位职责:"), withoutBreakSpace(item.responsibilities)},
                              {QStringLiteral("工作经验:"), withoutBreakSpace(item.experience)}}));
    }
    sections.insert(kWorkSection, work);

    QList<QX_FindJobPreviewRow> education;
    for (const auto &item : resume.educationLists.value_or(QList<QX_FindJobEducationListEntity>{})) {
        // The category decides the shape of the row: 1 is schooling, with the degree read as a
        // position in educationNames, and 2 is training, with its content instead of major and
        // degree. Records of any other category are left out of the preview.
        const qint64 category = TextNumber::integerValue(item.statusCategory);
        if (category == 1) {
            education.append(linesRow({{QStringLiteral("时间:"), item.beginTime},
                                       {QStringLiteral("学校:"), item.school},
                                       {QStringLiteral("专业:"), item.specialty},
                                       {QStringLiteral("学历:"), nameAtPosition(educationNames, item.evaluation)}}));
        } else if (category == 2) {
            education.append(linesRow({{QStringLiteral("时间:"), item.beginTime},
                                       {QStringLiteral("培训机构:"), item.school},
                                       {QStringLiteral("培训内容:"), item.trainContent}}));
        }
    }
    sections.insert(kEducationSection, education);

    if (!previewHasText(resume.favoriteStrs)) {
        resume.favoriteStrs = QString(QLatin1String(""));
    }
    if (!previewHasText(resume.skillStrs)) {
        resume.skillStrs = QString(QLatin1String(""));
    }
    sections.insert(kHobbySection, {linesRow({{QString(), resume.favoriteStrs}})});
    sections.insert(kSkillSection, {linesRow({{QString(), resume.skillStrs}})});

    QList<QX_FindJobPreviewRow> honours;
    for (const auto &item : resume.honorPraiseLists.value_or(QList<QX_FindJobHonorPrListEntity>{})) {
        // The time starts the text and the non-blank parts follow: "2015-06", "一等奖", a blank unit
        // and "校级" give "2015-06 | 一等奖 | 校级". With an empty time the first part has no separator
        // before it.
        QString text = item.grantTime;
        for (const QString &part : {item.grantName, item.grantUnits, item.grantLevel, item.ranking}) {
            appendPart(text, part);
        }
        QX_FindJobPreviewRow row;
        row.honour = true;
        row.honourText = text;
        row.picPath = item.picPath;
        honours.append(row);
    }
    sections.insert(kHonourSection, honours);
    return sections;
}

// Finds the first gap in a fixed order: name, sex, basic facts, job intention. Only that gap is
// reported, so a resume with several gaps yields the next message once the first is filled. A
// value made of spaces counts as missing.
void QX_FindJobServers::judgeResumeWithEntity(const QX_FindJobMyResumeEntity &resume, const JudgeResult &result) {
    static const QString kName = QStringLiteral("简历中姓名信息不完善,请尽快完善!");
    static const QString kSex = QStringLiteral("简历中性别信息不完善,请尽快完善!");
    static const QString kBasic = QStringLiteral("简历中基本信息不完善,请尽快完善!");
    static const QString kIntention = QStringLiteral("简历中求职意向信息不完善,请尽快完善!");
    const auto empty = [](const QString &text) { return text.trimmed().isEmpty(); };
    const auto gap = [&]() -> QString {
        // A missing personal part is reported as a missing name. The return here also makes the
        // dereference below valid.
        if (!resume.spinfoBeans || empty(resume.spinfoBeans->name)) {
            return kName;
        }
        const QX_FindJobSpinfoBeanEntity &p = *resume.spinfoBeans;
        if (empty(p.sex)) {
            return kSex;
        }
        // Pointers are listed so that the strings are not copied into the initializer list.
        for (const QString *value : {&p.phone, &p.birthDate, &p.education, &p.currentAddress}) {
            if (empty(*value)) {
                return kBasic;
            }
        }
        if (!resume.jobBeans) {
            return kIntention;
        }
        const QX_FindJobJobBeanEntity &j = *resume.jobBeans;
        // Both the industry's name and its code are required. The place of work is not checked, so
        // an intention without one still counts as complete.
        for (const QString *value : {&j.industryName, &j.jobType, &j.job, &j.money, &j.industry}) {
            if (empty(*value)) {
                return kIntention;
            }
        }
        return {};
    }();
    if (result) {
        // The flag is true exactly when the message is empty.
        result(gap, gap.isEmpty());
    }
}

namespace {
// Keys and titles of the editor, kept apart from the preview's because two differ: 基本资料 here is
// 个人信息 there, and 收获荣誉 is 获得荣誉. A preview constant used here would miss those sections.
const QString kIntentionTitle = QStringLiteral("求职意向");
const QString kBasicTitle = QStringLiteral("基本资料");
const QString kEducationTitle = QStringLiteral("教育经历");
const QString kWorkTitle = QStringLiteral("工作经历");
const QString kSkillTitle = QStringLiteral("我的技能");
const QString kHobbyTitle = QStringLiteral("我的爱好");
const QString kHonourTitle = QStringLiteral("收获荣誉");

QX_FindJobEditResumeRow valueRow(const QString &label, const QString &value) {
    return {QX_FindJobEditResumeRow::Kind::Value, label, value};
}

QList<QX_FindJobEditResumeRow> intentionRows(const QX_FindJobJobBeanEntity &j) {
    // The suffix is added only to a non-empty amount, so the blank form made from an empty entity
    // does not show "/月".
    return {valueRow(QStringLiteral("期望薪资"), j.money.isEmpty() ? QString() : QStringLiteral("%1/月").arg(j.money)),
            valueRow(QStringLiteral("行业方向"), j.industryName), valueRow(QStringLiteral("工作地点"), j.place),
            valueRow(QStringLiteral("工作类型"), j.jobType), valueRow(QStringLiteral("职位"), j.job)};
}
}  // namespace

// Returns the editor's headers in display order for the edit type given at construction. The
// college type has four sections, and the others have seven, adding intention, skills and hobbies.
// The titles must match the keys that editResumeRows fills for the same type.
QList<QX_FindJobEditResumeHeader> QX_FindJobServers::getFindJobEditMyResumeOldViewMessage() const {
    const QString up = QStringLiteral("trade_filter_gray_up");
    const auto other = [&](const QString &title) {
        return QX_FindJobEditResumeHeader{title, up, QStringLiteral("去自信完善"), QStringLiteral("pushBtnImage")};
    };
    if (isCollegeEditType(editTypes_)) {
        return {other(kBasicTitle), other(kEducationTitle), other(kWorkTitle), other(kHonourTitle)};
    }
    return {QX_FindJobEditResumeHeader{kIntentionTitle, up, QStringLiteral("编辑"), QStringLiteral("paint")},
            other(kBasicTitle), other(kEducationTitle), other(kWorkTitle), other(kSkillTitle), other(kHobbyTitle),
            other(kHonourTitle)};
}

QX_FindJobEditResumeModel QX_FindJobServers::getFindJobEditMyResumeOldViewMessageWith(
    const QX_FindJobMyResumeEntity &resume) {
    return editResumeRows(editTypes_, resume, perServers()->selectAllPoliticalType());
}

// Builds the filled editor for one edit type. Basic facts are always present, with a shorter set
// for the college type; intention, skills and hobbies exist only for the other types. Education,
// work and honours are built the same way for both.
QX_FindJobEditResumeModel QX_FindJobServers::editResumeRows(qint64 editType, const QX_FindJobMyResumeEntity &resume,
                                                            const QStringList &politicalNames) {
    const QX_FindJobSpinfoBeanEntity s = resume.spinfoBeans.value_or(QX_FindJobSpinfoBeanEntity{});
    QX_FindJobEditResumeModel model;
    model.name = s.name;
    model.sex = s.sex;
    // The record carries a 1-based position in the list of political statuses, as the preview reads it.
    const QString political = nameAtPosition(politicalNames, s.politicalName);
    // Makes one dated row per record of an optional list; the two callables pick the date and the
    // name. An absent list is read as an empty list of the same type, which gives a section
    // without rows.
    const auto listRows = [](const auto &records, auto date, auto name) {
        QList<QX_FindJobEditResumeRow> rows;
        for (const auto &record : records.value_or(std::remove_cvref_t<decltype(*records)>{})) {
            rows.append({QX_FindJobEditResumeRow::Kind::List, date(record), name(record)});
        }
        return rows;
    };
    if (isCollegeEditType(editType)) {
        model.sections.insert(kBasicTitle, {valueRow(QStringLiteral("证件类型"), s.certificateTypeName),
                                            valueRow(QStringLiteral("证件号码"), s.certificateNumber),
                                            valueRow(QStringLiteral("出生日期"), s.birthDate),
                                            valueRow(QStringLiteral("联系电话"), s.phone),
                                            valueRow(QStringLiteral("邮箱"), s.email),
                                            valueRow(QStringLiteral("政治面貌"), political),
                                            valueRow(QStringLiteral("学历"), s.education)});
    } else {
        model.sections.insert(kIntentionTitle, intentionRows(resume.jobBeans.value_or(QX_FindJobJobBeanEntity{})));
        model.sections.insert(kBasicTitle, {valueRow(QStringLiteral("证件类型"), s.certificateTypeName),
                                            valueRow(QStringLiteral("证件号码"), s.certificateNumber),
                                            valueRow(QStringLiteral("出生日期"), s.birthDate),
                                            valueRow(QStringLiteral("电话号码"), s.phone),
                                            valueRow(QStringLiteral("邮箱"), s.email),
                                            valueRow(QStringLiteral("政治面貌"), political),
                                            valueRow(QStringLiteral("婚姻状况"), s.maritalStatusName),
                                            valueRow(QStringLiteral("民族"), s.nationName),
                                            valueRow(QStringLiteral("学历"), s.education),
                                            valueRow(QStringLiteral("居住地"), s.currentAddress),
                                            valueRow(QStringLiteral("出生地"), s.birthPlace)});
        // Skills and hobbies are one row each that carries the whole text unsplit; the Tags kind
        // sets it apart from a labelled value.
        model.sections.insert(kSkillTitle, {{QX_FindJobEditResumeRow::Kind::Tags, QString(), resume.skillStrs}});
        model.sections.insert(kHobbyTitle, {{QX_FindJobEditResumeRow::Kind::Tags, QString(), resume.favoriteStrs}});
    }
    model.sections.insert(kEducationTitle, listRows(resume.educationLists, [](const auto &r) { return r.beginTime; },
                                                    [](const auto &r) { return r.school; }));
    model.sections.insert(kWorkTitle, listRows(resume.workExperienceLists, [](const auto &r) { return r.worktimeBegin; },
                                               [](const auto &r) { return r.company; }));
    model.sections.insert(kHonourTitle, listRows(resume.honorPraiseLists, [](const auto &r) { return r.grantTime; },
                                                 [](const auto &r) { return r.grantUnits; }));
    return model;
}

// Builds the blank form: the same section titles as editResumeRows for the current edit type, with
// empty values and no records. The resume passed in is not read.
QX_FindJobEditResumeModel QX_FindJobServers::getFindJobEditMyResumeViewMessageWith(
    const QX_FindJobMyResumeEntity &resume) const {
    Q_UNUSED(resume)
    QX_FindJobEditResumeModel model;
    QList<QX_FindJobEditResumeRow> basic;
    // The labels are plain char literals here, so they are decoded as UTF-8 explicitly.
    for (const char *label : {"证件类型", "证件号码", "出生日期", "电话号码", "邮箱", "政治面貌", "婚姻状况", "民族", "学历",
                              "居住地:", "出生地:"}) {
        basic.append(valueRow(QString::fromUtf8(label), QString()));
    }
    model.sections.insert(kBasicTitle, basic);
    model.sections.insert(kEducationTitle, {});
    model.sections.insert(kWorkTitle, {});
    model.sections.insert(kHonourTitle, {});
    if (!isCollegeEditType(editTypes_)) {
        model.sections.insert(kIntentionTitle, intentionRows({}));
        model.sections.insert(kSkillTitle, {{QX_FindJobEditResumeRow::Kind::Tags, QString(), QString()}});
        model.sections.insert(kHobbyTitle, {{QX_FindJobEditResumeRow::Kind::Tags, QString(), QString()}});
    }
    return model;
}
