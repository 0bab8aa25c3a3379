#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "foundation/ChunkList.h"
#include "foundation/PropertiesNameIndex.h"

class Properties;
class Property;

// Where the properties reader puts the node of each statement it reads, and
// how it finds the earlier node a statement or a reference names. The
// children of the top level are made at once in the tree. Below it, the
// children of each open block are gathered as their texts and built all at
// once in an exact-size vector of their parent when the block closes: one
// allocation per parent, each node built once, in its final place. Their
// names are looked up only when a name must be found (a block, a reference,
// the block's end), many at once in the order of their hashes, so that the
// index fills from one end to the other.
//
// Keeps pointers to the tree and to the nodes of the open blocks: they must
// stay until their block closes and the gathering is begun anew. Texts given
// to add may point into the reader's block read ahead; spill copies them out
// before the reader refills or frees it. Used by one reader at a time.
class PropertiesGathering {
public:
    // The block the reader read ahead: the texts it hands over that start in
    // it have at least 15 readable bytes from their start until spill.
    struct ReadAhead {
        const char* start;
        size_t capacity;
    };

    PropertiesGathering();
    ~PropertiesGathering();
    PropertiesGathering(const PropertiesGathering&) = delete;
    PropertiesGathering& operator=(const PropertiesGathering&) = delete;

    // Starts filling tree, which stays the caller's; the children it has
    // already are indexed at the first need.
    void begin(Properties& tree);
    // Records a statement's node at depth (0 for the tree's children, else
    // below the node whose block opened at depth): an earlier child of that
    // name gets the type and value that are not empty, else a new one is
    // made. The node itself when `node` is asked for (a block or a reference
    // is to fill it); otherwise null, the child then possibly only gathered.
    Property* add(int32_t depth, std::string_view name, std::string_view type, std::string_view value, bool node,
                  const ReadAhead& readAhead)
    {
        if (depth == 0 || node)
            return addNode(depth, name, type, value, readAhead);
        gather(m_blocks[static_cast<size_t>(depth)], name, type, value, readAhead);
        return nullptr;
    }
    // The index of the tree's first child named name, or -1.
    int32_t findTopLevel(std::string_view name);
    // Opens node's block, whose statements are at depth (1 or more); node's
    // own children are indexed by name.
    void open(Property& node, int32_t depth);
    // Builds what the block at depth gathered in its node and ends the block.
    // Out of memory, what it gathered is lost.
    void close(int32_t depth) noexcept;
    // Whether node is the tree's child whose block is open.
    bool isOpenAtTop(const Property& node) const { return m_open.size() > 1 && m_open[1] == &node; }
    // A copy of the tree's child whose block is open, as it stands: its
    // children, then those gathered so far, its open blocks likewise.
    Property standing();
    // Copies the gathered texts that lie in the block read ahead out of it.
    void spill();
    // Nodes looked at so far while finding names: it grows with the
    // statements read, not with the siblings each one has.
    size_t namesLookedAt() const;

private:
    // The children of one open block.
    struct Block {
        // A child to build: its three texts, each with at least 15 readable
        // bytes from its start (see keepText), or the node made for it early.
        struct Record {
            const char* text[3];
            uint32_t size[3];
            // Its index in nodes, or -1 while it has none.
            int32_t node;
        };
        ChunkList<Record> records;
        // The children that had to be nodes before their parent closed: a
        // block or a reference fills them.
        std::vector<Property> nodes;
        // Records from here on may still point into a block read ahead.
        size_t unspilled = 0;
        // The named children of the block's node: those it had when the
        // block opened (own of them, numbered by their index) and then the
        // records, numbered from own.
        PropertiesNameIndex index;
        int32_t own = 0;
        // The named records not looked up yet, in their order: the hash of
        // the name in the top 32 bits, the record's number below.
        ChunkList<uint64_t> pending;
        // The numbers of the records that repeated an earlier child's name
        // and went into it, in the order met.
        std::vector<uint32_t> merged;

        // Builds the node of a record with texts at the end of into.
        static void appendNode(std::vector<Property>& into, const Record& record);
        // The name of entry number of the index, the block's node being
        // parent.
        std::string_view nameOf(const Properties& parent, int32_t number) const;
        // Calls built(record) for each record that stays a child, in order.
        template <class Built> void eachChild(const Built& built);
        void clear();
    };
    // Texts of gathered children that do not lie in a block read ahead (or
    // must outlive it), each with at least 15 readable bytes from its start.
    // Emptied when the outermost block closes.
    struct TextStore {
        std::vector<std::unique_ptr<char[]>> chunks;
        size_t used = 0;
        size_t capacity = 0;

        const char* keep(const char* text, size_t size);
        void clear();
    };

    // A child without a block of its own: gathered, looked up later.
    void gather(Block& block, std::string_view name, std::string_view type, std::string_view value,
                const ReadAhead& readAhead)
    {
        if (!name.empty())
            block.pending.push_back(uint64_t{PropertiesNameIndex::hash(name)} << 32 | block.records.size());
        block.records.push_back(recordOf(name, type, value, readAhead));
    }
    // A record of the texts, without a node yet.
    Block::Record recordOf(std::string_view name, std::string_view type, std::string_view value,
                           const ReadAhead& readAhead)
    {
        m_unspilled = true;
        return {{keepText(name, readAhead), keepText(type, readAhead), keepText(value, readAhead)},
                {static_cast<uint32_t>(name.size()), static_cast<uint32_t>(type.size()),
                 static_cast<uint32_t>(value.size())},
                -1};
    }
    // text as a record may hold it: in place when it lies in the block read
    // ahead with 15 readable bytes from its start, else kept in the store.
    const char* keepText(std::string_view text, const ReadAhead& readAhead)
    {
        // Also for an empty text: its data may be a literal with nothing
        // after it.
        static const char kNothing[16] = {};
        if (text.empty())
            return kNothing;
        if (text.data() >= readAhead.start && text.data() + 15 < readAhead.start + readAhead.capacity)
            return text.data();
        return m_store.keep(text.data(), text.size());
    }
    // add for a child that is to be a node now, or one of the top level.
    Property* addNode(int32_t depth, std::string_view name, std::string_view type, std::string_view value,
                      const ReadAhead& readAhead);
    Property& addTopLevel(std::string_view name, std::string_view type, std::string_view value);
    void indexTopLevel();
    // The node of a record, made from its texts the first time.
    Property& nodeOf(Block& block, size_t record);
    // Gives an earlier record the type and value that are not empty, copied
    // apart from the blocks read ahead.
    void keepApart(Block::Record& record, std::string_view type, std::string_view value);
    // Finds the earlier child named as record number of block (the parent's
    // own, or gathered), whose name has hash: merges the record into it, or
    // indexes the record when there is none.
    void lookUp(Block& block, Properties& parent, size_t number, uint32_t hash);
    // Looks up every pending record of block, parent being its node.
    void lookUpPending(Block& block, Properties& parent);
    // What the node whose block is open at depth holds now.
    Property snapshot(const Property& node, int32_t depth);

    Properties* m_tree = nullptr;
    // The named children of the tree, which references name too; filled at
    // the first need.
    PropertiesNameIndex m_top;
    bool m_top_indexed = false;
    // By depth, reused; m_open holds the node each block belongs to (null
    // at the top and where no block is open).
    std::vector<Block> m_blocks;
    std::vector<Property*> m_open;
    TextStore m_store;
    // The keys being looked up, as Block::pending holds them: room for
    // m_lookupsRoom keys, reused.
    std::unique_ptr<uint64_t[]> m_lookups;
    size_t m_lookupsRoom = 0;
    // Whether a record was gathered since texts were last spilled.
    bool m_unspilled = false;
};
