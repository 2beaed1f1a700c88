#include "chat/ImagerViewHelper.h"

#include "chat/EmoticonParagraphView.h"
#include "chat/NSString_ImagerHelper.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/TextMeasure.h"

#include <QLabel>
#include <QtMath>

namespace {

constexpr double kImagerBandHeight = 15;  // characters sit in a 15-point band
const QString kImagerEllipsis = QStringLiteral("...");

// One character label. The band is 15 points high; the label takes the font's full line height,
// centred on the band, so no glyph is cut at the top or bottom.
struct ImagerTextStyle {
    QFont font;
    QColor color;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    double lineHeight = kImagerBandHeight;

    ImagerTextStyle(double size, const QColor &c, Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter)
        : font(TextMeasure::systemFont(size)), color(c), alignment(a),
          lineHeight(std::max(kImagerBandHeight, double(QFontMetricsF(font).height()))) {}
};

QLabel *imagerCharacter(QWidget *parent, const QString &text, double x, double y, double width,
                        const ImagerTextStyle &style) {
    auto *label = new QLabel(text, parent);
    label->setFont(style.font);
    label->setAlignment(style.alignment);
    label->setTextFormat(Qt::PlainText);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, style.color);
    label->setPalette(pal);
    label->setGeometry(QX_KitScreen::pixelFrame(QRectF(x, y - (style.lineHeight - kImagerBandHeight) / 2,
                                                       std::max(width, 1.0), style.lineHeight)));
    return label;
}

ImageView *imagerPicture(QWidget *parent, const QString &token, double x, double y, double side) {
    auto *picture = new ImageView(ImagerViewHelper::emoticonImage(token), parent);
    picture->setGeometry(QX_KitScreen::pixelFrame(QRectF(x, y, side, side)));
    return picture;
}

QWidget *imagerResultView(const QRectF &frame) {
    auto *view = new QWidget;
    view->setAttribute(Qt::WA_TranslucentBackground);
    view->setGeometry(QX_KitScreen::pixelFrame(frame));
    return view;
}

const QColor kImagerGrey(128, 128, 128);

}  // namespace

ImagerViewHelper::ImagerViewHelper(const QRectF &frame, QWidget *parent) : QWidget(parent) {
    setGeometry(QX_KitScreen::pixelFrame(frame));
    (void)emoticonTable();
}

const QHash<QString, QString> &ImagerViewHelper::emoticonTable() {
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> out;
        const std::optional<QVariant> plist =
            PropertyList::readFile(Container::bundleFile(QStringLiteral("emotion_list_imager.plist")));
        if (plist && plist->typeId() == QMetaType::QVariantMap) {
            const QVariantMap map = plist->toMap();
            for (auto it = map.cbegin(); it != map.cend(); ++it) {
                if (it.value().typeId() == QMetaType::QString) {
                    out.insert(it.key(), it.value().toString());
                }
            }
        }
        return out;
    }();
    return table;
}

QPixmap ImagerViewHelper::emoticonImage(const QString &token) {
    const QString name = emoticonTable().value(token);
    return name.isEmpty() ? QPixmap() : Images::named(name);
}

QWidget *ImagerViewHelper::addImageViews() {
    parts_ = NSString_ImagerHelper::compentSting(string_);
    QWidget *view = imagerResultView(QRectF(0, 0, width(), height()));
    const double limit = width() - 16;
    const ImagerTextStyle style(14, kImagerGrey);
    double x = 0;
    // The line ends before a picture or character would pass its limit, and the ellipsis takes the
    // room left after the limit, so that it shows whole inside the line.
    for (const QString &part : std::as_const(parts_)) {
        if (NSString_ImagerHelper::isToken(part)) {
            if (x + 18 > limit) {
                imagerCharacter(view, kImagerEllipsis, x, 0, 14, style);
                return view;
            }
            imagerPicture(view, part, x, 0, 18);
            x += 18;
            continue;
        }
        // A long text is walked only as far as it is shown.
        bool full = false;
        NSString_ImagerHelper::forEachCharacter(part, [&](qsizetype start, qsizetype length) {
            const QString character = part.mid(start, length);
            const double w = NSString_ImagerHelper::contentRectWithStringWithFont(character, 14).width();
            full = x + w > limit;
            if (!full) {
                imagerCharacter(view, character, x, 2, w, style);
                x += w;
            }
            return !full;
        });
        if (full) {
            imagerCharacter(view, kImagerEllipsis, x, 2, 14, style);
            return view;
        }
    }
    return view;
}

EmoticonParagraph::Shape ImagerViewHelper::bubbleShape() {
    EmoticonParagraph::Shape shape;
    shape.textLimit = TextMeasure::screenWidth() * 0.65 - 10 - 16;
    // A picture starts a new line 10 points later than a character does, as the bubble and row
    // sizes measure it (so the layout never grows past its bubble).
    shape.pictureLimit = shape.textLimit + 10;
    return shape;
}

QWidget *ImagerViewHelper::addImageViewsInMoreLines() {
    parts_ = NSString_ImagerHelper::compentSting(string_);
    const QRectF frame(0, 0, width() - 16, height() - 16);
    if (!NSString_ImagerHelper::ifCompentStringWithString(string_)) {
        return imagerResultView(frame);
    }
    EmoticonParagraph::Shape shape = bubbleShape();
    double top = 3;
    if (ifCollectionShow_) {
        shape.textLimit = ifDetailCShow_ ? width() - 16 : TextMeasure::screenWidth() - 60 - 16;
        shape.pictureLimit = shape.textLimit;
        shape.lineStart = 0;
        top = 0;
    }
    // One paragraph however long the text: measured once per text and shape, drawn line by line.
    auto paragraph = EmoticonParagraph::of(string_, shape);
    const QPointF end = paragraph->end() + QPointF(0, top);
    labelHeight_ = end.y();
    labelWidth_ = end.y() > 25 ? TextMeasure::screenWidth() * 0.65 : end.x();
    auto *view = new EmoticonParagraphView(std::move(paragraph), QPointF(0, top), QColor(Qt::black));
    view->setGeometry(QX_KitScreen::pixelFrame(frame));
    return view;
}

QWidget *ImagerViewHelper::addImageViewsWithOnrige_x(double x0, double fontSize) {
    parts_ = NSString_ImagerHelper::compentSting(string_);
    QWidget *view = imagerResultView(QRectF(x0, 0, width(), height()));
    const double pictureLimit = width() - 16;
    const double textLimit = width() - fontSize;
    const ImagerTextStyle style(13, QColor(Qt::white), Qt::AlignCenter);
    double x = 0;
    for (const QString &part : std::as_const(parts_)) {
        if (NSString_ImagerHelper::isToken(part)) {
            imagerPicture(view, part, x, 0, 16);
            x += 16;
            if (x >= pictureLimit) {
                imagerCharacter(view, kImagerEllipsis, x, 0, fontSize, style);
                return view;
            }
            continue;
        }
        bool full = false;
        double last = 0;
        NSString_ImagerHelper::forEachCharacter(part, [&](qsizetype start, qsizetype length) {
            const QString character = part.mid(start, length);
            last = NSString_ImagerHelper::contentRectWithStringWithFont(character, fontSize).width();
            imagerCharacter(view, character, x, 2, last, style);
            x += last;
            full = x > textLimit;
            return !full;
        });
        if (full) {
            imagerCharacter(view, kImagerEllipsis, x, 2, last, style);
            return view;
        }
    }
    return view;
}
