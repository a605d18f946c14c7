// The memory a Wayland window shares with the compositor: sealed at its size once sized, so
// that the compositor reading it never finds it shrunk under it (which would fault its
// read) and nobody can add or lift a seal after.
#if QUORVANTEL_HAS_WAYLAND

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

#include "platform/portable/display/wayland/shm_buffer.h"

namespace {

using platform::display::wayland::CreateSealedMemory;

constexpr std::size_t Size = 640 * 480 * 4;

// Closes the descriptor however the test ends.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
};

TEST(WaylandSharedMemory, IsSealedAtItsSizeAgainstShrinkingGrowingAndNewSeals) {
  const Descriptor memory{CreateSealedMemory(Size)};
  ASSERT_GE(memory.fd, 0);
  struct stat status {};
  ASSERT_EQ(fstat(memory.fd, &status), 0);
  EXPECT_EQ(static_cast<std::size_t>(status.st_size), Size);

  const int seals = fcntl(memory.fd, F_GET_SEALS);
  ASSERT_GE(seals, 0);
  EXPECT_EQ(seals & (F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL),
            F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL);
  // The seals hold: the size stays, and no seal can be added (nor any lifted).
  struct Attempt {
    const char* name;
    off_t size;
  };
  for (const Attempt& attempt : {Attempt{"shrink", 0}, Attempt{"grow", off_t{Size} * 2}}) {
    errno = 0;
    EXPECT_NE(ftruncate(memory.fd, attempt.size), 0) << attempt.name;
    EXPECT_EQ(errno, EPERM) << attempt.name;
  }
  EXPECT_NE(fcntl(memory.fd, F_ADD_SEALS, F_SEAL_WRITE), 0);
  ASSERT_EQ(fstat(memory.fd, &status), 0);
  EXPECT_EQ(static_cast<std::size_t>(status.st_size), Size);

  // Still memory both sides can write and read.
  void* mapped = mmap(nullptr, Size, PROT_READ | PROT_WRITE, MAP_SHARED, memory.fd, 0);
  ASSERT_NE(mapped, MAP_FAILED);
  static_cast<unsigned char*>(mapped)[Size - 1] = 0x5A;
  EXPECT_EQ(static_cast<unsigned char*>(mapped)[Size - 1], 0x5A);
  munmap(mapped, Size);
}

}  // namespace

#endif  // QUORVANTEL_HAS_WAYLAND
