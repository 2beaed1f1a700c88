#include "TextFit.h"

#include "Ui.h"
#include "platform/ui/PhoneStyle.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewAnimation.h"

#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGraphicsEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QScrollBar>
#include <QTextDocumentFragment>
#include <QTextItem>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// How far a glyph may reach past an edge before it counts as cut (anti-aliasing of its outline).
constexpr double kInkSlack = 0.5;
// Two texts that share less than this (in points, both ways) do not run over each other.
constexpr double kOverlapSlack = 1.0;

struct Run {
    QString text;
    QPointF baseline;  // start of the run's baseline, widget coordinates
    QRectF ink;        // its glyphs, widget coordinates
    QRectF clip;       // what the painter let through, widget coordinates (empty: no clip)
    bool rightToLeft = false;
};

// A paint engine that keeps the text it is given and draws nothing.
class TextRecorder final : public QPaintEngine {
public:
    TextRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawRects(const QRectF *, int) override {}
    void drawPath(const QPainterPath &) override {}
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
    Type type() const override { return User; }

    void drawTextItem(const QPointF &point, const QTextItem &item) override {
        const QString text = item.text();
        if (text.isEmpty()) {
            return;
        }
        const QTransform transform = painter()->combinedTransform();
        // White space draws no ink. Across, a run reaches from its start to the end of its last
        // character's advance (trailing spaces may hang past a line's end: on its right when it
        // reads left to right, on its left when it reads right to left); up and down, as far as
        // its glyphs do.
        const bool rightToLeft = item.renderFlags().testFlag(QTextItem::RightToLeft);
        QRectF ink;
        if (!text.trimmed().isEmpty()) {
            const QFontMetricsF metrics(item.font());
            qsizetype end = text.size();
            while (end > 0 && text.at(end - 1).isSpace()) {
                --end;
            }
            const double hanging = metrics.horizontalAdvance(text.mid(end));
            const QRectF glyphs = metrics.tightBoundingRect(text);
            ink = QRectF(point.x() + (rightToLeft ? hanging : 0.0), point.y() + glyphs.top(),
                         std::max(0.0, item.width() - hanging), glyphs.height());
        }
        Run run{text, transform.map(point), ink.isNull() ? QRectF() : transform.mapRect(ink), QRectF(), rightToLeft};
        if (painter()->hasClipping()) {
            run.clip = transform.mapRect(painter()->clipBoundingRect());
            if (run.clip.isEmpty()) {
                run.clip = QRectF(-1e6, -1e6, 0, 0);  // nothing let through
            }
        }
        runs.append(run);
    }

    QList<Run> runs;
};

class RecordingDevice final : public QPaintDevice {
public:
    explicit RecordingDevice(QSize size) : size_(size.expandedTo(QSize(1, 1))) {}
    QPaintEngine *paintEngine() const override { return &engine_; }
    [[nodiscard]] const QList<Run> &runs() const { return engine_.runs; }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        case PdmWidthMM:
            return qRound(size_.width() * 25.4 / 96);
        case PdmHeightMM:
            return qRound(size_.height() * 25.4 / 96);
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize size_;
    mutable TextRecorder engine_;
};

// Widgets whose text scrolls inside them (editors) or that draw through other means.
bool skipped(const QWidget *widget) {
    // A field being edited scrolls its text under the cursor; one at rest is read as a label.
    if (auto *field = qobject_cast<const QLineEdit *>(widget)) {
        return field->hasFocus() || field->echoMode() != QLineEdit::Normal;
    }
    if (qobject_cast<const QAbstractScrollArea *>(widget) ||
        qobject_cast<const QAbstractSpinBox *>(widget) || qobject_cast<const QComboBox *>(widget)) {
        return true;
    }
    if (auto *area = qobject_cast<const QAbstractScrollArea *>(widget->parentWidget())) {
        // A scroll area's viewport and bars: its own painting. What a screen puts over it (a
        // placeholder) is read as any label.
        if (widget == area->viewport() || qobject_cast<const QScrollBar *>(widget) ||
            qstrcmp(widget->metaObject()->className(), "QAbstractScrollAreaScrollBarContainer") == 0 ||
            widget->findChild<QScrollBar *>()) {
            return true;
        }
    }
    const QString name = QString::fromLatin1(widget->metaObject()->className());
    return widget->testAttribute(Qt::WA_NativeWindow) || name.startsWith(QLatin1String("QWebEngine")) ||
           name.startsWith(QLatin1String("QQuick")) || name.startsWith(QLatin1String("QOpenGL")) ||
           name.contains(QLatin1String("Video"));
}

QList<Run> recordedRuns(QWidget *widget) {
    RecordingDevice device(widget->size());
    // An effect (a fading opacity) paints the widget into a picture first: without it the text
    // reaches the recorder, where it lies the same.
    QGraphicsEffect *effect = widget->graphicsEffect();
    const bool effectOn = effect && effect->isEnabled();
    if (effectOn) {
        effect->setEnabled(false);
    }
    widget->render(&device, QPoint(), QRegion(), QWidget::RenderFlags());
    if (effectOn) {
        effect->setEnabled(true);
    }
    return device.runs();
}

QStringList linesOf(const QList<Run> &runs) {
    std::map<int, QString> byBaseline;  // baselines a fraction apart are one line
    for (const Run &run : runs) {
        byBaseline[qRound(run.baseline.y())] += run.text;
    }
    QStringList lines;
    for (const auto &[y, text] : byBaseline) {
        Q_UNUSED(y)
        lines.append(text);
    }
    return lines;
}

// A text as far as reading it goes: no white space, no zero-width spaces.
QString readable(const QString &text);

// What `runs` read, in the order of `intended` (as read). The runs of one line stand in the order
// they are drawn, left to right, which is the reading order only while the line reads left to
// right: a line with text that reads right to left reads its runs in another order. There, each
// line's runs are taken in the order their text comes in the intended text, from where the line
// before ended; a run the intended text does not hold (a "…" of its own) comes last.
QString readInOrder(const QList<Run> &runs, const QString &intended) {
    const bool mixed = std::any_of(runs.begin(), runs.end(), [](const Run &run) { return run.rightToLeft; });
    std::map<int, QStringList> byBaseline;
    for (const Run &run : runs) {
        byBaseline[qRound(run.baseline.y())].append(readable(run.text));
    }
    QString out;
    qsizetype at = 0;
    for (auto &[y, line] : byBaseline) {
        Q_UNUSED(y)
        line.removeAll(QString());
        while (mixed && !line.isEmpty()) {
            qsizetype first = -1;
            qsizetype where = -1;
            for (qsizetype i = 0; i < line.size(); ++i) {
                // The earliest; of two that start at one place, the longer (")(" before ")").
                const qsizetype found = intended.indexOf(line.at(i), at);
                if (found >= 0 && (where < 0 || found < where ||
                                   (found == where && line.at(i).size() > line.at(first).size()))) {
                    first = i;
                    where = found;
                }
            }
            if (first < 0) {
                break;
            }
            out += line.at(first);
            at = where + line.at(first).size();
            line.removeAt(first);
        }
        out += line.join(QString());
    }
    return out;
}


QString readable(const QString &text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isSpace() && c != QChar(0x200B)) {
            out.append(c);
        }
    }
    return out;
}

// A text of Qt's own dialogs as it reads: "&" marks the next character as a shortcut key, "&&"
// is one "&".
QString withoutMnemonics(const QString &text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&' && i + 1 < text.size()) {
            ++i;
        }
        out.append(text.at(i));
    }
    return out;
}

// What the widget is meant to show, for widgets that say.
bool intendedText(const QWidget *widget, QString *text) {
    if (PhoneStyle::drawnAsQtMeans(widget)) {
        if (auto *button = qobject_cast<const QAbstractButton *>(widget)) {
            *text = withoutMnemonics(button->text());
            return true;
        }
        // A label of Qt's marks its shortcut key only when it has a field to take the focus to.
        if (auto *label = qobject_cast<const QLabel *>(widget); label && label->buddy()) {
            *text = withoutMnemonics(label->text());
            return true;
        }
    }
    if (auto *label = qobject_cast<const QLabel *>(widget)) {
        // Only a screen's own markup reads as what it marks up; any other text reads as typed.
        *text = label->textFormat() == Qt::RichText ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
                                                    : label->text();
        return true;
    }
    if (auto *field = qobject_cast<const QLineEdit *>(widget)) {
        *text = field->text().isEmpty() ? field->placeholderText() : field->text();
        return true;
    }
    if (auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        *text = button->text();
        return true;
    }
    return false;
}

QString fitWidgetName(const QWidget *widget) {
    QString text = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty()) {
        text += QStringLiteral(" \"%1\"").arg(widget->objectName());
    }
    for (const QWidget *up = widget->parentWidget(); up; up = up->parentWidget()) {
        const QString name = QString::fromLatin1(up->metaObject()->className());
        if (name.startsWith(QLatin1String("QX_"))) {
            text += QStringLiteral(" in ") + name;
            break;
        }
    }
    return text;
}

QString fitExcerpt(const QString &text) {
    return text.size() > 60 ? text.left(57) + QStringLiteral("...") : text;
}

bool scrollsItsContent(const QWidget *widget) {
    return qobject_cast<const ScrollView *>(widget) != nullptr ||
           qobject_cast<const QAbstractScrollArea *>(widget->parentWidget()) != nullptr;
}

// A widget that is moving or growing (a banner sliding in) is read once it has come to rest.
bool inMotion(const QWidget *widget) {
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        for (const ViewAnimation *animation : w->findChildren<ViewAnimation *>(Qt::FindDirectChildrenOnly)) {
            if (animation->isRunning()) {
                return true;
            }
        }
        for (const QAbstractAnimation *animation : w->findChildren<QAbstractAnimation *>(Qt::FindDirectChildrenOnly)) {
            if (animation->state() == QAbstractAnimation::Running) {
                return true;
            }
        }
    }
    return false;
}

// A wheel's rows turn away under its edges, as a list's rows scroll out of it.
bool turnsItsRows(const QWidget *widget) { return widget->inherits("QX_KitPickerView"); }

// The part of `widget` that shows, in its own coordinates: its rectangle cut by every container
// up to the nearest one that scrolls (whose content may lie outside it on purpose).
QRectF shownRect(const QWidget *widget, const QWidget **clipper) {
    QRectF shown = widget->rect();
    *clipper = nullptr;
    const QWidget *top = widget->window();
    // A window (a dialog over a screen) is not cut by the one it belongs to.
    for (const QWidget *up = widget->isWindow() ? nullptr : widget->parentWidget(); up; up = up->parentWidget()) {
        if (scrollsItsContent(up)) {
            break;
        }
        const QRectF upRect(QPointF(up->mapTo(top, QPoint(0, 0)) - widget->mapTo(top, QPoint(0, 0))),
                            QSizeF(up->size()));
        const QRectF cut = shown & upRect;
        if (cut != shown) {
            *clipper = up;
        }
        shown = cut;
        if (up->isWindow()) {
            break;
        }
    }
    return shown;
}

bool fitsInside(const QRectF &ink, const QRectF &box) {
    return ink.left() >= box.left() - kInkSlack && ink.top() >= box.top() - kInkSlack &&
           ink.right() <= box.right() + kInkSlack && ink.bottom() <= box.bottom() + kInkSlack;
}

QRectF fitInk(const QList<Run> &runs) {
    QRectF ink;
    for (const Run &run : runs) {
        if (!run.ink.isNull()) {
            ink |= run.ink;
        }
    }
    return ink;
}

struct Drawn {
    QWidget *widget = nullptr;
    QRectF ink;  // in the window's coordinates, as far as it shows
};

}  // namespace

namespace ui {

QStringList drawnLines(QWidget *widget) {
    return widget ? linesOf(recordedRuns(widget)) : QStringList();
}

QString drawnText(QWidget *widget) {
    return drawnLines(widget).join(u'\n');
}

QString drawnLeftToRight(QWidget *widget) {
    std::map<int, QList<Run>> byBaseline;
    for (const Run &run : widget ? recordedRuns(widget) : QList<Run>()) {
        byBaseline[qRound(run.baseline.y())].append(run);
    }
    QStringList lines;
    for (auto &[y, runs] : byBaseline) {
        Q_UNUSED(y)
        std::stable_sort(runs.begin(), runs.end(),
                         [](const Run &a, const Run &b) { return a.baseline.x() < b.baseline.x(); });
        QString line;
        for (const Run &run : std::as_const(runs)) {
            QList<uint> characters = run.text.toUcs4();
            if (run.rightToLeft) {
                std::reverse(characters.begin(), characters.end());
            }
            for (const uint c : std::as_const(characters)) {
                if (QChar::category(c) != QChar::Other_Format) {
                    const char32_t code = c;
                    line.append(QString::fromUcs4(&code, 1));
                }
            }
        }
        lines.append(line);
    }
    return lines.join(u'\n');
}

QRectF drawnInk(QWidget *widget) {
    return widget ? fitInk(recordedRuns(widget)) : QRectF();
}

QList<DrawnRun> drawnRuns(QWidget *widget) {
    QList<DrawnRun> out;
    if (widget) {
        for (const Run &run : recordedRuns(widget)) {
            out.append({run.text, run.ink, run.baseline, run.rightToLeft});
        }
    }
    return out;
}

QStringList textFitProblems(QWidget *root) {
    QList<QWidget *> widgets;
    const QList<QWidget *> roots = root ? QList<QWidget *>{root} : visibleTopLevels();
    for (QWidget *top : roots) {
        if (!top->isVisible()) {
            continue;
        }
        widgets.append(top);
        for (QWidget *w : top->findChildren<QWidget *>()) {
            if (w->isVisible() && !widgets.contains(w)) {
                widgets.append(w);
            }
        }
    }

    QStringList problems;
    QList<Drawn> drawn;
    for (QWidget *widget : widgets) {
        if (skipped(widget) || turnsItsRows(widget) || inMotion(widget)) {
            continue;
        }
        const QList<Run> runs = recordedRuns(widget);
        QString intended;
        const bool says = intendedText(widget, &intended);
        const QWidget *clipper = nullptr;
        const QRectF shown = shownRect(widget, &clipper);
        if (shown.isEmpty()) {
            continue;  // parked outside what shows (a panel waiting below the window)
        }
        if (runs.isEmpty()) {
            // A button may leave its text to a label inside it or beside it.
            bool leftToChild = false;
            if (qobject_cast<QAbstractButton *>(widget)) {
                QList<QLabel *> labels = widget->findChildren<QLabel *>();
                if (QWidget *parent = widget->parentWidget()) {
                    labels += parent->findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
                }
                for (const QLabel *label : labels) {
                    leftToChild = leftToChild || (label->isVisible() && label->text() == intended);
                }
                leftToChild = leftToChild || !widget->findChildren<QLabel *>().isEmpty();
            }
            if (says && !leftToChild && !readable(intended).isEmpty()) {
                problems.append(QStringLiteral("%1 draws nothing of \"%2\"")
                                    .arg(fitWidgetName(widget), fitExcerpt(intended)));
            }
            continue;
        }
        const QString lines = linesOf(runs).join(u'\n');
        QRectF ink;
        bool cut = false;
        for (const Run &run : runs) {
            if (run.ink.isNull()) {
                continue;
            }
            QRectF box = shown;
            if (!run.clip.isNull()) {
                box &= run.clip;
            }
            if (!fitsInside(run.ink, box)) {
                cut = true;
                if (!fitsInside(run.ink, QRectF(widget->rect())) || !clipper) {
                    clipper = widget;
                }
            }
            ink |= run.ink & shown;
        }
        if (cut) {
            const QRectF inkAll = fitInk(runs);
            problems.append(QStringLiteral("%1 \"%2\" is cut off by %3 (%4x%5 at %6,%7; its glyphs reach %8..%9 across, %10..%11 down)")
                                .arg(fitWidgetName(widget), fitExcerpt(lines),
                                     clipper == widget ? QStringLiteral("its own edge")
                                                       : QString::fromLatin1(clipper->metaObject()->className()))
                                .arg(widget->width())
                                .arg(widget->height())
                                .arg(widget->x())
                                .arg(widget->y())
                                .arg(inkAll.left(), 0, 'f', 1)
                                .arg(inkAll.right(), 0, 'f', 1)
                                .arg(inkAll.top(), 0, 'f', 1)
                                .arg(inkAll.bottom(), 0, 'f', 1));
        }
        if (says) {
            const QString want = readable(intended);
            const QString got = readInOrder(runs, want);
            const bool whole = got == want;
            QString kept = got;
            while (kept.endsWith(QChar(0x2026))) {
                kept.chop(1);
            }
            const bool elided = kept.size() < got.size() && want.startsWith(kept);
            if (!whole && !elided) {
                problems.append(QStringLiteral("%1 draws \"%2\" for \"%3\"")
                                    .arg(fitWidgetName(widget), fitExcerpt(lines), fitExcerpt(intended)));
            }
        }
        if (!ink.isEmpty()) {
            const QPoint origin = widget->mapTo(widget->window(), QPoint(0, 0));
            drawn.append({widget, ink.translated(origin)});
        }
    }

    for (int i = 0; i < drawn.size(); ++i) {
        for (int j = i + 1; j < drawn.size(); ++j) {
            QWidget *a = drawn[i].widget;
            QWidget *b = drawn[j].widget;
            if (a->window() != b->window()) {
                continue;
            }
            const bool related = a->parentWidget() == b->parentWidget() || a->parentWidget() == b ||
                                 b->parentWidget() == a;
            if (!related) {
                continue;
            }
            const QRectF both = drawn[i].ink & drawn[j].ink;
            if (both.width() > kOverlapSlack && both.height() > kOverlapSlack) {
                problems.append(QStringLiteral("%1 \"%2\" runs over %3 \"%4\"")
                                    .arg(fitWidgetName(a), fitExcerpt(drawnText(a)), fitWidgetName(b), fitExcerpt(drawnText(b))));
            }
        }
    }
    return problems;
}

QStringList markupShapedTexts() {
    return {QStringLiteral("<b>粗体</b><i>斜</i>"),
            QStringLiteral("<h1 style='color:red'>标题</h1>尾"),
            QStringLiteral("<a href=x:y>链接</a>"),
            QStringLiteral("<img src='/etc/hosts'>"),
            QStringLiteral("&lt;不是标签&gt; &amp;"),
            QStringLiteral("<font color=red>红</font>"),
            QStringLiteral("<s>100</s>"),
            QStringLiteral("\"双引号\" '单引号'"),
            QStringLiteral("表情😀👍"),
            QStringLiteral("R&D 部门")};
}

QStringList wordedTexts() {
    return {QStringLiteral("The quick brown fox jumps over the lazy dog and keeps running across the wide field"),
            QStringLiteral("hello from alice, a standard XMPP client"),
            QStringLiteral("明天 10:00 在 Library 3F 见，bring your laptop and the lab notes please"),
            QStringLiteral("Data Structures 数据结构 (Section B), Room 302 of the Computer Science Building"),
            QStringLiteral("A & B <b>x</b> &lt;tag&gt; see www.example.com/averyveryveryverylongsegmentwithoutbreaks")};
}

QStringList rightToLeftTexts() {
    return {QStringLiteral("مرحبا بكم في مجموعة القراءة الأسبوعية يوم السبت بعد الظهر في المكتبة الرئيسية، الطابق الثاني"),
            QStringLiteral("مجموعة القراءة الأسبوعية(编号:501)"),
            QStringLiteral("ئۇيغۇرچە خەت بىلەن يېزىلغان ئۇچۇر Uyghur text 维吾尔文"),
            QStringLiteral("שלום לכולם, the meeting is at 10:00 בחדר 302"),
            QStringLiteral("Reading group مجموعة القراءة every Saturday afternoon")};
}

QStringList tallMarkTexts() {
    return {QStringLiteral("पुस्तकालय में शनिवार दोपहर को पढ़ने वाले समूह की बैठक होगी कृपया अपनी नोटबुक साथ लाएं"),
            QStringLiteral("ห้องสมุดจะเปิดให้บริการในวันเสาร์ตอนบ่ายสำหรับกลุ่มอ่านหนังสือ กรุณานำสมุดบันทึกของท่านมาด้วย"),
            QStringLiteral("سَيُعْقَدُ اجْتِمَاعُ مَجْمُوعَةِ الْقِرَاءَةِ فِي الْمَكْتَبَةِ يَوْمَ السَّبْتِ بَعْدَ الظُّهْرِ"),
            QStringLiteral("Nhóm đọc sách họp chiều thứ Bảy ở thư viện, nhớ mang theo sổ tay: ỖẪẤẨ ỰỬỮ"),
            QStringLiteral("图书馆 पुस्तकालय 读书会 Reading group ห้องสมุด 周六下午")};
}

QStringList tallLineTexts() {
    return {QStringLiteral("བོད་ཡིག་གི་ཀློག་སྦྱོང་ཚོགས་འདུ་གཟའ་སྤེན་པའི་ཕྱི་དྲོ་དཔེ་མཛོད་ཁང་དུ་འཚོགས་རྒྱུ་ཡིན། སྒྲུབ་བསྒྲགས་ཀྱི་བསྐྱར་བརྗོད"),
            QStringLiteral("စနေနေ့ ညနေပိုင်းတွင် စာကြည့်တိုက်၌ စာဖတ်အသင်း အစည်းအဝေး ကျင်းပပါမည်")};
}

}  // namespace ui
