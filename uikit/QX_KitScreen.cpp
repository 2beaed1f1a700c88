#include "uikit/QX_KitScreen.h"

#include "platform/ui/Images.h"
#include "uikit/TextMeasure.h"

namespace QX_KitScreen {

QSize size() { return {width(), height()}; }
int width() { return qRound(TextMeasure::screenWidth()); }
int height() { return qRound(TextMeasure::screenHeight()); }

QFont systemFont(double pointSize) { return TextMeasure::systemFont(pointSize); }

QPixmap imageNamed(const QString &name) {
    if (name.isEmpty()) {
        return {};
    }
    return Images::named(name);
}

}  // namespace QX_KitScreen
