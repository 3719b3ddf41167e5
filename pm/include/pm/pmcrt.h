// pmcrt.h: the C runtime calls the program makes, over the platform's paths and clock.
// File names are platform paths (drive letter, backslashes, any case); time comes from
// the host's clock, so a virtual clock moves localtime() and time() alike.
#pragma once

#include <cstdio>
#include <ctime>
#include <string>

namespace crt {
FILE* fopen(const char* platformPath, const char* mode);
// Opens an existing regular file for reading ("r" or "rb"). A directory, device, pipe or socket
// (also through a link) is refused at once, without waiting on it: nothing, with errno set.
FILE* fopenRegular(const char* platformPath, const char* mode);
int fclose(FILE* f);
char* fgets(char* buf, int n, FILE* f);
// Block reads of an open file, and its error state; nothing of the platform's in them.
inline size_t fread(void* buf, size_t size, size_t n, FILE* f) { return std::fread(buf, size, n, f); }
inline int ferror(FILE* f) { return std::ferror(f); }
inline void rewind(FILE* f) { std::rewind(f); }
int fputs(const char* s, FILE* f);
int fprintf(FILE* f, const char* format, ...) __attribute__((format(printf, 2, 3)));
int remove(const char* platformPath);
int rename(const char* platformFrom, const char* platformTo);
// Writes `data` as the new contents of the file at a platform path: a temporary file in the
// same directory is written, flushed to disk and given the old file's permissions, then
// renamed over the old one. A symbolic link stays and its target is replaced. On any failure
// the old file is untouched, the temporary file is gone, and the result is false.
// Temporary files of the same name left by writers that are gone (a save killed before its
// rename) are removed on the way. Only when the directory cannot take a temporary file (it is
// read-only to us) and the file itself is writable is the file written in place instead.
bool replaceFile(const char* platformPath, const std::string& data);
// The same, but the file gets the owner and permissions of `permissionsOf` (when that file
// exists) instead of keeping its own: a copy of one file kept beside it is no less private.
bool replaceFile(const char* platformPath, const std::string& data, const char* permissionsOf);
// The platform path made absolute against the current drive and directory ("C:\DIR\FILE"),
// into `buffer` of `size` bytes; nothing when the path names no drive or does not fit.
char* _fullpath(char* buffer, const char* path, size_t size);

time_t time(time_t* t);
struct tm* localtime(const time_t* t);
size_t strftime(char* s, size_t max, const char* format, const struct tm* tm);
void tzset();
}  // namespace crt
