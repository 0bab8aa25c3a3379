#include "foundation/PropertiesGathering.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "foundation/Properties.h"

namespace {

// The keys of list, ordered by their top 8 bits and keeping the order of
// keys equal in those: one pass of a radix sort into ordered, which has room
// for them all. Keys taken in that order meet an index's slots a stretch at
// a time, 1/256th of it, which stays in the cache while it is filled.
void orderByTopBits(const ChunkList<uint64_t>& list, uint64_t* ordered)
{
    constexpr unsigned kBits = 8;
    constexpr unsigned kShift = 64 - kBits;
    size_t starts[size_t{1} << kBits] = {};
    list.each([&starts](uint64_t key) { ++starts[key >> kShift]; });
    size_t start = 0;
    for (size_t& s : starts)
        start += std::exchange(s, start);
    list.each([&starts, &ordered](uint64_t key) { ordered[starts[key >> kShift]++] = key; });
}

} // namespace

// --- one block's children ------------------------------------------------------------

void PropertiesGathering::Block::appendNode(std::vector<Property>& into, const Record& record)
{
    const char* const* text = record.text;
    const uint32_t* size = record.size;
    into.emplace_back(Property::PaddedTexts({text[0], size[0]}, {text[1], size[1]}, {text[2], size[2]}));
}

std::string_view PropertiesGathering::Block::nameOf(const Properties& parent, int32_t number) const
{
    if (number < own)
        return parent.m_children[static_cast<size_t>(number)].name();
    const Record& r = records[static_cast<size_t>(number - own)];
    if (r.node >= 0)
        return nodes[static_cast<size_t>(r.node)].name();
    return {r.text[0], r.size[0]};
}

template <class Built> void PropertiesGathering::Block::eachChild(const Built& built)
{
    // Merged records are rare: in the order of their numbers, each is
    // skipped as it comes.
    std::sort(merged.begin(), merged.end());
    const uint32_t* skip = merged.data();
    const uint32_t* const skipEnd = skip + merged.size();
    uint32_t number = 0;
    records.each([&](const Record& record) {
        if (skip != skipEnd && *skip == number)
            ++skip;
        else
            built(record);
        ++number;
    });
}

void PropertiesGathering::Block::clear()
{
    records.clear();
    nodes.clear();
    unspilled = 0;
    index.clear();
    own = 0;
    pending.clear();
    merged.clear();
}

const char* PropertiesGathering::TextStore::keep(const char* text, size_t size)
{
    // The spare bytes after the last text lie in its chunk too.
    if (chunks.empty() || capacity - used < size + 15) {
        capacity = std::max<size_t>(size + 15, 16384);
        chunks.emplace_back(new char[capacity]);
        used = 0;
    }
    char* kept = chunks.back().get() + used;
    std::memcpy(kept, text, size);
    used += size;
    return kept;
}

void PropertiesGathering::TextStore::clear()
{
    // The last chunk is kept for the next outermost block.
    if (chunks.size() > 1)
        chunks.erase(chunks.begin(), chunks.end() - 1);
    used = 0;
}

// --- the gathering -------------------------------------------------------------------

PropertiesGathering::PropertiesGathering() = default;

PropertiesGathering::~PropertiesGathering() = default;

void PropertiesGathering::begin(Properties& tree)
{
    m_tree = &tree;
    m_top.clear();
    m_top_indexed = false;
}

void PropertiesGathering::indexTopLevel()
{
    if (m_top_indexed)
        return;
    m_top.addChildren(m_tree->m_children);
    m_top_indexed = true;
}

int32_t PropertiesGathering::findTopLevel(std::string_view name)
{
    indexTopLevel();
    return m_top.find(name, PropertiesNameIndex::hash(name), PropertiesChildNames{m_tree->m_children}).number;
}

Property& PropertiesGathering::addTopLevel(std::string_view name, std::string_view type, std::string_view value)
{
    std::vector<Property>& children = m_tree->m_children;
    if (name.empty()) {
        children.emplace_back(name, type, value);
        return children.back();
    }
    indexTopLevel();
    m_top.reserve(1);
    const uint32_t hash = PropertiesNameIndex::hash(name);
    const PropertiesNameIndex::Found at = m_top.find(name, hash, PropertiesChildNames{children});
    if (at.number >= 0) {
        Property& node = children[static_cast<size_t>(at.number)];
        Properties::updateParsed(node, type, value);
        return node;
    }
    children.emplace_back(name, type, value);
    m_top.insert(at, hash, static_cast<int32_t>(children.size() - 1));
    return children.back();
}

Property* PropertiesGathering::addNode(int32_t depth, std::string_view name, std::string_view type,
                                       std::string_view value, const ReadAhead& readAhead)
{
    if (depth == 0)
        return &addTopLevel(name, type, value);
    Block& block = m_blocks[static_cast<size_t>(depth)];
    Properties& parent = *m_open[static_cast<size_t>(depth)];
    // A node is filled at once: every name before it is looked up first.
    lookUpPending(block, parent);
    PropertiesNameIndex::Found at{-1, 0};
    uint32_t hash = 0;
    if (!name.empty()) {
        block.index.reserve(1);
        hash = PropertiesNameIndex::hash(name);
        at = block.index.find(name, hash, [&block, &parent](int32_t n) { return block.nameOf(parent, n); });
    }
    if (at.number >= 0 && at.number < block.own) {
        Property& child = parent.m_children[static_cast<size_t>(at.number)];
        Properties::updateParsed(child, type, value);
        return &child;
    }
    if (at.number >= 0) {
        const size_t found = static_cast<size_t>(at.number - block.own);
        Block::Record& record = block.records[found];
        if (record.node >= 0) {
            Property& child = block.nodes[static_cast<size_t>(record.node)];
            Properties::updateParsed(child, type, value);
            return &child;
        }
        keepApart(record, type, value);
        return &nodeOf(block, found);
    }
    block.records.push_back(recordOf(name, type, value, readAhead));
    const size_t found = block.records.size() - 1;
    if (!name.empty())
        block.index.insert(at, hash, block.own + static_cast<int32_t>(found));
    return &nodeOf(block, found);
}

Property& PropertiesGathering::nodeOf(Block& block, size_t record)
{
    Block::Record& r = block.records[record];
    if (r.node < 0) {
        Block::appendNode(block.nodes, r);
        r.node = static_cast<int32_t>(block.nodes.size() - 1);
    }
    return block.nodes[static_cast<size_t>(r.node)];
}

void PropertiesGathering::keepApart(Block::Record& record, std::string_view type, std::string_view value)
{
    // Copied at once: the record may lie before those still spilled.
    const std::string_view texts[2] = {type, value};
    for (int k = 0; k < 2; ++k) {
        if (!texts[k].empty()) {
            record.text[k + 1] = m_store.keep(texts[k].data(), texts[k].size());
            record.size[k + 1] = static_cast<uint32_t>(texts[k].size());
        }
    }
}

void PropertiesGathering::lookUp(Block& block, Properties& parent, size_t number, uint32_t hash)
{
    Block::Record& record = block.records[number];
    const auto nameOf = [&block, &parent](int32_t n) { return block.nameOf(parent, n); };
    const int32_t entry = block.own + static_cast<int32_t>(number);
    block.index.reserve(1);
    const PropertiesNameIndex::Found at =
        block.index.findWhere(hash, [&nameOf, entry](int32_t n) { return nameOf(n) == nameOf(entry); });
    if (at.number < 0) {
        block.index.insert(at, hash, entry);
        return;
    }
    const std::string_view type(record.text[1], record.size[1]);
    const std::string_view value(record.text[2], record.size[2]);
    if (at.number < block.own) {
        Properties::updateParsed(parent.m_children[static_cast<size_t>(at.number)], type, value);
    } else {
        Block::Record& earlier = block.records[static_cast<size_t>(at.number - block.own)];
        if (earlier.node >= 0)
            Properties::updateParsed(block.nodes[static_cast<size_t>(earlier.node)], type, value);
        else
            keepApart(earlier, type, value);
    }
    block.merged.push_back(static_cast<uint32_t>(number));
}

void PropertiesGathering::lookUpPending(Block& block, Properties& parent)
{
    const size_t count = block.pending.size();
    if (count == 0)
        return;
    if (m_lookupsRoom < count) {
        // Not filled with zeros first: every key is written before it is read.
        m_lookups.reset(new uint64_t[count]);
        m_lookupsRoom = count;
    }
    uint64_t* const keys = m_lookups.get();
    // Below this many, one by one in their order.
    constexpr size_t kOrderedAbove = 4096;
    if (count > kOrderedAbove) {
        // The index's slots follow the hashes' order: taken in about that
        // order, the records fill it from one end to the other instead of
        // all over, and a repeated name still comes after its first one.
        block.index.reserve(count);
        orderByTopBits(block.pending, keys);
    } else {
        size_t i = 0;
        block.pending.each([keys, &i](uint64_t key) { keys[i++] = key; });
    }
    // Taken out before any is looked up: one that an exception leaves out
    // stays a child of its own, never merged twice.
    block.pending.clear();
    // Each slot is asked for a few records ahead: in the cache when it is
    // reached.
    constexpr size_t kAhead = 64;
    for (size_t i = 0; i < count; ++i) {
        if (i + kAhead < count)
            block.index.prefetch(static_cast<uint32_t>(keys[i + kAhead] >> 32));
        const uint64_t key = keys[i];
        lookUp(block, parent, static_cast<size_t>(key & 0xFFFFFFFFu), static_cast<uint32_t>(key >> 32));
    }
}

void PropertiesGathering::open(Property& node, int32_t depth)
{
    const size_t d = static_cast<size_t>(depth);
    if (m_blocks.size() <= d)
        m_blocks.resize(d + 1);
    if (m_open.size() <= d)
        m_open.resize(d + 1, nullptr);
    // While a block is read its node's own children are those it had before
    // (from an earlier block of the same name, or a reference): mostly none.
    Block& block = m_blocks[d];
    if (!node.m_children.empty()) {
        try {
            block.index.addChildren(node.m_children);
        } catch (...) {
            block.index.clear();
            throw;
        }
    }
    block.own = static_cast<int32_t>(node.m_children.size());
    m_open[d] = &node;
}

void PropertiesGathering::close(int32_t depth) noexcept
{
    const size_t d = static_cast<size_t>(depth);
    Block& block = m_blocks[d];
    Property& node = *m_open[d];
    m_open[d] = nullptr;
    try {
        lookUpPending(block, node);
        std::vector<Property>& children = node.m_children;
        const size_t needed = children.size() + block.records.size() - block.merged.size();
        // Usually there are no children yet: one allocation of the exact
        // size.
        if (children.capacity() < needed)
            children.reserve(children.empty() ? needed : std::max(needed, 2 * children.capacity()));
        block.eachChild([&children, &block](const Block::Record& record) {
            if (record.node >= 0)
                children.push_back(std::move(block.nodes[static_cast<size_t>(record.node)]));
            else
                Block::appendNode(children, record);
        });
    } catch (...) {
        // Out of memory while the block closes: what it gathered is lost.
    }
    block.clear();
    // Nothing is gathered any more below the top level.
    if (depth == 1)
        m_store.clear();
}

void PropertiesGathering::spill()
{
    // Refills come at every byte of a stream that cannot seek.
    if (!m_unspilled)
        return;
    m_unspilled = false;
    for (Block& block : m_blocks) {
        for (size_t i = block.unspilled; i < block.records.size(); ++i) {
            Block::Record& record = block.records[i];
            for (int k = 0; record.node == -1 && k < 3; ++k)
                if (record.size[k] != 0)
                    record.text[k] = m_store.keep(record.text[k], record.size[k]);
        }
        block.unspilled = block.records.size();
    }
}

Property PropertiesGathering::standing()
{
    // Every name at every open depth is looked up first: a merged record
    // is then no child of its own.
    for (size_t d = 1; d < m_blocks.size() && d < m_open.size(); ++d)
        if (m_open[d])
            lookUpPending(m_blocks[d], *m_open[d]);
    return snapshot(*m_open[1], 1);
}

Property PropertiesGathering::snapshot(const Property& node, int32_t depth)
{
    const size_t d = static_cast<size_t>(depth);
    Block& block = m_blocks[d];
    const Property* open = d + 1 < m_open.size() ? m_open[d + 1] : nullptr;
    Property copy(node.name(), node.type(), node.value());
    copy.m_children.reserve(node.m_children.size() + block.records.size());
    const auto add = [&](const Property& child) {
        if (&child == open)
            copy.m_children.push_back(snapshot(child, depth + 1));
        else
            copy.m_children.push_back(child);
    };
    for (const Property& child : node.m_children)
        add(child);
    block.eachChild([&](const Block::Record& record) {
        if (record.node >= 0)
            add(block.nodes[static_cast<size_t>(record.node)]);
        else
            Block::appendNode(copy.m_children, record);
    });
    return copy;
}

size_t PropertiesGathering::namesLookedAt() const
{
    size_t met = m_top.entriesMet();
    for (const Block& block : m_blocks)
        met += block.index.entriesMet();
    return met;
}
