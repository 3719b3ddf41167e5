// host_files.h: whole files on the host side of a mapped drive, for tests that prepare or read them.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace testfiles {

inline void WriteHostFile(const std::string& hostPath, const std::string& bytes) {
    std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string ReadHostFile(const std::string& hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

}  // namespace testfiles
