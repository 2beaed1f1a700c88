#pragma once

#include <QString>

// The audio side of a call: the audio session, the ring, and the loudspeaker. The chat screen
// also plays a music file once through it.
class QX_VoiceHelper final {
public:
    [[nodiscard]] static QX_VoiceHelper &defaulteVoiceHelpe();

    // Playback category and an active session, unless the category is playback already.
    void acallOpenVoiceAction();
    // Play-and-record with the loudspeaker forced, session active.
    bool SetRecordPlayAtSameTime_Func();
    // Stops what plays and plays the ring "call.mp3" (loop count 0: "messagemusic.mp3") at full
    // volume, `loops` more times after the first (-1: until stopped). Nothing plays when the
    // sound cannot be prepared.
    void _beginRingWithRingTime(int loops);
    // The same with a file of the caller's.
    void beginRingWithRingTime(int loops, const QString &path);
    void _stopRing();
    // The loudspeaker forced on, or released to the receiver; session active.
    void speakerOutAction();
    void speakerNOOutAction();

    // The loop count and file of the last start, and whether it plays now.
    [[nodiscard]] int lastRingLoops() const { return lastLoops_; }
    [[nodiscard]] QString lastRingPath() const { return lastPath_; }
    [[nodiscard]] bool isRinging() const;

private:
    QX_VoiceHelper() = default;

    int lastLoops_ = 0;
    QString lastPath_;
};
