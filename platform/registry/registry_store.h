#pragma once
// The registry behind registry.h, kept in memory and mirrored to one text file.
//
// Keys are named by paths such as "Software\Zandrop", matched without regard to ASCII case and kept
// with the case they were created with; each key stands alone, so its parent paths need not exist.
// A value holds bytes of any type (REG_BINARY, REG_DWORD, ...). Handles are small integers from a
// table of maxOpenKeys; -1 is none, and a closed or unknown handle makes every call fail.
//
// The file is read once, at construction, up to maxFileBytes; a missing file is an empty registry.
// Temporaries that a killed run left beside it (named "<file>.zandrop-temporary-" and six letters or
// digits) are removed first. Every change (setValue, and createKey when it creates) rewrites it
// whole through such a temporary in the same folder that is flushed and renamed over the old one, so
// the file on disk is always either the old one or the new one. When the file is a symbolic link,
// the file it leads to is the one replaced, in its own folder.
//
// What is read can always be written back: the file, in this store's own form, is never more than
// maxFileBytes. Another program may write its values more tightly than this store does; what would
// then not fit is left out, the largest values first, and the file counts as damaged.
//
// A file that held anything this store cannot keep (a line it cannot read, a cut-off end, a
// comment, more than fits, or no file at all but a folder or a pipe) is renamed aside as "<file>.damaged" (or
// "<file>.damaged.N" when that name is taken) before it is first replaced, with one line on
// standard error. What cannot be renamed aside (something other than a plain file where a link
// leads, or a folder that refuses) is never replaced.
//
// When the file cannot be written the change still holds in memory for this run and goes out with
// the next write that succeeds: setValue reports false, createKey still gives its key. A change that
// would make the file larger than maxFileBytes is refused. The first failure or refusal of a run is
// told on standard error with its reason; later ones are not.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class RegistryStore {
public:
    static constexpr int32_t maxOpenKeys = 16;
    // As much as is read and as much as is written, so that every file the store writes reads back
    // whole. Another program's file of 1 MiB, even one written as tightly as can be read, fits.
    static constexpr size_t maxFileBytes = 2 << 20;

    explicit RegistryStore(std::filesystem::path file);
    ~RegistryStore();
    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;

    // False when the key does not exist, the path is not a valid key name or no handle is free.
    bool openKey(std::string_view path, int32_t& key);
    // Opens the key, or creates it with the class string when it does not exist. False for a path
    // or class string that cannot be stored, no free handle, or a file that would grow past
    // maxFileBytes.
    bool createKey(std::string_view path, std::string_view className, int32_t& key);
    // `size` gives the buffer's size in bytes; `type` may be null, `buffer` null is a buffer of 0 bytes.
    // A value that fits: its bytes fill the leading bytes of the buffer, `size` and `type` receive its
    // size and type, true. A larger one: the buffer is left alone, `size` and `type` receive what it
    // needs, false. A missing value or a bad handle: nothing is touched, false.
    bool queryValue(int32_t key, std::string_view name, uint32_t* type, void* buffer, uint32_t& size);
    // Sets the value and rewrites the file; false when the file could not be written (the value holds
    // in memory all the same), or, leaving everything unchanged, for a bad handle, a name that cannot
    // be stored or a registry that would grow past maxFileBytes.
    bool setValue(int32_t key, std::string_view name, uint32_t type, const void* data, uint32_t size);
    void closeKey(int32_t key);
    // The file as read held something that the next write would lose, and has not yet been set aside.
    bool isDamaged() const { return m_damaged; }
    // The same keys with the same class strings and values, names in the same case, in the same order.
    bool holdsTheSameAs(const RegistryStore& other) const;

private:
    struct Value {
        std::string name;
        uint32_t type = 0;
        std::vector<uint8_t> data;
        bool operator==(const Value&) const = default;
    };
    struct Key {
        std::string path;
        std::string className;
        std::vector<Value> values;
        std::unordered_map<std::string, int32_t> valueIndex; // by folded name
    };

    void load();
    void parse(std::string_view text);
    void leaveOutWhatCannotBeWrittenBack();
    bool parseLine(std::string_view line, int32_t& currentKey);
    int32_t findKey(std::string_view path) const;
    int32_t allocateHandle(int32_t keyIndex);
    Key* keyOf(int32_t handle);
    std::string serialise() const;
    static void appendKey(std::string& out, const Key& key);
    static void appendValue(std::string& out, const Value& value);
    // The text is what the change would write; false, told, when it is too large.
    bool fitsTheFile(const std::string& text);
    bool writeFile(const std::string& text);
    bool setAsideDamagedFile(const std::filesystem::path& target);
    void reportWriteFailure(const std::filesystem::path& target, const std::string& reason);

    std::filesystem::path m_file;
    std::vector<Key> m_keys;
    std::unordered_map<std::string, int32_t> m_keyIndex; // by folded path
    std::array<int32_t, maxOpenKeys> m_handles;          // index into m_keys, -1 for a free handle
    bool m_damaged = false;                              // the file holds something the next write would lose
    bool m_failureReported = false;
};

// ${XDG_CONFIG_HOME:-$HOME/.config}/zandrop/registry.reg
std::filesystem::path defaultRegistryPath();
