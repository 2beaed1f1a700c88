#pragma once

#include "uikit/QX_KitTapRecognizer.h"

// A tap on a file bubble that carries the file's kind (0 pdf, 1 presentation, 2 document,
// 3 spreadsheet, 4 text, 5 mp4, 6 mp3, 7 picture, 8 anything else).
class QX_EMUITapGestureRecognizer final : public QX_KitTapRecognizer {
    Q_OBJECT
public:
    explicit QX_EMUITapGestureRecognizer(QWidget *view, Action action = {})
        : QX_KitTapRecognizer(view, std::move(action)) {}

    [[nodiscard]] quint64 fileType() const { return fileType_; }
    void setFileType(quint64 fileType) { fileType_ = fileType; }

private:
    quint64 fileType_ = 8;
};
