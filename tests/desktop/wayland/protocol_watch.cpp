/*
 * Relays one client's Wayland connection through a thread that polls both sockets and a wake pipe.
 * Pass gathers the bytes of one direction, cuts them into whole messages, has ReadRequest or
 * ReadEvent follow each, then sends them on with SendAll. Requests build the maps from object id
 * to interface, pool, buffer and surface, which later requests and events are looked up in. The
 * mutex guards the record and those maps, and changed_ wakes waiters when either may have moved
 * on. The destructor stops the thread through record_.ended and the pipe before it closes any
 * descriptor.
 */
#include "protocol_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>

namespace {

using Clock = ProtocolWatch::Clock;

// The most descriptors one message of the protocol carries, as libwayland sends them.
constexpr std::size_t MostDescriptors = 28;

// A message's header: the object, then its size in bytes (the upper half) and its opcode.
std::uint32_t SizeOf(std::uint32_t word) {
  // For the word 0x000c0001 this gives 12 bytes, and OpcodeOf gives 1.
  return word >> 16;
}
std::uint32_t OpcodeOf(std::uint32_t word) {
  return word & 0xffff;
}

int UnixSocket() {
  return socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

bool FillAddress(const std::string& path, sockaddr_un* address) {
  *address = {};
  address->sun_family = AF_UNIX;
  // The path needs a NUL after it, which comes from the zeroed struct since copy() adds none, so a
  // path that fills sun_path exactly is refused too.
  if (path.size() >= sizeof address->sun_path) return false;
  path.copy(address->sun_path, path.size());
  return true;
}

// Writes all of `bytes` with the descriptors along with the first part; false if the
// peer has gone.
bool SendAll(int socket, const std::uint8_t* bytes, std::size_t size, std::vector<int>* fds) {
  // One sendmsg may take only part of the bytes, so the loop goes on from where it stopped.
  // Descriptors beyond the limit go with the next part: of 30, 28 go first and 2 with the
  // following call. Those still left when the bytes run out stay in `fds` for the next SendAll.
  while (size > 0) {
    iovec part{const_cast<std::uint8_t*>(bytes), size};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * MostDescriptors)] = {};
    if (!fds->empty()) {
      const std::size_t count = std::min(fds->size(), MostDescriptors);
      message.msg_control = control;
      // The buffer's length counts the padding after the descriptors (CMSG_SPACE), while the
      // header's own length below does not (CMSG_LEN).
      message.msg_controllen = CMSG_SPACE(sizeof(int) * count);
      cmsghdr* header = CMSG_FIRSTHDR(&message);
      header->cmsg_level = SOL_SOCKET;
      header->cmsg_type = SCM_RIGHTS;
      header->cmsg_len = CMSG_LEN(sizeof(int) * count);
      std::memcpy(CMSG_DATA(header), fds->data(), sizeof(int) * count);
    }
    // MSG_NOSIGNAL makes a closed peer an EPIPE error, where SIGPIPE would end the whole process.
    const ssize_t sent = sendmsg(socket, &message, MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd writable{socket, POLLOUT, 0};
        poll(&writable, 1, 1000);
        continue;
      }
      return false;
    }
    // Non-zero only if this round carried descriptors. Once sent, the kernel holds its own
    // references, so ours are closed and dropped, and a further round cannot send them twice.
    if (message.msg_controllen) {
      const std::size_t count = std::min(fds->size(), MostDescriptors);
      for (std::size_t i = 0; i < count; ++i) close((*fds)[i]);
      fds->erase(fds->begin(), fds->begin() + static_cast<std::ptrdiff_t>(count));
    }
    bytes += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

}  // namespace

// What is still to pass one way: the bytes of a message not yet whole, and descriptors
// not yet passed on.
struct ProtocolWatch::Direction {
  std::vector<std::uint8_t> bytes;
  std::vector<int> fds;
};

// A shared-memory pool of the client's, mapped read-only by the watch.
struct ProtocolWatch::Pool {
  int fd = -1;
  void* mapped = MAP_FAILED;
  std::size_t size = 0;

  // Called again when the client resizes the pool, which is why `fd` stays open. The old mapping
  // is removed with the old size before that is overwritten. A size of 0 or a failed mmap leaves
  // MAP_FAILED, which Contents checks for.
  void Map(std::size_t newSize) {
    if (mapped != MAP_FAILED) munmap(mapped, size);
    size = newSize;
    mapped = size ? mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0) : MAP_FAILED;
  }
  ~Pool() {
    if (mapped != MAP_FAILED) munmap(mapped, size);
    if (fd >= 0) close(fd);
  }
};

struct ProtocolWatch::Buffer {
  // Shared, because a buffer may outlive the client's pool object: the mapping lasts until the
  // last buffer made from it is gone.
  std::shared_ptr<Pool> pool;
  std::size_t offset = 0;
  int width = 0;
  int height = 0;
  int stride = 0;
  // Given to the window's surface and not released since, and its contents then.
  bool held = false;
  std::vector<std::uint8_t> contents;
};

struct ProtocolWatch::Surface {
  // Made an xdg_surface: the window's own surface, not one of a frame's.
  bool window = false;
  bool attached = false;
  // Attach and set_buffer_scale only set pending values; they take effect at the next commit.
  std::uint32_t pendingBuffer = 0;
  int pendingScale = 1;
  int scale = 1;
};

ProtocolWatch::ProtocolWatch(const std::string& compositorSocket)
    : folder_("wayland-protocol-watch"),
      compositorSocket_(compositorSocket),
      fromClient_(std::make_unique<Direction>()),
      fromServer_(std::make_unique<Direction>()) {
  // Each failure leaves why_ filled and the thread unstarted, which is what Listening and the
  // destructor go by.
  if (!folder_.Made()) {
    why_ = folder_.Why();
    return;
  }
  sockaddr_un address;
  listener_ = UnixSocket();
  if (listener_ < 0 || !FillAddress(SocketPath(), &address) ||
      bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_, 1) != 0 || pipe2(wake_, O_CLOEXEC) != 0) {
    why_ = "cannot listen on " + SocketPath() + ": " + std::strerror(errno);
    return;
  }
  // Started last, since Run uses the listener and the pipe from its first step.
  thread_ = std::thread([this] { Run(); });
}

ProtocolWatch::~ProtocolWatch() {
  if (thread_.joinable()) {
    {
      // Set before the wake byte is written, so that the thread finds it true when it wakes;
      // otherwise it would drain the pipe and go back to waiting.
      std::lock_guard<std::mutex> lock(mutex_);
      record_.ended = true;
    }
    const char stop = 's';
    (void)!write(wake_[1], &stop, 1);
    // The thread uses the descriptors until it returns, so they are closed only after the join.
    thread_.join();
  }
  for (int fd : {listener_, client_, server_, wake_[0], wake_[1]}) {
    if (fd >= 0) close(fd);
  }
  // Copies that no pool has claimed; a claimed one belongs to its Pool, which closes it.
  for (int fd : clientDescriptors_) close(fd);
  for (Direction* direction : {fromClient_.get(), fromServer_.get()}) {
    for (int fd : direction->fds) close(fd);
  }
}

bool ProtocolWatch::Listening(std::string* why) const {
  if (why_.empty()) return true;
  *why = why_;
  return false;
}

// `done` runs with the mutex held, so it must not call Now, PingAll or WaitFor on the same watch.
// It is tried before any waiting, so a condition that already holds returns at once.
bool ProtocolWatch::WaitFor(const std::function<bool(const Record&)>& done,
                            Clock::duration timeout) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return done(record_); });
}

ProtocolWatch::Record ProtocolWatch::Now() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return record_;
}

// Only asks for the pings: the relay thread sends them, since it alone knows when it is between
// two messages. Two calls with two bases bound make pingsWanted_ 2 and lead to four pings.
int ProtocolWatch::PingAll() {
  int bases = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    bases =
        static_cast<int>(std::count_if(interfaces_.begin(), interfaces_.end(),
                                       [](const auto& o) { return o.second == "xdg_wm_base"; }));
    if (bases > 0) ++pingsWanted_;
  }
  if (bases > 0) {
    const char ping = 'p';
    (void)!write(wake_[1], &ping, 1);
  }
  return bases;
}

void ProtocolWatch::Run() {
  pollfd waiting[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
  while (true) {
    // There is no timeout, so until a client connects only the wake pipe can bring the thread back
    // to look at record_.ended.
    if (poll(waiting, 2, -1) < 0 && errno != EINTR) return;
    if (waiting[1].revents) {
      std::lock_guard<std::mutex> lock(mutex_);
      if (record_.ended) return;
      char drained[16];
      (void)!read(wake_[0], drained, sizeof drained);
    }
    if (waiting[0].revents & POLLIN) break;
  }
  // The listener is not polled after this: one watch serves one client, and the compositor's side
  // is connected only once that client has come.
  client_ = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
  server_ = UnixSocket();
  sockaddr_un address;
  if (client_ < 0 || server_ < 0 || !FillAddress(compositorSocket_, &address) ||
      connect(server_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    std::lock_guard<std::mutex> lock(mutex_);
    Confused("cannot connect to the compositor at " + compositorSocket_);
    record_.ended = true;
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    record_.connected = true;
  }
  changed_.notify_all();
  pollfd ends[3] = {{client_, POLLIN, 0}, {server_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
  bool going = true;
  while (going) {
    if (poll(ends, 3, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    // One read may swallow several wake bytes. No ping is lost by that, since pingsWanted_ holds
    // the count and the bytes only wake the thread.
    if (ends[2].revents) {
      char drained[16];
      (void)!read(wake_[0], drained, sizeof drained);
      std::lock_guard<std::mutex> lock(mutex_);
      if (record_.ended) break;
    }
    if (ends[0].revents) going = Pass(true);
    if (going && ends[1].revents) going = Pass(false);
    // Everything whole from the compositor has been passed on: a ping goes between two of
    // its messages.
    if (going) SendPings();
  }
  // One end went: the other goes too, as it would without the watch between them.
  shutdown(client_, SHUT_RDWR);
  // The sockets are shut down but not closed here; the destructor closes them after the join.
  shutdown(server_, SHUT_RDWR);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    record_.ended = true;
  }
  changed_.notify_all();
}

// Makes one read from one end and passes on what has become whole. False ends the relay: an end
// closed or failed, or the bytes cannot be cut into messages.
bool ProtocolWatch::Pass(bool fromClient) {
  Direction& direction = fromClient ? *fromClient_ : *fromServer_;
  const int from = fromClient ? client_ : server_;
  const int to = fromClient ? server_ : client_;
  std::uint8_t chunk[16384];
  iovec part{chunk, sizeof chunk};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * MostDescriptors)];
  msghdr message{};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  // MSG_DONTWAIT keeps the thread from blocking on one end while the other, or the wake pipe, has
  // something for it.
  const ssize_t got = recvmsg(from, &message, MSG_CMSG_CLOEXEC | MSG_DONTWAIT);
  if (got < 0) return errno == EINTR || errno == EAGAIN;
  if (got == 0) return false;
  for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
    if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS) continue;
    // The length counts the control header too: with a 16-byte header, a cmsg_len of 24 leaves 8
    // bytes, two descriptors.
    const std::size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
    for (std::size_t i = 0; i < count; ++i) {
      int fd;
      std::memcpy(&fd, CMSG_DATA(header) + i * sizeof(int), sizeof fd);
      // This original is sent on and closed by SendAll; the copy made below has its own lifetime.
      direction.fds.push_back(fd);
      // The watch keeps a copy of each of the client's, for the pools it maps.
      if (fromClient) clientDescriptors_.push_back(fcntl(fd, F_DUPFD_CLOEXEC, 0));
    }
  }
  direction.bytes.insert(direction.bytes.end(), chunk, chunk + got);

  // Each whole message is read, and passed on unless it is the watch's own.
  std::vector<std::uint8_t> passed;
  std::size_t at = 0;
  std::vector<std::uint32_t> words;
  // With 20 bytes waiting, a 12-byte message and the first 8 of a 16-byte one, the first is
  // handled and the 8 stay in direction.bytes until the next read completes them.
  while (direction.bytes.size() - at >= 8) {
    std::uint32_t header[2];
    std::memcpy(header, direction.bytes.data() + at, sizeof header);
    const std::size_t size = SizeOf(header[1]);
    // A message holds at least its 8-byte header and fills whole words. A size of 0 would also
    // leave `at` unmoved and the loop endless.
    if (size < 8 || size % 4 != 0) {
      std::lock_guard<std::mutex> lock(mutex_);
      Confused("a message of " + std::to_string(size) + " bytes");
      return false;
    }
    if (direction.bytes.size() - at < size) break;
    words.resize(size / 4);
    std::memcpy(words.data(), direction.bytes.data() + at, size);
    bool drop = false;
    {
      // Held for the reading of one message and not while sending, so a slow peer does not block
      // WaitFor or Now.
      std::lock_guard<std::mutex> lock(mutex_);
      if (fromClient) {
        ReadRequest(words.data(), words.size(), &drop);
      } else {
        ReadEvent(words.data(), words.size());
      }
    }
    if (!drop) {
      passed.insert(passed.end(), direction.bytes.data() + at, direction.bytes.data() + at + size);
    }
    at += size;
  }
  direction.bytes.erase(direction.bytes.begin(),
                        direction.bytes.begin() + static_cast<std::ptrdiff_t>(at));
  // The record is visible before the bytes are sent, so a waiter may learn of a message before its
  // receiver gets it.
  changed_.notify_all();
  // With no bytes to carry them, any descriptors wait in direction.fds for the next message passed
  // on.
  if (passed.empty()) return true;
  return SendAll(to, passed.data(), passed.size(), &direction.fds);
}

// Called with the mutex held, on one whole message. Objects of interfaces not named below fall
// through every branch and are simply passed on.
void ProtocolWatch::ReadRequest(const std::uint32_t* words, std::size_t count, bool* drop) {
  const std::uint32_t object = words[0];
  const std::uint32_t opcode = OpcodeOf(words[1]);
  const auto found = interfaces_.find(object);
  const std::string kind = object == 1                  ? "wl_display"
                           : found == interfaces_.end() ? ""
                                                        : found->second;
  // Counts arguments from after the two header words; one past the message's end reads as 0.
  const auto argument = [&](std::size_t i) { return i + 2 < count ? words[i + 2] : 0u; };
  if (kind == "wl_display" && opcode == 1) {
    interfaces_[argument(0)] = "wl_registry";
  } else if (kind == "wl_registry" && opcode == 0) {
    // bind(name, interface, version, new id): the string's length counts its NUL, and its
    // bytes fill whole words.
    const std::uint32_t length = argument(1);
    // For "wl_shm" the length is 7, so the string fills 2 words, 4 and 5; the version is word 6
    // and the new id word 7, so the message needs at least 8 words.
    const std::size_t stringWords = (length + 3) / 4;
    if (length == 0 || 4 + stringWords + 1 >= count) {
      Confused("a bind the watch cannot read");
      return;
    }
    const char* name = reinterpret_cast<const char*>(words + 4);
    interfaces_[words[4 + stringWords + 1]] = std::string(name, strnlen(name, length));
  } else if (kind == "wl_compositor" && opcode == 0) {
    interfaces_[argument(0)] = "wl_surface";
    surfaces_[argument(0)] = Surface{};
  } else if (kind == "wl_shm" && opcode == 0) {
    // create_pool(new id, fd, size): the descriptor came with the message or before it.
    if (clientDescriptors_.empty()) {
      Confused("a pool made without a descriptor");
      return;
    }
    auto pool = std::make_shared<Pool>();
    pool->fd = clientDescriptors_.front();
    clientDescriptors_.erase(clientDescriptors_.begin());
    // The size is argument 1, since a descriptor takes up no word in the message.
    pool->Map(argument(1));
    interfaces_[argument(0)] = "wl_shm_pool";
    pools_[argument(0)] = pool;
  } else if (kind == "wl_shm_pool") {
    const auto pool = pools_.find(object);
    if (pool == pools_.end()) return;
    // create_buffer(new id, offset, width, height, stride, format).
    if (opcode == 0) {
      auto buffer = std::make_unique<Buffer>();
      buffer->pool = pool->second;
      buffer->offset = argument(1);
      buffer->width = static_cast<int>(argument(2));
      buffer->height = static_cast<int>(argument(3));
      buffer->stride = static_cast<int>(argument(4));
      interfaces_[argument(0)] = "wl_buffer";
      buffers_[argument(0)] = std::move(buffer);
    } else if (opcode == 1) {
      // Only the client's handle goes; buffers made from the pool keep it mapped.
      pools_.erase(pool);
    } else if (opcode == 2) {
      pool->second->Map(argument(0));
    }
  } else if (kind == "wl_buffer" && opcode == 0) {
    // The id stays in interfaces_ until delete_id, so a release that still arrives finds no buffer
    // and is ignored.
    buffers_.erase(object);
  } else if (kind == "wl_surface") {
    Surface& surface = surfaces_[object];
    if (opcode == 1) {
      surface.attached = true;
      surface.pendingBuffer = argument(0);
    } else if (opcode == 8) {
      surface.pendingScale = static_cast<int>(argument(0));
    } else if (opcode == 6) {
      surface.scale = surface.pendingScale;
      // Counts only a commit with a buffer newly attached: one without an attach shows nothing
      // new, and attaching buffer 0 takes the contents away.
      if (surface.window && surface.attached && surface.pendingBuffer != 0) {
        const auto buffer = buffers_.find(surface.pendingBuffer);
        if (buffer == buffers_.end()) {
          Confused("the window was given a buffer the watch did not see made");
        } else {
          // Must come before the two lines below, which replace the contents it compares with. The
          // new copy is taken before the commit reaches the compositor.
          CheckUnchanged(surface.pendingBuffer, "when it was given to the window again");
          buffer->second->held = true;
          buffer->second->contents = Contents(*buffer->second);
          record_.shown.push_back(
              {Clock::now(), buffer->second->width, buffer->second->height, surface.scale});
        }
      }
      surface.attached = false;
    }
  } else if (kind == "xdg_wm_base" && opcode == 2) {
    // get_xdg_surface(new id, surface): the second argument is the wl_surface that becomes a
    // window's.
    surfaces_[argument(1)].window = true;
  } else if (kind == "xdg_wm_base" && opcode == 3) {
    // A pong is matched by base and serial among the pings still unanswered; one that matches none
    // goes on to the compositor.
    for (Ping& ping : record_.pings) {
      if (ping.base == object && ping.serial == argument(0) && !ping.answeredAfter) {
        ping.answeredAfter = Clock::now() - ping.sent;
        // The compositor never sent this ping: the pong is the watch's alone.
        *drop = true;
      }
    }
  }
}

// Called with the mutex held. It only takes notes: unlike a request, an event is never dropped.
void ProtocolWatch::ReadEvent(const std::uint32_t* words, std::size_t count) {
  const std::uint32_t object = words[0];
  const std::uint32_t opcode = OpcodeOf(words[1]);
  const std::uint32_t first = count > 2 ? words[2] : 0;
  if (object == 1) {
    // delete_id: the id may be given to a new object.
    if (opcode == 1) {
      interfaces_.erase(first);
      surfaces_.erase(first);
      buffers_.erase(first);
      pools_.erase(first);
    }
    return;
  }
  const auto found = interfaces_.find(object);
  if (found == interfaces_.end()) return;
  const std::string& kind = found->second;
  if (kind == "wl_buffer" && opcode == 0) {
    const auto buffer = buffers_.find(object);
    // Only buffers committed to the window are marked held, so releases of others are not counted.
    if (buffer == buffers_.end() || !buffer->second->held) return;
    CheckUnchanged(object, "at its release");
    buffer->second->held = false;
    buffer->second->contents.clear();
    ++record_.releases;
  } else if (kind == "wl_output" && (opcode == 2 || opcode == 3)) {
    record_.scaleNews.push_back(
        {Clock::now(), opcode == 3 ? "scale " + std::to_string(static_cast<int>(first)) : "done"});
  } else if (kind == "wl_surface" && (opcode == 0 || opcode == 1)) {
    const auto surface = surfaces_.find(object);
    if (surface != surfaces_.end() && surface->second.window) {
      record_.scaleNews.push_back({Clock::now(), opcode == 0 ? "enter" : "leave"});
    }
  }
}

std::vector<std::uint8_t> ProtocolWatch::Contents(const Buffer& buffer) const {
  const std::size_t size = static_cast<std::size_t>(std::max(buffer.stride, 0)) *
                           static_cast<std::size_t>(std::max(buffer.height, 0));
  // Empty if the buffer does not lie wholly in the mapping. With stride 800 and height 100, a
  // buffer at offset 80000 needs a pool of at least 160000 bytes.
  if (buffer.pool->mapped == MAP_FAILED || buffer.offset + size > buffer.pool->size) return {};
  const auto* start = static_cast<const std::uint8_t*>(buffer.pool->mapped) + buffer.offset;
  return std::vector<std::uint8_t>(start, start + size);
}

// The id must be in buffers_, as at() throws otherwise; both callers look it up first. A buffer
// not held passes, since the client may write to it freely.
void ProtocolWatch::CheckUnchanged(std::uint32_t id, const char* when) {
  const Buffer& buffer = *buffers_.at(id);
  if (!buffer.held) return;
  const std::vector<std::uint8_t> now = Contents(buffer);
  if (now == buffer.contents) return;
  std::size_t differing = 0;
  std::size_t firstAt = 0;
  for (std::size_t i = 0; i < std::min(now.size(), buffer.contents.size()); ++i) {
    if (now[i] != buffer.contents[i]) {
      if (differing++ == 0) firstAt = i;
    }
  }
  std::ostringstream text;
  // Turns the byte offset into a pixel, at four bytes each: with stride 800, byte 1612 is in row
  // 2, 12 bytes in, so pixel (3, 2).
  text << "buffer " << id << " (" << buffer.width << " x " << buffer.height
       << ") was written while the compositor held it, seen " << when << ": " << differing
       << " bytes differ, the first at pixel (" << (firstAt % buffer.stride) / 4 << ", "
       << firstAt / buffer.stride << ")";
  record_.heldBufferWrites.push_back(text.str());
}

// Run calls this between passes, when only whole messages have gone to the client, so a ping
// cannot land inside another message.
void ProtocolWatch::SendPings() {
  std::vector<std::uint32_t> words;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (; pingsWanted_ > 0; --pingsWanted_) {
      for (const auto& [object, kind] : interfaces_) {
        if (kind != "xdg_wm_base") continue;
        const std::uint32_t serial = nextSerial_++;
        // The object, then a header of size 12 and opcode 0, then the serial: three words. Two
        // bases make 24 bytes, sent in one go after the lock is released.
        words.insert(words.end(), {object, (12u << 16) | 0u, serial});
        record_.pings.push_back({object, serial, Clock::now(), std::nullopt});
      }
    }
  }
  if (words.empty()) return;
  std::vector<int> none;
  SendAll(client_, reinterpret_cast<const std::uint8_t*>(words.data()), words.size() * 4, &none);
  changed_.notify_all();
}

void ProtocolWatch::Confused(const std::string& what) {
  // Called with the mutex held.
  record_.confusions.push_back(what);
}
