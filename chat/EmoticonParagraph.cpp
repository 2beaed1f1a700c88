#include "chat/EmoticonParagraph.h"

#include "chat/NSString_ImagerHelper.h"

#include <QCache>
#include <QHash>
#include <QSizeF>

#include <map>
#include <utility>

namespace {

// The measured box of single characters in one font size and box width. A long text repeats few
// distinct characters, so each is measured once however often it occurs.
class CharacterSizes final {
public:
    CharacterSizes(double fontSize, double width) : fontSize_(fontSize), width_(width) {}

    QSizeF of(const QString &text, qsizetype start, qsizetype length) {
        if (length == 1) {
            const char16_t unit = text.at(start).unicode();
            auto it = units_.constFind(unit);
            if (it == units_.cend()) {
                it = units_.insert(unit, measure(QString(text.at(start))));
            }
            return *it;
        }
        const QString cluster = text.mid(start, length);
        auto it = clusters_.constFind(cluster);
        if (it == clusters_.cend()) {
            // Joined characters can be made up without end (a peer's text may hold any number of
            // marks): the table starts afresh rather than grow with them.
            if (clusters_.size() >= kMaxClusters) {
                clusters_.clear();
            }
            it = clusters_.insert(cluster, measure(cluster));
        }
        return *it;
    }

private:
    static constexpr qsizetype kMaxClusters = 4096;

    QSizeF measure(const QString &character) const {
        return NSString_ImagerHelper::contentRectWithStringWithFontWithLabelWith(character, fontSize_, width_);
    }

    double fontSize_;
    double width_;
    QHash<char16_t, QSizeF> units_;
    QHash<QString, QSizeF> clusters_;
};

CharacterSizes &characterSizes(double fontSize, double width) {
    static std::map<std::pair<double, double>, CharacterSizes> all;
    auto it = all.find({fontSize, width});
    if (it == all.end()) {
        it = all.emplace(std::pair(fontSize, width), CharacterSizes(fontSize, width)).first;
    }
    return it->second;
}

using ParagraphPtr = std::shared_ptr<const EmoticonParagraph>;

// Bounded by the characters and pieces held, so a few very long texts do not keep the cache big.
constexpr qsizetype kParagraphCacheCost = 2'000'000;

QCache<QString, ParagraphPtr> &paragraphCache() {
    static QCache<QString, ParagraphPtr> cache(kParagraphCacheCost);
    return cache;
}

QString paragraphKey(const QString &text, const EmoticonParagraph::Shape &shape) {
    QString key;
    key.reserve(text.size() + 64);
    for (const double value : {shape.fontSize, shape.textLimit, shape.pictureLimit, shape.lineStart, shape.pictureSide}) {
        key += QString::number(value, 'g', 17);
        key += QChar(0x1f);
    }
    key += text;
    return key;
}

}  // namespace

ParagraphPtr EmoticonParagraph::of(const QString &text, const Shape &shape) {
    const QString key = paragraphKey(text, shape);
    if (const ParagraphPtr *known = paragraphCache().object(key)) {
        return *known;
    }
    ParagraphPtr made(new EmoticonParagraph(text, shape));
    const qsizetype cost = 1 + text.size() + made->runs_.size() * 8 + made->pictures_.size() * 8;
    paragraphCache().insert(key, new ParagraphPtr(made), std::min(cost, kParagraphCacheCost));
    return made;
}

EmoticonParagraph::EmoticonParagraph(const QString &text, const Shape &shape) : text_(text), shape_(shape) {
    CharacterSizes &sizes = characterSizes(shape.fontSize, shape.textLimit);
    double x = shape.lineStart;
    double y = 0;
    qsizetype offset = 0;
    for (const QString &part : NSString_ImagerHelper::compentSting(text)) {
        const qsizetype partStart = offset;
        offset += part.size();
        if (NSString_ImagerHelper::isToken(part)) {
            pictures_.append({partStart, part.size(), x, y});
            x += shape.pictureSide;
            if (x >= shape.pictureLimit) {
                x = shape.lineStart;
                y += shape.pictureSide;
            }
            continue;
        }
        double ty = y + 4;
        Run run{partStart, 0, x, ty};
        NSString_ImagerHelper::forEachCharacter(part, [&](qsizetype start, qsizetype length) {
            const QSizeF size = sizes.of(part, start, length);
            x += size.width();
            run.length = partStart + start + length - run.start;
            if (x > shape.textLimit) {
                // The character that crossed the limit stays at the end of its line.
                runs_.append(run);
                x = shape.lineStart;
                ty += size.height();
                run = Run{partStart + start + length, 0, x, ty};
            }
        });
        if (run.length > 0) {
            runs_.append(run);
        }
        y = ty - 4;
    }
    end_ = QPointF(x, y);
}
