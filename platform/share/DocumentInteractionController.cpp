#include "platform/share/DocumentInteractionController.h"

#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageDecoder.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"

#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QVBoxLayout>

const QString DocumentInteractionController::kOpenInTitle = QStringLiteral("用其他应用打开");
const QString DocumentInteractionController::kNoApplicationText = QStringLiteral("没有可以打开此文件的应用");

namespace {

// The picture, scaled to fit, on black with "完成" at the top right. The file is decoded off the
// main thread once the screen is shown, within a screen's worth of pixels.
class DocumentPreviewScreen final : public ViewController {
public:
    explicit DocumentPreviewScreen(const QString &path) : path_(path) {}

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
        auto *picture = new ImageView(root);
        picture->setObjectName(QStringLiteral("documentPreviewPicture"));
        picture->setContentMode(ImageView::ContentMode::ScaleAspectFit);
        picture->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        picture->setImageWithFile(path_);
        layout->addWidget(picture, 1);
        QObject::connect(done, &QPushButton::clicked, this, [this] { dismissViewController(true); });
    }

private:
    QString path_;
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
    // Only the header is read here: a file that is no picture, or one larger than any decode may
    // take, is not previewed.
    QFile file(url_.toLocalFile());
    if (!file.open(QIODevice::ReadOnly) ||
        !ImageDecoder::readHeader(&file).acceptsAtMost(ImageDecoder::pixelsFor(ImageDecoder::Fit::Screen))) {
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
    host->presentViewController(new DocumentPreviewScreen(url_.toLocalFile()), animated);
    return true;
}
