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
    // Shown when the desktop has no application for the file.
    static const QString kNoApplicationText;  // "没有可以打开此文件的应用"

    static DocumentInteractionController *interactionControllerWithURL(const QUrl &fileUrl, QObject *parent = nullptr);

    void setDelegate(DocumentInteractionControllerDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] QUrl url() const { return url_; }
    // The document's name as the user knows it (a download is kept under a name of its own);
    // the file's name when none is set.
    void setName(const QString &name) { name_ = name; }
    [[nodiscard]] QString name() const;

    // The menu, titled with the name: "用其他应用打开" hands the file to the desktop (telling the
    // user when no application there opens it), "取消" closes it. It belongs to the screen
    // `inView` is part of and goes with it. False when the file does not exist (nothing is shown).
    bool presentOptionsMenuFromRect(const QRect &rect, QWidget *inView, bool animated);
    // A full-screen preview of the picture over the delegate's screen, closed by "完成". False
    // when the file is no readable picture (nothing is shown).
    bool presentPreviewAnimated(bool animated);

    [[nodiscard]] Shown lastShown() const { return shown_; }
    [[nodiscard]] QRect optionsMenuRect() const { return menuRect_; }

private:
    explicit DocumentInteractionController(const QUrl &fileUrl, QObject *parent);

    QUrl url_;
    QString name_;
    DocumentInteractionControllerDelegate *delegate_ = nullptr;
    Shown shown_ = Shown::Nothing;
    QRect menuRect_;
};
