#include "platform/core/TriggerGrid.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace eng {

namespace {

// Cell coordinates are packed 21 bits per axis into one key.
constexpr int kCellLimit = (1 << 20) - 1;
constexpr int64_t kCellBias = 1 << 20;
// A still volume spanning more cells than this is tested against every moving volume instead.
constexpr int64_t kMaxCellsPerVolume = 64;
// A moving volume spanning more cells than this scans the still list instead of the grid.
constexpr int64_t kMaxCellsPerQuery = 512;
// Cells per block side, as a shift: blocks of 16 × 16 × 16 cells.
constexpr int kBlockShift = 4;
// The largest occupied range given a map of filled cells (a bit each, 512 KB at most).
constexpr int64_t kMaxFilledMapCells = int64_t{1} << 22;
// A query keeps the still volumes of a box this many cells wider than it asked on every side.
constexpr int kKeptQueryMargin = 1;
// A query over at least this many cells is worth keeping even while changes go on elsewhere.
constexpr int64_t kWideQueryCells = 16;

uint64_t CellKey(int x, int y, int z) {
    return (static_cast<uint64_t>(x + kCellBias) << 42) |
           (static_cast<uint64_t>(y + kCellBias) << 21) | static_cast<uint64_t>(z + kCellBias);
}

// Coordinates beyond the cell range (or not numbers) are rare: kept out of line, so the common
// case below stays small enough to be inlined into every query.
[[gnu::noinline]] int CellOfFar(float c) {
    const float f = std::floor(c);
    if (f < -kCellLimit) return -kCellLimit;
    if (f > kCellLimit) return kCellLimit;
    return static_cast<int>(f);
}

inline int CellOf(float coordinate, float inverseSize) {
    const float c = coordinate * inverseSize;
    // Inside the cell range the floor is a truncation, one down below zero: the same integer
    // std::floor gives, without the library call the baseline instruction set needs for it.
    if (c >= -kCellLimit && c <= kCellLimit) {
        const int truncated = static_cast<int>(c);
        return static_cast<float>(truncated) > c ? truncated - 1 : truncated;
    }
    return CellOfFar(c);
}

}  // namespace

void TriggerGrid::BeginPass(uint64_t passNumber) {
    pass = passNumber;
}

void TriggerGrid::BeginQueries() {
    if (cells.grownPass == ~uint64_t{0}) cells.grownPass = pass;
    if (filledMapStale) RebuildFilledMap();
}

void TriggerGrid::RebuildFilledMap() {
    filledMapStale = false;
    filledMapOn = false;
    filledMap.clear();
    if (occupiedHi[0] < occupiedLo[0]) return;
    int64_t count = 1;
    for (int k = 0; k < 3; ++k) {
        filledLo[k] = occupiedLo[k];
        filledSize[k] = int64_t(occupiedHi[k]) - occupiedLo[k] + 1;
        count *= filledSize[k];
        if (count > kMaxFilledMapCells) return;
    }
    filledMap.assign(size_t((count + 63) >> 6), 0);
    filledMapOn = true;
    // Every key the table holds, emptied cells too: their marks still answer UnchangedSince.
    cells.ForEachKey([this](uint64_t key) {
        const int x = int(int64_t(key >> 42) - kCellBias);
        const int y = int(int64_t((key >> 21) & 0x1FFFFF) - kCellBias);
        const int z = int(int64_t(key & 0x1FFFFF) - kCellBias);
        MarkFilled(x, y, z);
    });
}

bool TriggerGrid::WantsRebuild(size_t staticCount) const {
    return staticCount > 0 && (cellSize <= 0 || staticCount >= 2 * std::max<size_t>(builtFor, 64));
}

void TriggerGrid::Insert(uint32_t index) {
    TriggerVolume& v = volumes[index];
    if (!v.valid) return;
    const float inv = 1.0f / cellSize;
    for (int k = 0; k < 3; ++k) {
        v.cellMin[k] = CellOf(v.bounds.min[k], inv);
        v.cellMax[k] = CellOf(v.bounds.max[k], inv);
    }
    const int64_t count = int64_t(v.cellMax[0] - v.cellMin[0] + 1) *
                          (v.cellMax[1] - v.cellMin[1] + 1) * (v.cellMax[2] - v.cellMin[2] + 1);
    v.inGrid = true;
    v.oversized = count > kMaxCellsPerVolume;
    if (v.oversized) {
        oversizedStatics.push_back(index);
        oversizedChangedPass = pass;
        return;
    }
    MarkBlocks(v.cellMin, v.cellMax);
    const bool first = occupiedHi[0] < occupiedLo[0];
    for (int k = 0; k < 3; ++k) {
        const int lo = first ? v.cellMin[k] : std::min(occupiedLo[k], v.cellMin[k]);
        const int hi = first ? v.cellMax[k] : std::max(occupiedHi[k], v.cellMax[k]);
        if (lo != occupiedLo[k] || hi != occupiedHi[k]) filledMapStale = true;
        occupiedLo[k] = lo;
        occupiedHi[k] = hi;
    }
    for (int x = v.cellMin[0]; x <= v.cellMax[0]; ++x)
        for (int y = v.cellMin[1]; y <= v.cellMax[1]; ++y)
            for (int z = v.cellMin[2]; z <= v.cellMax[2]; ++z) {
                Cell& cell = cells.Get(CellKey(x, y, z));
                cell.items.push_back(index);
                cell.changedPass = pass;
                if (filledMapOn && !filledMapStale) MarkFilled(x, y, z);
            }
}

void TriggerGrid::MarkFilled(int x, int y, int z) {
    const int64_t bit =
        (int64_t(x - filledLo[0]) * filledSize[1] + (y - filledLo[1])) * filledSize[2] +
        (z - filledLo[2]);
    filledMap[size_t(bit >> 6)] |= uint64_t{1} << (bit & 63);
}

void TriggerGrid::MarkBlocks(const int cellMin[3], const int cellMax[3]) {
    // Every change of a cell's mark comes through here, with its blocks'.
    lastChangePass = pass;
    for (int x = cellMin[0] >> kBlockShift; x <= cellMax[0] >> kBlockShift; ++x)
        for (int y = cellMin[1] >> kBlockShift; y <= cellMax[1] >> kBlockShift; ++y)
            for (int z = cellMin[2] >> kBlockShift; z <= cellMax[2] >> kBlockShift; ++z)
                blockChanged[CellKey(x, y, z)] = pass;
}

bool TriggerGrid::ClampToOccupied(int lo[3], int hi[3]) const {
    for (int k = 0; k < 3; ++k) {
        lo[k] = std::max(lo[k], occupiedLo[k]);
        hi[k] = std::min(hi[k], occupiedHi[k]);
        if (lo[k] > hi[k]) return false;
    }
    return true;
}

void TriggerGrid::MarkCells(const TriggerVolume& v) {
    if (v.oversized) {
        oversizedChangedPass = pass;
        return;
    }
    MarkBlocks(v.cellMin, v.cellMax);
    for (int x = v.cellMin[0]; x <= v.cellMax[0]; ++x)
        for (int y = v.cellMin[1]; y <= v.cellMax[1]; ++y)
            for (int z = v.cellMin[2]; z <= v.cellMax[2]; ++z)
                cells.Get(CellKey(x, y, z)).changedPass = pass;
}

void TriggerGrid::Remove(uint32_t index) {
    TriggerVolume& v = volumes[index];
    v.inGrid = false;
    if (v.oversized) {
        auto it = std::find(oversizedStatics.begin(), oversizedStatics.end(), index);
        if (it != oversizedStatics.end()) {
            *it = oversizedStatics.back();
            oversizedStatics.pop_back();
        }
        oversizedChangedPass = pass;
        return;
    }
    MarkBlocks(v.cellMin, v.cellMax);
    for (int x = v.cellMin[0]; x <= v.cellMax[0]; ++x)
        for (int y = v.cellMin[1]; y <= v.cellMax[1]; ++y)
            for (int z = v.cellMin[2]; z <= v.cellMax[2]; ++z) {
                Cell& cell = cells.Get(CellKey(x, y, z));
                cell.changedPass = pass;
                auto& list = cell.items;
                auto at = std::find(list.begin(), list.end(), index);
                if (at != list.end()) {
                    *at = list.back();
                    list.pop_back();
                }
            }
}

void TriggerGrid::Move(uint32_t index) {
    TriggerVolume& v = volumes[index];
    if (v.inGrid && v.valid && !v.oversized) {
        // Most moves stay inside the same cells: only the cells' marks change then.
        const float inv = 1.0f / cellSize;
        bool same = true;
        for (int k = 0; k < 3 && same; ++k)
            same = CellOf(v.bounds.min[k], inv) == v.cellMin[k] &&
                   CellOf(v.bounds.max[k], inv) == v.cellMax[k];
        if (same) {
            MarkCells(v);
            return;
        }
    }
    if (v.inGrid) Remove(index);
    Insert(index);
}

void TriggerGrid::Rebuild(const std::vector<uint32_t>& statics) {
    // Cells about four times the typical volume: most volumes sit in one to eight cells, and a
    // wide volume (the ball's reach for enemy balls) asks few cells.
    std::vector<float> sizes;
    sizes.reserve(statics.size());
    for (uint32_t index : statics) {
        const TriggerVolume& v = volumes[index];
        if (!v.valid) continue;
        const Vector3 d = v.bounds.max - v.bounds.min;
        sizes.push_back(std::max(d.x, std::max(d.y, d.z)));
    }
    float typical = 1.0f;
    if (!sizes.empty()) {
        auto mid = sizes.begin() + static_cast<std::ptrdiff_t>(sizes.size() / 2);
        std::nth_element(sizes.begin(), mid, sizes.end());
        if (*mid > 0) typical = *mid;
    }
    cellSize = std::clamp(4.0f * typical, 0.25f, 1024.0f);
    rebuiltPass = pass;
    cells.Clear();
    filledMapStale = true;
    blockChanged.clear();
    for (int k = 0; k < 3; ++k) {
        occupiedLo[k] = 0;
        occupiedHi[k] = -1;
    }
    oversizedStatics.clear();
    for (uint32_t index : statics) {
        volumes[index].inGrid = false;
        Insert(index);
    }
    builtFor = statics.size();
}

uint64_t TriggerGrid::FilledBits(int64_t bit, int count) const {
    const size_t word = size_t(bit >> 6);
    const int shift = int(bit & 63);
    uint64_t bits = filledMap[word] >> shift;
    if (shift != 0 && shift + count > 64 && word + 1 < filledMap.size())
        bits |= filledMap[word + 1] << (64 - shift);
    return count >= 64 ? bits : bits & ((uint64_t{1} << count) - 1);
}

template <typename F>
bool TriggerGrid::ForEachMaybeFilled(const int lo[3], const int hi[3], F&& f) const {
    if (!filledMapOn || filledMapStale) {
        for (int x = lo[0]; x <= hi[0]; ++x)
            for (int y = lo[1]; y <= hi[1]; ++y)
                for (int z = lo[2]; z <= hi[2]; ++z) {
                    const uint64_t key = CellKey(x, y, z);
                    if (cells.MayHold(key) && !f(key)) return false;
                }
        return true;
    }
    // A row of cells along z is a run of bits: only its set bits are visited.
    const int span = hi[2] - lo[2] + 1;
    const int64_t plane = filledSize[1] * filledSize[2];
    int64_t rowStart =
        (int64_t(lo[0] - filledLo[0]) * filledSize[1] + (lo[1] - filledLo[1])) * filledSize[2] +
        (lo[2] - filledLo[2]);
    for (int x = lo[0]; x <= hi[0]; ++x, rowStart += plane) {
        int64_t bit = rowStart;
        for (int y = lo[1]; y <= hi[1]; ++y, bit += filledSize[2])
            for (int done = 0; done < span; done += 64) {
                const int count = std::min(64, span - done);
                for (uint64_t run = FilledBits(bit + done, count); run != 0; run &= run - 1) {
                    const int z = lo[2] + done + std::countr_zero(run);
                    if (!f(CellKey(x, y, z))) return false;
                }
            }
    }
    return true;
}

bool TriggerGrid::UnchangedSince(const TriggerVolume& v) const {
    if (v.queriedPass < rebuiltPass || v.queriedPass < cells.grownPass ||
        v.queriedPass < oversizedChangedPass)
        return false;
    if (cellSize <= 0) return false;
    // No cell anywhere marked since: nothing near it can have changed.
    if (lastChangePass <= v.queriedPass) return true;
    const float inv = 1.0f / cellSize;
    int lo[3], hi[3];
    for (int k = 0; k < 3; ++k) {
        lo[k] = CellOf(v.bounds.min[k], inv);
        hi[k] = CellOf(v.bounds.max[k], inv);
    }
    if (!ClampToOccupied(lo, hi)) return true;  // no still volume near it was ever filed
    bool blocksStill = true;
    for (int x = lo[0] >> kBlockShift; x <= hi[0] >> kBlockShift && blocksStill; ++x)
        for (int y = lo[1] >> kBlockShift; y <= hi[1] >> kBlockShift && blocksStill; ++y)
            for (int z = lo[2] >> kBlockShift; z <= hi[2] >> kBlockShift && blocksStill; ++z) {
                auto it = blockChanged.find(CellKey(x, y, z));
                if (it != blockChanged.end() && it->second > v.queriedPass) blocksStill = false;
            }
    if (blocksStill) return true;
    return ForEachMaybeFilled(lo, hi, [this, &v](uint64_t key) {
        const Cell* cell = cells.Find(key);
        return !(cell && cell->changedPass > v.queriedPass);
    });
}

bool TriggerGrid::Query(uint32_t d, const std::vector<uint32_t>& statics,
                        std::vector<std::pair<uint32_t, uint32_t>>& out) {
    if (++queryStamp == 0) {
        for (TriggerVolume& v : volumes) v.stamp = 0;
        queryStamp = 1;
    }
    const float inv = 1.0f / cellSize;
    const TriggerAabb& box = volumes[d].bounds;
    int lo[3], hi[3];
    for (int k = 0; k < 3; ++k) {
        lo[k] = CellOf(box.min[k], inv);
        hi[k] = CellOf(box.max[k], inv);
    }
    const int askedLo[3] = {lo[0], lo[1], lo[2]}, askedHi[3] = {hi[0], hi[1], hi[2]};
    const bool inside = ClampToOccupied(lo, hi);
    int64_t count =
        inside ? int64_t(hi[0] - lo[0] + 1) * (hi[1] - lo[1] + 1) * (hi[2] - lo[2] + 1) : 0;
    if (count > kMaxCellsPerQuery) {
        for (uint32_t s : statics)
            if (volumes[s].valid && box.Overlaps(volumes[s].bounds)) out.emplace_back(d, s);
        return false;
    }
    // Every still volume touching the box is filed in a cell the box's cells share, so any list
    // holding all the volumes of those cells, tested against the box, gives the same pairs.
    auto collect = [&](const int from[3], const int to[3], std::vector<uint32_t>* keep) {
        ForEachMaybeFilled(from, to, [&](uint64_t key) {
            const Cell* cell = cells.Find(key);
            if (!cell) return true;
            for (uint32_t s : cell->items) {
                TriggerVolume& sv = volumes[s];
                if (sv.stamp == queryStamp) continue;
                sv.stamp = queryStamp;
                if (keep) keep->push_back(s);
                if (box.Overlaps(sv.bounds)) out.emplace_back(d, s);
            }
            return true;
        });
    };
    TriggerVolume& dv = volumes[d];
    KeptQuery* kept = dv.keptQuery != 0 ? &keptQueries[dv.keptQuery - 1] : nullptr;
    if (count > 0 && kept && kept->builtPass != 0) {
        if (KeptQueryHolds(*kept, askedLo, askedHi)) {
            // Nothing there changed before this pass: from now on only later marks matter.
            kept->builtPass = pass;
            for (uint32_t s : kept->items)
                if (box.Overlaps(volumes[s].bounds)) out.emplace_back(d, s);
            count = 0;  // answered
        } else {
            kept->builtPass = 0;  // of no more use: not looked at again until filed afresh
        }
    }
    if (count > 0) {
        int keptLo[3], keptHi[3];
        for (int k = 0; k < 3; ++k) {
            keptLo[k] = askedLo[k] - kKeptQueryMargin;
            keptHi[k] = askedHi[k] + kKeptQueryMargin;
        }
        // Right after a change (items taken, say) more changes tend to follow, and a list filed
        // now would soon be of no use: it is filed once things settle. Where the still volumes
        // change every pass, the queries are asked plainly, at the cost of one comparison. A
        // wide query looks closer, at the blocks around it.
        const uint64_t lastPass = pass > 0 ? pass - 1 : 0;
        if (lastChangePass < lastPass ||
            (count >= kWideQueryCells && BlocksStillSince(keptLo, keptHi, lastPass))) {
            if (!kept) {
                if (freeKeptQueries.empty()) {
                    keptQueries.emplace_back();
                    dv.keptQuery = static_cast<uint32_t>(keptQueries.size());
                } else {
                    dv.keptQuery = freeKeptQueries.back() + 1;
                    freeKeptQueries.pop_back();
                }
                kept = &keptQueries[dv.keptQuery - 1];
            }
            std::copy(keptLo, keptLo + 3, kept->lo);
            std::copy(keptHi, keptHi + 3, kept->hi);
            kept->builtPass = pass;
            kept->items.clear();
            if (ClampToOccupied(keptLo, keptHi)) collect(keptLo, keptHi, &kept->items);
            count = 0;  // answered
        }
    }
    if (count > 0) collect(lo, hi, nullptr);
    for (uint32_t s : oversizedStatics)
        if (box.Overlaps(volumes[s].bounds)) out.emplace_back(d, s);
    return true;
}

bool TriggerGrid::BlocksStillSince(const int lo[3], const int hi[3], uint64_t since) const {
    int from[3] = {lo[0], lo[1], lo[2]}, to[3] = {hi[0], hi[1], hi[2]};
    if (lastChangePass < since) return true;
    if (!ClampToOccupied(from, to)) return true;  // no still volume was ever filed there
    for (int x = from[0] >> kBlockShift; x <= to[0] >> kBlockShift; ++x)
        for (int y = from[1] >> kBlockShift; y <= to[1] >> kBlockShift; ++y)
            for (int z = from[2] >> kBlockShift; z <= to[2] >> kBlockShift; ++z) {
                auto it = blockChanged.find(CellKey(x, y, z));
                if (it != blockChanged.end() && it->second >= since) return false;
            }
    return true;
}

bool TriggerGrid::KeptQueryHolds(const KeptQuery& w, const int lo[3], const int hi[3]) const {
    for (int k = 0; k < 3; ++k)
        if (lo[k] < w.lo[k] || hi[k] > w.hi[k]) return false;
    // Marks of the pass it was filed in may come from after it (a volume taken out by a
    // handler), so only a change before that pass is surely in the list.
    if (w.builtPass <= rebuiltPass || w.builtPass <= cells.grownPass) return false;
    return BlocksStillSince(w.lo, w.hi, w.builtPass);
}

void TriggerGrid::Forget(uint32_t index) {
    TriggerVolume& v = volumes[index];
    if (v.keptQuery == 0) return;
    KeptQuery& w = keptQueries[v.keptQuery - 1];
    w.items.clear();
    w.builtPass = 0;
    freeKeptQueries.push_back(v.keptQuery - 1);
    v.keptQuery = 0;
}

size_t TriggerGrid::CellTable::Home(uint64_t key) const {
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - bits));
}

void TriggerGrid::CellTable::MarkPresent(uint64_t key) {
    const size_t bit = FilterBit(key);
    present[bit >> 6] |= uint64_t{1} << (bit & 63);
}

const TriggerGrid::Cell* TriggerGrid::CellTable::Find(uint64_t key) const {
    if (!MayHold(key)) return nullptr;
    const size_t mask = slots.size() - 1;
    for (size_t i = Home(key);; i = (i + 1) & mask) {
        if (slots[i].key == key) return &slots[i].cell;
        if (slots[i].key == kEmpty) return nullptr;
    }
}

TriggerGrid::Cell& TriggerGrid::CellTable::Get(uint64_t key) {
    if ((used + 1) * 2 > slots.size()) Grow();
    const size_t mask = slots.size() - 1;
    for (size_t i = Home(key);; i = (i + 1) & mask) {
        if (slots[i].key == key) return slots[i].cell;
        if (slots[i].key == kEmpty) {
            slots[i].key = key;
            ++used;
            MarkPresent(key);
            return slots[i].cell;
        }
    }
}

void TriggerGrid::CellTable::Grow() {
    std::vector<Slot> old;
    old.swap(slots);
    size_t live = 0;
    for (const Slot& s : old) live += s.key != kEmpty && !s.cell.items.empty();
    bits = 6;
    while ((size_t{1} << bits) < (live + 1) * 4) ++bits;
    slots.resize(size_t{1} << bits);
    used = 0;
    presentBits = bits + 3;
    present.assign(size_t{1} << (presentBits - 6), 0);
    const size_t mask = slots.size() - 1;
    for (Slot& s : old) {
        if (s.key == kEmpty || s.cell.items.empty()) continue;
        size_t i = Home(s.key);
        while (slots[i].key != kEmpty) i = (i + 1) & mask;
        slots[i].key = s.key;
        slots[i].cell = std::move(s.cell);
        ++used;
        MarkPresent(s.key);
    }
    // Stamped with the pass of the next queries (a table can grow between passes, when a
    // volume leaves): a moving volume queried before then asks again.
    grownPass = ~uint64_t{0};
}

void TriggerGrid::CellTable::Clear() {
    slots.clear();
    used = 0;
    bits = 0;
    present.clear();
    presentBits = 0;
}

}  // namespace eng
