// Draws the files the development server offers as an event's courseware, homework and activity
// photos: two PDF documents, a short MP4 video, a blackboard picture, photos and a text file.
//   dev-sample-files DIR
// scripts/gen-devserver-files runs it; the files are committed under
// tools/devserver/data/lomira-mobile2/upload/ so the server does not need to make them.
#include "platform/media/VideoFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QStringList>
#include <QTextStream>
#include <QtMath>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

QFont sampleFont(int pixelSize, bool bold = false) {
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// A document of a few pages: a title, then headed paragraphs of text.
bool samplePdf(const QString &path, const QString &title, const QList<QPair<QString, QStringList>> &sections,
               const QImage &figure) {
    QPdfWriter pdf(path);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setResolution(72);
    pdf.setTitle(title);
    pdf.setCreator(QStringLiteral("Brevanto development server"));
    QPainter painter;
    if (!painter.begin(&pdf)) {
        return false;
    }
    const int pageWidth = 595;
    const int margin = 56;
    int y = margin;
    int page = 1;
    auto footer = [&] {
        painter.setFont(sampleFont(10));
        painter.setPen(QColor(140, 140, 140));
        painter.drawText(QRect(0, 842 - 40, pageWidth, 20), Qt::AlignCenter, QStringLiteral("— %1 —").arg(page));
    };
    painter.fillRect(QRect(0, 0, pageWidth, 8), QColor(52, 141, 254));
    painter.setFont(sampleFont(26, true));
    painter.setPen(QColor(30, 30, 30));
    painter.drawText(QRect(margin, y, pageWidth - 2 * margin, 40), Qt::AlignLeft | Qt::AlignVCenter, title);
    y += 60;
    for (const auto &[heading, paragraphs] : sections) {
        if (y > 842 - 200) {
            footer();
            pdf.newPage();
            ++page;
            y = margin;
        }
        painter.setFont(sampleFont(16, true));
        painter.setPen(QColor(52, 141, 254));
        painter.drawText(QRect(margin, y, pageWidth - 2 * margin, 24), Qt::AlignLeft | Qt::AlignVCenter, heading);
        y += 34;
        painter.setFont(sampleFont(12));
        painter.setPen(QColor(50, 50, 50));
        for (const QString &text : paragraphs) {
            const QRect box = painter.boundingRect(QRect(margin, y, pageWidth - 2 * margin, 400),
                                                   Qt::TextWordWrap | Qt::AlignLeft, text);
            painter.drawText(box, Qt::TextWordWrap | Qt::AlignLeft, text);
            y += box.height() + 10;
        }
        y += 16;
    }
    if (!figure.isNull()) {
        footer();
        pdf.newPage();
        ++page;
        painter.setFont(sampleFont(16, true));
        painter.setPen(QColor(52, 141, 254));
        painter.drawText(QRect(margin, margin, pageWidth - 2 * margin, 24), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("附图"));
        const QSize room(pageWidth - 2 * margin, 600);
        painter.drawImage(QRect(QPoint(margin, margin + 40), figure.size().scaled(room, Qt::KeepAspectRatio)), figure);
    }
    footer();
    return painter.end();
}

// A short clip: a sweep of colour, a moving ball, the title and a running clock.
bool sampleVideo(const QString &path, const QString &title, int seconds) {
    VideoFileWriter writer;
    VideoFileWriter::Settings settings;
    settings.size = QSize(480, 270);
    settings.framesPerSecond = 25;
    settings.audioSampleRate = 0;
    settings.videoQuality = 28;
    if (!writer.open(path, settings).ok()) {
        return false;
    }
    const int frames = seconds * settings.framesPerSecond;
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / settings.framesPerSecond;
        QImage image(settings.size, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient sky(0, 0, 480, 270);
        sky.setColorAt(0, QColor::fromHsvF(std::fmod(0.55 + t * 0.02, 1.0), 0.55, 0.95));
        sky.setColorAt(1, QColor::fromHsvF(std::fmod(0.70 + t * 0.02, 1.0), 0.65, 0.55));
        painter.fillRect(image.rect(), sky);
        painter.setRenderHint(QPainter::Antialiasing);
        const double x = 240 + 170 * std::sin(t * 1.3);
        const double y = 170 + 50 * std::sin(t * 2.6);
        painter.setBrush(QColor(255, 200, 60));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(x, y), 22, 22);
        painter.setPen(Qt::white);
        painter.setFont(sampleFont(30, true));
        painter.drawText(QRect(0, 30, 480, 40), Qt::AlignCenter, title);
        painter.setFont(sampleFont(18));
        painter.drawText(QRect(0, 225, 470, 30), Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("00:%1").arg(int(t), 2, 10, QLatin1Char('0')));
        painter.end();
        if (!writer.writeFrame(image).ok()) {
            return false;
        }
    }
    return writer.finish().ok();
}

QImage sampleBoardImage() {
    QImage image(960, 640, QImage::Format_RGB32);
    image.fill(QColor(38, 70, 58));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(240, 240, 230), 3));
    painter.setFont(sampleFont(44, true));
    painter.drawText(QRect(60, 40, 840, 70), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("第二讲  线性表"));
    painter.setFont(sampleFont(30));
    const QStringList lines{QStringLiteral("顺序表：随机访问 O(1)，插入删除 O(n)"),
                            QStringLiteral("链表：插入删除 O(1)，查找 O(n)"), QStringLiteral("栈：后进先出   队列：先进先出")};
    int y = 150;
    for (const QString &line : lines) {
        painter.drawText(QRect(80, y, 800, 50), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += 80;
    }
    int x = 100;
    for (int i = 0; i < 5; ++i) {
        painter.drawRect(x, 440, 110, 60);
        painter.drawText(QRect(x, 440, 70, 60), Qt::AlignCenter, QString::number(i * 3 + 1));
        painter.drawLine(x + 70, 440, x + 70, 500);
        if (i < 4) {
            painter.drawLine(x + 90, 470, x + 150, 470);
            painter.drawLine(x + 150, 470, x + 140, 462);
            painter.drawLine(x + 150, 470, x + 140, 478);
        }
        x += 160;
    }
    painter.end();
    return image;
}

bool sampleBoard(const QString &path) {
    return sampleBoardImage().save(path, "PNG");
}

// A photo of an activity: a sky, a field and the day's people as figures.
bool samplePhoto(const QString &path, const QColor &sky, const QColor &field, int people, const QString &caption) {
    QImage image(800, 600, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient top(0, 0, 0, 360);
    top.setColorAt(0, sky.lighter(130));
    top.setColorAt(1, sky);
    painter.fillRect(QRect(0, 0, 800, 360), top);
    painter.fillRect(QRect(0, 360, 800, 240), field);
    painter.setBrush(QColor(255, 230, 120));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(660, 110), 50, 50);
    for (int i = 0; i < people; ++i) {
        const double x = 120 + i * (560.0 / qMax(1, people - 1));
        painter.setBrush(QColor::fromHsv((i * 47) % 360, 160, 220));
        painter.drawEllipse(QPointF(x, 380), 18, 18);
        QPainterPath body;
        body.addRoundedRect(QRectF(x - 20, 402, 40, 80), 12, 12);
        painter.drawPath(body);
    }
    painter.setPen(Qt::white);
    painter.setFont(sampleFont(34, true));
    painter.drawText(QRect(0, 520, 800, 60), Qt::AlignCenter, caption);
    painter.end();
    return image.save(path, "JPG", 85);
}

bool sampleText(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    QTextStream out(&file);
    out << QStringLiteral("阅读材料：算法与数据结构\n\n");
    out << QStringLiteral("1. 算法是解决问题的有限步骤，具有输入、输出、确定性、有穷性和可行性。\n");
    out << QStringLiteral("2. 时间复杂度描述运行时间随输入规模增长的趋势，常见的有 O(1)、O(log n)、O(n)、O(n log n)。\n");
    out << QStringLiteral("3. 数据结构是数据元素之间的关系及其操作，选择合适的结构能让算法更简洁。\n\n");
    out << QStringLiteral("思考题：比较顺序表和链表在插入、删除和查找上的差别，并各举一个适用的场景。\n");
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (app.arguments().size() != 2) {
        std::fprintf(stderr, "usage: dev-sample-files DIR\n");
        return 2;
    }
    const QDir dir(app.arguments().at(1));
    if (!QDir().mkpath(dir.path())) {
        std::fprintf(stderr, "dev-sample-files: cannot create %s\n", qUtf8Printable(dir.path()));
        return 1;
    }
    const QList<QPair<QString, QStringList>> syllabus{
        {QStringLiteral("一、课程目标"),
         {QStringLiteral("本课程介绍软件开发的基本过程：需求分析、设计、实现、测试与维护。学生通过小组项目完成一个可运行的系统，"
                         "掌握版本管理、代码评审和持续集成等工程实践。")}},
        {QStringLiteral("二、教学安排"),
         {QStringLiteral("第1—2周：软件过程与需求分析；第3—5周：面向对象设计与设计模式；第6—8周：实现与代码规范；"
                         "第9—11周：软件测试；第12—14周：项目管理与部署；第15—16周：项目答辩。"),
          QStringLiteral("每周一次理论课，一次实验课。实验课在计算机楼B305进行，请携带笔记本电脑。")}},
        {QStringLiteral("三、考核方式"),
         {QStringLiteral("平时成绩占40%（出勤、作业与课堂表现），期末项目占60%（文档、代码质量与答辩）。"),
          QStringLiteral("作业须在截止时间前通过课程资源提交，逾期不予受理。")}},
        {QStringLiteral("四、参考资料"),
         {QStringLiteral("《软件工程：实践者的研究方法》；《代码整洁之道》；课程网站上的讲义与示例代码。")}},
        {QStringLiteral("五、联系方式"),
         {QStringLiteral("答疑时间：每周四 14:00—16:00，计算机楼B207。课程通知将发布在事件公告中。")}},
    };
    const QList<QPair<QString, QStringList>> labGuide{
        {QStringLiteral("实验一：开发环境与版本管理"),
         {QStringLiteral("目的：搭建开发环境，熟悉代码仓库的基本操作。"),
          QStringLiteral("步骤：1. 安装编译工具与编辑器；2. 创建项目仓库并提交第一个版本；3. 创建分支、修改代码并合并；"
                         "4. 在实验报告中记录每一步的命令与结果。")}},
        {QStringLiteral("实验二：单元测试"),
         {QStringLiteral("目的：为已有模块编写单元测试，理解测试驱动开发。"),
          QStringLiteral("要求：每个公共函数至少两个测试用例，覆盖正常输入与边界输入；报告中给出覆盖率截图。")}},
        {QStringLiteral("提交要求"),
         {QStringLiteral("实验报告以PDF格式提交，文件名为“学号-姓名-实验序号”。")}},
    };
    struct Step {
        const char *name;
        std::function<bool(const QString &)> make;
    };
    const Step steps[] = {
        {"syllabus.pdf", [&](const QString &p) { return samplePdf(p, QStringLiteral("软件工程实践 课程大纲"), syllabus, sampleBoardImage()); }},
        {"lab-guide.pdf", [&](const QString &p) { return samplePdf(p, QStringLiteral("实验指导书"), labGuide, QImage()); }},
        {"demo.mp4", [](const QString &p) { return sampleVideo(p, QStringLiteral("实验演示"), 24); }},
        {"board.png", [](const QString &p) { return sampleBoard(p); }},
        {"reading.txt", [](const QString &p) { return sampleText(p); }},
        {"photo-court.jpg",
         [](const QString &p) { return samplePhoto(p, QColor(90, 160, 230), QColor(60, 150, 90), 6, QStringLiteral("羽毛球训练")); }},
        {"photo-team.jpg",
         [](const QString &p) { return samplePhoto(p, QColor(250, 170, 90), QColor(200, 120, 70), 9, QStringLiteral("集体合影")); }},
        {"photo-match.jpg",
         [](const QString &p) { return samplePhoto(p, QColor(120, 130, 220), QColor(70, 120, 160), 4, QStringLiteral("友谊赛")); }},
    };
    for (const Step &step : steps) {
        const QString path = dir.filePath(QString::fromLatin1(step.name));
        if (!step.make(path)) {
            std::fprintf(stderr, "dev-sample-files: cannot write %s\n", qUtf8Printable(path));
            return 1;
        }
        std::printf("%s\n", qUtf8Printable(path));
    }
    return 0;
}
