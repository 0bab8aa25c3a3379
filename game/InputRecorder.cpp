#include "game/InputRecorder.h"

#include <utility>

#include "engine/Game.h"
#include "foundation/Contract.h"

void InputRecorder::startRecording(TKAL::Input* real)
{
    VORLA_CONTRACT(real != this);
    m_records.clear();
    m_real = real;
    m_mode = Mode::Recording;
    m_start_frame = static_cast<uint32_t>(G2::Game::m_frame);
    m_holding = false;
}

void InputRecorder::startPlayback(InputRecords records, TKAL::Input* real, PlaybackFilter filter, void* user)
{
    VORLA_CONTRACT(real != this);
    m_records = std::move(records);
    m_real = real;
    m_mode = Mode::Playback;
    m_next = 0;
    m_start_frame = static_cast<uint32_t>(G2::Game::m_frame);
    m_filter = filter;
    m_filter_user = user;
    m_holding = false;
}

void InputRecorder::stop()
{
    m_mode = Mode::Idle;
    m_real = nullptr;
    m_holding = false;
}

InputRecords InputRecorder::takeRecords()
{
    InputRecords records = std::move(m_records);
    m_records.clear();
    m_next = 0;
    return records;
}

uint32_t InputRecorder::elapsedFrames() const
{
    return static_cast<uint32_t>(G2::Game::m_frame) - m_start_frame;
}

void InputRecorder::beginFrame()
{
    if (m_real)
        m_real->beginFrame();
}

bool InputRecorder::poll(TKAL::InputEvent& event)
{
    switch (m_mode) {
    case Mode::Recording:
        return pollRecording(event);
    case Mode::Playback:
        return pollPlayback(event);
    case Mode::Idle:
        break;
    }
    return false;
}

bool InputRecorder::pollQuit(TKAL::InputEvent& event)
{
    return m_mode == Mode::Recording && m_real && m_real->pollQuit(event);
}

bool InputRecorder::isKeyEvent(const TKAL::InputEvent& event)
{
    if (m_real)
        m_real->isKeyEvent(event);
    return true;
}

bool InputRecorder::pollRecording(TKAL::InputEvent& event)
{
    if (!m_real || !m_real->poll(event))
        return false;
    if (isReplayableEvent(event))
        m_records.push_back(InputRecord{elapsedFrames(), event});
    return true;
}

bool InputRecorder::pollPlayback(TKAL::InputEvent& event)
{
    if (m_holding) {
        m_holding = false;
        event = m_held;
        return true;
    }
    event.type = 0;
    // One record per poll: the pump polls again while this answers true, so
    // every record of the frame goes out in order. A record the game must
    // not replay is passed over; none past the last is read. A record whose
    // frame has passed (frame 0, which no poll sees, or one behind the
    // record before it in a file from elsewhere) goes at once: waiting for
    // its frame would hold every later record, and the replay, for ever.
    const uint32_t frame = elapsedFrames();
    while (m_next < m_records.size() && m_records[m_next].frame <= frame) {
        const TKAL::InputEvent& recorded = m_records[m_next++].event;
        if (isReplayableEvent(recorded)) {
            event = recorded;
            break;
        }
    }
    TKAL::InputEvent real = {0, 0, 0, 0, 0, 0};
    if (m_filter && m_real && m_filter(*m_real, real, m_filter_user)) {
        if (event.type == 0) {
            event = real;
        } else {
            m_held = real;
            m_holding = true;
        }
    }
    return event.type != 0;
}
