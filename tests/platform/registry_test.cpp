/*
 * Checks a registry store that keeps keys and values in memory and saves them to a text file in
 * the REGEDIT4 form. Most tests write through one store and read through a second one on the same
 * file, which shows what reached the disk and not just what the first still holds. Others start
 * from a prepared file, link, folder or pipe and look at the folder afterwards: which files are
 * there, under which names and with which inode. What the store prints to stderr is captured,
 * either to check the message or to keep it out of the test's output.
 */
#include "platform/registry/registry_store.h"
#include "platform/system/system.h"
#include "tests/support/files.h"
#include "tests/support/scoped_environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The store writes type 3 as "hex:" and type 4 as "dword:" when the value has four bytes.
constexpr uint32_t typeBinary = 3;
constexpr uint32_t typeDword = 4;
constexpr std::string_view settingsKey = "Software\\Zandrop";

namespace fs = std::filesystem;

// Tells a renamed file from a copied or rewritten one, since a rename keeps the inode. It follows
// symbolic links and gives 0 when there is nothing to look at.
ino_t inodeOf(const fs::path& file) {
    struct stat status {};
    return ::stat(file.c_str(), &status) == 0 ? status.st_ino : 0;
}

// Lowest byte first: 12 becomes 0C 00 00 00. Some tests pass the address of a uint32_t to the
// store and compare with this, which presumes a little-endian machine.
std::vector<uint8_t> dwordBytes(uint32_t value) {
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
            static_cast<uint8_t>(value >> 24)};
}

// All files of a test lie under m_folder, which the destructor removes with its contents. Tests
// with a table of cases empty and recreate it for each case, so nothing is left over from the case
// before.
class RegistryStoreTest : public ::testing::Test {
protected:
    RegistryStoreTest() {
        m_folder = freshFolder("zandrop-registry");
    }
    ~RegistryStoreTest() override { fs::remove_all(m_folder); }

    fs::path file() const { return m_folder / "registry.reg"; }

    static void setValue(RegistryStore& store, std::string_view name, uint32_t type,
                         const std::vector<uint8_t>& data) {
        int32_t key = -1;
        // An ASSERT in a helper leaves only the helper: the calling test goes on, though it is
        // marked as failed. The handle is given back at the end because a store has just
        // maxOpenKeys of them.
        ASSERT_TRUE(store.createKey(settingsKey, "Zandrop", key));
        EXPECT_TRUE(store.setValue(key, name, type, data.data(), static_cast<uint32_t>(data.size())));
        store.closeKey(key);
    }

    // The value's bytes, or nothing when it is missing or the key cannot be opened.
    static std::optional<std::vector<uint8_t>> value(RegistryStore& store, std::string_view name,
                                                     uint32_t* type = nullptr) {
        int32_t key = -1;
        if (!store.openKey(settingsKey, key)) {
            return std::nullopt;
        }
        // size goes in as the room in the buffer and comes back as the length of the value.
        // queryValue refuses a value that does not fit, so one of more than 4096 bytes also comes
        // back as nothing here.
        std::vector<uint8_t> buffer(4096);
        auto size = static_cast<uint32_t>(buffer.size());
        const bool found = store.queryValue(key, name, type, buffer.data(), size);
        store.closeKey(key);
        if (!found) {
            return std::nullopt;
        }
        buffer.resize(size);
        return buffer;
    }

    // The value as a new store reads it from the file.
    static std::optional<std::vector<uint8_t>> valueIn(const fs::path& file, std::string_view name) {
        RegistryStore store(file);
        return value(store, name);
    }

    fs::path m_folder;
};

TEST_F(RegistryStoreTest, ValuesSurviveANewStoreOnTheSameFile) {
    std::vector<uint8_t> longValue(100);
    for (size_t i = 0; i < longValue.size(); ++i) {
        // 37 is odd, so the 100 bytes all differ and a lost or swapped one is noticed. At 32 bytes
        // to a line the value also takes four lines in the file.
        longValue[i] = static_cast<uint8_t>(i * 37);
    }
    struct Case {
        std::string name;
        uint32_t type;
        std::vector<uint8_t> data;
    };
    // Each entry strains another part of the file form: a dword with its top bit set, a value
    // without bytes, a name with quotes and backslashes, the nameless default value, a dword type
    // with only two bytes, which eight hex digits could not tell from a full one, and a type that
    // is neither binary nor dword.
    const std::vector<Case> cases = {
        {"Controls", typeBinary, {0,  0, 0, 0, 37, 0, 0, 0, 39, 0, 0, 0,
                                  13, 0, 0, 0, 38, 0, 0, 0, 40, 0, 0, 0}},
        {"HighestLevel", typeDword, dwordBytes(0xFEDCBA98)},
        {"Long", typeBinary, longValue},
        {"Empty", typeBinary, {}},
        {"Quote \" and \\ back\\slash", typeBinary, {1, 2}},
        {"", typeBinary, {9}},
        {"ShortDword", typeDword, {1, 2}},
        {"Other type", 7, {0x41, 0, 0}},
    };
    {
        // The inner scope ends this store before the next one reads the file.
        RegistryStore store(file());
        for (const Case& c : cases) {
            setValue(store, c.name, c.type, c.data);
        }
    }
    RegistryStore reloaded(file());
    int32_t key = -1;
    EXPECT_TRUE(reloaded.openKey("SOFTWARE\\zandrop", key)) << "key names ignore case";
    reloaded.closeKey(key);
    for (const Case& c : cases) {
        uint32_t type = 0;
        EXPECT_EQ(value(reloaded, c.name, &type), c.data) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
    }
    EXPECT_EQ(value(reloaded, "controls"), cases[0].data) << "value names ignore case";

    // The class string and the case a name was first given survive a rewrite by the new store.
    setValue(reloaded, "CONTROLS", typeBinary, {1});
    // The new store wrote "CONTROLS", but the file still has to say "Controls", with the class
    // string that came from the first store.
    const std::string text = readText(file());
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Zandrop]\n;class=\"Zandrop\"\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\"Controls\"=hex:01\n"), std::string::npos) << text;
}

TEST_F(RegistryStoreTest, WritesTheExportedRegistryForm) {
    RegistryStore store(file());
    int32_t key = -1;
    ASSERT_TRUE(store.createKey(settingsKey, "", key));
    const std::vector<uint8_t> controls = {0,  0, 0, 0, 37, 0, 0, 0, 39, 0, 0, 0,
                                           13, 0, 0, 0, 38, 0, 0, 0, 40, 0, 0, 0};
    // 12 is written as eight lower-case hex digits, 0000000c. An empty class string leaves no
    // ";class" line.
    const uint32_t level = 12;
    EXPECT_TRUE(store.setValue(key, "Controls", typeBinary, controls.data(), 24));
    EXPECT_TRUE(store.setValue(key, "HighestLevel", typeDword, &level, 4));
    store.closeKey(key);
    EXPECT_EQ(readText(file()),
              "REGEDIT4\n"
              "\n"
              "[HKEY_CURRENT_USER\\Software\\Zandrop]\n"
              "\"Controls\"=hex:00,00,00,00,25,00,00,00,27,00,00,00,0d,00,00,00,26,00,00,00,28,00,00,00\n"
              "\"HighestLevel\"=dword:0000000c\n");

    // A long value goes on over further lines, 32 bytes to a line.
    setValue(store, "Long", typeBinary, std::vector<uint8_t>(40, 0xAB));
    // Byte 32, counted from 0, is the first of the second line: the line before ends in a comma
    // and a backslash, and the next is indented by two spaces.
    std::string longLines = "\"Long\"=hex:";
    for (int32_t i = 0; i < 40; ++i) {
        longLines += i == 0 ? "ab" : i == 32 ? ",\\\n  ab" : ",ab";
    }
    EXPECT_NE(readText(file()).find(longLines + "\n"), std::string::npos) << readText(file());
}

TEST_F(RegistryStoreTest, ReadsOnlyWhatFitsTheBuffer) {
    RegistryStore store(file());
    setValue(store, "Eight", typeBinary, {1, 2, 3, 4, 5, 6, 7, 8});
    int32_t key = -1;
    ASSERT_TRUE(store.openKey(settingsKey, key));

    struct Case {
        const char* name;
        uint32_t bufferSize;
        bool found;
        uint32_t reportedSize;
        uint32_t reportedType;
        std::array<uint8_t, 12> buffer;
    };
    constexpr uint8_t o = 0xEE; // untouched
    // A buffer that is too small is left alone, but size and type still tell what is there, so a
    // caller can ask again with 8 bytes. For a missing value even these keep what the caller put
    // in, here 12 and 99.
    const Case cases[] = {
        {"Eight", 12, true, 8, typeBinary, {1, 2, 3, 4, 5, 6, 7, 8, o, o, o, o}},
        {"Eight", 8, true, 8, typeBinary, {1, 2, 3, 4, 5, 6, 7, 8, o, o, o, o}},
        {"Eight", 7, false, 8, typeBinary, {o, o, o, o, o, o, o, o, o, o, o, o}},
        {"Eight", 0, false, 8, typeBinary, {o, o, o, o, o, o, o, o, o, o, o, o}},
        {"Missing", 12, false, 12, 99, {o, o, o, o, o, o, o, o, o, o, o, o}},
    };
    for (const Case& c : cases) {
        std::array<uint8_t, 12> buffer;
        buffer.fill(o);
        uint32_t size = c.bufferSize;
        uint32_t type = 99;
        EXPECT_EQ(store.queryValue(key, c.name, &type, buffer.data(), size), c.found)
            << c.name << " " << c.bufferSize;
        EXPECT_EQ(size, c.reportedSize) << c.name << " " << c.bufferSize;
        EXPECT_EQ(type, c.reportedType) << c.name << " " << c.bufferSize;
        EXPECT_EQ(buffer, c.buffer) << c.name << " " << c.bufferSize;
    }
    uint32_t size = 100;
    // A null buffer fails whatever size claims, yet reports the length. A caller can use this to
    // ask for the size first.
    EXPECT_FALSE(store.queryValue(key, "Eight", nullptr, nullptr, size)) << "no buffer holds nothing";
    EXPECT_EQ(size, 8u);
    store.closeKey(key);
}

TEST_F(RegistryStoreTest, BadHandlesAndKeyNamesFailCleanly) {
    RegistryStore store(file());
    // Starts as 5 so that the reset to -1 by the failed call can be seen.
    int32_t key = 5;
    EXPECT_FALSE(store.openKey(settingsKey, key)) << "no such key yet";
    EXPECT_EQ(key, -1);
    // A path may not be empty, have an empty part between, before or after its backslashes, or
    // hold a line break, which would split the key's line in the file.
    for (std::string_view path : {"", "\\Software", "Software\\", "Software\\\\Zandrop", "Soft\nware"}) {
        EXPECT_FALSE(store.createKey(path, "", key)) << path;
        EXPECT_EQ(key, -1) << path;
    }
    EXPECT_FALSE(fs::exists(file())) << "nothing was created";

    ASSERT_TRUE(store.createKey(settingsKey, "", key));
    EXPECT_FALSE(store.setValue(key, "Line\nbreak", typeBinary, "x", 1));
    store.closeKey(key);
    const uint32_t data = 1;
    // key was closed just above, so it stands for a handle that was valid once. closeKey gets the
    // same bad handles and has to put up with them.
    for (int32_t bad : {key, -1, RegistryStore::maxOpenKeys, 1000}) {
        uint32_t size = 4;
        EXPECT_FALSE(store.setValue(bad, "A", typeDword, &data, 4)) << bad;
        EXPECT_FALSE(store.queryValue(bad, "A", nullptr, &size, size)) << bad;
        store.closeKey(bad);
    }

    // Opening the same key again takes a new handle each time. All maxOpenKeys can be had here
    // only because the handle used above was closed; giving one back is enough for the next open
    // to work.
    std::array<int32_t, RegistryStore::maxOpenKeys> open{};
    for (int32_t& handle : open) {
        ASSERT_TRUE(store.openKey(settingsKey, handle));
    }
    EXPECT_FALSE(store.openKey(settingsKey, key)) << "every handle is taken";
    EXPECT_FALSE(store.createKey("Software\\Other", "", key)) << "every handle is taken";
    store.closeKey(open[3]);
    EXPECT_TRUE(store.openKey(settingsKey, key));
    EXPECT_TRUE(store.setValue(key, "A", typeDword, &data, 4));
}

TEST_F(RegistryStoreTest, ReplacesTheFileWhole) {
    {
        RegistryStore store(file());
        setValue(store, "First", typeBinary, {1});
    }
    // The old file still exists while its successor is written, so the two cannot share an inode
    // number. An equal number would mean that the file had been changed in place.
    const ino_t before = inodeOf(file());
    RegistryStore store(file());
    setValue(store, "Second", typeDword, dwordBytes(2));
    EXPECT_NE(inodeOf(file()), before) << "a new file was renamed over the old one";
    EXPECT_EQ(folderContents(m_folder), std::vector<std::string>{"registry.reg"})
        << "no temporary file is left";

    const std::string written = readText(file());
    RegistryStore reloaded(file());
    EXPECT_EQ(value(reloaded, "First"), std::vector<uint8_t>{1});
    EXPECT_EQ(value(reloaded, "Second"), dwordBytes(2));

    int32_t key = -1;
    // The key exists already, so another class string neither replaces the old one nor causes a
    // save.
    ASSERT_TRUE(reloaded.createKey(settingsKey, "Other class", key));
    EXPECT_EQ(readText(file()), written) << "opening an existing key writes nothing";
    // Each byte takes at least two characters in the file, so a value of maxFileBytes cannot fit.
    // The refusal has to leave the file as it was.
    std::vector<uint8_t> huge(RegistryStore::maxFileBytes);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(reloaded.setValue(key, "Huge", typeBinary, huge.data(), static_cast<uint32_t>(huge.size())));
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(readText(file()), written) << "a value the file cannot hold is refused";
    reloaded.closeKey(key);
    EXPECT_EQ(value(reloaded, "Huge"), std::nullopt);
}

TEST_F(RegistryStoreTest, CreatesTheFolderAndKeepsValuesItCannotWrite) {
    // Neither "a" nor "b" exists yet; the store makes the folders on the way to its file.
    const fs::path nested = m_folder / "a" / "b" / "registry.reg";
    {
        RegistryStore store(nested);
        setValue(store, "A", typeBinary, {1});
    }
    RegistryStore reloaded(nested);
    EXPECT_EQ(value(reloaded, "A"), std::vector<uint8_t>{1});

    // A plain file stands where the folder would have to be, so no save can work. createKey
    // succeeds all the same because the key is held in memory, whereas setValue returns false to
    // tell of the failed save and still keeps the value.
    writeText(m_folder / "plain", "a file where a folder should be");
    RegistryStore store(m_folder / "plain" / "registry.reg");
    int32_t key = -1;
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(store.createKey(settingsKey, "", key)) << "the key exists in memory";
    const uint32_t level = 3;
    EXPECT_FALSE(store.setValue(key, "HighestLevel", typeDword, &level, 4))
        << "the file could not be written";
    ::testing::internal::GetCapturedStderr();
    store.closeKey(key);
    EXPECT_EQ(value(store, "HighestLevel"), dwordBytes(3)) << "the value holds for this run";
}

// A registry file as a person might have left it: what can be read is kept, and the file is set
// aside before it is first replaced.
TEST_F(RegistryStoreTest, KeepsWhatParsesOfADamagedFile) {
    const std::string section = "[HKEY_CURRENT_USER\\Software\\Zandrop]\n";
    std::string noise;
    // A fixed seed makes the noise the same in each run, so a failure can be repeated. The line
    // break added after it lets the section start on a line of its own.
    uint32_t seed = 12345;
    for (int32_t i = 0; i < 3000; ++i) {
        seed = seed * 1103515245 + 12345;
        noise += static_cast<char>(seed >> 16);
    }
    // "A" comes before the long line, "C" is the long line and "B" lies beyond the first
    // maxFileBytes bytes, so only "A" can be kept.
    const std::string tooLarge = "REGEDIT4\n\n" + section + "\"A\"=dword:00000001\n\"C\"=hex:" +
                                 std::string(RegistryStore::maxFileBytes, '0') + "\n\"B\"=dword:00000002\n";

    struct Case {
        const char* what;
        std::string text;
        std::vector<std::pair<std::string, uint32_t>> kept;
        std::vector<std::string> lost;
    };
    // Each of these files is set aside at the first save, even the ones with just a comment,
    // another root or a string value: the store does not hold such lines and its rewrite would
    // drop them. Of a value given twice the later line counts, and since names ignore case "a"
    // replaces "A", leaving 1 and not 9.
    const std::vector<Case> cases = {
        {"a line of garbage",
         "REGEDIT4\n\n" + section + "\"A\"=dword:00000001\nnot a line\n\"B\"=dword:00000002\n",
         {{"A", 1}, {"B", 2}},
         {}},
        {"half a line", "REGEDIT4\n\n" + section + "\"A\"=dword:00000001\n\"B\"=dwo", {{"A", 1}}, {"B"}},
        {"cut off after a continued line",
         "REGEDIT4\n\n" + section + "\"A\"=dword:00000001\n\"B\"=hex:01,02,\\\n",
         {{"A", 1}},
         {"B"}},
        {"binary noise", noise + "\n" + section + "\"A\"=dword:00000001\n", {{"A", 1}}, {}},
        {"a huge line",
         "REGEDIT4\n\n" + section + std::string(300000, 'x') + "\n\"A\"=dword:00000001\n",
         {{"A", 1}},
         {}},
        {"more than the file may hold", tooLarge, {{"A", 1}}, {"B", "C"}},
        {"no header", section + "\"A\"=dword:00000001\n", {{"A", 1}}, {}},
        {"another root",
         "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Zandrop]\n\"B\"=dword:00000002\n" + section +
             "\"A\"=dword:00000001\n",
         {{"A", 1}},
         {"B"}},
        {"a comment", "REGEDIT4\n\n" + section + "; a note\n\"A\"=dword:00000001\n", {{"A", 1}}, {}},
        {"a value twice",
         "REGEDIT4\n\n" + section + "\"A\"=dword:00000009\n\"a\"=dword:00000001\n",
         {{"A", 1}},
         {}},
        {"a string value",
         "REGEDIT4\n\n" + section + "\"B\"=\"text\"\n\"A\"=dword:00000001\n",
         {{"A", 1}},
         {"B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        writeText(file(), c.text);
        {
            RegistryStore store(file());
            // Read from the store that loaded the damaged text, before any save. The same values
            // are asked for again below, from the file that replaced it.
            for (const auto& [name, number] : c.kept) {
                EXPECT_EQ(value(store, name), dwordBytes(number)) << name;
            }
            for (const std::string& name : c.lost) {
                EXPECT_EQ(value(store, name), std::nullopt) << name;
            }
            EXPECT_EQ(readText(file()), c.text) << "reading changes nothing";

            ::testing::internal::CaptureStderr();
            setValue(store, "New", typeBinary, {7});
            setValue(store, "New", typeBinary, {8});
            // Two saves, but one line of output: the damaged file is moved away before the first
            // replacement, and the second save finds a whole file.
            const std::string said = ::testing::internal::GetCapturedStderr();
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
            EXPECT_NE(said.find("registry.reg.damaged"), std::string::npos) << said;
        }
        EXPECT_EQ(folderContents(m_folder),
                  (std::vector<std::string>{"registry.reg", "registry.reg.damaged"}));
        EXPECT_TRUE(readText(m_folder / "registry.reg.damaged") == c.text)
            << "the file set aside is the file as it was";

        ::testing::internal::CaptureStderr();
        // This store reads the rewritten file, so it has nothing to report and must not set a
        // second file aside.
        RegistryStore reloaded(file());
        setValue(reloaded, "New", typeBinary, {9});
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "the rewritten file is whole";
        for (const auto& [name, number] : c.kept) {
            EXPECT_EQ(value(reloaded, name), dwordBytes(number)) << name;
        }
        EXPECT_EQ(folderContents(m_folder),
                  (std::vector<std::string>{"registry.reg", "registry.reg.damaged"}));
    }
}

// Renamed, not copied: no space is needed and nothing partial can be left, however large the file.
TEST_F(RegistryStoreTest, ADamagedFileIsRenamedAsideUnderAFreeName) {
    // The plain name and ".1" are both taken, so the store has to go on to ".2" and leave the two
    // older files as they are.
    writeText(m_folder / "registry.reg.damaged", "an earlier one");
    writeText(m_folder / "registry.reg.damaged.1", "another");
    writeText(file(), "garbage\n");
    // Growing the file with truncate allocates no blocks for the new part, so 2 GiB cost almost no
    // disk space, while reading or copying the whole would take noticeably long.
    ASSERT_EQ(::truncate(file().c_str(), off_t{2} << 30), 0) << "a sparse file of 2 GiB";
    const ino_t damaged = inodeOf(file());
    RegistryStore store(file());
    ::testing::internal::CaptureStderr();
    setValue(store, "A", typeBinary, {1});
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("registry.reg.damaged.2"), std::string::npos);
    // The same inode and the full length under the new name show that the file was moved and not
    // copied in part.
    EXPECT_EQ(inodeOf(m_folder / "registry.reg.damaged.2"), damaged);
    EXPECT_EQ(fs::file_size(m_folder / "registry.reg.damaged.2"), uintmax_t{2} << 30);
    EXPECT_EQ(readText(m_folder / "registry.reg.damaged"), "an earlier one");
    EXPECT_EQ(readText(m_folder / "registry.reg.damaged.1"), "another");
    EXPECT_EQ(valueIn(file(), "A"), std::vector<uint8_t>{1});
}

TEST_F(RegistryStoreTest, ReadsRegeditsOwnForms) {
    // Forms the store reads but does not write itself: CRLF line ends, the root in lower case, HEX
    // and DWORD in capitals, numbers without leading zeros and continued lines of any length. "@"
    // is the value with the empty name, and hex(0) gives it type 0 and no bytes.
    writeText(file(), "REGEDIT4\r\n\r\n"
                      "[hkey_current_user\\Software\\Zandrop]\r\n"
                      "\"Controls\"=HEX:0,1,\\\r\n"
                      "  FF,\\\r\n"
                      "  0a\r\n"
                      "\"HighestLevel\"=DWORD:C\r\n"
                      "@=hex(0):\r\n"
                      "\r\n");
    RegistryStore store(file());
    uint32_t type = 0;
    EXPECT_EQ(value(store, "Controls", &type), (std::vector<uint8_t>{0, 1, 0xFF, 0x0A}));
    EXPECT_EQ(type, typeBinary);
    EXPECT_EQ(value(store, "HighestLevel", &type), dwordBytes(12));
    EXPECT_EQ(type, typeDword);
    EXPECT_EQ(value(store, "", &type), std::vector<uint8_t>{});
    EXPECT_EQ(type, 0u);

    ::testing::internal::CaptureStderr();
    setValue(store, "New", typeBinary, {1});
    // No message and no second file: although the text differs from what the store writes, nothing
    // in it counts as damage.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(folderContents(m_folder), std::vector<std::string>{"registry.reg"});
}

TEST_F(RegistryStoreTest, AByteOrderMarkOrAHeaderInAnotherCaseIsNoDamage) {
    // The three bytes EF BB BF are the UTF-8 byte order mark. In the literal the escape ends at
    // the "R" because that is no hex digit; a letter from A to F right after it would be taken
    // into the last byte.
    for (std::string_view start : {"\xEF\xBB\xBFREGEDIT4", "regedit4", "\xEF\xBB\xBFRegEdit4"}) {
        SCOPED_TRACE(std::string(start));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        writeText(file(), std::string(start) + "\r\n\r\n[HKEY_CURRENT_USER\\Software\\Zandrop]\r\n"
                                               "\"HighestLevel\"=dword:00000007\r\n");
        RegistryStore store(file());
        EXPECT_FALSE(store.isDamaged());
        EXPECT_EQ(value(store, "HighestLevel"), dwordBytes(7));
        ::testing::internal::CaptureStderr();
        setValue(store, "New", typeBinary, {1});
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(folderContents(m_folder), std::vector<std::string>{"registry.reg"});
    }
}

TEST_F(RegistryStoreTest, AFolderOrAPipeInTheFilesPlaceIsRenamedAside) {
    // make is a plain function pointer, so its lambdas cannot capture and get the path as an
    // argument.
    struct Case {
        const char* what;
        void (*make)(const fs::path& file);
        fs::file_type kind;
    };
    // Opening a pipe for reading normally waits for a writer, and there is none here, so the store
    // must not open it that way or the test would hang.
    const Case cases[] = {
        {"a folder", [](const fs::path& file) { fs::create_directories(file / "inside"); }, fs::file_type::directory},
        {"a pipe", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, fs::file_type::fifo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        c.make(file());
        RegistryStore store(file());
        ::testing::internal::CaptureStderr();
        setValue(store, "HighestLevel", typeDword, dwordBytes(3));
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("kept as"), std::string::npos);
        // symlink_status looks at the entry itself: the folder or pipe was moved as it is, and a
        // new regular file took its place.
        EXPECT_EQ(fs::symlink_status(m_folder / "registry.reg.damaged").type(), c.kind);
        EXPECT_EQ(valueIn(file(), "HighestLevel"), dwordBytes(3));
    }
}

// A dotfiles setup: the link stays, and the file it leads to is replaced in its own folder.
TEST_F(RegistryStoreTest, WritesThroughASymbolicLink) {
    const fs::path elsewhere = m_folder / "dotfiles";
    struct Case {
        const char* what;
        fs::path linkTarget;
        std::string before; // empty: no file there
        bool damaged;
    };
    // A relative target counts from the folder of the link, so "dotfiles/zandrop.reg" and the full
    // path name the same file. In the last case registry.reg leads to second.reg, which leads on
    // to the real file.
    const Case cases[] = {
        {"a relative link", "dotfiles/zandrop.reg", "REGEDIT4\n", false},
        {"an absolute link", elsewhere / "zandrop.reg", "REGEDIT4\n", false},
        {"a link to no file yet", "dotfiles/zandrop.reg", "", false},
        {"a link to a damaged file", "dotfiles/zandrop.reg", "garbage\n", true},
        {"a link to a link", "second.reg", "REGEDIT4\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(m_folder);
        fs::create_directories(elsewhere);
        const fs::path real = elsewhere / "zandrop.reg";
        if (!c.before.empty())
            writeText(real, c.before);
        if (c.linkTarget == "second.reg")
            fs::create_symlink("dotfiles/zandrop.reg", m_folder / "second.reg");
        fs::create_symlink(c.linkTarget, file());
        // Lies beside the real file and not beside the link. It is absent from the expected
        // contents below, so the store has to clear temporaries in the folder where it writes.
        writeText(elsewhere / "zandrop.reg.zandrop-temporary-Ab12Cd", "a stale temporary");
        {
            RegistryStore store(file());
            ::testing::internal::CaptureStderr();
            setValue(store, "A", typeBinary, {1});
            ::testing::internal::GetCapturedStderr();
        }
        EXPECT_TRUE(fs::is_symlink(file()));
        // Comparing the stored target catches a link that was made anew with another path, which
        // would still be a link.
        EXPECT_EQ(fs::read_symlink(file()), c.linkTarget);
        EXPECT_EQ(valueIn(real, "A"), std::vector<uint8_t>{1});
        std::vector<std::string> expected = {"zandrop.reg"};
        if (c.damaged)
            expected.push_back("zandrop.reg.damaged");
        EXPECT_EQ(folderContents(elsewhere), expected);
    }
}

// A file as full as the store writes one, in the store's own form: a few bytes more do not fit.
void writeFullFile(const fs::path& file) {
    // The loop stops with at most 64 bytes of room. The last line has 18 bytes besides its name,
    // and the name takes 21 less than the room, so the file ends 3 bytes below the limit. Any
    // further value is too much for it.
    std::string text = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Zandrop]\n";
    for (int32_t n = 0; text.size() + 64 < RegistryStore::maxFileBytes; ++n)
        text += "\"V" + std::to_string(n) + "\"=dword:00000000\n";
    text += "\"" + std::string(RegistryStore::maxFileBytes - text.size() - 21, 'P') + "\"=dword:00000000\n";
    writeText(file, text);
}

// Whatever the cause, a run tells of its first failure to save, with the file and the reason, and
// of no later one; the values hold in memory all the same, but for one the file has no room for.
TEST_F(RegistryStoreTest, AFailedSaveIsToldOncePerRun) {
    struct Case {
        const char* what;
        fs::path file;
        void (*make)(const fs::path& file);
        const char* reason;
        bool held;
    };
    // The first three files cannot be written at all, so the values stay in memory. In the last
    // case the value itself is what the file has no room for, and the store drops it; held tells
    // the two apart.
    const Case cases[] = {
        {"a link to a device", m_folder / "registry.reg",
         [](const fs::path& file) { fs::create_symlink("/dev/zero", file); }, "leads to /dev/zero", true},
        {"a file where its folder should be", m_folder / "plain" / "registry.reg",
         [](const fs::path& file) { writeText(file.parent_path(), "a file"); }, "Not a directory", true},
        {"a folder that cannot be made", "/proc/zandrop-test/registry.reg", [](const fs::path&) {},
         "No such file or directory", true},
        {"a file that would grow too large", m_folder / "registry.reg", writeFullFile, "it would grow past", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        c.make(c.file);
        RegistryStore store(c.file);
        int32_t key = -1;
        ::testing::internal::CaptureStderr();
        // Capturing starts before createKey, since making the key may already bring the first
        // failed save. With the three values after it there are several failures in a row and
        // still just one line.
        ASSERT_TRUE(store.createKey(settingsKey, "", key));
        for (uint32_t level = 1; level <= 3; ++level)
            EXPECT_FALSE(store.setValue(key, "HighestLevel", typeDword, &level, 4));
        const std::string said = ::testing::internal::GetCapturedStderr();
        store.closeKey(key);
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find(c.file.string()), std::string::npos) << said;
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        // The last of the three values, 3, is the one memory has to hold, even though each
        // setValue returned false.
        EXPECT_EQ(value(store, "HighestLevel"), c.held ? std::optional(dwordBytes(3)) : std::nullopt);
    }
}

// A killed run may leave its temporary behind; the next one clears it, though not a temporary that a
// running instance is still writing, nor anything else: the player's own copies beside the file stay.
TEST_F(RegistryStoreTest, StartingRemovesTheTemporariesOfKilledRuns) {
    const std::string temporary = "registry.reg.zandrop-temporary-";
    // A temporary is the file's name, the fixed middle part and exactly six letters or digits. The
    // names here miss that by another ending, another file, five or seven characters or a hyphen;
    // only "InUse1" has the right form and is kept because it is locked.
    const std::vector<std::string> kept = {
        "registry.reg.backup",        "registry.reg.2024Q1",       "registry.reg.Ab12Cd",
        "registry.reg.damaged",       "other.reg.zandrop-temporary-Ab12Cd", temporary + "Ab12C",
        temporary + "Ab12Cd7",        temporary + "Ab-2Cd",        temporary + "InUse1"};
    for (const std::string& name : kept)
        writeText(m_folder / name, "x");
    writeText(m_folder / (temporary + "Ab12Cd"), "stale");
    writeText(m_folder / (temporary + "zz99ZZ"), "stale");
    // "Folder" has six letters and fits the pattern too, but it is a directory and has to stay.
    fs::create_directory(m_folder / (temporary + "Folder"));
    // flock locks belong to the open file, not to the process, so this lock stands in the store's
    // way as one of another instance would. It has to be held until the constructor, which does
    // the clearing, has returned.
    const int inUse = ::open((m_folder / (temporary + "InUse1")).c_str(), O_RDONLY);
    ASSERT_EQ(::flock(inUse, LOCK_EX), 0);
    RegistryStore store(file());
    ::close(inUse);
    std::vector<std::string> expected = kept;
    expected.push_back(temporary + "Folder");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folderContents(m_folder), expected);
}

// Another program's file that nearly fills what the store reads still takes this program's values,
// and what the store writes then reads back whole.
TEST_F(RegistryStoreTest, AFileAsLargeAsCanBeReadTakesNewValuesAndReadsBackWhole) {
    std::string text = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Other]\n";
    // Fills the file until no more than 4096 bytes are free. n % 10 is a single digit, which keeps
    // each dword at eight.
    for (int32_t n = 0; text.size() + 4096 < RegistryStore::maxFileBytes; ++n)
        text += "\"V" + std::to_string(n) + "\"=dword:0000000" + std::to_string(n % 10) + "\n";
    writeText(file(), text);
    {
        RegistryStore store(file());
        EXPECT_FALSE(store.isDamaged());
        ::testing::internal::CaptureStderr();
        // The four values have 144 bytes in all, at about three characters each, so together with
        // their names and the new section they fit the free 4096.
        setValue(store, "Controls", typeBinary, std::vector<uint8_t>(24, 0x25));
        setValue(store, "Options", typeBinary, std::vector<uint8_t>(8, 1));
        setValue(store, "HighScores", typeBinary, std::vector<uint8_t>(108, 0x41));
        setValue(store, "HighestLevel", typeDword, dwordBytes(50));
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    }
    // The file has to grow: the other program's values are still in it beside the new ones.
    EXPECT_GT(fs::file_size(file()), text.size());
    RegistryStore reloaded(file());
    EXPECT_FALSE(reloaded.isDamaged());
    EXPECT_EQ(value(reloaded, "HighScores"), std::vector<uint8_t>(108, 0x41));
    EXPECT_EQ(value(reloaded, "HighestLevel"), dwordBytes(50));
}

// Another program's big value written as tightly as it can be read ("0,0,0", no line breaks) takes
// about half again as much room in this store's form: it is kept when that fits the file, and set
// aside with the file when it does not; either way this program's values are stored.
TEST_F(RegistryStoreTest, ATightlyWrittenBigValueIsWrittenBackOrSetAsideButNeverBlocksASave) {
    struct Case {
        size_t bytes;
        bool kept;
    };
    // At two characters a byte the values take about 800,000 and 1,400,000 characters. Written
    // back at three a byte plus line breaks, they come to roughly 1.25 and 2.2 million, and only
    // the first fits.
    for (const Case c : {Case{400000, true}, Case{700000, false}}) {
        SCOPED_TRACE(c.bytes);
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        std::string big = "0";
        for (size_t i = 1; i < c.bytes; ++i)
            big += ",0";
        writeText(file(), "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Other]\n\"Big\"=hex:" + big +
                              "\n\"Small\"=dword:7\n[HKEY_CURRENT_USER\\Software\\Zandrop]\n\"Options\"=hex:1,1\n");
        {
            RegistryStore store(file());
            // The value that cannot be written back counts as damage as soon as the file is read,
            // so the original is set aside at the save and remains complete there.
            EXPECT_EQ(store.isDamaged(), !c.kept);
            ::testing::internal::CaptureStderr();
            setValue(store, "HighestLevel", typeDword, dwordBytes(9));
            ::testing::internal::GetCapturedStderr();
        }
        RegistryStore reloaded(file());
        EXPECT_FALSE(reloaded.isDamaged());
        EXPECT_EQ(valueIn(file(), "HighestLevel"), dwordBytes(9));
        EXPECT_EQ(valueIn(file(), "Options"), (std::vector<uint8_t>{1, 1}));
        int32_t other = -1;
        ASSERT_TRUE(reloaded.openKey("Software\\Other", other));
        // Starts as 0 because queryValue leaves size alone for a missing value. With a null buffer
        // the call fails either way, but a value that was kept reports its length.
        uint32_t size = 0;
        reloaded.queryValue(other, "Big", nullptr, nullptr, size);
        EXPECT_EQ(size == c.bytes, c.kept);
        uint32_t small = 0;
        size = sizeof small;
        EXPECT_TRUE(reloaded.queryValue(other, "Small", nullptr, &small, size)) << "only the big value is left out";
        EXPECT_EQ(small, 7u);
        EXPECT_EQ(fs::exists(m_folder / "registry.reg.damaged"), !c.kept);
    }
}

TEST(DefaultRegistryPath, FollowsTheConfigFolder) {
    struct Case {
        const char* configHome; // null: unset
        const char* home;
        const char* expected;
    };
    // XDG_CONFIG_HOME counts only as an absolute path. Unset, empty or relative, it gives way to
    // .config in the home folder.
    const Case cases[] = {
        {"/xdg", "/home/a", "/xdg/zandrop/registry.reg"},
        {nullptr, "/home/a", "/home/a/.config/zandrop/registry.reg"},
        {"", "/home/a", "/home/a/.config/zandrop/registry.reg"},
        {"relative", "/home/a", "/home/a/.config/zandrop/registry.reg"},
    };
    const ScopedEnvironment environment{"XDG_CONFIG_HOME", "HOME"};
    for (const Case& c : cases) {
        // setenv needs a string, so the null that stands for "unset" has to go through unsetenv;
        // this also clears what the case before has set.
        if (c.configHome != nullptr) {
            ::setenv("XDG_CONFIG_HOME", c.configHome, 1);
        } else {
            ::unsetenv("XDG_CONFIG_HOME");
        }
        ::setenv("HOME", c.home, 1);
        EXPECT_EQ(defaultRegistryPath(), fs::path(c.expected)) << (c.configHome ? c.configHome : "(unset)");
    }
}

} // namespace
