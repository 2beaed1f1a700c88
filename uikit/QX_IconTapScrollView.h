#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class ImageView;
class QX_ZoomScrollView;

// A black full-screen view of one avatar picture, as wide as the screen and vertically centred,
// with the status bar hidden. A double tap steps the zoom 1 -> 1.8 -> 2.6 -> back to 1; a single
// tap runs the removal block and, 0.5 s later, removes the view (and deletes it). Callers give
// the screen's bounds and add it to the key window. While it is up it holds the keyboard (Overlay):
// Escape is the single tap.
class QX_IconTapScrollView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kIconTag = 1334;

    QX_IconTapScrollView(const QRect &frame, const QString &iconURLString, QWidget *parent = nullptr);
    ~QX_IconTapScrollView() override;

    void removeViewWithBlock(std::function<void()> block) { removeBlock_ = std::move(block); }

    [[nodiscard]] QX_ZoomScrollView *backGroundView() const { return backGroundView_; }
    [[nodiscard]] ImageView *iconImageView() const { return iconImageView_; }
    [[nodiscard]] double zoomScale() const;
    [[nodiscard]] bool isRemoving() const { return removing_; }

    // The gesture steps, reachable for tests.
    void twoTapIconImageAction();
    void oneTapIconImageAction();

private:
    void tapIconWithIconURLString(const QString &url);
    void scrollViewDidZoom();

    QX_ZoomScrollView *backGroundView_ = nullptr;
    ImageView *iconImageView_ = nullptr;
    std::function<void()> removeBlock_;
    bool removing_ = false;
};
