#include "tools/devserver/lib/PreviewPage.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// Enough for the sample documents and any photo the app uploads.
constexpr qint64 kPreviewMaxBytes = 32 * 1024 * 1024;
constexpr int kPreviewWidth = 750;

QString previewName(const QString &address) {
    const QString name = QUrl(address).fileName(QUrl::FullyDecoded);
    return name.isEmpty() ? QStringLiteral("文档") : name;
}

QString previewDataUri(const QByteArray &mime, const QByteArray &bytes) {
    return QStringLiteral("data:") + QString::fromLatin1(mime) + QStringLiteral(";base64,") +
           QString::fromLatin1(bytes.toBase64());
}

}  // namespace

void PreviewPage::install(LoopbackServer &server) {
    server.routeTree(QString::fromLatin1(kModule), QString(), [&server](const LoopbackServer::Request &request) {
        return reply(server, request);
    });
}

QByteArray PreviewPage::firstPdfPage(const QByteArray &pdf, int width) {
    QTemporaryDir dir;
    if (!dir.isValid()) {
        return {};
    }
    QFile input(dir.filePath(QStringLiteral("document.pdf")));
    if (!input.open(QIODevice::WriteOnly) || input.write(pdf) != pdf.size()) {
        return {};
    }
    input.close();
    QProcess pdftoppm;
    // The arguments go to the program as they are: no shell reads the file's name or content.
    pdftoppm.start(QStringLiteral("pdftoppm"),
                   {QStringLiteral("-png"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                    QStringLiteral("1"), QStringLiteral("-scale-to-x"), QString::number(width),
                    QStringLiteral("-scale-to-y"), QStringLiteral("-1"), QStringLiteral("-singlefile"),
                    input.fileName(), dir.filePath(QStringLiteral("page"))});
    if (!pdftoppm.waitForFinished(20000) || pdftoppm.exitStatus() != QProcess::NormalExit ||
        pdftoppm.exitCode() != 0) {
        pdftoppm.kill();
        pdftoppm.waitForFinished(1000);
        return {};
    }
    QFile page(dir.filePath(QStringLiteral("page.png")));
    return page.open(QIODevice::ReadOnly) ? page.readAll() : QByteArray();
}

LoopbackServer::Reply PreviewPage::reply(const LoopbackServer &server, const LoopbackServer::Request &request) {
    const QString address = request.queryValue(QStringLiteral("furl"));
    const QString name = previewName(address);
    QString body;
    // A preview of a preview page would only nest pages: such an address is not read.
    const bool ownPage = QUrl(address).path().startsWith(QLatin1Char('/') + QLatin1String(kModule));
    const std::optional<QByteArray> file =
        address.isEmpty() || ownPage ? std::nullopt : server.fetch(address, kPreviewMaxBytes);
    if (!file) {
        body = QStringLiteral("<p class=\"note\">无法读取该文档</p>");
    } else {
        const QMimeType mime = QMimeDatabase().mimeTypeForFileNameAndData(name, *file);
        if (mime.inherits(QStringLiteral("application/pdf"))) {
            const QByteArray png = firstPdfPage(*file, kPreviewWidth);
            body = png.isEmpty() ? QStringLiteral("<p class=\"note\">无法生成预览</p>")
                                 : QStringLiteral("<img alt=\"第 1 页\" src=\"") + previewDataUri("image/png", png) +
                                       QStringLiteral("\">");
        } else if (mime.name().startsWith(QLatin1String("image/"))) {
            body = QStringLiteral("<img alt=\"\" src=\"") + previewDataUri(mime.name().toLatin1(), *file) +
                   QStringLiteral("\">");
        } else if (mime.inherits(QStringLiteral("text/plain"))) {
            body = QStringLiteral("<pre>") + QString::fromUtf8(file->left(8192)).toHtmlEscaped() +
                   QStringLiteral("</pre>");
        } else {
            body = QStringLiteral("<p class=\"note\">此格式暂不支持预览</p>");
        }
    }
    const QString page =
        QStringLiteral("<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                       "<title>%1</title><style>"
                       "body{margin:0;padding:12px;font-family:'Noto Sans CJK SC',sans-serif;background:#f2f2f2}"
                       "h1{font-size:17px;margin:4px 0 12px;word-break:break-all}"
                       "img{display:block;width:100%;background:#fff;box-shadow:0 1px 4px #0003}"
                       "pre{white-space:pre-wrap;background:#fff;padding:10px;font-size:14px}"
                       ".note{color:#888;font-size:14px}</style></head>"
                       "<body><h1>%1</h1>%2</body></html>\n")
            .arg(name.toHtmlEscaped(), body);
    return LoopbackServer::Reply{200, "text/html; charset=utf-8", page.toUtf8(), {}};
}
