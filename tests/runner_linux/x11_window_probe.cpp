// Looks at a top-level X11 window from outside the program that made it:
//   x11_window_probe wait TITLE MILLISECONDS   prints the window's geometry, class and state once a
//                                              viewable top-level window is titled TITLE
//   x11_window_probe close TITLE               asks that window to close, as a window manager would
//   x11_window_probe enter TITLE               presses and releases Return in that window
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Passing 0 as the second argument makes the server create an atom it does not know yet, so
// XCB_ATOM_NONE comes back only when the request itself fails.
xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
  const xcb_atom_t result = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  // XCB replies are allocated with malloc and belong to the caller; free accepts the null of a
  // failed request.
  std::free(reply);
  return result;
}

std::string atomName(xcb_connection_t* connection, xcb_atom_t value) {
  xcb_get_atom_name_reply_t* reply = xcb_get_atom_name_reply(connection, xcb_get_atom_name(connection, value), nullptr);
  // The name in the reply has no terminating zero, so its length has to be passed along.
  std::string name = reply ? std::string(xcb_get_atom_name_name(reply), xcb_get_atom_name_name_length(reply)) : "";
  std::free(reply);
  return name;
}

// Returns the raw bytes of a property. The result is empty when the request fails, the property is
// missing, or it is stored under another type than the one asked for.
std::vector<char> property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
  // The 0 after the connection keeps the property on the window. The length 1024 counts four-byte
  // units, so at most the first 4096 bytes are read.
  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, name, type, 0, 1024), nullptr);
  std::vector<char> value;
  if (reply) {
    const char* data = static_cast<const char*>(xcb_get_property_value(reply));
    value.assign(data, data + xcb_get_property_value_length(reply));
  }
  std::free(reply);
  return value;
}

// Checks the direct children of root and returns the first whose whole title matches byte for byte
// and which is viewable, or XCB_WINDOW_NONE.
xcb_window_t findWindow(xcb_connection_t* connection, xcb_window_t root, const std::string& title) {
  const xcb_atom_t netName = atom(connection, "_NET_WM_NAME");
  const xcb_atom_t utf8 = atom(connection, "UTF8_STRING");
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
  if (!tree) return XCB_WINDOW_NONE;
  xcb_window_t found = XCB_WINDOW_NONE;
  const xcb_window_t* children = xcb_query_tree_children(tree);
  for (int i = 0; i < xcb_query_tree_children_length(tree) && found == XCB_WINDOW_NONE; ++i) {
    const std::vector<char> name = property(connection, children[i], netName, utf8);
    if (std::string(name.begin(), name.end()) != title) continue;
    // The window may have vanished since the tree was read; the reply is then null and the search
    // moves on.
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, children[i]), nullptr);
    if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE) found = children[i];
    std::free(attributes);
  }
  // children points into this reply, so it can be freed only after the loop.
  std::free(tree);
  return found;
}

// The keycode that types keysym in the server's keyboard mapping; 0 when none does.
xcb_keycode_t keycodeOf(xcb_connection_t* connection, xcb_keysym_t keysym) {
  // The setup data belongs to the connection and must not be freed.
  const xcb_setup_t* setup = xcb_get_setup(connection);
  // Both ends count: keycodes 8 to 255 make 248.
  const int count = setup->max_keycode - setup->min_keycode + 1;
  xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
      connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, count), nullptr);
  if (!mapping) return 0;
  const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping);
  xcb_keycode_t found = 0;
  // The table is flat, with keysyms_per_keycode entries for each keycode in turn. With a lowest
  // keycode of 8 and 7 entries each, index 200 belongs to keycode 8 + 200 / 7 = 36.
  for (int i = 0; i < count * mapping->keysyms_per_keycode && found == 0; ++i)
    if (symbols[i] == keysym) found = static_cast<xcb_keycode_t>(setup->min_keycode + i / mapping->keysyms_per_keycode);
  std::free(mapping);
  return found;
}

// Sends a press and then a release, stopping at the first one the server rejects.
bool sendKey(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window, xcb_keycode_t key) {
  for (const uint8_t type : {uint8_t(XCB_KEY_PRESS), uint8_t(XCB_KEY_RELEASE)}) {
    // Press and release events share one layout, so this struct serves both. Zeroing it also
    // leaves the modifier state empty.
    xcb_key_press_event_t event{};
    event.response_type = type;
    event.detail = key;
    event.time = XCB_CURRENT_TIME;
    event.root = root;
    event.event = window;
    event.child = XCB_WINDOW_NONE;
    event.same_screen = 1;
    // The check waits for the server's verdict, so the press has been dealt with before the
    // release goes out. The 1 lets the event pass up to ancestor windows if no client selected it
    // on this one.
    xcb_generic_error_t* error = xcb_request_check(
        connection, xcb_send_event_checked(connection, 1, window,
                                           type == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE,
                                           reinterpret_cast<const char*>(&event)));
    if (error) {
      std::fprintf(stderr, "cannot send the key (X error %d)\n", error->error_code);
      std::free(error);
      return false;
    }
  }
  return true;
}

}  // namespace

// Finds the window first, whatever the command, and then acts on it. Exits with 0 on success, 1
// when the window is not found or a key or close request fails, and 2 for missing arguments or no
// display.
int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s wait TITLE MILLISECONDS | close TITLE | enter TITLE\n", argv[0]);
    return 2;
  }
  const std::string command = argv[1];
  const std::string title = argv[2];
  // A null display name means the one in the DISPLAY variable. xcb_connect does not return null on
  // failure, so the error has to be asked for separately.
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection)) {
    std::fprintf(stderr, "cannot connect to the display\n");
    return 2;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;

  // Commands other than wait get a timeout of 0, so their deadline has passed at once and they
  // search a single time.
  const int milliseconds = command == "wait" && argc > 3 ? std::atoi(argv[3]) : 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  // Searching before the deadline is tested guarantees one look even with a zero timeout. With
  // 1000 milliseconds, about twenty more follow at most, 50 milliseconds apart.
  xcb_window_t window = findWindow(connection, root, title);
  while (window == XCB_WINDOW_NONE && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    window = findWindow(connection, root, title);
  }
  if (window == XCB_WINDOW_NONE) {
    std::fprintf(stderr, "no viewable window titled \"%s\"\n", title.c_str());
    return 1;
  }

  if (command == "enter") {
    constexpr xcb_keysym_t kReturn = 0xff0d;
    const xcb_keycode_t key = keycodeOf(connection, kReturn);
    if (key == 0 || !sendKey(connection, root, window, key)) {
      std::fprintf(stderr, "cannot press Return\n");
      return 1;
    }
  } else if (command == "close") {
    // WM_DELETE_WINDOW only asks: the program that owns the window decides whether to close, so
    // success here means the message was sent, not that the window is gone.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom(connection, "WM_PROTOCOLS");
    event.data.data32[0] = atom(connection, "WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server delivers the message to the client that created the
    // window, whatever events that client selected.
    xcb_generic_error_t* error = xcb_request_check(
        connection, xcb_send_event_checked(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                                           reinterpret_cast<const char*>(&event)));
    if (error) {
      std::fprintf(stderr, "cannot send the close request (X error %d)\n", error->error_code);
      std::free(error);
      return 1;
    }
  } else {
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    // X gives the position relative to the parent, which is the root here because findWindow
    // returns only children of root.
    std::printf("x=%d y=%d width=%u height=%u", geometry->x, geometry->y, geometry->width, geometry->height);
    std::free(geometry);
    // WM_CLASS holds the instance and the class name, each ended by a zero byte.
    std::vector<char> wmClass = property(connection, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
    // A zero byte would end the %s output early. The bytes "app\0App\0" are printed as "app,App,",
    // with the last comma kept.
    for (char& c : wmClass)
      if (c == '\0') c = ',';
    std::printf(" class=%s", std::string(wmClass.begin(), wmClass.end()).c_str());
    const std::vector<char> states = property(connection, window, atom(connection, "_NET_WM_STATE"), XCB_ATOM_ATOM);
    // Each atom takes four bytes, so 12 bytes hold three states. The bound leaves out an
    // incomplete atom at the end.
    for (size_t i = 0; i + sizeof(xcb_atom_t) <= states.size(); i += sizeof(xcb_atom_t)) {
      xcb_atom_t state;
      // Copying avoids reading an atom through a char pointer that need not be aligned for it.
      std::memcpy(&state, states.data() + i, sizeof state);
      std::printf(" %s", atomName(connection, state).c_str());
    }
    std::printf("\n");
  }
  xcb_disconnect(connection);
  return 0;
}
