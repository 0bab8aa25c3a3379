#pragma once
// Help texts: multi-language text items with an id and an optional icon,
// offered by the "HasHelp" condition a limited number of times per player.

#include <cstdint>

#include "foundation/TypeTag.h"
#include "game/GameBound.h"
#include "script/AutomatonProto.h"
#include "script/Condition.h"
#include "script/TextChunk.h"
#include "script/TextChunkProto.h"
#include "script/WithSettings.h"

namespace TKAL {
class ImageItem;
}

// A "HelpChunk" item's object: its text, its id (the key of its counter in
// the player's slot) and its icon, an image item of the data that is
// referenced, not owned.
class HelpChunk : public TollbeckScript::TextChunk {
public:
    class Proto;

    // A fresh id: a process-wide counter's next top byte, 8 random bits and
    // the low 16 bits of the clock. A loaded chunk then takes its stored id.
    HelpChunk();
    // A chunk that goes stops being the current help.
    ~HelpChunk() override;

    DECLARE_TYPE_TAG();

    uint32_t uid() const { return m_uid; }
    void setUid(uint32_t uid) { m_uid = uid; }
    TKAL::ImageItem* getImageItem() const { return m_icon; }
    void setImageItem(TKAL::ImageItem* icon) { m_icon = icon; }
    // The icon's pixmap for editors; null without an icon.
    void* getPixmap() const;

private:
    uint32_t m_uid;
    TKAL::ImageItem* m_icon = nullptr;
};

// The help a HasHelp last offered; it stays until another is offered or the
// chunk goes. Widgets show it through the values table.
HelpChunk* currentHelpChunk();

// "HelpChunk": the text chunk's "text" and "ltext", then "__id__", "icon"
// and an unnamed read-only "Pixmap" view of the icon.
class HelpChunk::Proto : public TollbeckScript::TextChunkProto {
public:
    Proto();

    void declareAttributes() override;
    bool create(TollbeckScript::Item& item) override;
};

// Holds while the current player has seen its help fewer than "max" times
// (never during a demo); each time it holds the help becomes the current one
// and the player's counter grows by one. Conditions naming the same help
// share its counter.
// No help, at most 3 showings. Copies take "help" and "max".
struct HasHelpSettings {
    HelpChunk* m_help = nullptr; // not owned: an item of the data
    uint32_t m_max = 3;
};

class HasHelp : public TollbeckScript::WithSettings<HasHelp, TollbeckScript::Condition, HasHelpSettings>,
                public GameBound {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    bool test() override;

    HelpChunk* help() const { return m_help; }
    void setHelp(HelpChunk* help) { m_help = help; }
    uint32_t maxShown() const { return m_max; }
    void setMaxShown(uint32_t max) { m_max = max; }
};

namespace TollbeckScript {
struct MachineTypeRows;
}

// The row of "HasHelp" (attributes "help" and "max"); script/MachineTypes.h.
TollbeckScript::MachineTypeRows helpConditionRows();

// The "HelpChunk" prototype, then the "HasHelp" row bound to `game`
// (which must outlive it); part of the game's type registration. Later calls
// do nothing.
void registerHelpTypes(GameScope& game);
