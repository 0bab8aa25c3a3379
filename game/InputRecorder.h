#pragma once
// The input object of recorded levels: it stands between the game and the
// real input, either passing the real events through and keeping a copy of
// them (recording) or delivering stored events on their frames in place of
// the real ones (playback).

#include <cstddef>
#include <cstdint>

#include "game/DemoFile.h"
#include "platform/Input.h"

// Frames are the engine's frame counter (G2::Game::m_frame), counted from
// the frame on which recording or playback started. The real input is not
// owned and must outlive its use; the recorder owns its records. Main thread
// only.
class InputRecorder : public TKAL::Input {
public:
    // Called once per playback poll with the real input. It may read real
    // events (they are not replayed); it answers true when `passed` holds a
    // real event the game must see all the same.
    using PlaybackFilter = bool (*)(TKAL::Input& real, TKAL::InputEvent& passed, void* user);

    enum class Mode { Idle, Recording, Playback };

    // The records kept from an earlier recording are dropped; from now on
    // every replayable event `real` gives is kept with its frame. `real`
    // must not be this recorder.
    void startRecording(TKAL::Input* real);
    // From now on the records are delivered on their frames, in order, and
    // `filter` (may be null) hears `real` (may be null: no real events are
    // read) at each poll. `real` must not be this recorder.
    void startPlayback(InputRecords records, TKAL::Input* real, PlaybackFilter filter, void* user);
    // Idle: polls answer false; the records stay until taken or replaced.
    void stop();
    // Hands the records over; the recorder keeps none.
    InputRecords takeRecords();

    // Forwarded to the real input.
    void beginFrame() override;
    // Recording: the real input's next event, kept when it is replayable.
    // Playback: the next record due on this frame or before it, in file
    // order (records of other kinds are passed over), else a real event the
    // filter passes; false when neither. Idle: false.
    bool poll(TKAL::InputEvent& event) override;
    // Recording: the real input's quit (quits are not replayed, so none is
    // kept). Playback and idle: false, the filter hears the real quits.
    bool pollQuit(TKAL::InputEvent& event) override;
    // True; the real input is asked too (its answer is dropped).
    bool isKeyEvent(const TKAL::InputEvent& event) override;

    Mode mode() const { return m_mode; }
    // The input recorded or heard during playback; null when idle.
    TKAL::Input* realInput() const { return m_real; }
    const InputRecords& records() const { return m_records; }
    // Playback: the index of the next record to deliver.
    size_t nextRecord() const { return m_next; }
    // The frame since the start: the engine's frame counter minus the
    // start's, wrapping.
    uint32_t elapsedFrames() const;

private:
    bool pollRecording(TKAL::InputEvent& event);
    bool pollPlayback(TKAL::InputEvent& event);

    InputRecords m_records;
    TKAL::Input* m_real = nullptr;
    Mode m_mode = Mode::Idle;
    size_t m_next = 0;
    uint32_t m_start_frame = 0;
    PlaybackFilter m_filter = nullptr;
    void* m_filter_user = nullptr;
    // A real event the filter passed while a record went out in its place;
    // it goes out at the next poll of the same frame.
    bool m_holding = false;
    TKAL::InputEvent m_held = {0, 0, 0, 0, 0, 0};
};
