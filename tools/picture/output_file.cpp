#include "output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

bool WriteWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
                    std::string* error) {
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
