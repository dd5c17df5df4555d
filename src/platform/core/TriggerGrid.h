#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/TriggerVolume.h"

namespace eng {

// The trigger world's broadphase for still volumes: a uniform hash grid of cells about four
// times the typical volume, so most volumes sit in one to eight cells. A volume too big for the
// cells is kept aside and offered to every query. Each cell, and each block of 16 × 16 × 16
// cells, remembers the last pass that placed, moved or took out a volume there, so that a moving
// volume that has stood still can tell whether anything near it changed since its last query.
class TriggerGrid {
public:
    explicit TriggerGrid(std::vector<TriggerVolume>& volumeSlots) : volumes(volumeSlots) {}
    TriggerGrid(const TriggerGrid&) = delete;
    TriggerGrid& operator=(const TriggerGrid&) = delete;

    // Stamps every change made from now on with this pass number.
    void BeginPass(uint64_t pass);
    // Before the pass's queries: a table that grew since the last pass is stamped with this one,
    // and the map of filled cells is brought up to date.
    void BeginQueries();

    float CellSize() const { return cellSize; }
    bool Built() const { return cellSize > 0; }
    // True when the still volumes have doubled since the grid was sized (or it never was).
    bool WantsRebuild(size_t staticCount) const;
    // Sizes the cells afresh for these still volumes and files them all again.
    void Rebuild(const std::vector<uint32_t>& statics);

    void Insert(uint32_t index);
    void Remove(uint32_t index);
    // The volume's bounds changed: refiled, or only its cells marked when it stays in them.
    void Move(uint32_t index);

    // True when nothing was placed, moved or taken out around `v`'s bounds since its last query
    // (its queriedPass), nor was the grid rebuilt, grown or an oversized volume changed.
    bool UnchangedSince(const TriggerVolume& v) const;
    // Appends (d, s) for every still volume s whose bounds overlap moving volume d's. False when
    // d spans too many cells to tell which matter: every still volume was offered instead, and
    // d must ask again next pass.
    bool Query(uint32_t d, const std::vector<uint32_t>& statics,
               std::vector<std::pair<uint32_t, uint32_t>>& out);
    // Moving volume `index` leaves the grid's care: the list its queries kept goes.
    void Forget(uint32_t index);

private:
    // Open-addressing map from a packed cell key to the still volumes in that cell. Emptied
    // cells stay until the table grows or the grid is rebuilt, so lookups never meet tombstones.
    // A bit per hashed key, set for every key the table holds, answers most lookups of a cell
    // that was never filled without walking the probe chain: a moving volume's query asks
    // dozens of cells, nearly all of them empty.
    struct Cell {
        std::vector<uint32_t> items;
        uint64_t changedPass = 0;  // the last pass that placed, moved or took out a volume here
    };
    class CellTable {
    public:
        const Cell* Find(uint64_t key) const;
        // False when the table surely holds no cell for `key` (the cheap half of Find).
        bool MayHold(uint64_t key) const {
            if (present.empty()) return false;
            const size_t bit = FilterBit(key);
            return ((present[bit >> 6] >> (bit & 63)) & 1) != 0;
        }
        Cell& Get(uint64_t key);
        void Clear();
        template <typename F>
        void ForEachKey(F&& f) const {
            for (const Slot& s : slots)
                if (s.key != kEmpty) f(s.key);
        }
        uint64_t grownPass = 0;  // growing drops emptied cells, and their marks with them

    private:
        struct Slot {
            uint64_t key = kEmpty;
            Cell cell;
        };
        static constexpr uint64_t kEmpty = ~uint64_t{0};
        size_t Home(uint64_t key) const;
        size_t FilterBit(uint64_t key) const {
            // Another multiplier than the slots' own, so keys sharing a probe chain spread here.
            return static_cast<size_t>((key * 0xD6E8FEB86659FD93ull) >> (64 - presentBits));
        }
        void MarkPresent(uint64_t key);
        void Grow();
        std::vector<Slot> slots;
        size_t used = 0;
        int bits = 0;
        std::vector<uint64_t> present;  // the key bits, eight per slot
        int presentBits = 0;
    };

    // A moving volume's query finds the same few still volumes pass after pass, and a wide one
    // (the ball's reach for enemy balls) steps through dozens of cells, nearly all empty, to do
    // it. Each keeps the still volumes of a box of cells a margin wider than it asked, and while
    // its cells stay inside that box and nothing was placed, moved or taken out there since the
    // pass it was filed (or last found still), it tests that short list instead.
    struct KeptQuery {
        int lo[3] = {0, 0, 0};
        int hi[3] = {-1, -1, -1};
        uint64_t builtPass = 0;
        std::vector<uint32_t> items;
    };
    bool KeptQueryHolds(const KeptQuery& w, const int lo[3], const int hi[3]) const;
    // False when a block touching the cells from lo to hi had a volume placed, moved or taken out
    // at pass `since` or later.
    bool BlocksStillSince(const int lo[3], const int hi[3], uint64_t since) const;
    void MarkCells(const TriggerVolume& v);
    void MarkBlocks(const int cellMin[3], const int cellMax[3]);
    bool ClampToOccupied(int lo[3], int hi[3]) const;
    void RebuildFilledMap();
    void MarkFilled(int x, int y, int z);
    // Calls f(key) for every cell of the range (within the occupied one) that may be
    // in the table, in x, then y, then z order; stops early, returning false, when f does.
    template <typename F>
    bool ForEachMaybeFilled(const int lo[3], const int hi[3], F&& f) const;
    // Up to 64 bits of the filled map from `bit` on, the first in the lowest place.
    uint64_t FilledBits(int64_t bit, int count) const;

    std::vector<TriggerVolume>& volumes;
    CellTable cells;
    std::vector<uint32_t> oversizedStatics;
    float cellSize = 0;
    size_t builtFor = 0;
    uint32_t queryStamp = 0;
    // The cells any still volume was ever filed in since the grid was built: a query is clamped
    // to them, so a wide volume (the ball's reach for enemy balls) asks the ground's few layers
    // of cells rather than a cube of them.
    int occupiedLo[3] = {0, 0, 0};
    int occupiedHi[3] = {-1, -1, -1};
    // A bit for every cell of the occupied range, set for each cell the table holds: a wide
    // query steps through dozens of cells, nearly all of them empty, and one bit read each is
    // far cheaper than hashing every key. Redrawn before the queries when the range grew (or
    // the grid was rebuilt); a range too large for it falls back to the table's own filter.
    std::vector<uint64_t> filledMap;
    int filledLo[3] = {0, 0, 0};
    int64_t filledSize[3] = {0, 0, 0};
    bool filledMapOn = false;
    bool filledMapStale = true;
    // The last pass a volume changed anywhere in each block of 16 × 16 × 16 cells, so a still
    // ball far from anything that moves is cleared with one look instead of one per cell.
    std::unordered_map<uint64_t, uint64_t> blockChanged;
    uint64_t pass = 0;
    uint64_t lastChangePass = 0;  // the last pass any cell's mark was set
    std::vector<KeptQuery> keptQueries;
    std::vector<uint32_t> freeKeptQueries;
    uint64_t rebuiltPass = 0;
    uint64_t oversizedChangedPass = 0;
};

}  // namespace eng
