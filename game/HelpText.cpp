#include "game/HelpText.h"

#include <cstdlib>
#include <ctime>
#include <memory>

#include "bindings/AC_Member_Scalar.h"
#include "bindings/AC_Method_Scalar.h"
#include "bindings/AC_Reference.h"
#include "bindings/ScriptItemBindings.h"
#include "foundation/TypeTag.h"
#include "game/UserProfile.h"
#include "platform/ImageItem.h"
#include "script/Item.h"
#include "script/MachineFactory.h"

namespace {

// Item flags of "HelpChunk" items and of "HasHelp" conditions.
constexpr uint32_t kHelpChunkItemFlags = 0x15;
constexpr uint32_t kHasHelpItemFlags = 0x0d;
// "__id__" is saved with the item.
constexpr uint32_t kSavedAttribute = 0x2;

HelpChunk*& currentHelp()
{
    static HelpChunk* help = nullptr;
    return help;
}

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
    TextChunkProto::declareAttributes();
    static AC_Member_Scalar<&HelpChunk::m_uid> uid("Number");
    static AC_Method_Reference<&HelpChunk::setImageItem, &HelpChunk::getImageItem> icon("Image");
    static AC_Method_Scalar_RO<&HelpChunk::getPixmap> pixmap("Pixmap");
    addItemFlags(kHelpChunkItemFlags);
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

HasHelp::HasHelp(const char* name, TollbeckScript::Conditions* parent) : Condition(name, parent) {}

DEFINE_TYPE_TAG(HasHelp, TollbeckScript::Condition, "HasHelp")

bool HasHelp::copyFrom(const TollbeckScript::Condition& other)
{
    if (const auto* source = TollbeckScript::tagCast<HasHelp>(&other)) {
        m_help = source->m_help;
        m_max = source->m_max;
    }
    return true;
}

bool HasHelp::test()
{
    UserProfile* profile = userProfile();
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

HasHelp::Proto::Proto() : ConditionProto("HasHelp", &machineCondition()) {}

void HasHelp::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    static AC_Member_Reference<&HasHelp::m_help> help("HelpChunk");
    static AC_Member_Scalar<&HasHelp::m_max> max("Number");
    addItemFlags(kHasHelpItemFlags);
    addAttribute("help", &help, 0, nullptr);
    addAttribute("max", &max, 0, nullptr);
}

void registerHelpTypes()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    HelpChunk::staticTypeTag();
    HasHelp::staticTypeTag();
    static HelpChunk::Proto chunkPrototype;
    TollbeckScript::Prototype::registerPrototype(chunkPrototype);
    TollbeckScript::registerConditionFactory(std::make_unique<TollbeckScript::ConditionFactoryX<HasHelp>>("HasHelp"));
    static HasHelp::Proto conditionPrototype;
    TollbeckScript::Prototype::registerPrototype(conditionPrototype);
}
