// Pictures as the image views get them through ImageLoader: from the network (a 200 reply whose
// body is the input, with an image or another content type, at once or in small pieces), and
// from the disk cache, where a crash or another program may have left any bytes.
//
// Input: one byte of choices, then the picture. Bit 0: the picture lies in the disk cache and
// is read from there, else it comes over the network; bit 1: the reply says "image/png"; bit 2:
// the body arrives in pieces of 7 bytes.
#include "FuzzApp.h"
#include "FuzzBytes.h"
#include "FuzzNetwork.h"

#include "platform/net/ImageLoader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzApp::start();
    FuzzApp::beginInput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes = fuzzBytes(data, size);
    const char choices = bytes.isEmpty() ? 0 : bytes.at(0);
    const QByteArray picture = bytes.mid(1);
    ImageLoader &loader = ImageLoader::shared();
    const QUrl url(QStringLiteral("http://img.example/fuzz/picture.png"));
    const QString cached = loader.cachePathForURL(url);
    loader.clearMemory();
    FuzzNetwork::reset();

    if (choices & 1) {
        QDir().mkpath(QFileInfo(cached).absolutePath());
        QFile file(cached);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            file.write(picture);
            file.close();
            // Decoded off the main thread; one that is no picture is asked for again (and refused
            // by the network, which has no answer).
            loader.load(url, [](const QPixmap &image, const QUrl &) { (void)image.size(); });
            FuzzApp::settle();
        }
    } else {
        FuzzAnswer answer;
        answer.body = picture;
        answer.headers = {{"Content-Type", (choices & 2) ? QByteArray("image/png") : QByteArray("text/html")}};
        answer.chunk = (choices & 4) ? 7 : 0;
        FuzzNetwork::setAnswers({answer});
        loader.load(url, [](const QPixmap &image, const QUrl &) { (void)image.size(); });
        FuzzApp::settle();
    }
    // The next input starts without it: a picture stored from the network is read from disk.
    QFile::remove(cached);
    loader.clearMemory();
    return 0;
}
