#include "RtfLib/RtfMetafile.h"

#include <algorithm>
#include <cstdint>

namespace nsRtf {

namespace {

// Record types and constants of the Enhanced Metafile format.
constexpr std::uint32_t kHeaderRecord = 1;
constexpr std::uint32_t kPolygonRecord = 3;
constexpr std::uint32_t kEndRecord = 14;
constexpr std::uint32_t kPolyFillModeRecord = 19;
constexpr std::uint32_t kSelectObjectRecord = 37;
constexpr std::uint32_t kCreatePenRecord = 38;
constexpr std::uint32_t kCreateBrushRecord = 39;
constexpr std::uint32_t kSignature = 0x464D4520;  // " EMF"
constexpr std::uint32_t kVersion = 0x00010000;
constexpr std::uint32_t kSolid = 0;                // BS_SOLID, PS_SOLID
constexpr std::uint32_t kNullPen = 0x80000008;     // the stock object NULL_PEN
constexpr std::uint32_t kNonZeroWinding = 2;       // WINDING, as PDF fills by default
constexpr std::uint32_t kBrushHandle = 1;
constexpr std::uint32_t kPenHandle = 2;
// The reference device: 14400 units over 254 mm, so one device unit (and,
// in the default mapping, one logical unit) is one twip.
constexpr std::int32_t kDeviceUnits = 14400;
constexpr std::int32_t kDeviceMillimetres = 254;
constexpr std::int32_t kMicrometresPerMillimetre = 1000;
// The frame is in hundredths of a millimetre: 2540 per inch, 1440 twips per inch.
constexpr std::int64_t kFrameUnitsPerInch = 2540;
constexpr std::int64_t kTwipsPerInch = 1440;
constexpr size_t kSizeField = 4;  // where a record's size stands, after its type
constexpr size_t kHeaderBytesField = 48;
constexpr size_t kHeaderRecordsField = 52;
constexpr size_t kHeaderHandlesField = 56;
constexpr size_t kFewestOutlinePoints = 3;
// The end record: no palette entries, their place after the record's 16 fixed bytes, its own size.
constexpr std::uint32_t kEndPaletteOffset = 16;
constexpr std::uint32_t kEndRecordSize = 20;

class Records {
public:
    void begin(std::uint32_t type) {
        m_start = m_bytes.size();
        put(type);
        put(std::uint32_t{0});  // the size, once the record is whole
        ++m_count;
    }
    void end() { patch(m_start + kSizeField, static_cast<std::uint32_t>(m_bytes.size() - m_start)); }
    void put(std::uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) m_bytes += static_cast<char>((value >> shift) & 0xFF);
    }
    void put(std::int32_t value) { put(static_cast<std::uint32_t>(value)); }
    void put16(std::uint16_t value) {
        m_bytes += static_cast<char>(value & 0xFF);
        m_bytes += static_cast<char>(value >> 8);
    }
    void patch(size_t at, std::uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8)
            m_bytes[at + shift / 8] = static_cast<char>((value >> shift) & 0xFF);
    }
    void patch16(size_t at, std::uint16_t value) {
        m_bytes[at] = static_cast<char>(value & 0xFF);
        m_bytes[at + 1] = static_cast<char>(value >> 8);
    }
    void record(std::uint32_t type, std::initializer_list<std::uint32_t> fields) {
        begin(type);
        for (std::uint32_t field : fields) put(field);
        end();
    }
    std::uint32_t count() const { return m_count; }
    std::string& bytes() { return m_bytes; }

private:
    std::string m_bytes;
    size_t m_start = 0;
    std::uint32_t m_count = 0;
};

void PutHeader(Records& out, int width, int height) {
    out.begin(kHeaderRecord);
    for (std::int32_t value : {0, 0, width, height}) out.put(value);  // bounds, device units
    for (std::int32_t value : {0, 0, MetafileFrameUnits(width), MetafileFrameUnits(height)}) out.put(value);
    out.put(kSignature);
    out.put(kVersion);
    out.put(std::uint32_t{0});  // bytes, patched at the end
    out.put(std::uint32_t{0});  // records, patched at the end
    out.put16(0);               // handles, patched at the end
    out.put16(0);
    for (std::uint32_t value : {0u, 0u, 0u}) out.put(value);  // no description, no palette
    for (std::int32_t value : {kDeviceUnits, kDeviceUnits, kDeviceMillimetres, kDeviceMillimetres}) out.put(value);
    for (std::uint32_t value : {0u, 0u, 0u}) out.put(value);  // no pixel format, no OpenGL
    constexpr std::int32_t kDeviceMicrometres = kDeviceMillimetres * kMicrometresPerMillimetre;
    for (std::int32_t value : {kDeviceMicrometres, kDeviceMicrometres}) out.put(value);
    out.end();
}

}  // namespace

int MetafileFrameUnits(int twips) {
    return static_cast<int>(static_cast<std::int64_t>(twips) * kFrameUnitsPerInch / kTwipsPerInch);
}

std::string MakeFilledPathMetafile(const MetafileFill& fill) {
    if (fill.width <= 0 || fill.height <= 0 || fill.outline.size() < kFewestOutlinePoints) return {};
    Records out;
    PutHeader(out, fill.width, fill.height);
    out.record(kPolyFillModeRecord, {kNonZeroWinding});
    out.record(kCreateBrushRecord, {kBrushHandle, kSolid, fill.fillColor, 0});
    out.record(kSelectObjectRecord, {kBrushHandle});
    if (fill.stroked) {
        const auto width = static_cast<std::uint32_t>(std::max(fill.strokeWidth, 0));
        out.record(kCreatePenRecord, {kPenHandle, kSolid, width, 0, fill.strokeColor});
        out.record(kSelectObjectRecord, {kPenHandle});
    } else {
        out.record(kSelectObjectRecord, {kNullPen});
    }
    out.begin(kPolygonRecord);
    auto [left, right] = std::minmax_element(fill.outline.begin(), fill.outline.end(),
                                             [](const MetafilePoint& a, const MetafilePoint& b) { return a.x < b.x; });
    auto [top, bottom] = std::minmax_element(fill.outline.begin(), fill.outline.end(),
                                             [](const MetafilePoint& a, const MetafilePoint& b) { return a.y < b.y; });
    for (std::int32_t value : {left->x, top->y, right->x, bottom->y}) out.put(value);
    out.put(static_cast<std::uint32_t>(fill.outline.size()));
    for (const MetafilePoint& point : fill.outline) {
        out.put(static_cast<std::int32_t>(point.x));
        out.put(static_cast<std::int32_t>(point.y));
    }
    out.end();
    out.record(kEndRecord, {0, kEndPaletteOffset, kEndRecordSize});
    std::string& bytes = out.bytes();
    out.patch(kHeaderBytesField, static_cast<std::uint32_t>(bytes.size()));
    out.patch(kHeaderRecordsField, out.count());
    out.patch16(kHeaderHandlesField, static_cast<std::uint16_t>(fill.stroked ? kPenHandle + 1 : kBrushHandle + 1));
    return bytes;
}

}  // namespace nsRtf
