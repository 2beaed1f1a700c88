#include "chat/ImagerViewHelper.h"

#include "chat/EmoticonParagraphView.h"
#include "chat/NSString_ImagerHelper.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/Images.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/TextMeasure.h"

namespace {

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

QWidget *ImagerViewHelper::oneLine(const EmoticonParagraph::Shape &shape, const QRectF &frame,
                                   const QColor &color) {
    laidOut_ = string_;
    auto paragraph = EmoticonParagraph::of(string_, shape);
    // The line stands in the middle of the view's height.
    const QPointF origin(0, (frame.height() - paragraph->height()) / 2);
    auto *view = new EmoticonParagraphView(std::move(paragraph), origin, color);
    view->setGeometry(QX_KitScreen::pixelFrame(frame));
    return view;
}

QWidget *ImagerViewHelper::addImageViews() {
    EmoticonParagraph::Shape shape;
    shape.fontSize = 14;
    shape.pictureSide = 18;
    shape.lineStart = 0;
    shape.lineWidth = width() - 16;
    shape.wrap = false;
    return oneLine(shape, QRectF(0, 0, width(), height()), kImagerGrey);
}

EmoticonParagraph::Shape ImagerViewHelper::bubbleShape() {
    // Lines start 8 points into the text's view and keep 8 points clear of its right edge in a
    // bubble of several lines (0.65 of the screen less 8 wide).
    EmoticonParagraph::Shape shape;
    shape.lineWidth = TextMeasure::screenWidth() * 0.65 - 8 - 2 * shape.lineStart;
    // As much as a bubble holds of a text without emoticons (the measure's 1,000 points): a longer
    // text ends there in "…", and a tap shows all of it.
    shape.height = kBubbleTextHeight;
    return shape;
}

QStringList ImagerViewHelper::parts() const {
    return NSString_ImagerHelper::compentSting(laidOut_);
}

QWidget *ImagerViewHelper::addImageViewsInMoreLines() {
    laidOut_ = string_;
    const QRectF frame(0, 0, width() - 16, height() - 16);
    if (!NSString_ImagerHelper::ifCompentStringWithString(string_)) {
        return imagerResultView(frame);
    }
    EmoticonParagraph::Shape shape = bubbleShape();
    double top = 3;
    if (ifCollectionShow_) {
        shape.lineWidth = ifDetailCShow_ ? width() - 16 : TextMeasure::screenWidth() - 60 - 16;
        shape.lineStart = 0;
        top = 0;
    }
    // One paragraph however long the text: laid out once per text and shape, drawn line by line.
    auto paragraph = EmoticonParagraph::of(string_, shape);
    const qsizetype lines = paragraph->lines().size();
    labelHeight_ = top + (lines > 0 ? paragraph->lines().last().box.top() : 0);
    labelWidth_ = lines > 1 ? TextMeasure::screenWidth() * 0.65 : shape.lineStart + paragraph->width();
    auto *view = new EmoticonParagraphView(std::move(paragraph), QPointF(0, top), QColor(Qt::black));
    view->setGeometry(QX_KitScreen::pixelFrame(frame));
    return view;
}

QWidget *ImagerViewHelper::addImageViewsWithOnrige_x(double x0, double fontSize) {
    EmoticonParagraph::Shape shape;
    shape.fontSize = 13;
    shape.pictureSide = 16;
    shape.lineStart = 0;
    // Room for the line as the banner measures it at `fontSize`.
    shape.lineWidth = width() - std::max(16.0, fontSize);
    shape.wrap = false;
    return oneLine(shape, QRectF(x0, 0, width(), height()), QColor(Qt::white));
}
