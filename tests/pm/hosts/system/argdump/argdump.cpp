// argdump.cpp: a program for the tests of real program starts. It writes what it was started
// with as one JSON object, {"argv", "cwd", "env", "pid", "ppid"}, to the file ARGDUMP_OUT names
// ("env" holds the variables ARGDUMP_ENV names, separated by commas, that are set), then ends
// with the status ARGDUMP_EXIT names (default 0). The file appears whole (written beside it and
// renamed), so a test never reads half of it.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", c);
            out += esc;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
    const char* out = std::getenv("ARGDUMP_OUT");
    if (!out || !*out) return 2;
    std::string json = "{\"argv\":[";
    for (int i = 0; i < argc; ++i) json += (i ? "," : "") + quoted(argv[i]);
    char cwd[4096];
    json += "],\"cwd\":" + quoted(::getcwd(cwd, sizeof cwd) ? cwd : "") + ",\"env\":{";
    std::string names = std::getenv("ARGDUMP_ENV") ? std::getenv("ARGDUMP_ENV") : "";
    bool first = true;
    size_t pos = 0;
    while (pos < names.size()) {
        size_t end = names.find(',', pos);
        if (end == std::string::npos) end = names.size();
        std::string name = names.substr(pos, end - pos);
        pos = end + 1;
        if (const char* value = name.empty() ? nullptr : std::getenv(name.c_str())) {
            json += (first ? "" : ",") + quoted(name) + ":" + quoted(value);
            first = false;
        }
    }
    json += "},\"pid\":" + std::to_string(::getpid()) + ",\"ppid\":" + std::to_string(::getppid()) + "}\n";
    std::string temporary = std::string(out) + ".part" + std::to_string(::getpid());
    FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) return 3;
    std::fputs(json.c_str(), f);
    if (std::fclose(f) != 0 || std::rename(temporary.c_str(), out) != 0) return 3;
    const char* status = std::getenv("ARGDUMP_EXIT");
    return status ? std::atoi(status) : 0;
}
