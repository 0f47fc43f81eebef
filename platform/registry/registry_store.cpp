/*
 * Keeps a registry tree in memory and mirrors it to one text file. The constructor clears
 * abandoned temporaries and loads the file; after that queries are answered from memory, while an
 * accepted change serialises the whole tree and replaces the file through a temporary and a
 * rename. A handle is a slot in m_handles, which holds an index into m_keys; folded names in
 * m_keyIndex and valueIndex make lookups ignore ASCII case. Input that cannot be taken in
 * completely sets m_damaged, and the next write first moves that file aside.
 */
#include "platform/registry/registry_store.h"

#include "platform/base/home_folder.h"
#include "platform/base/messages.h"
#include "platform/base/text_encoding.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view header = "REGEDIT4";
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
// A temporary is the file's name, this, and the six letters or digits mkostemp puts in place of its
// XXXXXX: a name nobody gives a file of their own.
constexpr std::string_view temporaryInfix = ".zandrop-temporary-";
constexpr std::string_view temporaryUnique = "XXXXXX";
constexpr std::string_view rootPrefix = "HKEY_CURRENT_USER\\";
constexpr std::string_view classPrefix = ";class=";
constexpr size_t bytesPerLine = 32;

// The form used as lookup key in the index maps; the entries themselves keep their own spelling.
std::string folded(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), lowerAscii);
    return result;
}

std::string_view trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    // Blank or empty text must be caught here, because substr throws for a start of npos.
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A line break or other control character would end the line it is written on.
bool isStorableText(std::string_view text) {
    return std::none_of(text.begin(), text.end(), [](char c) {
        // Where char is signed, bytes from 0x80 up would be negative without the cast and count as
        // control characters, which would refuse UTF-8 text.
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F;
    });
}

bool isValidPath(std::string_view path) {
    if (path.empty() || !isStorableText(path)) {
        return false;
    }
    size_t start = 0;
    for (;;) {
        const size_t end = path.find('\\', start);
        // Catches a leading, doubled or trailing backslash. For "A\" the second round starts at
        // index 2, which is the size of the path.
        if (end == start || start == path.size()) {
            return false; // an empty component
        }
        if (end == std::string_view::npos) {
            return true;
        }
        start = end + 1;
    }
}

int32_t hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    const char lower = lowerAscii(c);
    return (lower >= 'a' && lower <= 'f') ? lower - 'a' + 10 : -1;
}

// One to maxDigits hexadecimal digits, nothing else.
bool parseHexNumber(std::string_view text, size_t maxDigits, uint32_t& value) {
    if (text.empty() || text.size() > maxDigits) {
        return false;
    }
    value = 0;
    for (char c : text) {
        const int32_t digit = hexDigit(c);
        if (digit < 0) {
            return false;
        }
        // Each digit shifts four bits in, so "1f" gives 1 and then 1 * 16 + 15 = 31. The callers
        // pass at most 8 digits, which just fill the 32 bits.
        value = value << 4 | static_cast<uint32_t>(digit);
    }
    return true;
}

// Empty text is a valid empty list, which is how a value without data comes back. On failure the
// bytes before the bad element stay in `bytes`; parseLine then drops the whole value.
bool parseByteList(std::string_view text, std::vector<uint8_t>& bytes) {
    text = trimmed(text);
    bytes.clear();
    while (!text.empty()) {
        const size_t comma = text.find(',');
        uint32_t value = 0;
        if (!parseHexNumber(trimmed(text.substr(0, comma)), 2, value)) {
            return false;
        }
        bytes.push_back(static_cast<uint8_t>(value));
        if (comma == std::string_view::npos) {
            break;
        }
        text = text.substr(comma + 1);
        if (trimmed(text).empty()) {
            return false; // a trailing comma: the list was cut off
        }
    }
    return true;
}

bool parseData(std::string_view text, uint32_t& type, std::vector<uint8_t>& bytes) {
    if (startsWithIgnoringCase(text, "dword:")) {
        uint32_t value = 0;
        if (!parseHexNumber(trimmed(text.substr(6)), 8, value)) {
            return false;
        }
        type = REG_DWORD;
        // Lowest byte first, as a little-endian machine holds the number in memory: dword:00000280
        // becomes 80 02 00 00. appendData puts the number together in the same order.
        bytes = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                 static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
        return true;
    }
    if (startsWithIgnoringCase(text, "hex:")) {
        type = REG_BINARY;
        return parseByteList(text.substr(4), bytes);
    }
    if (startsWithIgnoringCase(text, "hex(")) {
        const size_t close = text.find("):");
        // The type number stands between the bracket at index 3 and `close`: in "hex(7):" close is
        // 5, which leaves one digit.
        return close != std::string_view::npos && parseHexNumber(text.substr(4, close - 4), 8, type) &&
               parseByteList(text.substr(close + 2), bytes);
    }
    return false;
}

// A string in double quotes with \" and \\ escaped, from the start of `text`; `text` is left after it.
bool parseQuoted(std::string_view& text, std::string& result) {
    if (text.empty() || text[0] != '"') {
        return false;
    }
    result.clear();
    for (size_t i = 1; i < text.size(); ++i) {
        if (text[i] == '"') {
            text = text.substr(i + 1);
            return isStorableText(result);
        }
        if (text[i] == '\\') {
            // Only a quote or another backslash may follow a backslash, the two escapes
            // appendQuoted writes. Skipping ahead here also keeps an escaped quote from ending the
            // string.
            if (++i == text.size() || (text[i] != '"' && text[i] != '\\')) {
                return false;
            }
        }
        result += text[i];
    }
    return false;
}

void appendQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    out += '"';
}

void appendHex(std::string& out, uint32_t value, int32_t digits) {
    constexpr std::string_view hexDigits = "0123456789abcdef";
    // Highest digit first: for 8 digits the shift runs from 28 down to 0, so leading zeros are
    // kept.
    for (int32_t shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
        out += hexDigits[(value >> shift) & 0xF];
    }
}

void appendData(std::string& out, uint32_t type, const std::vector<uint8_t>& data) {
    // A REG_DWORD that does not hold exactly four bytes takes the general form with its type
    // number below, so parseData gives back the same type and bytes.
    if (type == REG_DWORD && data.size() == 4) {
        out += "dword:";
        appendHex(out, static_cast<uint32_t>(data[0] | data[1] << 8 | data[2] << 16 | data[3] << 24), 8);
        return;
    }
    if (type == REG_BINARY) {
        out += "hex:";
    } else {
        out += "hex(";
        // Eight hexadecimal digits hold the largest 32-bit type, so to_chars cannot run out of
        // room.
        char digits[8];
        out.append(digits, std::to_chars(digits, digits + sizeof digits, type, 16).ptr);
        out += "):";
    }
    // Long values continue on further lines, as regedit writes them.
    for (size_t i = 0; i < data.size(); ++i) {
        if (i > 0) {
            // Before bytes 32, 64 and so on the line ends in a comma and a backslash; the
            // backslash makes parse join the next line.
            out += (i % bytesPerLine == 0) ? ",\\\n  " : ",";
        }
        appendHex(out, data[i], 2);
    }
}

// A single write may take only part of the text or be interrupted by a signal, so the loop goes on
// behind the bytes already taken.
bool writeAll(int fd, const std::string& text) {
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        written += static_cast<size_t>(n);
    }
    return true;
}

// Makes a rename in the folder last through a crash of the machine.
void syncFolder(const std::filesystem::path& folder) {
    // The folder is empty when the target is a bare file name, which lies in the working
    // directory. Failure is ignored, since the rename has already taken place.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The file a path names once its symbolic links are followed: a dotfiles setup keeps the real file
// elsewhere. A link that leads nowhere names the file it would make.
std::filesystem::path followLinks(std::filesystem::path path) {
    // Bounds the walk, so that links pointing at each other end it instead of looping forever.
    constexpr int32_t maxHops = 40;
    for (int32_t hop = 0; hop < maxHops; ++hop) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) {
            break;
        }
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error) {
            break;
        }
        // A relative target counts from the link's own folder: a/r.reg leading to ../b/r.reg gives
        // a/../b/r.reg.
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path;
}

bool isTemporaryName(std::string_view name, std::string_view fileName) {
    // The length is compared first, which keeps the substr and the step back from the end inside
    // the name. For registry.reg a match has 12 + 19 + 6 = 37 characters.
    if (name.size() != fileName.size() + temporaryInfix.size() + temporaryUnique.size() ||
        !name.starts_with(fileName) || name.substr(fileName.size(), temporaryInfix.size()) != temporaryInfix) {
        return false;
    }
    return std::all_of(name.end() - static_cast<ptrdiff_t>(temporaryUnique.size()), name.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
}

// Temporaries that a killed run left behind. A run that is writing one holds a lock on it, so only
// abandoned ones are removed.
void removeStaleTemporaries(const std::filesystem::path& file) {
    std::error_code error;
    const std::string fileName = file.filename().string();
    const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    // A folder that does not exist yet gives an empty iteration, with the failure kept in `error`.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::filesystem::path& path = entry.path();
        if (!isTemporaryName(path.filename().string(), fileName) || !entry.is_regular_file(error) ||
            entry.is_symlink(error)) {
            continue;
        }
        // Should the entry have been replaced since the checks above, a link is not followed and a
        // pipe does not keep the open waiting.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        // The system drops a lock when the process holding it ends, even by a kill, and that is
        // what makes an abandoned temporary lockable here. LOCK_NB skips a busy one instead of
        // waiting for its writer.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            ::unlink(path.c_str());
        }
        ::close(fd);
    }
}

// Renames without replacing anything; false with errno set.
bool renameAside(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef RENAME_NOREPLACE
    // The test for a taken name and the rename are one step here, so a file that appears meanwhile
    // cannot be overwritten.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    // EINVAL says that the flag is not supported and leads on to the hard link. Other errors, such
    // as EEXIST for a taken name, go back to the caller in errno.
    if (errno != EINVAL) {
        return false;
    }
#endif
    // A file system without the flag (NFS): a hard link refuses a taken name just as well.
    if (::link(from.c_str(), to.c_str()) == 0) {
        // Both names lead to the same file now, so removing the old one completes the move.
        return ::unlink(from.c_str()) == 0;
    }
    if (errno != EMLINK) {
        return false;
    }
    // Nor hard links (the browser's file system, which no other program writes): a free name stays free.
    struct stat status {};
    // lstat looks at the name itself, so a link that leads nowhere also counts as taken.
    if (::lstat(to.c_str(), &status) == 0) {
        errno = EEXIST;
        return false;
    }
    // Only ENOENT shows that the name is free; after another error nothing is renamed.
    return errno == ENOENT && ::rename(from.c_str(), to.c_str()) == 0;
}

} // namespace

RegistryStore::RegistryStore(std::filesystem::path file) : m_file(std::move(file)) {
    // -1 marks a free slot, which is what allocateHandle and createKey search for.
    m_handles.fill(-1);
    // writeFile puts its temporaries beside the file the links lead to, so that folder is searched
    // and not the link's own.
    removeStaleTemporaries(followLinks(m_file));
    load();
}

RegistryStore::~RegistryStore() = default;

bool RegistryStore::openKey(std::string_view path, int32_t& key) {
    // Set before anything can fail, so that a caller is left with a handle that keyOf refuses.
    key = -1;
    const int32_t index = isValidPath(path) ? findKey(path) : -1;
    if (index < 0) {
        return false;
    }
    // Each open takes a slot of its own, even for a key that is open already, so each successful
    // open needs its own closeKey.
    key = allocateHandle(index);
    return key >= 0;
}

bool RegistryStore::createKey(std::string_view path, std::string_view className, int32_t& key) {
    // A key that exists keeps its class string; className counts only for a new one.
    if (openKey(path, key)) {
        return true;
    }
    // openKey also fails when no slot is free. Without the search for one here, an existing key
    // would then be added a second time.
    if (!isValidPath(path) || !isStorableText(className) ||
        std::find(m_handles.begin(), m_handles.end(), -1) == m_handles.end()) {
        return false;
    }
    // Added on trial, because the size is known only after serialising the whole tree. A key that
    // does not fit is taken out again before m_keyIndex learns of it.
    m_keys.push_back({std::string(path), std::string(className), {}, {}});
    const std::string text = serialise();
    if (!fitsTheFile(text)) {
        m_keys.pop_back();
        return false;
    }
    const auto index = static_cast<int32_t>(m_keys.size() - 1);
    m_keyIndex.emplace(folded(path), index);
    writeFile(text);
    key = allocateHandle(index);
    return true;
}

bool RegistryStore::queryValue(int32_t key, std::string_view name, uint32_t* type, void* buffer,
                               uint32_t& size) {
    const Key* entry = keyOf(key);
    if (entry == nullptr) {
        return false;
    }
    const auto found = entry->valueIndex.find(folded(name));
    if (found == entry->valueIndex.end()) {
        return false;
    }
    const Value& value = entry->values[found->second];
    // The capacity must be taken before size is overwritten with the value's own size. A null
    // buffer counts as no room, so such a query delivers type and size, and returns true only for
    // an empty value.
    const uint32_t capacity = buffer == nullptr ? 0 : size;
    size = static_cast<uint32_t>(value.data.size());
    if (type != nullptr) {
        *type = value.type;
    }
    if (value.data.size() > capacity) {
        return false;
    }
    std::copy(value.data.begin(), value.data.end(), static_cast<uint8_t*>(buffer));
    return true;
}

bool RegistryStore::setValue(int32_t key, std::string_view name, uint32_t type, const void* data,
                             uint32_t size) {
    Key* entry = keyOf(key);
    if (entry == nullptr || !isStorableText(name) || (data == nullptr && size > 0)) {
        return false;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    Value incoming{std::string(name), type, std::vector<uint8_t>(bytes, bytes + size)};
    const auto found = entry->valueIndex.find(folded(name));
    if (found == entry->valueIndex.end()) {
        // On trial as in createKey: valueIndex gets the name only once the text is known to fit.
        entry->values.push_back(std::move(incoming));
        const std::string text = serialise();
        if (!fitsTheFile(text)) {
            entry->values.pop_back();
            return false;
        }
        entry->valueIndex.emplace(folded(name), static_cast<int32_t>(entry->values.size() - 1));
        // When the write fails the value still stays in memory, and a later write that succeeds
        // carries it along.
        return writeFile(text);
    }
    Value& value = entry->values[found->second];
    incoming.name = value.name; // the name keeps the case it was first given
    // After the swap `incoming` holds the old value, ready to be put back if the text has grown
    // too long.
    std::swap(value, incoming);
    const std::string text = serialise();
    if (!fitsTheFile(text)) {
        std::swap(value, incoming);
        return false;
    }
    return writeFile(text);
}

void RegistryStore::closeKey(int32_t key) {
    // Closing -1 or a handle that is already free does nothing. A freed slot may be given out
    // again, so a handle must not be used after its close.
    if (keyOf(key) != nullptr) {
        m_handles[key] = -1;
    }
}

bool RegistryStore::holdsTheSameAs(const RegistryStore& other) const {
    // Passing both ends makes a differing number of keys unequal. Keys must also stand in the same
    // order with the same spelling, though lookups ignore case.
    return std::equal(m_keys.begin(), m_keys.end(), other.m_keys.begin(), other.m_keys.end(),
                      [](const Key& a, const Key& b) {
                          return a.path == b.path && a.className == b.className && a.values == b.values;
                      });
}

void RegistryStore::load() {
    // O_NONBLOCK keeps the open from waiting when a pipe lies under this name; the check for a
    // regular file then turns it away.
    const int fd = ::open(m_file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Anything there that cannot be read must not be replaced unseen.
        m_damaged = errno != ENOENT && errno != ENOTDIR;
        return;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        // The store starts empty, and the first write has to move whatever lies there out of the
        // way.
        m_damaged = true;
        return;
    }
    // Grown as it is read, so that a small file takes little memory.
    std::string text;
    size_t length = 0;
    // Reads up to one byte past the limit, which tells a file of exactly maxFileBytes from a
    // longer one.
    while (length <= maxFileBytes) {
        if (length == text.size()) {
            // Starts at 64 KiB and doubles up to maxFileBytes + 1. Once that many bytes are read
            // the loop ends, so read is not called with no room left, which would look like the
            // end of the file.
            text.resize(std::min(std::max(text.size() * 2, size_t{64} << 10), maxFileBytes + 1));
        }
        const ssize_t n = ::read(fd, text.data() + length, text.size() - length);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            // What was read before the error is still parsed below.
            m_damaged = true;
        }
        if (n <= 0) {
            break;
        }
        length += static_cast<size_t>(n);
    }
    ::close(fd);
    if (length > maxFileBytes) {
        // The cut may fall inside a line: what follows the last line break is not taken.
        m_damaged = true;
        // The search starts at the last byte within the limit, so the extra byte does not count.
        // Without a line break nothing is kept.
        length = text.rfind('\n', maxFileBytes - 1);
        length = length == std::string::npos ? 0 : length + 1;
    }
    text.resize(length);
    parse(text);
    // The written form can be longer than the one read: "hex:1,2" goes back as "hex:01,02". A file
    // within the limit may therefore serialise to more than it.
    leaveOutWhatCannotBeWrittenBack();
}

// Drops the values with the most data first and then, if that is not enough, whole keys from the
// end. Otherwise fitsTheFile would refuse later changes until the tree had shrunk. It runs during
// load, before a handle is given out, so no slot can refer to a key removed here.
void RegistryStore::leaveOutWhatCannotBeWrittenBack() {
    size_t size = serialise().size();
    if (size <= maxFileBytes) {
        return;
    }
    m_damaged = true;
    struct Place {
        size_t key;
        size_t value;
    };
    std::vector<Place> largestFirst;
    for (size_t k = 0; k < m_keys.size(); ++k) {
        for (size_t v = 0; v < m_keys[k].values.size(); ++v) {
            largestFirst.push_back({k, v});
        }
    }
    const auto length = [this](const Place& p) { return m_keys[p.key].values[p.value].data.size(); };
    // Among values of equal length the stable sort keeps the file's order, so the earlier ones go
    // first.
    std::stable_sort(largestFirst.begin(), largestFirst.end(),
                     [&](const Place& a, const Place& b) { return length(a) > length(b); });
    std::vector<Place> leftOut;
    std::string line;
    for (const Place& place : largestFirst) {
        if (size <= maxFileBytes) {
            break;
        }
        // Measured with the same function that serialise uses, so `size` stays exactly the length
        // the text would have without this value.
        line.clear();
        appendValue(line, m_keys[place.key].values[place.value]);
        size -= line.size();
        leftOut.push_back(place);
    }
    // From the back, so that the places still to go keep their index.
    std::sort(leftOut.begin(), leftOut.end(),
              [](const Place& a, const Place& b) { return a.key != b.key ? a.key > b.key : a.value > b.value; });
    for (const Place& place : leftOut) {
        auto& values = m_keys[place.key].values;
        values.erase(values.begin() + static_cast<ptrdiff_t>(place.value));
    }
    for (Key& key : m_keys) {
        // Erasing moved the values behind each gap forward, so the old indexes no longer fit and
        // are built anew.
        key.valueIndex.clear();
        for (size_t v = 0; v < key.values.size(); ++v) {
            key.valueIndex.emplace(folded(key.values[v].name), static_cast<int32_t>(v));
        }
    }
    // Keys alone, without a value left, can still be too many: the last ones go.
    while (size > maxFileBytes && !m_keys.empty()) {
        // The loop above stops early only when the size fits, so by now all values are gone and
        // the text measured is just the heading and the class line.
        line.clear();
        appendKey(line, m_keys.back());
        size -= line.size();
        m_keyIndex.erase(folded(m_keys.back().path));
        m_keys.pop_back();
    }
}

// Joins continued lines and hands each complete one to parseLine. A refused line sets m_damaged
// but does not stop the reading, so as much as possible is still loaded.
void RegistryStore::parse(std::string_view text) {
    if (text.starts_with(byteOrderMark)) {
        text.remove_prefix(byteOrderMark.size());
    }
    int32_t currentKey = -1;
    bool first = true;
    std::string line;
    size_t position = 0;
    while (position < text.size()) {
        // A last line without a line break gives npos, which min turns into the end of the text.
        const size_t end = std::min(text.find('\n', position), text.size());
        std::string_view physical = text.substr(position, end - position);
        position = end + 1;
        if (!physical.empty() && physical.back() == '\r') {
            physical.remove_suffix(1);
        }
        line += trimmed(physical);
        const bool valueLine = !line.empty() && (line.front() == '"' || line.front() == '@');
        // The test looks at the line as joined so far, so a third or fourth line still belongs to
        // the value that began it. A backslash at the very end of the text has nothing to join; it
        // stays, and parseLine refuses the line.
        if (valueLine && line.back() == '\\' && position < text.size()) {
            line.pop_back();
            continue;
        }
        if (line.empty()) {
            continue;
        }
        if (first) {
            first = false;
            if (equalIgnoringCase(line, header)) {
                line.clear();
                continue;
            }
            // The first line is not the header but may still be a heading, so it is marked and
            // then parsed like the others.
            m_damaged = true;
        }
        if (!parseLine(line, currentKey)) {
            m_damaged = true;
        }
        line.clear();
    }
}

// The line must not be empty, since its first character decides its kind. False means that
// something on it would be missing when the tree is written back, which is why parse then marks
// the file as damaged.
bool RegistryStore::parseLine(std::string_view line, int32_t& currentKey) {
    if (line.front() == '[') {
        // Cleared first, so that the lines after a refused heading are not added to the key before
        // it.
        currentKey = -1;
        if (line.back() != ']' || !startsWithIgnoringCase(line.substr(1), rootPrefix)) {
            return false;
        }
        // The length leaves out both brackets and the 18 characters of the prefix: a heading for
        // the path A has 21 characters, and 21 - 2 - 18 = 1. Only the last bracket ends the
        // heading, so a path may contain one itself.
        const std::string_view path = line.substr(1 + rootPrefix.size(), line.size() - 2 - rootPrefix.size());
        if (!isValidPath(path)) {
            return false;
        }
        // A heading that comes a second time goes on filling the first key.
        currentKey = findKey(path);
        if (currentKey < 0) {
            currentKey = static_cast<int32_t>(m_keys.size());
            m_keys.push_back({std::string(path), {}, {}, {}});
            m_keyIndex.emplace(folded(path), currentKey);
        }
        return true;
    }
    if (currentKey < 0) {
        return false;
    }
    Key& key = m_keys[currentKey];
    if (line.starts_with(classPrefix)) {
        std::string_view rest = line.substr(classPrefix.size());
        std::string className;
        // Anything behind the closing quote would be lost on writing, so it makes the line
        // invalid.
        if (!parseQuoted(rest, className) || !rest.empty()) {
            return false;
        }
        key.className = std::move(className);
        return true;
    }
    Value value;
    std::string_view rest = line;
    // The name stays empty for @, and appendValue writes an empty name as @ again.
    if (line.front() == '@') {
        rest.remove_prefix(1);
    } else if (!parseQuoted(rest, value.name)) {
        // Lines of other kinds, such as comments, end here as well, because the tree has no place
        // to keep them.
        return false;
    }
    rest = trimmed(rest);
    if (rest.empty() || rest.front() != '=' || !parseData(trimmed(rest.substr(1)), value.type, value.data)) {
        return false;
    }
    // The size before the push is the index the new value will get. If the folded name is taken,
    // emplace changes nothing and `found` leads to the earlier value, which is replaced below.
    const auto [found, added] =
        key.valueIndex.emplace(folded(value.name), static_cast<int32_t>(key.values.size()));
    if (!added) {
        key.values[found->second] = std::move(value);
        return false; // the earlier line is lost
    }
    key.values.push_back(std::move(value));
    return true;
}

int32_t RegistryStore::findKey(std::string_view path) const {
    const auto found = m_keyIndex.find(folded(path));
    return found == m_keyIndex.end() ? -1 : found->second;
}

int32_t RegistryStore::allocateHandle(int32_t keyIndex) {
    const auto free = std::find(m_handles.begin(), m_handles.end(), -1);
    if (free == m_handles.end()) {
        return -1;
    }
    *free = keyIndex;
    return static_cast<int32_t>(free - m_handles.begin());
}

RegistryStore::Key* RegistryStore::keyOf(int32_t handle) {
    // The range is tested before the slot is read; a free slot gives null too.
    if (handle < 0 || handle >= maxOpenKeys || m_handles[handle] < 0) {
        return nullptr;
    }
    // Points into m_keys, so it must not be kept across a createKey, which may move the keys.
    return &m_keys[m_handles[handle]];
}

// Writes the form that parse reads, with keys and values in their stored order, so that order
// survives loading and saving.
std::string RegistryStore::serialise() const {
    std::string out(header);
    out += '\n';
    for (const Key& key : m_keys) {
        appendKey(out, key);
    }
    return out;
}

void RegistryStore::appendKey(std::string& out, const Key& key) {
    out += "\n[";
    out += rootPrefix;
    out += key.path;
    out += "]\n";
    if (!key.className.empty()) {
        out += classPrefix;
        appendQuoted(out, key.className);
        out += '\n';
    }
    for (const Value& value : key.values) {
        appendValue(out, value);
    }
}

void RegistryStore::appendValue(std::string& out, const Value& value) {
    if (value.name.empty()) {
        out += '@';
    } else {
        appendQuoted(out, value.name);
    }
    out += '=';
    appendData(out, value.type, value.data);
    out += '\n';
}

// Keeps the file within what load reads; anything longer would be cut at the next start.
bool RegistryStore::fitsTheFile(const std::string& text) {
    if (text.size() <= maxFileBytes) {
        return true;
    }
    reportWriteFailure(followLinks(m_file), "it would grow past " + std::to_string(maxFileBytes) + " bytes");
    return false;
}

bool RegistryStore::writeFile(const std::string& text) {
    // Written where a symbolic link leads, so that the link stays.
    const std::filesystem::path target = followLinks(m_file);
    // The damaged file has to be moved before the rename below would replace it. If that fails
    // nothing is written, and the file stays as it is.
    if (m_damaged && !setAsideDamagedFile(target)) {
        return false;
    }
    const std::filesystem::path folder = target.parent_path();
    std::error_code error;
    if (!folder.empty()) {
        // A failure is not looked at here, because mkostemp then fails in the missing folder and
        // that is reported.
        std::filesystem::create_directories(folder, error);
    }
    // Beside the target, because rename cannot cross from one file system to another. mkostemp
    // writes the chosen letters into this string, which the rename then uses.
    std::string temporary = target.string() + std::string(temporaryInfix) + std::string(temporaryUnique);
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        reportWriteFailure(target, std::strerror(errno));
        return false;
    }
    // Held until the rename, so that a run starting meanwhile does not take it for a stale one.
    ::flock(fd, LOCK_EX);
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // an incomplete file. This way the name leads to the old text or to the whole new one.
    const bool written = writeAll(fd, text) && ::fsync(fd) == 0 && ::rename(temporary.c_str(), target.c_str()) == 0;
    // Saved at once, since unlink and close may change errno.
    const int reason = errno;
    if (!written) {
        ::unlink(temporary.c_str());
    }
    ::close(fd);
    if (!written) {
        reportWriteFailure(target, std::strerror(reason));
        return false;
    }
    syncFolder(folder);
    return true;
}

bool RegistryStore::setAsideDamagedFile(const std::filesystem::path& target) {
    struct stat status {};
    if (::lstat(target.c_str(), &status) != 0 && errno == ENOENT) {
        m_damaged = false; // gone since it was read: nothing left to lose
        return true;
    }
    // Whatever lies in the file's own place may be moved; where a link leads, only a plain file.
    std::string reason = "it leads to " + target.string() + ", which is not a plain file";
    // Without a link to follow, target equals m_file. If lstat failed for a reason other than
    // ENOENT, status is still all zero and does not pass for a plain file.
    if (target == m_file || S_ISREG(status.st_mode)) {
        constexpr int32_t maxNames = 100;
        for (int32_t n = 0; n < maxNames; ++n) {
            std::filesystem::path aside = target;
            // Tries .damaged, then .damaged.1 up to .damaged.99, so files kept earlier are not
            // replaced.
            aside += n == 0 ? std::string(".damaged") : ".damaged." + std::to_string(n);
            if (renameAside(target, aside)) {
                syncFolder(target.parent_path());
                std::fprintf(stderr, "zandrop: %s could not all be read; it is kept as %s\n", target.c_str(),
                             aside.c_str());
                // The place is free now, so later writes go straight to the temporary.
                m_damaged = false;
                return true;
            }
            reason = std::strerror(errno);
            // Another name helps only when this one is taken.
            if (errno != EEXIST) {
                break;
            }
        }
    }
    // The flag is shared with reportWriteFailure, so a store prints one failure message at most,
    // although each change tries to write again.
    if (!m_failureReported) {
        m_failureReported = true;
        std::fprintf(stderr,
                     "zandrop: %s could not all be read, nor set aside (%s); it is left as it is and the "
                     "settings are not saved\n",
                     m_file.c_str(), reason.c_str());
    }
    return false;
}

void RegistryStore::reportWriteFailure(const std::filesystem::path& target, const std::string& reason) {
    if (!m_failureReported) {
        m_failureReported = true;
        std::fprintf(stderr, "zandrop: the settings could not be saved to %s: %s\n", target.c_str(),
                     reason.c_str());
    }
}

// An unset, empty or relative XDG_CONFIG_HOME is passed over in favour of .config in the home
// folder, so the variable cannot make the path depend on the working directory.
std::filesystem::path defaultRegistryPath() {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::path base;
    if (configHome != nullptr && std::filesystem::path(configHome).is_absolute()) {
        base = configHome;
    } else {
        base = std::filesystem::path(homeFolder()) / ".config";
    }
    return base / "zandrop" / "registry.reg";
}
