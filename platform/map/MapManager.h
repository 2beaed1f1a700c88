#pragma once

#include <QString>

// The map's manager: started once with the deployment's access key ("mapKey"). The map is drawn
// here (MapView) and needs no map service, so starting only records the key; an empty key is
// refused.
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
