#pragma once
// The registry behind registry.h, kept in memory and mirrored to one text file.
#include <cstdint>
#include <filesystem>
#include <string_view>

class RegistryStore {
public:
    explicit RegistryStore(std::filesystem::path file);
    ~RegistryStore();

    bool openKey(std::string_view path, int32_t& key);
    bool createKey(std::string_view path, std::string_view className, int32_t& key);
    bool queryValue(int32_t key, std::string_view name, uint32_t* type, void* buffer, uint32_t& size);
    bool setValue(int32_t key, std::string_view name, uint32_t type, const void* data, uint32_t size);
    void closeKey(int32_t key);
};
