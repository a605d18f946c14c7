#include "output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// A device or a pipe that is there already (/dev/stdout, /dev/full) takes the bytes as
// they come: it cannot be replaced by a file, and must not be.
bool WriteIntoExisting(const std::string& path, const std::vector<std::uint8_t>& bytes,
                       std::string* error) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    *error = "cannot write \"" + path + "\": " + std::strerror(errno);
    return false;
  }
  errno = 0;
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  written = (std::fflush(file) == 0) && written;
  const int savedErrno = errno;
  written = (std::fclose(file) == 0) && written;
  if (!written) {
    const int reason = errno ? errno : savedErrno;
    *error = "cannot write \"" + path + "\": " + (reason ? std::strerror(reason) : "write failed");
  }
  return written;
}

}  // namespace

bool WriteWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
                    std::string* error) {
  struct stat existing {};
  if (stat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode) &&
      !S_ISDIR(existing.st_mode)) {
    return WriteIntoExisting(path, bytes, error);
  }
  // Written beside the target under a temporary name, then renamed over it, so that nobody
  // (a build, a test) ever sees half a file.
  std::string temporary = path + ".XXXXXX";
  const int descriptor = mkstemp(temporary.data());
  if (descriptor < 0) {
    *error = "cannot write \"" + path + "\": " + std::strerror(errno);
    return false;
  }
  FILE* file = fdopen(descriptor, "wb");
  if (!file) {
    *error = "cannot write \"" + path + "\": " + std::strerror(errno);
    close(descriptor);
    unlink(temporary.c_str());
    return false;
  }
  // Made private by mkstemp; given the usual permissions of a new file.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(descriptor, 0666 & ~mask);
  errno = 0;
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  written = (std::fflush(file) == 0) && written;
  const int savedErrno = errno;
  written = (std::fclose(file) == 0) && written;
  if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
    const int reason = errno ? errno : savedErrno;
    *error = "cannot write \"" + path + "\": " + (reason ? std::strerror(reason) : "write failed");
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

bool CanWriteFile(const std::string& path, std::string* error) {
  struct stat existing {};
  if (stat(path.c_str(), &existing) == 0) {
    if (S_ISDIR(existing.st_mode)) {
      *error = "cannot write \"" + path + "\": " + std::strerror(EISDIR);
      return false;
    }
    if (!S_ISREG(existing.st_mode)) return true;
  }
  std::string temporary = path + ".XXXXXX";
  const int descriptor = mkstemp(temporary.data());
  if (descriptor < 0) {
    *error = "cannot write \"" + path + "\": " + std::strerror(errno);
    return false;
  }
  close(descriptor);
  unlink(temporary.c_str());
  return true;
}
