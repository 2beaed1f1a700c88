#pragma once

#include <QObject>
#include <functional>
#include <memory>

// Where sound comes out, as the phone's audio session decides it: the play-and-record category
// routes to the earpiece (held to the ear), playback to the loudspeaker, and the loudspeaker can be
// forced. Which outputs there are comes from the machine's (systemOutputs(), which the app
// installs at start-up). A desktop has no earpiece, and without outputs installed neither is
// there one, so every route ends at the speaker.
class AudioRoute final : public QObject {
    Q_OBJECT
public:
    enum class Category { Playback, PlayAndRecord };
    enum class Output { Speaker, Earpiece };
    Q_ENUM(Output)

    // The outputs the device has besides its loudspeaker.
    class Outputs {
    public:
        Outputs() = default;
        Outputs(const Outputs &) = delete;
        Outputs &operator=(const Outputs &) = delete;
        virtual ~Outputs() = default;

        [[nodiscard]] virtual bool hasEarpiece() const = 0;
    };

    [[nodiscard]] static AudioRoute &shared();
    // The machine's outputs: a desktop has no earpiece.
    [[nodiscard]] static std::unique_ptr<Outputs> systemOutputs();
    // Replaces the outputs; outputChanged() tells when the sound moves with them.
    void setOutputs(std::unique_ptr<Outputs> outputs);

    void setCategory(Category category);
    [[nodiscard]] Category category() const { return category_; }
    void setActive(bool active);
    [[nodiscard]] bool isActive() const { return active_; }
    // Forces the loudspeaker whatever the category (a call's speaker button).
    void overrideToSpeaker(bool speaker);
    [[nodiscard]] bool isOverriddenToSpeaker() const { return speakerOverride_; }

    [[nodiscard]] Output currentOutput() const;
    [[nodiscard]] bool hasEarpiece() const { return outputs_ && outputs_->hasEarpiece(); }

signals:
    void outputChanged(AudioRoute::Output output);

private:
    explicit AudioRoute(QObject *parent);
    void update(const std::function<void()> &change);

    Category category_ = Category::Playback;
    bool active_ = false;
    bool speakerOverride_ = false;
    std::unique_ptr<Outputs> outputs_;
};
