#include "transport/config.h"

#include <sys/stat.h>

#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "transport/registry.h"

char config_line[CONFIG_LINE_SIZE];

namespace {
constexpr int chunk_size = CONFIG_LINE_SIZE - 1;
// How much of a value a report shows.
constexpr std::size_t shown_size = 40;

void report_to_stderr(const std::string& line) { std::fputs((line + "\n").c_str(), stderr); }

// What the reports name: the file being loaded, the section being read and
// the line of the key just read (counted from the last rewind).
std::string file_for_reports = "transport.cfg";
std::string section_for_reports;
long line_number = 0;
std::string overlong_start;
bool loading = false;
std::set<long> lines_reported;

// The key lines read in this load: how many readers read each, and how
// many of those did not know its key.
struct Key_line {
    std::string section, key, value;
    int reads = 0;
    int unknown = 0;
};
std::map<long, Key_line> key_lines;

// A value as the report shows it: cut short, bytes that are not printable
// as \xNN, so a binary file cannot spoil the console.
std::string shown(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size() && i < shown_size; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        }
    }
    if (text.size() > shown_size)
        out += "...";
    return out;
}

// False when this line was told already in this load.
bool first_report_of_line() { return !loading || lines_reported.insert(line_number).second; }

// One chunk into config_line: up to and including a line feed, or 1023
// characters.  Its length (a NUL byte cuts it), -1 at the end of the file.
long read_chunk(FILE* file)
{
    if (std::fgets(config_line, CONFIG_LINE_SIZE, file) == nullptr) {
        config_line[0] = '\0';
        return -1;
    }
    return static_cast<long>(std::strlen(config_line));
}

bool overlong(long length) { return length == chunk_size && config_line[length - 1] != '\n'; }

// A carriage return before the line feed belongs to the line end.
void strip_carriage_return(long length)
{
    // Turns "[a]\r\n" into "[a]\n", which the exact header comparison depends on. The length test
    // keeps both indexes valid.
    if (length >= 2 && config_line[length - 2] == '\r' && config_line[length - 1] == '\n') {
        config_line[length - 2] = '\n';
        config_line[length - 1] = '\0';
    }
}

// The next line; false at the end of the file.  An overlong line is passed
// over as one empty line.
bool read_line(FILE* file)
{
    long length = read_chunk(file);
    if (length < 0)
        return false;
    ++line_number;
    overlong_start.clear();
    if (overlong(length)) {
        overlong_start.assign(config_line, shown_size + 1);
        while (overlong(length))
            length = read_chunk(file);
        config_line[0] = '\0';
        return true;
    }
    strip_carriage_return(length);
    return true;
}

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Writes a NUL at the trimmed end, so the byte at end must be writable; for a key that may be the
// '=' itself.
char* trim(char* begin, char* end)
{
    while (begin < end && is_space(*begin))
        ++begin;
    while (end > begin && is_space(end[-1]))
        --end;
    *end = '\0';
    return begin;
}
}  // namespace

void (*config_report)(const std::string& line) = report_to_stderr;

void config_value_unused(const char* key, const char* value, const char* why)
{
    if (!first_report_of_line())
        return;
    config_report(file_for_reports + ": \"" + shown(key ? key : "") + " = " +
                  shown(value ? value : "") + "\" in section \"" + section_for_reports +
                  "\" is not used: " + why);
}

void config_key_unknown()
{
    if (!loading)
        return;
    const auto line = key_lines.find(line_number);
    if (line != key_lines.end())
        ++line->second.unknown;
}

namespace {
void note_key_read(const char* key, const char* value)
{
    if (!loading)
        return;
    Key_line& line = key_lines[line_number];
    line.section = section_for_reports;
    line.key = key;
    line.value = value;
    ++line.reads;
}

void report_unknown_keys()
{
    for (const auto& [number, line] : key_lines)
        if (line.unknown == line.reads && lines_reported.insert(number).second)
            config_report(file_for_reports + ": \"" + shown(line.key) + " = " + shown(line.value) +
                          "\" in section \"" + line.section +
                          "\" is not used: the section has no key \"" + shown(line.key) + "\"");
    key_lines.clear();
}
}  // namespace

// Reading stops at the first non-digit: "12ab" gives 12, while "ab" and " 5" give 0.
int32_t config_number(const char* value)
{
    if (value == nullptr)
        return 0;
    const char* at = value;
    bool negative = false;
    if (*at == '+' || *at == '-')
        negative = *at++ == '-';
    // Saturates instead of overflowing.
    int64_t number = 0;
    for (; std::isdigit(static_cast<unsigned char>(*at)); ++at) {
        number = number * 10 + (*at - '0');
        // The cap is 2147483648, the magnitude of INT32_MIN, so "-2147483648" stays exact. Capping
        // after each digit keeps the next step far inside 64 bits. "3000000000" ends as 2147483647
        // and "-3000000000" as -2147483648.
        if (number > int64_t{INT32_MAX} + 1)
            number = int64_t{INT32_MAX} + 1;
    }
    if (negative)
        return static_cast<int32_t>(-number);
    return number > INT32_MAX ? INT32_MAX : static_cast<int32_t>(number);
}

// "yes", "1" and "-1" are true; "0", "no" and "Y" are false, since only a lower-case y counts.
bool config_flag(const char* value)
{
    return value != nullptr && (config_number(value) != 0 || value[0] == 'y');
}

int config_find_section(FILE* file, const char* name)
{
    if (file == nullptr || name == nullptr)
        return 1;
    const std::string header = std::string("[") + name + "]\n";
    std::rewind(file);
    line_number = 0;
    while (read_line(file)) {
        if (header == config_line) {
            section_for_reports = name;
            return 0;
        }
    }
    return 1;
}

int config_read_key(FILE* file, const char** key, const char** value)
{
    if (file == nullptr || key == nullptr || value == nullptr)
        return 1;
    while (read_line(file)) {
        if (!overlong_start.empty() && overlong_start[0] != '#' && first_report_of_line())
            config_report(file_for_reports + ": line " + std::to_string(line_number) +
                          " in section \"" + section_for_reports + "\" (\"" +
                          shown(overlong_start) + "\") is longer than " +
                          std::to_string(chunk_size) + " characters and is not used");
        if (config_line[0] == '#')
            continue;
        if (config_line[0] == '[')
            return 1;
        char* equals = std::strchr(config_line, '=');
        if (equals == nullptr)
            continue;
        char* end = equals + std::strlen(equals);
        *key = trim(config_line, equals);
        *value = trim(equals + 1, end);
        note_key_read(*key, *value);
        return 0;
    }
    return 1;
}

// Both hooks share one file position, so neither may assume where the file stands. An unknown
// driver number also answers 0.
int driver_load_config(int32_t driver_number, FILE* file)
{
    Driver* driver = driver_find(driver_number);
    if (driver == nullptr)
        return 0;
    if (driver->load_conn_config != nullptr)
        driver->load_conn_config(driver, file, "conns");
    if (driver->load_config != nullptr)
        driver->load_config(driver, file);
    return 0;
}

int transport_config_load(const char* path)
{
    std::string file_name = "transport.cfg";
    if (path != nullptr) {
        struct stat info {};
        if (stat(path, &info) != 0)
            return 1;
        file_name =
            S_ISDIR(info.st_mode) ? std::string(path) + "/transport.cfg" : std::string(path);
    }
    FILE* file = std::fopen(file_name.c_str(), "r");
    if (file == nullptr)
        return 2;
    file_for_reports = file_name;
    loading = true;
    lines_reported.clear();
    key_lines.clear();
    if (registered_drivers != nullptr) {
        for (int32_t number = 0; number < 32; ++number) {
            if (driver_list_contains(registered_drivers, number))
                driver_load_config(number, file);
        }
    }
    report_unknown_keys();
    loading = false;
    file_for_reports = "transport.cfg";
    std::fclose(file);
    return 0;
}
