#include "platform/share/DocumentInteractionController.h"

#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

const QString DocumentInteractionController::kOpenInTitle = QStringLiteral("用其他应用打开");
const QString DocumentInteractionController::kNoApplicationText = QStringLiteral("没有可以打开此文件的应用");

namespace {

// The picture, scaled to fit, on black with "完成" at the top right.
class DocumentPreviewScreen final : public ViewController {
public:
    explicit DocumentPreviewScreen(const QImage &image) : image_(image) {}

protected:
    void viewDidLoad() override {
        ViewController::viewDidLoad();
        QWidget *root = view();
        root->setObjectName(QStringLiteral("documentPreview"));
        root->setStyleSheet(QStringLiteral("background: black;"));
        auto *layout = new QVBoxLayout(root);
        layout->setContentsMargins(0, 20, 0, 0);
        auto *done = new QPushButton(QStringLiteral("完成"), root);
        done->setObjectName(QStringLiteral("documentPreviewDone"));
        done->setStyleSheet(QStringLiteral("color: white; border: none; padding: 8px;"));
        layout->addWidget(done, 0, Qt::AlignRight);
        auto *picture = new QLabel(root);
        picture->setAlignment(Qt::AlignCenter);
        const QSize room = Application::shared().keyWindow() ? Application::shared().keyWindow()->size()
                                                              : Screen::mainSize();
        picture->setPixmap(QPixmap::fromImage(image_.scaled(room.width(), room.height() - 64, Qt::KeepAspectRatio,
                                                            Qt::SmoothTransformation)));
        layout->addWidget(picture, 1);
        QObject::connect(done, &QPushButton::clicked, this, [this] { dismissViewController(true); });
    }

private:
    QImage image_;
};

}  // namespace

DocumentInteractionController::DocumentInteractionController(const QUrl &fileUrl, QObject *parent)
    : QObject(parent), url_(fileUrl) {}

DocumentInteractionController *DocumentInteractionController::interactionControllerWithURL(const QUrl &fileUrl,
                                                                                           QObject *parent) {
    return new DocumentInteractionController(fileUrl, parent);
}

QString DocumentInteractionController::name() const {
    return name_.isEmpty() ? QFileInfo(url_.toLocalFile()).fileName() : name_;
}

bool DocumentInteractionController::presentOptionsMenuFromRect(const QRect &rect, QWidget *inView, bool animated) {
    Q_UNUSED(animated)
    if (!url_.isLocalFile() || !QFileInfo(url_.toLocalFile()).isFile()) {
        return false;
    }
    shown_ = Shown::OptionsMenu;
    menuRect_ = rect;
    const QUrl file = url_;
    AlertController *sheet =
        AlertController::alertControllerWithTitle(name(), QString(), AlertController::Style::ActionSheet);
    sheet->addAction(kOpenInTitle, AlertController::ActionStyle::Default, [file, name = name()] {
        if (!Application::shared().openURL(file)) {
            AlertController *none = AlertController::alertControllerWithTitle(name, kNoApplicationText);
            none->addAction(QStringLiteral("好"), AlertController::ActionStyle::Cancel);
            none->presentOnKeyWindow();
        }
    });
    sheet->addAction(QStringLiteral("取消"), AlertController::ActionStyle::Cancel);
    sheet->presentFrom(inView);
    return true;
}

bool DocumentInteractionController::presentPreviewAnimated(bool animated) {
    if (!url_.isLocalFile()) {
        return false;
    }
    QImageReader reader(url_.toLocalFile());
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        return false;
    }
    ViewController *host = delegate_ ? delegate_->documentInteractionControllerViewControllerForPreview(this) : nullptr;
    if (!host && Application::shared().keyWindow()) {
        host = Application::shared().keyWindow()->rootViewController();
    }
    if (!host) {
        return false;
    }
    shown_ = Shown::Preview;
    host->presentViewController(new DocumentPreviewScreen(image), animated);
    return true;
}
