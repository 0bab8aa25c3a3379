/*
 * Implements help chunks and the HasHelp condition. Each chunk gets a generated id when
 * constructed; loading may replace it through the saved "__id__" attribute. HasHelp compares the
 * player's stored counter for that id with its maximum. Below it, the condition raises the counter
 * by one and records the chunk as the current help, which the chunk's destructor clears if it is
 * still current. registerHelpTypes registers the chunk prototype and the condition row once per
 * process.
 */
#include "game/HelpText.h"

#include <cstdlib>
#include <ctime>
#include <memory>

#include "bindings/AC_Member_Scalar.h"
#include "bindings/AttributeRows.h"
#include "bindings/AC_Method_Scalar.h"
#include "bindings/AC_Reference.h"
#include "bindings/ScriptItemBindings.h"
#include "foundation/TypeTag.h"
#include "game/UserProfile.h"
#include "platform/ImageItem.h"
#include "script/Item.h"
#include "script/MachineTypes.h"

namespace {

// Item flags of "HelpChunk" items and of "HasHelp" conditions.
constexpr uint32_t kHelpChunkItemFlags = 0x15;
constexpr uint32_t kHasHelpItemFlags = 0x0d;
// "__id__" is saved with the item.
constexpr uint32_t kSavedAttribute = 0x2;

// One process-wide pointer, not owned, shared by HasHelp::test and the chunk destructor.
HelpChunk*& currentHelp()
{
    static HelpChunk* help = nullptr;
    return help;
}

// The top byte comes from the counter, bits 16..23 from rand() and the low 16 bits from the clock.
// The third id with random 0x00AB0000 and clock low bits 0x1234 is 0x03AB1234. After 256 ids the
// unsigned counter wraps and the top byte starts again at 0x00.
uint32_t freshHelpUid()
{
    static uint32_t counter = 0;
    counter += 0x01000000u;
    const uint32_t random = static_cast<uint32_t>(std::rand()) & 0x00FF0000u;
    const uint32_t clock = static_cast<uint32_t>(std::time(nullptr)) & 0xFFFFu;
    return (counter & 0xFF000000u) | random | clock;
}

} // namespace

// --- HelpChunk -----------------------------------------------------------------------------

HelpChunk::HelpChunk() : m_uid(freshHelpUid()) {}

HelpChunk::~HelpChunk()
{
    // Keeps currentHelpChunk from returning a destroyed chunk.
    if (currentHelp() == this)
        currentHelp() = nullptr;
}

DEFINE_TYPE_TAG(HelpChunk, TollbeckScript::TextChunk, "HelpChunk")

void* HelpChunk::getPixmap() const
{
    return m_icon ? m_icon->getPixmap() : nullptr;
}

HelpChunk* currentHelpChunk()
{
    return currentHelp();
}

HelpChunk::Proto::Proto() : TextChunkProto("HelpChunk", TollbeckScript::textChunkControllers()) {}

void HelpChunk::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    // The text chunk's own attributes come first.
    TextChunkProto::declareAttributes();
    static AC_Member_Scalar<&HelpChunk::m_uid> uid("Number");
    static AC_Method_Reference<&HelpChunk::setImageItem, &HelpChunk::getImageItem> icon("Image");
    static AC_Method_Scalar_RO<&HelpChunk::getPixmap> pixmap("Pixmap");
    addItemFlags(kHelpChunkItemFlags);
    // Saved with the item, so a loaded chunk takes its stored id over the fresh one.
    addAttribute("__id__", &uid, kSavedAttribute, nullptr);
    addAttribute("icon", &icon, 0, nullptr);
    addAttribute("", &pixmap, 0, nullptr);
}

bool HelpChunk::Proto::create(TollbeckScript::Item& item)
{
    item.attachObject(new HelpChunk);
    return true;
}

// --- HasHelp ---------------------------------------------------------------------------------

DEFINE_TYPE_TAG(HasHelp, TollbeckScript::Condition, "HasHelp")

bool HasHelp::test()
{
    // With max 3 and a stored count of 2, the count becomes 3 and the test holds. The next test
    // sees 3 >= 3 and fails. A max of 0 never holds. Conditions naming one chunk read and write
    // the same counter.
    UserProfile* profile = player();
    // Demos never count a help.
    if (!m_help || !profile || profile->demoMode())
        return false;
    const uint32_t shown = static_cast<uint32_t>(profile->helpCount(m_help->uid()));
    if (shown >= m_max)
        return false;
    currentHelp() = m_help;
    profile->setHelpCount(m_help->uid(), static_cast<int32_t>(shown + 1));
    return true;
}

namespace {

using namespace TollbeckScript;

constexpr AttributeRow kHasHelp[] = {
    {"help", reference<&HasHelp::m_help, HasHelp>, "HelpChunk"},
    {"max", member<&HasHelp::m_max, HasHelp>, "Number"},
};

constexpr MachineTypeRow kHelpConditionRows[] = {
    conditionRow<HasHelp>("HasHelp", ADMITTED_BY_ACTOR_MACHINES, attributeRows(kHasHelp))
        .withItemFlags(kHasHelpItemFlags),
};

} // namespace

MachineTypeRows helpConditionRows()
{
    return machineTypeRows(kHelpConditionRows);
}

void registerHelpTypes(GameScope& game)
{
    // Later calls return at once, so only the first game passed is bound to the condition rows.
    static bool done = false;
    if (done)
        return;
    done = true;
    HelpChunk::staticTypeTag();
    static HelpChunk::Proto chunkPrototype;
    TollbeckScript::Prototype::registerPrototype(chunkPrototype);
    TollbeckScript::registerMachineTypes(helpConditionRows(), &game);
}
