#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A fresh directory for one test, removed with everything in it afterwards.
class Temp_dir {
public:
    Temp_dir();
    ~Temp_dir();
    std::string path(const std::string& name) const { return (dir / name).string(); }

private:
    std::filesystem::path dir;
};

std::vector<uint8_t> read_bytes(const std::string& path);
void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes);
