#pragma once

#include <QString>

// The map SDK's manager: started once with the deployment's access key. There is no map vendor
// here, so starting only records the key; an empty key is refused.
class MapManager final {
public:
    MapManager() = default;

    bool start(const QString &accessKey);
    [[nodiscard]] bool isStarted() const { return started_; }
    [[nodiscard]] QString accessKey() const { return key_; }

private:
    QString key_;
    bool started_ = false;
};
