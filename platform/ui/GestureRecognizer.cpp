#include "platform/ui/GestureRecognizer.h"

GestureRecognizer::GestureRecognizer(QWidget *view, QObject *parent) : QObject(parent), view_(view) {}

bool GestureRecognizer::shouldBegin() {
    if (!enabled_) {
        return false;
    }
    if (auto *d = delegate_.get()) {
        return d->gestureRecognizerShouldBegin(this);
    }
    return true;
}
