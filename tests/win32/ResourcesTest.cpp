// The resources of the built Varnol.exe, read back through the system's resource functions.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/DeviceFileWriter.h"

namespace {

// In LANGID form this is 0x0804, the same value the version test expects in the translation table.
constexpr WORD kChineseSimplified = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED);

// Resource types by number.
enum : WORD { kIcon = 3, kDialog = 5, kString = 6, kGroupIcon = 14, kManifest = 24 };

// Goes up one directory from the tests' module directory and then into bin.
std::wstring ProgramPath() { return GetModuleDirectory() + L"..\\bin\\Varnol.exe"; }

// SetUp loads the program as a data file, so none of its code runs but its resources can be found.
// An ASSERT that fails in SetUp skips the test body, and TearDown frees the module only if it was
// loaded.
class Program : public testing::Test {
protected:
    void SetUp() override {
        m_module = LoadLibraryExW(ProgramPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(m_module, nullptr) << "Varnol.exe beside the tests' bin directory";
    }
    void TearDown() override {
        if (m_module) FreeLibrary(m_module);
    }

    // The bytes of one resource in the Chinese (Simplified) language; empty when it is missing.
    std::span<const std::uint8_t> Resource(WORD type, WORD name) const {
        // The span points into the mapped module image and is not copied. It is valid only until
        // TearDown frees m_module.
        HRSRC info = FindResourceExW(m_module, MAKEINTRESOURCEW(type), MAKEINTRESOURCEW(name),
                                     kChineseSimplified);
        // A Reader over an empty span overruns on its first read, so a missing resource fails the
        // expectations rather than crashing.
        if (!info) return {};
        HGLOBAL loaded = LoadResource(m_module, info);
        const auto* bytes = static_cast<const std::uint8_t*>(LockResource(loaded));
        return {bytes, SizeofResource(m_module, info)};
    }

    HMODULE m_module = nullptr;
};

// Reads a resource's fields in order; every read is checked against the end.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    // A read past the end sets the overrun flag, which never clears, and returns a zero-valued T
    // without moving the offset. memcpy is used because the fields need not be aligned.
    template <typename T>
    T Get() {
        T value{};
        if (m_offset + sizeof(T) > m_bytes.size()) {
            m_overrun = true;
            return value;
        }
        std::memcpy(&value, m_bytes.data() + m_offset, sizeof(T));
        m_offset += sizeof(T);
        return value;
    }
    // A zero-terminated UTF-16 text, or an ordinal (0xFFFF then the number) as "#number".
    std::wstring TextOrOrdinal() {
        const auto first = Get<std::uint16_t>();
        // The pair 0xFFFF, 0x0080 gives "#128", and a lone zero unit gives "".
        if (first == 0xFFFF) return L"#" + std::to_wstring(Get<std::uint16_t>());
        std::wstring text;
        // Get returns 0 after an overrun, so the loop ends at the terminator or at the end of the
        // data.
        for (auto unit = first; unit != 0 && !m_overrun; unit = Get<std::uint16_t>()) {
            text.push_back(static_cast<wchar_t>(unit));
        }
        return text;
    }
    // Rounds up to a multiple of four, counted from the start of the resource: 6 becomes 8 and 8
    // stays 8.
    void AlignTo4() { m_offset = (m_offset + 3) & ~std::size_t{3}; }
    void Skip(std::size_t count) {
        m_offset += count;
        // Once past the end, every later Get fails, because the offset already exceeds the size.
        if (m_offset > m_bytes.size()) m_overrun = true;
    }
    bool Overrun() const { return m_overrun; }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_offset = 0;
    bool m_overrun = false;
};

struct Control {
    std::uint32_t style;
    std::uint32_t exStyle;
    std::int16_t x, y, cx, cy;
    std::int32_t id;
    std::wstring windowClass;
    std::wstring text;
};

bool operator==(const Control& a, const Control& b) {
    return a.style == b.style && a.exStyle == b.exStyle && a.x == b.x && a.y == b.y &&
           a.cx == b.cx && a.cy == b.cy && a.id == b.id && a.windowClass == b.windowClass &&
           a.text == b.text;
}

// googletest uses this to show mismatching Controls. The class and text are not printed, so a
// mismatch in them shows equal-looking values.
void PrintTo(const Control& c, std::ostream* out) {
    *out << "{style " << std::hex << c.style << ", ex " << c.exStyle << std::dec << ", " << c.x
         << "," << c.y << "," << c.cx << "," << c.cy << ", id " << c.id << "}";
}

TEST_F(Program, DialogTemplate102IsTheMainDialog) {
    Reader reader(Resource(kDialog, 102));
    // Version 1 with signature 0xFFFF marks the extended template. In it, exStyle comes before
    // style, the reverse of the plain template.
    EXPECT_EQ(reader.Get<std::uint16_t>(), 1);       // extended template
    EXPECT_EQ(reader.Get<std::uint16_t>(), 0xFFFF);  // its signature
    reader.Get<std::uint32_t>();                     // help id
    EXPECT_EQ(reader.Get<std::uint32_t>(), static_cast<std::uint32_t>(WS_EX_APPWINDOW));
    EXPECT_EQ(reader.Get<std::uint32_t>(),
              static_cast<std::uint32_t>(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU |
                                         DS_MODALFRAME | DS_SETFONT | DS_FIXEDSYS));
    // This item count bounds the control loop below.
    const auto count = reader.Get<std::uint16_t>();
    // x, y, cx and cy, in dialog units.
    EXPECT_EQ(reader.Get<std::int16_t>(), 0);
    EXPECT_EQ(reader.Get<std::int16_t>(), 0);
    EXPECT_EQ(reader.Get<std::int16_t>(), 171);
    EXPECT_EQ(reader.Get<std::int16_t>(), 60);
    // A single zero word means "none" for the menu and the class fields.
    EXPECT_EQ(reader.TextOrOrdinal(), L"");  // no menu
    EXPECT_EQ(reader.TextOrOrdinal(), L"");  // the standard dialog class
    EXPECT_EQ(reader.TextOrOrdinal(), L"硬件信息");
    // The font fields are present because DS_SETFONT is set; 9 is the point size.
    EXPECT_EQ(reader.Get<std::uint16_t>(), 9);
    reader.Get<std::uint16_t>();  // weight
    reader.Get<std::uint8_t>();   // italic
    reader.Get<std::uint8_t>();   // character set
    EXPECT_EQ(reader.TextOrOrdinal(), L"MS Shell Dlg");

    std::vector<Control> controls;
    // A short template stops the loop early, and the ASSERT below then fails.
    for (int i = 0; i < count && !reader.Overrun(); ++i) {
        // Every item starts on a 4-byte boundary.
        reader.AlignTo4();
        Control control{};
        reader.Get<std::uint32_t>();  // help id
        control.exStyle = reader.Get<std::uint32_t>();
        control.style = reader.Get<std::uint32_t>();
        control.x = reader.Get<std::int16_t>();
        control.y = reader.Get<std::int16_t>();
        control.cx = reader.Get<std::int16_t>();
        control.cy = reader.Get<std::int16_t>();
        // The control id is 32 bits wide in the extended item.
        control.id = reader.Get<std::int32_t>();
        // The standard class ordinals 0x0080 Button, 0x0082 Static and 0x0085 ComboBox appear here
        // as "#128", "#130" and "#133".
        control.windowClass = reader.TextOrOrdinal();
        control.text = reader.TextOrOrdinal();
        // A word gives the length of the creation data, and that many bytes are skipped.
        reader.Skip(reader.Get<std::uint16_t>());
        controls.push_back(control);
    }
    ASSERT_FALSE(reader.Overrun());

    constexpr std::uint32_t kChild = WS_CHILD | WS_VISIBLE;
    // Listed in template order. The whole vectors are compared, so an added, missing or reordered
    // control fails.
    const std::vector<Control> expected = {
        {kChild | BS_GROUPBOX, 0, 7, 3, 157, 27, -1, L"#128", L""},
        {kChild | SS_LEFT | WS_GROUP, 0, 9, 14, 39, 8, -1, L"#130", L"网卡地址:"},
        {kChild | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, 51, 12, 104, 20, 129, L"#133",
         L""},
        {kChild | BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 26, 36, 50, 14, IDOK, L"#128", L"获取"},
        {kChild | BS_PUSHBUTTON | WS_TABSTOP, 0, 89, 36, 50, 14, IDCANCEL, L"#128", L"关闭"},
    };
    EXPECT_EQ(controls, expected);
}

TEST_F(Program, SystemMenuText) {
    wchar_t text[64] = {};
    // LoadStringW returns the length of the string copied, so 0 means no string 101.
    ASSERT_GT(LoadStringW(m_module, 101, text, 64), 0);
    EXPECT_STREQ(text, L"关于 Varnol(&A)...");
    // String tables hold 16 strings per block, and a block's id is id / 16 + 1: 101 / 16 = 6,
    // giving block 7. This checks that the block exists in the Chinese (Simplified) language.
    EXPECT_FALSE(Resource(kString, 101 / 16 + 1).empty());
}

TEST_F(Program, Icon128HasEverySizeInEveryDepth) {
    Reader reader(Resource(kGroupIcon, 128));
    // Reserved word.
    reader.Get<std::uint16_t>();
    EXPECT_EQ(reader.Get<std::uint16_t>(), 1);  // icons, not cursors
    // Each entry that follows takes 14 bytes.
    const auto count = reader.Get<std::uint16_t>();
    std::set<std::pair<int, int>> images;  // size, bits per pixel
    for (int i = 0; i < count && !reader.Overrun(); ++i) {
        // A width or height of 0 stands for 256.
        const int width = reader.Get<std::uint8_t>();
        const int height = reader.Get<std::uint8_t>();
        reader.Skip(4);  // colour count, reserved, planes
        const int bits = reader.Get<std::uint16_t>();
        reader.Skip(4);  // bytes
        const auto id = reader.Get<std::uint16_t>();
        EXPECT_EQ(width, height);
        // Each entry's id names a separate icon image resource.
        EXPECT_FALSE(Resource(kIcon, id).empty()) << "image " << id;
        images.insert({width == 0 ? 256 : width, bits});
    }
    ASSERT_FALSE(reader.Overrun());
    // Four sizes in three depths plus 256 at 32 bits makes 13 images. Because this is a set, a
    // repeated entry would not be noticed.
    std::set<std::pair<int, int>> expected = {{256, 32}};
    for (int size : {16, 24, 32, 48}) {
        for (int bits : {4, 8, 32}) expected.insert({size, bits});
    }
    EXPECT_EQ(images, expected);

    for (int size : {16, 32, 48, 256}) {
        SCOPED_TRACE(size);
        // LoadImageW picks the group's closest image for each requested size.
        HANDLE icon = LoadImageW(m_module, MAKEINTRESOURCEW(128), IMAGE_ICON, size, size, 0);
        EXPECT_NE(icon, nullptr);
        if (icon) DestroyIcon(static_cast<HICON>(icon));
    }
}

TEST_F(Program, ManifestAsksForNoElevationAndCommonControls6) {
    const auto bytes = Resource(kManifest, 1);
    // The manifest is matched as raw bytes, so each quoted fragment must appear with exactly this
    // spacing and attribute order.
    const std::string manifest(bytes.begin(), bytes.end());
    for (const char* part : {"level=\"asInvoker\" uiAccess=\"false\"",
                             "name=\"Microsoft.Windows.Common-Controls\"", "version=\"6.0.0.0\"",
                             "processorArchitecture=\"x86\" publicKeyToken=\"6595b64144ccf1df\""}) {
        EXPECT_NE(manifest.find(part), std::string::npos) << part;
    }
}

TEST_F(Program, VersionRecord) {
    const std::wstring path = ProgramPath();
    DWORD ignored = 0;
    // A size of 0 means no version resource, which leaves the vector empty and fails the ASSERT.
    std::vector<std::uint8_t> data(GetFileVersionInfoSizeW(path.c_str(), &ignored));
    ASSERT_FALSE(data.empty());
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(data.size()), data.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The root path "\\" yields the fixed-size version block.
    ASSERT_TRUE(VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    // MAKELONG takes the low word first, so these words read 1,0 and 0,1017, giving version
    // 1.0.0.1017.
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(0, 1));
    EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(1017, 0));
    EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(0, 1));
    EXPECT_EQ(fixed->dwProductVersionLS, MAKELONG(1017, 0));
    EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));  // both families, not NT alone

    wchar_t* description = nullptr;
    // The key joins language 0804 with code page 04B0, which is 1200 (UTF-16), the pair checked at
    // the end.
    ASSERT_TRUE(VerQueryValueW(data.data(), L"\\StringFileInfo\\080404B0\\FileDescription",
                               reinterpret_cast<void**>(&description), &length));
    EXPECT_STREQ(description, L"硬件信息工具");

    WORD* translation = nullptr;
    ASSERT_TRUE(VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation",
                               reinterpret_cast<void**>(&translation), &length));
    // Four bytes hold exactly one language and code-page pair.
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(translation[0], 0x0804);
    EXPECT_EQ(translation[1], 1200);
}

}  // namespace
