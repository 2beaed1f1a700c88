#pragma once

#include <QObject>
#include <functional>

// Where sound comes out, as the phone's audio session decides it: the play-and-record category
// routes to the earpiece (held to the ear), playback to the loudspeaker, and the loudspeaker can be
// forced. A desktop has no earpiece, so every route ends at the speaker; tests can give it one.
class AudioRoute final : public QObject {
    Q_OBJECT
public:
    enum class Category { Playback, PlayAndRecord };
    enum class Output { Speaker, Earpiece };
    Q_ENUM(Output)

    [[nodiscard]] static AudioRoute &shared();

    void setCategory(Category category);
    [[nodiscard]] Category category() const { return category_; }
    void setActive(bool active);
    [[nodiscard]] bool isActive() const { return active_; }
    // Forces the loudspeaker whatever the category (a call's speaker button).
    void overrideToSpeaker(bool speaker);
    [[nodiscard]] bool isOverriddenToSpeaker() const { return speakerOverride_; }

    [[nodiscard]] Output currentOutput() const;
    [[nodiscard]] bool hasEarpiece() const { return hasEarpiece_; }
    // For tests of screens that switch routes: pretend the device has an earpiece.
    void setEarpieceAvailable(bool available);
    // Back to the start state (playback, inactive, no override, a desktop's outputs).
    void reset();

signals:
    void outputChanged(AudioRoute::Output output);

private:
    explicit AudioRoute(QObject *parent);
    void update(const std::function<void()> &change);

    Category category_ = Category::Playback;
    bool active_ = false;
    bool speakerOverride_ = false;
    bool hasEarpiece_ = false;
};
