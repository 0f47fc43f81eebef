/*
 * Moves each settings record between memory and a registry value through a fixed-size byte array.
 * A pair of overloads per record, storedForm and takeStoredForm, defines the layout, and the two
 * must agree on every offset. Loading first writes the current record into the array, lets the
 * registry overwrite its leading bytes and then decodes the whole array; saving encodes the record
 * and writes it.
 */
#include "settings/settings_store.h"

#include "platform/base/messages.h"
#include "platform/registry/registry.h"
#include "settings/control_keys.h"
#include "settings/game_options.h"
#include "settings/high_score_table.h"

#include <array>
#include <span>
#include <string_view>

namespace {

constexpr std::string_view settingsKeyPath = "Software\\Zandrop";
constexpr std::string_view settingsKeyClass = "Zandrop";

// 4 bytes for the reserved word and 4 for each of the five keys.
constexpr size_t controlsSize = 24;
constexpr size_t optionsSize = 8;
constexpr size_t entrySize = 36;
constexpr size_t highScoresSize = entrySize * HighScoreTable::entryCount;

template <size_t size> using Bytes = std::array<uint8_t, size>;

// Shifting fixes the byte order whatever the machine's own is: 0x12345678 is stored as 78 56 34
// 12.
void putWord(uint8_t* at, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) {
        at[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

uint32_t getWord(const uint8_t* at) {
    return static_cast<uint32_t>(at[0] | at[1] << 8 | at[2] << 16 | at[3] << 24);
}

Bytes<controlsSize> storedForm(const ControlKeys& keys) {
    Bytes<controlsSize> bytes{}; // the reserved word stays 0
    for (size_t i = 0; i < controlKeyFields.size(); ++i) {
        // Key 0 goes to offset 4, past the reserved word, and key 4 to offset 20, so the last byte
        // used is 23.
        putWord(&bytes[4 + 4 * i], keys.*controlKeyFields[i]);
    }
    return bytes;
}

void takeStoredForm(const Bytes<controlsSize>& bytes, ControlKeys& keys) {
    for (size_t i = 0; i < controlKeyFields.size(); ++i) {
        keys.*controlKeyFields[i] = getWord(&bytes[4 + 4 * i]);
    }
}

Bytes<optionsSize> storedForm(const GameOptions& options) {
    Bytes<optionsSize> bytes{options.junkRows, options.changeBackgrounds, options.dropPreview,
                             options.pressOnceDrop};
    putWord(&bytes[4], static_cast<uint32_t>(options.controlSpeed));
    return bytes;
}

void takeStoredForm(const Bytes<optionsSize>& bytes, GameOptions& options) {
    options.junkRows = bytes[0];
    options.changeBackgrounds = bytes[1];
    options.dropPreview = bytes[2];
    options.pressOnceDrop = bytes[3];
    options.controlSpeed = static_cast<int32_t>(getWord(&bytes[4]));
}

Bytes<highScoresSize> storedForm(const HighScoreTable& table) {
    Bytes<highScoresSize> bytes{};
    for (size_t e = 0; e < table.entries.size(); ++e) {
        uint8_t* entry = &bytes[entrySize * e];
        putWord(entry, table.entries[e].score);
        for (size_t u = 0; u < HighScoreEntry::nameUnits; ++u) {
            // The name follows the 4-byte score, low byte first: unit 0 sits at 4 and 5, unit 15
            // at 34 and 35, the end of the 36-byte entry.
            entry[4 + 2 * u] = static_cast<uint8_t>(table.entries[e].name[u]);
            entry[5 + 2 * u] = static_cast<uint8_t>(table.entries[e].name[u] >> 8);
        }
    }
    return bytes;
}

void takeStoredForm(const Bytes<highScoresSize>& bytes, HighScoreTable& table) {
    for (size_t e = 0; e < table.entries.size(); ++e) {
        const uint8_t* entry = &bytes[entrySize * e];
        table.entries[e].score = getWord(entry);
        for (size_t u = 0; u < HighScoreEntry::nameUnits; ++u) {
            table.entries[e].name[u] = static_cast<char16_t>(entry[4 + 2 * u] | entry[5 + 2 * u] << 8);
        }
    }
}

// Lets the value's bytes replace the leading ones of `bytes`; false when the key cannot be opened.
bool readValue(std::string_view name, std::span<uint8_t> bytes) {
    RegistryKey key = noRegistryKey;
    if (!openRegistryKey(settingsKeyPath, key)) {
        return false;
    }
    auto size = static_cast<uint32_t>(bytes.size());
    // The result is not checked: the true returned below means only that the key opened. When
    // nothing is delivered, the bytes the caller filled in beforehand remain.
    queryRegistryValue(key, name, nullptr, bytes.data(), size);
    closeRegistryKey(key);
    return true;
}

// Reads the record's stored form, lets the value replace its leading bytes and takes it back.
template <typename Record> bool loadRecord(std::string_view name, Record& record) {
    // Starting from the record's present bytes is what keeps the fields a short value does not
    // reach. A 4-byte Options value, for instance, replaces the four flags and leaves controlSpeed
    // at its earlier number.
    auto bytes = storedForm(record);
    if (!readValue(name, bytes)) {
        return false;
    }
    takeStoredForm(bytes, record);
    return true;
}

bool openSettingsKey(RegistryKey& key) {
    return openRegistryKey(settingsKeyPath, key) || createRegistryKey(settingsKeyPath, settingsKeyClass, key);
}

bool writeValue(std::string_view name, uint32_t type, std::span<const uint8_t> bytes) {
    RegistryKey key = noRegistryKey;
    if (!openSettingsKey(key)) {
        return false;
    }
    const bool stored = setRegistryValue(key, name, type, bytes.data(), static_cast<uint32_t>(bytes.size()));
    // The key is closed on success and failure alike, so the outcome is held in a variable first.
    closeRegistryKey(key);
    return stored;
}

} // namespace

SettingsStore::SettingsStore(ControlKeys& controlKeys, GameOptions& gameOptions, HighScoreTable& highScores)
    : m_controlKeys(controlKeys), m_gameOptions(gameOptions), m_highScores(highScores) {}

bool SettingsStore::loadHighScores() {
    return loadRecord("HighScores", m_highScores);
}

bool SettingsStore::loadControlKeys(WindowHandle window) {
    if (!loadRecord("Controls", m_controlKeys)) {
        return false;
    }
    // Binding comes after the load so that it sees the loaded codes. It also runs when the value
    // was missing and the earlier keys stand.
    m_controlKeys.bindAppKeys(window);
    return true;
}

bool SettingsStore::loadGameOptions() {
    return loadRecord("Options", m_gameOptions);
}

uint32_t SettingsStore::readHighestLevel() const {
    // Zeroed first, so a key that cannot be opened or a missing value reads as level 0.
    Bytes<4> bytes{};
    readValue("HighestLevel", bytes);
    return getWord(bytes.data());
}

bool SettingsStore::saveControlKeys() const {
    return writeValue("Controls", REG_BINARY, storedForm(m_controlKeys));
}

bool SettingsStore::saveGameOptions() const {
    return writeValue("Options", REG_BINARY, storedForm(m_gameOptions));
}

bool SettingsStore::saveHighScores() const {
    return writeValue("HighScores", REG_BINARY, storedForm(m_highScores));
}

bool SettingsStore::writeHighestLevel(uint32_t level) const {
    Bytes<4> bytes{};
    putWord(bytes.data(), level);
    return writeValue("HighestLevel", REG_DWORD, bytes);
}
