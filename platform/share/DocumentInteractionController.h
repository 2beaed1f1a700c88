#pragma once

#include "platform/ui/ViewController.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QUrl>

class DocumentInteractionController;

// Where a preview is shown from; by default the key window's top screen.
class DocumentInteractionControllerDelegate {
public:
    virtual ~DocumentInteractionControllerDelegate() = default;
    [[nodiscard]] virtual ViewController *documentInteractionControllerViewControllerForPreview(
        DocumentInteractionController *controller) {
        Q_UNUSED(controller)
        return nullptr;
    }
};

// Hands a downloaded file to the rest of the system: either an options menu that opens it in
// another application (the desktop application associated with the file), or an in-app preview
// of a picture. The holder keeps it alive while it is shown.
class DocumentInteractionController final : public QObject {
    Q_OBJECT
public:
    enum class Shown { Nothing, OptionsMenu, Preview };
    static const QString kOpenInTitle;  // "用其他应用打开"

    static DocumentInteractionController *interactionControllerWithURL(const QUrl &fileUrl, QObject *parent = nullptr);

    void setDelegate(DocumentInteractionControllerDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] QUrl url() const { return url_; }

    // The menu: "用其他应用打开" hands the file to the desktop, "取消" closes it. False when
    // the file does not exist (nothing is shown).
    bool presentOptionsMenuFromRect(const QRect &rect, QWidget *inView, bool animated);
    // A full-screen preview of the picture over the delegate's screen, closed by "完成". False
    // when the file is no readable picture (nothing is shown).
    bool presentPreviewAnimated(bool animated);

    [[nodiscard]] Shown lastShown() const { return shown_; }
    [[nodiscard]] QRect optionsMenuRect() const { return menuRect_; }

private:
    explicit DocumentInteractionController(const QUrl &fileUrl, QObject *parent);

    QUrl url_;
    DocumentInteractionControllerDelegate *delegate_ = nullptr;
    Shown shown_ = Shown::Nothing;
    QRect menuRect_;
};
