#include "kwin_session.h"

#include <dbus/dbus.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr const char* KWinService = "org.kde.KWin";
constexpr int CallTimeoutMs = 20000;

// A message of libdbus's, let go of when it goes.
struct Message {
  DBusMessage* message;
  ~Message() {
    if (message) dbus_message_unref(message);
  }
};

// The reply to a call; none, with the reason, if the call failed.
DBusMessage* Call(DBusConnection* connection, DBusMessage* call, std::string* why) {
  DBusError error;
  dbus_error_init(&error);
  DBusMessage* reply =
      dbus_connection_send_with_reply_and_block(connection, call, CallTimeoutMs, &error);
  if (!reply) {
    *why = std::string(dbus_message_get_member(call)) +
           " failed: " + (dbus_error_is_set(&error) ? error.message : "no reply");
  }
  dbus_error_free(&error);
  return reply;
}

// The unsigned items of a reply's a{sv}, by name.
std::optional<std::uint32_t> UnsignedItem(DBusMessage* reply, const char* wanted) {
  DBusMessageIter items;
  if (!dbus_message_iter_init(reply, &items) ||
      dbus_message_iter_get_arg_type(&items) != DBUS_TYPE_ARRAY) {
    return std::nullopt;
  }
  DBusMessageIter entry;
  for (dbus_message_iter_recurse(&items, &entry);
       dbus_message_iter_get_arg_type(&entry) == DBUS_TYPE_DICT_ENTRY;
       dbus_message_iter_next(&entry)) {
    DBusMessageIter field;
    dbus_message_iter_recurse(&entry, &field);
    const char* name = nullptr;
    dbus_message_iter_get_basic(&field, &name);
    if (std::strcmp(name, wanted) != 0) continue;
    dbus_message_iter_next(&field);
    DBusMessageIter value;
    dbus_message_iter_recurse(&field, &value);
    if (dbus_message_iter_get_arg_type(&value) != DBUS_TYPE_UINT32) return std::nullopt;
    dbus_uint32_t number = 0;
    dbus_message_iter_get_basic(&value, &number);
    return number;
  }
  return std::nullopt;
}

}  // namespace

KWinSession::KWinSession(const std::string& address) {
  DBusError error;
  dbus_error_init(&error);
  connection_ = dbus_connection_open_private(address.c_str(), &error);
  if (connection_ && !dbus_bus_register(connection_, &error)) {
    dbus_connection_close(connection_);
    dbus_connection_unref(connection_);
    connection_ = nullptr;
  }
  dbus_error_free(&error);
}

KWinSession::~KWinSession() {
  if (!connection_) return;
  dbus_connection_close(connection_);
  dbus_connection_unref(connection_);
}

std::optional<RgbImage> KWinSession::CaptureScreen(std::string* why) const {
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
    *why = "cannot make a pipe for kwin's pixels";
    return std::nullopt;
  }
  // kwin writes the pixels after its reply, or while it is on its way; they are read as
  // they come, so that neither side waits for the other.
  std::vector<unsigned char> data;
  std::thread reader([&] {
    unsigned char chunk[1 << 16];
    for (;;) {
      const ssize_t length = read(pipeEnds[0], chunk, sizeof chunk);
      if (length <= 0) break;
      data.insert(data.end(), chunk, chunk + length);
    }
  });
  std::optional<RgbImage> image;
  {
    Message call{dbus_message_new_method_call(KWinService, "/org/kde/KWin/ScreenShot2",
                                              "org.kde.KWin.ScreenShot2", "CaptureActiveScreen")};
    // Options: the screen in its device pixels, not scaled down to logical ones.
    DBusMessageIter arguments, options, entry, value;
    dbus_message_iter_init_append(call.message, &arguments);
    dbus_message_iter_open_container(&arguments, DBUS_TYPE_ARRAY, "{sv}", &options);
    dbus_message_iter_open_container(&options, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    const char* name = "native-resolution";
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &name);
    dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "b", &value);
    const dbus_bool_t yes = TRUE;
    dbus_message_iter_append_basic(&value, DBUS_TYPE_BOOLEAN, &yes);
    dbus_message_iter_close_container(&entry, &value);
    dbus_message_iter_close_container(&options, &entry);
    dbus_message_iter_close_container(&arguments, &options);
    // The message holds a copy of the descriptor until it goes.
    dbus_message_iter_append_basic(&arguments, DBUS_TYPE_UNIX_FD, &pipeEnds[1]);
    close(pipeEnds[1]);
    Message reply{Call(connection_, call.message, why)};
    if (reply.message) {
      const auto width = UnsignedItem(reply.message, "width");
      const auto height = UnsignedItem(reply.message, "height");
      const auto stride = UnsignedItem(reply.message, "stride");
      const auto format = UnsignedItem(reply.message, "format");
      // QImage's RGB32, ARGB32 and premultiplied ARGB32: 0xAARRGGBB in the machine's order.
      if (!width || !height || !stride || !format || *format < 4 || *format > 6) {
        *why = "kwin's screenshot came in a form the tests do not read";
      } else {
        image = RgbImage{static_cast<int>(*width), static_cast<int>(*height), {}};
      }
      if (image) image->pixels.reserve(std::size_t{*width} * *height);
    }
  }
  // The call has gone with its copy of the descriptor, so the reader meets the pipe's end
  // once kwin has closed its own.
  reader.join();
  close(pipeEnds[0]);
  if (!image) return std::nullopt;
  const std::size_t stride = data.size() / static_cast<std::size_t>(image->height);
  if (stride < static_cast<std::size_t>(image->width) * 4) {
    *why = "kwin's screenshot was cut short";
    return std::nullopt;
  }
  for (int y = 0; y < image->height; ++y) {
    const unsigned char* row = data.data() + stride * static_cast<std::size_t>(y);
    for (int x = 0; x < image->width; ++x) {
      const unsigned char* pixel = row + 4 * x;
      image->pixels.push_back({pixel[2], pixel[1], pixel[0]});
    }
  }
  return image;
}

bool KWinSession::RunScript(const std::string& path, const std::string& name,
                            std::string* why) const {
  Message load{dbus_message_new_method_call(KWinService, "/Scripting", "org.kde.kwin.Scripting",
                                            "loadScript")};
  const char* file = path.c_str();
  const char* plugin = name.c_str();
  dbus_message_append_args(load.message, DBUS_TYPE_STRING, &file, DBUS_TYPE_STRING, &plugin,
                           DBUS_TYPE_INVALID);
  Message loaded{Call(connection_, load.message, why)};
  if (!loaded.message) return false;
  dbus_int32_t id = -1;
  DBusError error;
  dbus_error_init(&error);
  dbus_message_get_args(loaded.message, &error, DBUS_TYPE_INT32, &id, DBUS_TYPE_INVALID);
  dbus_error_free(&error);
  if (id < 0) {
    *why = "kwin did not load the script " + path;
    return false;
  }
  // kwin 5 puts each loaded script at the object path of its number.
  const std::string object = "/" + std::to_string(id);
  Message run{
      dbus_message_new_method_call(KWinService, object.c_str(), "org.kde.kwin.Script", "run")};
  Message ran{Call(connection_, run.message, why)};
  return ran.message != nullptr;
}
