#pragma once
// Reading a whole data file for a check, with a bound on its size.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Fills `bytes` with the file; empty on success, otherwise why it could not.
std::string read_file_bytes(const std::string& path, std::size_t max_size,
                            std::vector<uint8_t>& bytes);

// Little- and big-endian fields; the caller has checked that they fit.
inline uint32_t le16_at(const std::vector<uint8_t>& b, std::size_t at)
{
    return b[at] | (b[at + 1] << 8);
}
inline uint32_t le32_at(const std::vector<uint8_t>& b, std::size_t at)
{
    return le16_at(b, at) | (le16_at(b, at + 2) << 16);
}
inline uint32_t be16_at(const std::vector<uint8_t>& b, std::size_t at)
{
    return (b[at] << 8) | b[at + 1];
}
inline uint32_t be32_at(const std::vector<uint8_t>& b, std::size_t at)
{
    return (be16_at(b, at) << 16) | be16_at(b, at + 2);
}
