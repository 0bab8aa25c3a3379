/*
 * Caches the row table of one game value kind, and fetches it again from the current values table
 * whenever setCurrentValues has changed the serial.
 */
#include "bindings/AC_GameEnum.h"

#include "bindings/GameValues.h"

namespace G2 {
namespace binding {

const EnumEntry* GameValueRows::rows() const
{
    uint32_t serial = currentValuesSerial();
    // A cached table is reused only while no new values table has been installed.
    if (m_rows && m_serial == serial)
        return m_rows;
    TValues& values = currentValues();
    switch (m_kind) {
    case GameValueKind::Int: m_rows = values.intNames(); break;
    case GameValueKind::Float: m_rows = values.floatNames(); break;
    case GameValueKind::Text: m_rows = values.textNames(); break;
    case GameValueKind::Object: m_rows = values.objectNames(m_tag); break;
    }
    m_serial = serial;
    return m_rows;
}

} // namespace binding
} // namespace G2
