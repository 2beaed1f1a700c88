// The chat screen's message table with 1,000 mixed messages (twelve kinds from both sides: texts,
// emoticon texts, links, pictures, voice, video, places, files, cards, call records, notices and
// rich links; among the texts one of 100,000 characters and one of 914 Chinese characters, among
// the links one of 100,000 characters): row heights and cell configuration, cold (the text measurer's and the picture
// cache's memory emptied first) and cached, and a full scroll pass from the first row to the last
// in frames of 40 points (a quick fling at 60 frames a second). Each frame moves the table, lets it
// bring in and configure the rows that come into view, and repaints the window; the pass reports the
// mean, worst and 99th-percentile frame and how many frames took longer than 8 and 16 ms; the
// set-up of each long text's row and the worst frame that brings one into view are reported apart. The
// program starts as the app does (its font, the font database loaded); cells are set up as in a
// chat's list: after the list prepared the rows' first uses and the table asked every row's height.
#include "chat/ChatCellPreparation.h"
#include "chat/QX_ChatWholeTextController.h"
#include "chat/QX_EMChatLocalImage.h"
#include "chat/QX_EMChatMessageHeightCell.h"
#include "chat/QX_EMChatMessageTableViewCell.h"
#include "chat/QX_EMChatMessageView.h"
#include "core/AppDelegate.h"
#include "core/QX_StoreDB.h"
#include "im/QX_MessageFormat.h"
#include "platform/foundation/Container.h"
#include "platform/ui/Application.h"
#include "platform/im/xmpp/XmppStream.h"
#include "platform/ui/FontFallback.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "uikit/TextMeasure.h"

#include "LongChatTexts.h"

#include "BenchRun.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <ctime>
#include <functional>
#include <numeric>
#include <memory>
#include <vector>

namespace {

// CPU time of this thread: on a machine busy with other work a frame's wall time includes the
// time other processes had the core; both are reported.
double chatBenchThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

constexpr int kChatBenchMessages = 1000;
constexpr int kChatBenchFrameStep = 40;
// The rows of the long texts: a plain one of 100,000 characters, one of 914 Chinese characters and
// a link text of 100,000 characters.
constexpr int kChatBenchLongText = 480;
constexpr int kChatBenchLongChinese = 492;
constexpr int kChatBenchLongLink = 503;
const QString kChatBenchSelf = QStringLiteral("100012");
const QString kChatBenchPeer = QStringLiteral("100025");

// What the event loop does between two frames: the posted events (deferred deletes, layout and
// polish requests) are delivered.
void chatBenchFlush() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class ChatBenchWorld {
public:
    ChatBenchWorld() {
        Container::setHome(home_.path());
        session_.idUser = QStringLiteral("12");
        session_.myName = QStringLiteral("林晓");
        Application::shared().setDelegate(&session_);
        QX_StoreDB::resetAllShared();
        picture_ = home_.path() + QStringLiteral("/photo.jpg");
        QImage photo(1600, 1200, QImage::Format_RGB32);
        QPainter painter(&photo);
        QLinearGradient gradient(0, 0, 1600, 1200);
        gradient.setColorAt(0, QColor(255, 140, 0));
        gradient.setColorAt(1, QColor(40, 90, 200));
        painter.fillRect(photo.rect(), gradient);
        painter.end();
        photo.save(picture_, "JPG", 85);
        makeMessages();
    }
    ~ChatBenchWorld() {
        QX_StoreDB::resetAllShared();
        Application::shared().setDelegate(nullptr);
    }

    [[nodiscard]] const QList<EMMessagePtr> &messages() const { return messages_; }

private:
    EMMessagePtr message(EMMessageBody body, bool own, QVariantMap ext = {}) {
        auto m = EMMessage::create(kChatBenchPeer, own ? kChatBenchSelf : kChatBenchPeer,
                                   own ? kChatBenchPeer : kChatBenchSelf, std::move(body), std::move(ext));
        m->messageId = QStringLiteral("bench%1").arg(messages_.size());
        m->direction = own ? EMMessageDirectionSend : EMMessageDirectionReceive;
        m->status = EMMessageStatusSucceed;
        m->isReadAcked = true;
        // Bursts of four messages a few seconds apart, three minutes between bursts: a time label
        // on every fourth row.
        const qint64 index = messages_.size();
        m->timestamp = 1472695200000LL + (index / 4) * 180'000 + (index % 4) * 5'000;
        return m;
    }
    void makeMessages() {
        for (int i = 0; i < kChatBenchMessages; ++i) {
            const bool own = i % 2 == 1;
            EMMessagePtr m;
            switch (i % 12) {
            case 0:
                if (i == kChatBenchLongText) {
                    m = message(EMTextMessageBody{LongChatTexts::document(false)}, own);
                } else if (i == kChatBenchLongChinese) {
                    m = message(EMTextMessageBody{LongChatTexts::chinese()}, own);
                } else {
                    m = message(EMTextMessageBody{QStringLiteral("第%1条消息：明天上午的课改到三楼报告厅，请大家提前十分钟到。").arg(i)}, own);
                }
                break;
            case 1:
                m = message(EMTextMessageBody{QStringLiteral("好的[(smile)]收到%1[(like)]").arg(i)}, own);
                break;
            case 2: {
                EMImageMessageBody body;
                body.size = QSize(1600, 1200);
                body.localPath = picture_;
                body.thumbnailLocalPath = picture_;
                m = message(body, own);
                break;
            }
            case 3: {
                EMVoiceMessageBody body;
                body.duration = 3 + i % 50;
                m = message(body, own);
                break;
            }
            case 4: {
                EMVideoMessageBody body;
                body.thumbnailLocalPath = picture_;
                m = message(body, own);
                break;
            }
            case 5:
                m = message(EMLocationMessageBody{34.25, 108.93, QStringLiteral("西安市雁塔区科技路%1号").arg(i)}, own);
                break;
            case 6: {
                EMFileMessageBody body;
                body.displayName = QStringLiteral("第%1周讲义.pdf").arg(i);
                body.fileLength = qint64(i) * 3000;
                m = message(body, own);
                break;
            }
            case 7:
                m = message(EMTextMessageBody{QX_MessageFormat::friendCardText(QString::number(i), {}, QStringLiteral("同学%1").arg(i))}, own);
                break;
            case 8:
                m = message(EMTextMessageBody{QStringLiteral("musice@musice;通话时长 00:%1").arg(i % 60, 2, 10, QLatin1Char('0'))}, own);
                break;
            case 9:
                m = message(EMTextMessageBody{QStringLiteral("xtxx@xtxx;") +
                                              QString::fromUtf8(QJsonDocument(QJsonObject{
                                                  {"msgType", "txt"},
                                                  {"description", QStringLiteral("欢迎新成员%1加入圈子<br/>请遵守圈子规则").arg(i)}})
                                                                    .toJson(QJsonDocument::Compact))},
                            false);
                m->from = QStringLiteral("100000");
                break;
            case 10:
                m = message(EMTextMessageBody{QX_MessageFormat::kRichLinkNotice}, own,
                            QVariantMap{{QX_MessageFormat::kFmt,
                                         QVariantList{QX_MessageFormat::richLinkEntry(QStringLiteral("二手书转让%1").arg(i), {},
                                                                                      QStringLiteral("九成新"), "http://e.com")}}});
                break;
            default:
                m = message(EMTextMessageBody{i == kChatBenchLongLink ? LongChatTexts::document(true)
                                                                      : QStringLiteral("资料在 www.campus%1.com 下载").arg(i)},
                            own);
                break;
            }
            messages_ << m;
        }
    }

    QTemporaryDir home_;
    AppDelegate session_;
    QString picture_;
    QList<EMMessagePtr> messages_;
};

QString chatBenchTime(const QList<EMMessagePtr> &messages, int row) {
    if (row == 0) {
        return QStringLiteral("10:00");
    }
    return messages.at(row)->timestamp - messages.at(row - 1)->timestamp > 120000 ? QStringLiteral("10:03") : QString();
}

void rowHeights(benchmark::State &state, bool cold) {
    ChatBenchWorld world;
    const QList<EMMessagePtr> &messages = world.messages();
    for (auto _ : state) {
        if (cold) {
            TextMeasure::clearCache();
        }
        double total = 0;
        for (int row = 0; row < messages.size(); ++row) {
            total += QX_EMChatMessageHeightCell::rowHeightWithMessage(messages.at(row), chatBenchTime(messages, row));
        }
        benchmark::DoNotOptimize(total);
    }
    state.counters["per_row_us"] = benchmark::Counter(double(state.iterations()) * double(messages.size()),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_RowHeights1000Cold(benchmark::State &state) {
    rowHeights(state, true);
}
BENCHMARK(BM_RowHeights1000Cold)->Unit(benchmark::kMillisecond);

void BM_RowHeights1000Cached(benchmark::State &state) {
    rowHeights(state, false);
}
BENCHMARK(BM_RowHeights1000Cached)->Unit(benchmark::kMillisecond);

void cellConfiguration(benchmark::State &state, bool cold) {
    ChatBenchWorld world;
    const QList<EMMessagePtr> &messages = world.messages();
    QWidget host;
    host.resize(375, 667);
    auto *cell = new QX_EMChatMessageTableViewCell(QStringLiteral("chatKey"), &host);
    cell->setMessageServers(QX_EMChatMessageHeightCell::makeMessageServers(&host));
    host.show();
    // The rows of the app appear in a chat's message list, which prepares what a kind's first row
    // would do once (fonts, bundled pictures, outlines, the link finder) while the chat opens; its cost is
    // counted in chatopen_bench's opening and reported here apart.
    QElapsedTimer preparing;
    preparing.start();
    const double prepareCpuStart = chatBenchThreadCpuMs();
    ChatCellPreparation::prepare();
    state.counters["prepare_ms"] = double(preparing.nsecsElapsed()) / 1e6;
    state.counters["prepare_cpu_ms"] = chatBenchThreadCpuMs() - prepareCpuStart;
    std::vector<double> each;
    std::vector<double> eachCpu;
    // The worst set-up of each message kind (the twelve kinds repeat every twelve rows).
    std::vector<double> worstOfKind(12, 0.0);
    std::vector<double> slowOfKind(12, 0.0);
    // The worst set-up of each long text's row.
    double worstLongText = 0;
    double worstLongChinese = 0;
    double worstLongLink = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The table asks every row's height when the list loads, before it sets up a cell: each
        // text has been laid out once (the font engines know its characters) when its row comes.
        for (int row = 0; row < messages.size(); ++row) {
            benchmark::DoNotOptimize(QX_EMChatMessageHeightCell::rowHeightWithMessage(messages.at(row), chatBenchTime(messages, row)));
        }
        if (cold) {
            TextMeasure::clearCache();
            QX_EMChatLocalImage::clearCache();
        }
        state.ResumeTiming();
        for (int row = 0; row < messages.size(); ++row) {
            QElapsedTimer timer;
            timer.start();
            const double cpuStart = chatBenchThreadCpuMs();
            const EMMessagePtr &m = messages.at(row);
            cell->clearnAction();
            cell->resize(375, int(std::ceil(QX_EMChatMessageHeightCell::rowHeightWithMessage(m, chatBenchTime(messages, row)))));
            cell->setEMChatMessageTableViewWithMessage(m, 0, QX_EMChatMessageView::makeChatMessageViewTypeWithMessage(m),
                                                       chatBenchTime(messages, row), m->from == kChatBenchSelf);
            each.push_back(double(timer.nsecsElapsed()) / 1e6);
            const double cpu = chatBenchThreadCpuMs() - cpuStart;
            eachCpu.push_back(cpu);
            worstOfKind[size_t(row % 12)] = std::max(worstOfKind[size_t(row % 12)], cpu);
            slowOfKind[size_t(row % 12)] += cpu > 1 ? 1 : 0;
            if (row == kChatBenchLongText) {
                worstLongText = std::max(worstLongText, cpu);
            } else if (row == kChatBenchLongChinese) {
                worstLongChinese = std::max(worstLongChinese, cpu);
            } else if (row == kChatBenchLongLink) {
                worstLongLink = std::max(worstLongLink, cpu);
            }
            chatBenchFlush();
        }
    }
    std::sort(each.begin(), each.end());
    state.counters["per_cell_ms"] = each.empty() ? 0 : std::accumulate(each.begin(), each.end(), 0.0) / double(each.size());
    state.counters["worst_cell_ms"] = each.empty() ? 0 : each.back();
    std::sort(eachCpu.begin(), eachCpu.end());
    state.counters["worst_cell_cpu_ms"] = eachCpu.empty() ? 0 : eachCpu.back();
    state.counters["cells_over_1ms_cpu"] =
        double(std::count_if(eachCpu.begin(), eachCpu.end(), [](double ms) { return ms > 1; })) /
        double(state.iterations());
    state.counters["long_text_cpu_ms"] = worstLongText;
    state.counters["long_chinese_cpu_ms"] = worstLongChinese;
    state.counters["long_link_cpu_ms"] = worstLongLink;
    static const char *const kinds[] = {"text", "emoticon", "picture", "voice", "video", "place",
                                        "file", "card", "call", "notice", "richlink", "link"};
    for (size_t kind = 0; kind < worstOfKind.size(); ++kind) {
        state.counters[std::string("worst_cpu_ms_") + kinds[kind]] = worstOfKind[kind];
        state.counters[std::string("over_1ms_") + kinds[kind]] = slowOfKind[kind] / double(state.iterations());
    }
}

void BM_CellConfiguration1000Cold(benchmark::State &state) {
    cellConfiguration(state, true);
}
BENCHMARK(BM_CellConfiguration1000Cold)->Unit(benchmark::kMillisecond)->Iterations(benchIterations(3));

void BM_CellConfiguration1000Cached(benchmark::State &state) {
    cellConfiguration(state, false);
}
BENCHMARK(BM_CellConfiguration1000Cached)->Unit(benchmark::kMillisecond)->Iterations(benchIterations(3));

void scrollPass(benchmark::State &state, bool cold) {
    ChatBenchWorld world;
    std::vector<double> frames;
    std::vector<double> cpuFrames;
    // The frames that brought a long text's row into view (processor time).
    std::vector<double> longRowFrames;
    for (auto _ : state) {
        state.PauseTiming();
        if (cold) {
            TextMeasure::clearCache();
            QX_EMChatLocalImage::clearCache();
        }
        QWidget host;
        host.resize(375, 667);
        auto *list = new QX_EMChatMessageView(QRectF(0, 64, 375, 603), 0, world.messages(), &host);
        host.show();
        QCoreApplication::processEvents();
        TableView *table = list->chatTableView();
        if (!cold) {
            // A pass over the table first: the cells exist and the caches hold what they measured.
            for (int y = 0; y <= table->maximumContentOffset().y(); y += kChatBenchFrameStep) {
                table->setContentOffset(QPoint(0, y));
                chatBenchFlush();
            }
            table->setContentOffset(QPoint(0, 0));
        }
        // The tops of the long texts' rows: the frame in which one comes into view sets it up.
        std::vector<int> longTops;
        for (const int row : {kChatBenchLongText, kChatBenchLongChinese, kChatBenchLongLink}) {
            longTops.push_back(table->rectForRow({0, row}).top());
        }
        const int viewHeight = table->height();
        state.ResumeTiming();
        const int bottom = table->maximumContentOffset().y();
        for (int y = 0; y <= bottom; y += kChatBenchFrameStep) {
            QElapsedTimer timer;
            timer.start();
            const double cpuStart = chatBenchThreadCpuMs();
            table->setContentOffset(QPoint(0, y));
            // The posted events include the window's update request: the table paints into the
            // window's backing store here, as it would on screen.
            chatBenchFlush();
            frames.push_back(double(timer.nsecsElapsed()) / 1e6);
            cpuFrames.push_back(chatBenchThreadCpuMs() - cpuStart);
            for (const int top : longTops) {
                if (top < y + viewHeight && top >= y - kChatBenchFrameStep + viewHeight) {
                    longRowFrames.push_back(cpuFrames.back());
                }
            }
        }
        state.PauseTiming();
        delete list;
        chatBenchFlush();
        state.ResumeTiming();
    }
    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    const double total = std::accumulate(sorted.begin(), sorted.end(), 0.0);
    state.counters["frames"] = double(sorted.size()) / double(state.iterations());
    state.counters["mean_frame_ms"] = sorted.empty() ? 0 : total / double(sorted.size());
    state.counters["p99_frame_ms"] = sorted.empty() ? 0 : sorted.at(std::min(sorted.size() - 1, size_t(double(sorted.size()) * 0.99)));
    state.counters["worst_frame_ms"] = sorted.empty() ? 0 : sorted.back();
    state.counters["frames_over_8ms"] =
        double(std::count_if(sorted.begin(), sorted.end(), [](double ms) { return ms > 8; })) / double(state.iterations());
    state.counters["frames_over_16ms"] =
        double(std::count_if(sorted.begin(), sorted.end(), [](double ms) { return ms > 16; })) / double(state.iterations());
    std::sort(cpuFrames.begin(), cpuFrames.end());
    state.counters["worst_frame_cpu_ms"] = cpuFrames.empty() ? 0 : cpuFrames.back();
    state.counters["p99_frame_cpu_ms"] =
        cpuFrames.empty() ? 0 : cpuFrames.at(std::min(cpuFrames.size() - 1, size_t(double(cpuFrames.size()) * 0.99)));
    state.counters["long_row_frame_cpu_ms"] =
        longRowFrames.empty() ? 0 : *std::max_element(longRowFrames.begin(), longRowFrames.end());
    state.counters["cpu_frames_over_8ms"] =
        double(std::count_if(cpuFrames.begin(), cpuFrames.end(), [](double ms) { return ms > 8; })) /
        double(state.iterations());
}

void BM_ScrollPass1000Cold(benchmark::State &state) {
    scrollPass(state, true);
}
BENCHMARK(BM_ScrollPass1000Cold)->Unit(benchmark::kMillisecond)->Iterations(benchIterations(3));

void BM_ScrollPass1000Warm(benchmark::State &state) {
    scrollPass(state, false);
}
BENCHMARK(BM_ScrollPass1000Warm)->Unit(benchmark::kMillisecond)->Iterations(benchIterations(3));

// A chat of one very long text and a short message after it: the chat's table is built, laid out
// and painted with them. Every opening takes a text of its own (`textOf` is given the opening's
// number), so nothing measured before helps; a `textOf` that gives the same text each time
// measures the later openings, after one that is not counted.
template <typename TextOf>
void openChatWithLongText(benchmark::State &state, TextOf textOf) {
    ChatBenchWorld world;
    int opening = 0;
    qsizetype characters = 0;
    const QString first = textOf(0);
    if (first == textOf(1)) {
        auto text = EMMessage::create(kChatBenchPeer, kChatBenchPeer, kChatBenchSelf, EMTextMessageBody{first});
        QWidget host;
        host.resize(375, 667);
        host.show();
        auto *list = new QX_EMChatMessageView(QRectF(0, 64, 375, 603), 0, {text}, &host);
        list->show();
        chatBenchFlush();
        host.repaint();
        delete list;
        chatBenchFlush();
    }
    for (auto _ : state) {
        state.PauseTiming();
        QList<EMMessagePtr> messages;
        const QString body = textOf(++opening);
        characters = body.size();
        auto text = EMMessage::create(kChatBenchPeer, kChatBenchPeer, kChatBenchSelf, EMTextMessageBody{body});
        text->messageId = QStringLiteral("long%1").arg(opening);
        text->timestamp = 1472695200000LL;
        auto after = EMMessage::create(kChatBenchPeer, kChatBenchSelf, kChatBenchPeer, EMTextMessageBody{QStringLiteral("收到")});
        after->messageId = QStringLiteral("after%1").arg(opening);
        after->direction = EMMessageDirectionSend;
        after->timestamp = 1472695205000LL;
        messages << text << after;
        QWidget host;
        host.resize(375, 667);
        host.show();
        chatBenchFlush();
        state.ResumeTiming();
        auto *list = new QX_EMChatMessageView(QRectF(0, 64, 375, 603), 0, messages, &host);
        list->show();
        list->chatTableView()->scrollToRow({0, 1}, TableView::ScrollPosition::Bottom, false);
        chatBenchFlush();
        host.repaint();
        state.PauseTiming();
        delete list;
        chatBenchFlush();
        state.ResumeTiming();
    }
    state.counters["characters"] = double(characters);
}

// One very long text starting with an emoticon, as another client may send it.
void BM_OpenLongEmoticonText(benchmark::State &state) {
    const int length = int(state.range(0));
    openChatWithLongText(state, [length](int opening) {
        return QStringLiteral("[(cool)]%1").arg(opening) + QString(length, QChar(0x4E2D));
    });
}
BENCHMARK(BM_OpenLongEmoticonText)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(benchIterations(3));

// The longest text the app takes from a peer: the stream hands on a text one character shorter
// than its limit (a text as long as that may have been cut there, and is dropped).
constexpr qsizetype kReceiveLimit = XmppStream::kMaxText - 1;

// A text with an emoticon after every 50 characters, and the same text without them (the
// tokens' places written as plain characters), of 100,000 characters and at the receive limit (the
// arguments `limit`, `tokens`): a text new to the app at each opening (first) or the same one again
// (`later`).
std::function<QString(int)> emoticonBenchText(const benchmark::State &state) {
    const qsizetype length = state.range(0) == 0 ? 100000 : kReceiveLimit;
    const bool tokens = state.range(1) == 1;
    const bool later = state.range(2) == 1;
    return [length, tokens, later](int opening) {
        return (later ? QString() : QString::number(opening)) + LongChatTexts::withEmoticons(length, tokens);
    };
}

void emoticonBenchArgs(benchmark::internal::Benchmark *benchmark) {
    benchmark->ArgNames({"limit", "tokens", "later"})
        ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})
        ->Unit(benchmark::kMillisecond)
        ->Iterations(benchIterations(3));
}

// The chat opened with such a text: its bubble shows what it holds and ends in "…".
void BM_OpenEmoticonText(benchmark::State &state) {
    openChatWithLongText(state, emoticonBenchText(state));
}
BENCHMARK(BM_OpenEmoticonText)->Apply(emoticonBenchArgs);

// The same texts whole in "全文": the page pushed and painted (counter `open_ms`), then scrolled to
// its end in 200 frames, each painted (`frame_ms`, the mean, and `worst_frame_ms`); each also in
// this thread's processor time (`…_cpu_ms`).
void BM_WholeEmoticonText(benchmark::State &state) {
    const std::function<QString(int)> textOf = emoticonBenchText(state);
    ChatBenchWorld world;
    constexpr int kFrames = 200;
    const auto openWhole = [](Window &window, NavigationController *nav, const QString &text) {
        auto *page = new QX_ChatWholeTextController(text);
        nav->pushViewController(page, false);
        chatBenchFlush();
        window.repaint();
        chatBenchFlush();
        return page;
    };
    Window window(QSize(375, 667));
    auto *nav = new NavigationController(new ViewController);
    window.setRootViewController(nav);
    window.makeKeyAndVisible();
    // The window is exposed: it paints.
    QCoreApplication::processEvents();
    chatBenchFlush();
    if (textOf(0) == textOf(1)) {
        openWhole(window, nav, textOf(0));
        nav->popViewController(false);
        chatBenchFlush();
    }
    std::vector<double> opens;
    std::vector<double> openCpu;
    std::vector<double> frames;
    std::vector<double> frameCpu;
    int opening = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString text = textOf(++opening);
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = chatBenchThreadCpuMs();
        QX_ChatWholeTextController *page = openWhole(window, nav, text);
        opens.push_back(double(timer.nsecsElapsed()) / 1e6);
        openCpu.push_back(chatBenchThreadCpuMs() - cpuStart);
        ScrollView *scroll = page->scrollView();
        const int bottom = scroll->maximumContentOffset().y();
        for (int frame = 1; frame <= kFrames; ++frame) {
            QElapsedTimer each;
            each.start();
            const double frameStart = chatBenchThreadCpuMs();
            scroll->setContentOffset(QPoint(0, int(qint64(bottom) * frame / kFrames)));
            chatBenchFlush();
            window.repaint();
            frames.push_back(double(each.nsecsElapsed()) / 1e6);
            frameCpu.push_back(chatBenchThreadCpuMs() - frameStart);
        }
        state.PauseTiming();
        nav->popViewController(false);
        chatBenchFlush();
        state.ResumeTiming();
    }
    const auto mean = [](const std::vector<double> &each) {
        return each.empty() ? 0 : std::accumulate(each.begin(), each.end(), 0.0) / double(each.size());
    };
    state.counters["open_ms"] = mean(opens);
    state.counters["open_cpu_ms"] = mean(openCpu);
    state.counters["frame_ms"] = mean(frames);
    state.counters["frame_cpu_ms"] = mean(frameCpu);
    state.counters["worst_frame_ms"] = frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end());
    state.counters["worst_frame_cpu_ms"] = frameCpu.empty() ? 0 : *std::max_element(frameCpu.begin(), frameCpu.end());
    state.counters["characters"] = double(textOf(0).size());
}
BENCHMARK(BM_WholeEmoticonText)->Apply(emoticonBenchArgs);

// A pasted document of 100,000 characters, without a link (0) and with one (1).
void BM_OpenLongText(benchmark::State &state) {
    const bool withLink = state.range(0) == 1;
    openChatWithLongText(state, [withLink](int opening) {
        return QString::number(opening) + LongChatTexts::document(withLink);
    });
}
BENCHMARK(BM_OpenLongText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(benchIterations(3));

// A long Chinese message of 914 characters.
void BM_OpenLongChineseText(benchmark::State &state) {
    openChatWithLongText(state, [](int opening) {
        const QString number = QString::number(opening);
        return number + LongChatTexts::chinese(914 - number.size());
    });
}
BENCHMARK(BM_OpenLongChineseText)->Unit(benchmark::kMillisecond)->Iterations(benchIterations(3));

}  // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The app's own font, as its start sets it.
    QApplication::setFont(QFont(TextMeasure::systemFontFamily(), 14));
    FontFallback::preferColourEmoji({TextMeasure::systemFontFamily()});
    // The app's first screen has drawn text before any chat opens: the font database is loaded.
    (void)QFontMetricsF(QApplication::font()).height();
    return runBenchmarks(argc, argv);
}
