#include "readers/HeifCanvas.h"

#include "readers/CodedPictureSize.h"

#include <algorithm>
#include <map>
#include <vector>

namespace ombrel {
namespace {

constexpr uint32_t fourcc(const char (&c)[5]) {
    return uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 | uint32_t(uint8_t(c[2])) << 8 |
           uint32_t(uint8_t(c[3]));
}

// The meta box of a sound file is a few kilobytes; its item data (Exif,
// tiles) lives in mdat.
constexpr uint64_t kMaxMetaBytes = uint64_t{16} << 20;
// The part of the file that top-level box headers are read from at once.
constexpr int64_t kHeaderWindow = int64_t{64} << 10;
// Grids of grids: libheif decodes a tile that is itself derived.
constexpr int kMaxDerivationDepth = 4;

// Bounds-checked big-endian reading of a box's bytes.
class Cursor {
public:
    Cursor(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool ok() const { return ok_; }
    size_t left() const { return ok_ ? size_ - at_ : 0; }
    const uint8_t* here() const { return data_ + at_; }
    uint64_t read(size_t bytes) {
        if (!ok_ || bytes > size_ - at_ || bytes > 8) {
            ok_ = false;
            return 0;
        }
        uint64_t v = 0;
        for (size_t i = 0; i < bytes; ++i) v = v << 8 | data_[at_ + i];
        at_ += bytes;
        return v;
    }
    void skip(size_t bytes) {
        if (!ok_ || bytes > size_ - at_) ok_ = false;
        else at_ += bytes;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
    bool ok_ = true;
};

struct Box {
    uint32_t type = 0;
    const uint8_t* body = nullptr;
    size_t size = 0;
};

// The boxes inside a container's body, in order; false on a box that does
// not fit in it.
bool childBoxes(const uint8_t* data, size_t size, std::vector<Box>& boxes) {
    Cursor c(data, size);
    while (c.left() > 0) {
        const uint8_t* start = c.here();
        const size_t left = c.left();
        uint64_t boxSize = c.read(4);
        const uint32_t type = static_cast<uint32_t>(c.read(4));
        size_t header = 8;
        if (boxSize == 1) {
            boxSize = c.read(8);
            header = 16;
        } else if (boxSize == 0) {
            boxSize = left;
        }
        if (!c.ok() || boxSize < header || boxSize > left) return false;
        boxes.push_back({type, start + header, static_cast<size_t>(boxSize - header)});
        c.skip(static_cast<size_t>(boxSize - header));
    }
    return true;
}

const Box* childOf(const std::vector<Box>& boxes, uint32_t type) {
    for (const Box& b : boxes)
        if (b.type == type) return &b;
    return nullptr;
}

struct Extent {
    uint64_t offset = 0;
    uint64_t length = 0;
};
struct Location {
    int method = 0;  // 0: offsets in the file, 1: in idat
    std::vector<Extent> extents;
};

struct Items {
    uint32_t primary = 0;
    std::map<uint32_t, uint32_t> types;
    std::map<uint32_t, Location> locations;
    std::map<uint32_t, std::vector<uint32_t>> derivedFrom;  // dimg references
    std::map<uint32_t, std::pair<int64_t, int64_t>> sizes;  // ispe
    std::map<uint32_t, Box> configurations;                 // hvcC or av1C
    const Box* idat = nullptr;
};

bool readPitm(const Box& box, Items& items) {
    Cursor c(box.body, box.size);
    const uint64_t version = c.read(1);
    c.skip(3);
    items.primary = static_cast<uint32_t>(c.read(version == 0 ? 2 : 4));
    return c.ok();
}

bool readIinf(const Box& box, Items& items) {
    Cursor c(box.body, box.size);
    const uint64_t version = c.read(1);
    c.skip(3);
    c.skip(version == 0 ? 2 : 4);  // the entry count: the boxes say it
    std::vector<Box> entries;
    if (!c.ok() || !childBoxes(c.here(), c.left(), entries)) return false;
    for (const Box& e : entries) {
        if (e.type != fourcc("infe")) continue;
        Cursor i(e.body, e.size);
        const uint64_t v = i.read(1);
        i.skip(3);
        if (v < 2) continue;  // no item type: not a derived picture
        const uint32_t id = static_cast<uint32_t>(i.read(v == 2 ? 2 : 4));
        i.skip(2);
        const uint32_t type = static_cast<uint32_t>(i.read(4));
        if (!i.ok()) return false;
        items.types.emplace(id, type);
    }
    return true;
}

bool readIloc(const Box& box, Items& items) {
    Cursor c(box.body, box.size);
    const uint64_t version = c.read(1);
    c.skip(3);
    const uint64_t sizes = c.read(1), more = c.read(1);
    const size_t offsetSize = sizes >> 4, lengthSize = sizes & 15, baseSize = more >> 4;
    const size_t indexSize = version == 1 || version == 2 ? (more & 15) : 0;
    const uint64_t count = c.read(version < 2 ? 2 : 4);
    for (uint64_t n = 0; n < count && c.ok(); ++n) {
        const uint32_t id = static_cast<uint32_t>(c.read(version < 2 ? 2 : 4));
        Location location;
        if (version == 1 || version == 2) location.method = static_cast<int>(c.read(2) & 15);
        c.skip(2);  // data reference index
        const uint64_t base = c.read(baseSize);
        const uint64_t extents = c.read(2);
        for (uint64_t e = 0; e < extents && c.ok(); ++e) {
            c.skip(indexSize);
            const uint64_t offset = c.read(offsetSize);
            const uint64_t length = c.read(lengthSize);
            location.extents.push_back({base + offset, length});
        }
        items.locations.emplace(id, std::move(location));
    }
    return c.ok();
}

bool readIref(const Box& box, Items& items) {
    Cursor c(box.body, box.size);
    const uint64_t version = c.read(1);
    c.skip(3);
    std::vector<Box> references;
    if (!c.ok() || !childBoxes(c.here(), c.left(), references)) return false;
    const size_t idBytes = version == 0 ? 2 : 4;
    for (const Box& r : references) {
        if (r.type != fourcc("dimg")) continue;
        Cursor i(r.body, r.size);
        const uint32_t from = static_cast<uint32_t>(i.read(idBytes));
        const uint64_t count = i.read(2);
        std::vector<uint32_t>& to = items.derivedFrom[from];
        for (uint64_t n = 0; n < count && i.ok(); ++n) to.push_back(static_cast<uint32_t>(i.read(idBytes)));
        if (!i.ok()) return false;
    }
    return true;
}

bool readIprp(const Box& box, Items& items) {
    std::vector<Box> children, properties;
    if (!childBoxes(box.body, box.size, children)) return false;
    const Box* ipco = childOf(children, fourcc("ipco"));
    if (!ipco) return true;
    if (!childBoxes(ipco->body, ipco->size, properties)) return false;
    for (const Box& ipma : children) {
        if (ipma.type != fourcc("ipma")) continue;
        Cursor c(ipma.body, ipma.size);
        const uint64_t version = c.read(1);
        const uint64_t flags = c.read(3);
        const uint64_t count = c.read(4);
        for (uint64_t n = 0; n < count && c.ok(); ++n) {
            const uint32_t id = static_cast<uint32_t>(c.read(version < 1 ? 2 : 4));
            const uint64_t associations = c.read(1);
            for (uint64_t a = 0; a < associations && c.ok(); ++a) {
                const uint64_t index = (flags & 1) ? c.read(2) & 0x7FFF : c.read(1) & 0x7F;
                if (index == 0 || index > properties.size()) continue;
                const Box& property = properties[index - 1];
                if (property.type == fourcc("hvcC") || property.type == fourcc("av1C"))
                    items.configurations.emplace(id, property);
                if (property.type != fourcc("ispe")) continue;
                Cursor p(property.body, property.size);
                p.skip(4);
                const int64_t width = static_cast<int64_t>(p.read(4));
                const int64_t height = static_cast<int64_t>(p.read(4));
                if (!p.ok()) return false;
                items.sizes.emplace(id, std::make_pair(width, height));
            }
        }
        if (!c.ok()) return false;
    }
    return true;
}

// The first bytes of an item's data (a grid's header).
bool itemHead(const ByteSource& file, const Items& items, uint32_t id, std::vector<uint8_t>& head) {
    const auto found = items.locations.find(id);
    if (found == items.locations.end()) return false;
    constexpr size_t kWanted = 32;
    for (const Extent& e : found->second.extents) {
        const size_t want = std::min<uint64_t>(kWanted - head.size(), e.length == 0 ? kWanted : e.length);
        if (found->second.method == 1) {
            if (!items.idat || e.offset > items.idat->size) return false;
            const size_t take = std::min<uint64_t>(want, items.idat->size - e.offset);
            head.insert(head.end(), items.idat->body + e.offset, items.idat->body + e.offset + take);
        } else if (found->second.method == 0) {
            if (e.offset > uint64_t(file.size())) return false;
            const size_t take = std::min<uint64_t>(want, uint64_t(file.size()) - e.offset);
            const size_t at = head.size();
            head.resize(at + take);
            if (!file.readAt(static_cast<int64_t>(e.offset), head.data() + at, take)) return false;
        } else {
            return false;
        }
        if (head.size() >= kWanted) break;
    }
    return true;
}

// An item's data as one run of bytes over its extents, in the file or in
// idat. An extent of length 0 runs to the end of what holds it.
class ItemData {
public:
    ItemData(const ByteSource& file, const Items& items, uint32_t id) : file_(file), idat_(items.idat) {
        const auto found = items.locations.find(id);
        if (found == items.locations.end()) return;
        method_ = found->second.method;
        const uint64_t whole = method_ == 1 ? (idat_ ? idat_->size : 0) : uint64_t(file.size());
        for (const Extent& e : found->second.extents) {
            if (e.offset > whole) continue;
            const uint64_t length = e.length == 0 ? whole - e.offset : std::min(e.length, whole - e.offset);
            pieces_.push_back({e.offset, length});
            size_ += length;
        }
    }
    uint64_t size() const { return size_; }
    // Up to `count` bytes from `at`; how many were read.
    size_t read(uint64_t at, uint8_t* out, size_t count) const {
        size_t done = 0;
        for (const Extent& piece : pieces_) {
            if (done == count) break;
            if (at >= piece.length) {
                at -= piece.length;
                continue;
            }
            const size_t take = static_cast<size_t>(std::min<uint64_t>(count - done, piece.length - at));
            if (method_ == 1) {
                std::copy(idat_->body + piece.offset + at, idat_->body + piece.offset + at + take, out + done);
            } else if (method_ != 0 || !file_.readAt(static_cast<int64_t>(piece.offset + at), out + done, take)) {
                return done;
            }
            done += take;
            at = 0;
        }
        return done;
    }

private:
    const ByteSource& file_;
    const Box* idat_;
    int method_ = 0;
    std::vector<Extent> pieces_;
    uint64_t size_ = 0;
};

// The headers read for a size are short: an HEVC parameter set, an AV1
// sequence header, each a few dozen bytes.
constexpr size_t kHeaderBytes = 256;
// Units of coded data looked at for headers: a picture has a few (its
// parameter sets and slices); a file of very many is looked at in part.
constexpr int kMaxCodedUnits = 1 << 16;

void growTo(CodedSize& size, const CodedSize& more) {
    size.width = std::max(size.width, more.width);
    size.height = std::max(size.height, more.height);
}

// The largest size the coded picture's own headers give, in its decoder
// configuration and in its data.
CodedSize codedSizeOf(const ByteSource& file, const Items& items, uint32_t id) {
    CodedSize size;
    const auto configuration = items.configurations.find(id);
    if (configuration == items.configurations.end()) return size;
    const Box& config = configuration->second;
    const ItemData data(file, items, id);
    std::vector<uint8_t> head(kHeaderBytes);
    if (config.type == fourcc("hvcC")) {
        // The configuration record's arrays of NAL units.
        Cursor c(config.body, config.size);
        c.skip(21);
        const size_t lengthBytes = (c.read(1) & 3) + 1;
        const uint64_t arrays = c.read(1);
        for (uint64_t a = 0; a < arrays && c.ok(); ++a) {
            c.skip(1);
            const uint64_t units = c.read(2);
            for (uint64_t u = 0; u < units && c.ok(); ++u) {
                const size_t length = static_cast<size_t>(c.read(2));
                if (length > c.left()) break;
                CodedSize one;
                if (hevcSequenceSize(c.here(), length, one)) growTo(size, one);
                c.skip(length);
            }
        }
        // The data's NAL units, each after its length.
        uint64_t at = 0;
        for (int n = 0; n < kMaxCodedUnits && at + lengthBytes <= data.size(); ++n) {
            uint8_t prefix[4];
            if (data.read(at, prefix, lengthBytes) != lengthBytes) break;
            uint64_t length = 0;
            for (size_t i = 0; i < lengthBytes; ++i) length = length << 8 | prefix[i];
            at += lengthBytes;
            const size_t got = data.read(at, head.data(), static_cast<size_t>(std::min<uint64_t>(length, kHeaderBytes)));
            CodedSize one;
            if (hevcSequenceSize(head.data(), got, one)) growTo(size, one);
            at += length;
        }
    } else {
        // av1C: four bytes, then the configuration's OBUs; the data's OBUs.
        if (config.size > 4) {
            CodedSize one;
            if (av1SequenceSize(config.body + 4, config.size - 4, one)) growTo(size, one);
        }
        uint64_t at = 0;
        for (int n = 0; n < kMaxCodedUnits && at < data.size(); ++n) {
            uint8_t unit[10];
            const size_t got = data.read(at, unit, sizeof unit);
            if (got < 2 || !(unit[0] & 2)) break;  // without its size the rest is one unit
            size_t header = (unit[0] & 4) ? 2 : 1;
            uint64_t length = 0;
            for (int i = 0; i < 8 && header < got; ++i) {
                const uint8_t byte = unit[header++];
                length |= uint64_t(byte & 0x7F) << (7 * i);
                if (!(byte & 0x80)) break;
            }
            if (((unit[0] >> 3) & 15) == 1) {
                const size_t whole = static_cast<size_t>(std::min<uint64_t>(header + length, kHeaderBytes));
                const size_t read = data.read(at, head.data(), whole);
                CodedSize one;
                if (av1SequenceSize(head.data(), read, one)) growTo(size, one);
            }
            at += header + length;
        }
    }
    return size;
}

int64_t saturatedSum(int64_t a, int64_t b) { return a > INT64_MAX - b ? INT64_MAX : a + b; }

// Of sides of up to 2^32 - 1 each, as the boxes hold them.
int64_t saturatedProduct(int64_t a, int64_t b) { return a != 0 && b > INT64_MAX / a ? INT64_MAX : a * b; }

// What decoding an item costs: the pixels decoded (a derived item's
// pictures, each as often as named), the largest single picture, and the
// canvas of a derived one. False when the structure is not sound.
struct ItemCost {
    int64_t width = 0;
    int64_t height = 0;
    int64_t pixels = 0;
    int64_t largest = 0;
    bool uncovered = false;
};

// libheif places a grid's tiles row by row, each right of the one before,
// and each row below the one before by its last tile's height, each by the
// size its spatial extent gives; it leaves black what no tile covers. Tiles
// are all of one size in a sound grid.
class GridCover {
public:
    GridCover(uint64_t columns, int64_t width, int64_t height) : columns_(columns), width_(width), height_(height) {}
    void place(int64_t tileWidth, int64_t tileHeight) {
        rowWidth_ = saturatedSum(rowWidth_, tileWidth);
        rowShortest_ = std::min(rowShortest_, tileHeight);
        if (++placed_ % columns_ != 0) return;
        if (top_ < height_ && (rowWidth_ < width_ || rowShortest_ < std::min(tileHeight, height_ - top_)))
            uncovered_ = true;
        top_ = saturatedSum(top_, tileHeight);
        rowWidth_ = 0;
        rowShortest_ = INT64_MAX;
    }
    bool uncovered() const { return uncovered_ || top_ < height_; }

private:
    uint64_t columns_;
    int64_t width_, height_;
    uint64_t placed_ = 0;
    int64_t top_ = 0, rowWidth_ = 0, rowShortest_ = INT64_MAX;
    bool uncovered_ = false;
};

// The items costed so far, and whether an overlay was met.
struct Walk {
    std::map<uint32_t, ItemCost> known;
    bool overlay = false;
};

bool costOfItem(const ByteSource& file, const Items& items, uint32_t id, int depth, Walk& walk, ItemCost& cost);

// costOfItem, once for each item however often it is named.
bool costOf(const ByteSource& file, const Items& items, uint32_t id, int depth, Walk& walk,
            ItemCost& cost) {
    if (depth > kMaxDerivationDepth) return false;
    const auto seen = walk.known.find(id);
    if (seen != walk.known.end()) {
        cost = seen->second;
        return true;
    }
    if (!costOfItem(file, items, id, depth, walk, cost)) return false;
    walk.known.emplace(id, cost);
    return true;
}

bool costOfItem(const ByteSource& file, const Items& items, uint32_t id, int depth,
                Walk& walk, ItemCost& cost) {
    const auto type = items.types.find(id);
    const uint32_t kind = type == items.types.end() ? 0 : type->second;
    const auto from = items.derivedFrom.find(id);
    if (kind == fourcc("iden")) {
        if (from == items.derivedFrom.end() || from->second.empty()) return false;
        return costOf(file, items, from->second.front(), depth + 1, walk, cost);
    }
    if (kind == fourcc("iovl")) {
        walk.overlay = true;
        return false;
    }
    if (kind != fourcc("grid")) {
        // libheif decodes what a derived picture names as a picture.
        if (kind != fourcc("hvc1") && kind != fourcc("av01")) return false;
        const auto size = items.sizes.find(id);
        if (size == items.sizes.end()) return false;
        // The decoder makes the picture its own headers say, whatever the
        // spatial extent claims.
        const CodedSize coded = codedSizeOf(file, items, id);
        cost.width = std::max(size->second.first, coded.width);
        cost.height = std::max(size->second.second, coded.height);
        cost.pixels = saturatedProduct(cost.width, cost.height);
        cost.largest = cost.pixels;
        return true;
    }
    std::vector<uint8_t> head;
    if (!itemHead(file, items, id, head) || from == items.derivedFrom.end()) return false;
    Cursor c(head.data(), head.size());
    c.skip(1);  // version
    const uint64_t flags = c.read(1);
    const uint64_t rows = c.read(1) + 1;
    const uint64_t columns = c.read(1) + 1;
    const size_t tiles = static_cast<size_t>(rows * columns);
    if (tiles > from->second.size()) return false;
    const size_t field = (flags & 1) ? 4 : 2;
    cost.width = static_cast<int64_t>(c.read(field));
    cost.height = static_cast<int64_t>(c.read(field));
    if (!c.ok()) return false;
    cost.pixels = 0;
    cost.largest = saturatedProduct(cost.width, cost.height);
    GridCover cover(columns, cost.width, cost.height);
    for (size_t t = 0; t < tiles; ++t) {
        ItemCost tile;
        if (!costOf(file, items, from->second[t], depth + 1, walk, tile)) return false;
        cost.pixels = saturatedSum(cost.pixels, tile.pixels);
        cost.largest = std::max(cost.largest, tile.largest);
        cost.uncovered = cost.uncovered || tile.uncovered;
        const auto extent = items.sizes.find(from->second[t]);
        if (extent == items.sizes.end()) cover.place(0, 0);
        else cover.place(extent->second.first, extent->second.second);
    }
    cost.uncovered = cost.uncovered || cover.uncovered();
    return true;
}

}  // namespace

ReadOutcome readHeifCanvas(const ByteSource& file, HeifCanvas& canvas) {
    canvas = HeifCanvas();
    // The file's meta box. The format allows one; of several, libheif 1.15
    // decodes from another than the first, so a second one refuses the
    // file. Box headers are read through a window of the file, so that a
    // file of very many small boxes costs reads of its size, not a read a box.
    std::vector<uint8_t> meta;
    std::vector<uint8_t> window;
    int64_t windowAt = 0;
    auto headerAt = [&](int64_t at, uint8_t* out) {
        if (at < windowAt || at + 16 > windowAt + static_cast<int64_t>(window.size())) {
            windowAt = at;
            window.resize(static_cast<size_t>(std::min<int64_t>(kHeaderWindow, file.size() - at)));
            if (!file.readAt(at, window.data(), window.size())) window.clear();
        }
        const int64_t have = windowAt + static_cast<int64_t>(window.size()) - at;
        std::fill(out, out + 16, 0);
        std::copy(window.data() + (at - windowAt), window.data() + (at - windowAt) + std::min<int64_t>(have, 16), out);
        return have;
    };
    int metas = 0;
    for (int64_t at = 0; at + 8 <= file.size();) {
        uint8_t header[16];
        const int64_t have = headerAt(at, header);
        if (have < 8) break;
        Cursor c(header, 16);
        uint64_t size = c.read(4);
        const uint32_t type = static_cast<uint32_t>(c.read(4));
        int64_t headerBytes = 8;
        if (size == 1) {
            if (have < 16) break;
            size = c.read(8);
            headerBytes = 16;
        } else if (size == 0) {
            size = static_cast<uint64_t>(file.size() - at);
        }
        // A box beyond the file ends the walk, as it ends libheif's.
        if (size < uint64_t(headerBytes) || size > uint64_t(file.size() - at)) break;
        if (type == fourcc("meta")) {
            if (++metas > 1) return ReadOutcome::failed(ReadStatus::kDamaged);
            if (size > kMaxMetaBytes) return ReadOutcome::failed(ReadStatus::kTooLarge);
            meta.resize(static_cast<size_t>(size) - headerBytes);
            if (!file.readAt(at + headerBytes, meta.data(), meta.size())) return ReadOutcome::done();
        }
        at += static_cast<int64_t>(size);
    }
    // No meta box, or one cut short: libheif refuses the file itself.
    std::vector<Box> boxes;
    if (meta.size() < 4 || !childBoxes(meta.data() + 4, meta.size() - 4, boxes)) return ReadOutcome::done();

    Items items;
    const Box* pitm = childOf(boxes, fourcc("pitm"));
    const Box* iinf = childOf(boxes, fourcc("iinf"));
    if (!pitm || !iinf || !readPitm(*pitm, items) || !readIinf(*iinf, items)) return ReadOutcome::done();
    const auto primaryType = items.types.find(items.primary);
    if (primaryType == items.types.end()) return ReadOutcome::done();
    const uint32_t kind = primaryType->second;
    const bool derived = kind == fourcc("grid") || kind == fourcc("iovl") || kind == fourcc("iden");

    const Box* iloc = childOf(boxes, fourcc("iloc"));
    const Box* iref = childOf(boxes, fourcc("iref"));
    const Box* iprp = childOf(boxes, fourcc("iprp"));
    items.idat = childOf(boxes, fourcc("idat"));
    const bool read = iloc && iprp && readIloc(*iloc, items) && readIprp(*iprp, items) &&
                      (!iref ? !derived : readIref(*iref, items));
    ItemCost cost;
    Walk walk;
    const bool costed = read && costOf(file, items, items.primary, 0, walk, cost);
    // libheif (1.15) places an overlay's pictures unsafely: one at a
    // negative offset is copied from beyond its rows, one that is no
    // picture fails an assertion, and subsampled colour planes are placed
    // by full-size offsets. Overlays, which cameras do not write, are not
    // read.
    if (walk.overlay) return ReadOutcome::unsupported(UnsupportedVariant::kUnknown);
    // A coded picture whose boxes are not as read here is left to libheif,
    // which judges them itself; a derived one it would decode regardless.
    if (!derived) {
        if (costed) {
            canvas.width = cost.width;
            canvas.height = cost.height;
        }
        return ReadOutcome::done();
    }
    if (!costed) return ReadOutcome::failed(ReadStatus::kDamaged);
    canvas.derived = true;
    canvas.width = cost.width;
    canvas.height = cost.height;
    canvas.tilePixels = cost.pixels;
    canvas.largestTilePixels = cost.largest;
    canvas.uncovered = cost.uncovered;
    return ReadOutcome::done();
}

}  // namespace ombrel
