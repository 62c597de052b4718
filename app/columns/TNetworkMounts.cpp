/*
 * Wraps GIO's asynchronous mount calls as blocking ones. Each call creates a PrivateLoop, whose
 * fresh main context is pushed as the thread default. The async callbacks then run on it, and
 * run() iterates it until a callback sets the done flag. connect checks the scheme, answers the
 * password question once from the caller's credentials, refuses every other question and treats
 * "already mounted" as success. disconnect finds the mount enclosing the uri and unmounts it
 * without a mount operation. networkMounts lists the volume monitor's mounts whose root is not a
 * file: URI. GPtr releases GObjects with g_object_unref when they go out of scope.
 */
#include "app/columns/TNetworkMounts.h"

#include <gio/gio.h>

#include <cstring>
#include <memory>

namespace foliant {
namespace {

template <typename T>
struct GUnref {
  // Null is tolerated, so a GIO call that returned nothing can still be held in a GPtr.
  void operator()(T* p) const { if (p != nullptr) g_object_unref(p); }
};
template <typename T>
using GPtr = std::unique_ptr<T, GUnref<T>>;

// One GIO operation run to its end on a private main context of the calling thread.
class PrivateLoop {
public:
  // The push must come before any async call: GIO delivers a callback to the thread-default
  // context in force when the operation was started.
  PrivateLoop() : m_context(g_main_context_new()) { g_main_context_push_thread_default(m_context); }
  // The pop must happen on the same thread; in connect the GPtrs are declared after the loop, so
  // they are released before the context is popped.
  ~PrivateLoop() {
    g_main_context_pop_thread_default(m_context);
    g_main_context_unref(m_context);
  }
  // Iterates until `done` or the timeout; on timeout cancels and waits for the end.
  void run(const bool& done, GCancellable* cancel, std::chrono::seconds timeout) {
    // Example: a 60 s timeout gives end = now + 60,000,000 microseconds.
    const gint64 end = g_get_monotonic_time() + std::chrono::duration_cast<std::chrono::microseconds>(timeout).count();
    while (!done) {
      // The operation is cancelled only once, and the loop keeps iterating after that: the
      // callback writes into state on the caller's stack, so returning before it runs would leave
      // it writing into a dead frame.
      if (g_get_monotonic_time() >= end && !g_cancellable_is_cancelled(cancel)) g_cancellable_cancel(cancel);
      // The iteration does not block; when nothing was dispatched, the loop sleeps 10 ms instead
      // of spinning.
      if (!g_main_context_iteration(m_context, FALSE)) g_usleep(10'000);
    }
  }

private:
  GMainContext* m_context;
};

// Shared through user data by askPassword and the mount's completion callback; it lives on
// connect's stack for the whole operation.
struct MountState {
  const TNetworkCredentials* credentials = nullptr;
  int passwordQuestions = 0;
  bool done = false;
  TNetworkResult result;
};

void askPassword(GMountOperation* op, const char* /*message*/, const char* defaultUser, const char* defaultDomain,
                 GAskPasswordFlags flags, gpointer data) {
  auto* state = static_cast<MountState*>(data);
  // Asked again: the server refused what we gave; do not loop on it.
  if (state->passwordQuestions++ > 0) {
    g_mount_operation_reply(op, G_MOUNT_OPERATION_ABORTED);
    return;
  }
  const TNetworkCredentials& c = *state->credentials;
  // Anonymous login is used only when no user was given and the server offers it; otherwise each
  // field is filled as the flags ask, and GIO's defaults stand in for an empty user or domain.
  if (c.user.empty() && (flags & G_ASK_PASSWORD_ANONYMOUS_SUPPORTED) != 0) {
    g_mount_operation_set_anonymous(op, TRUE);
  } else {
    if ((flags & G_ASK_PASSWORD_NEED_USERNAME) != 0) {
      g_mount_operation_set_username(op, c.user.empty() ? defaultUser : c.user.c_str());
    }
    if ((flags & G_ASK_PASSWORD_NEED_DOMAIN) != 0) {
      g_mount_operation_set_domain(op, c.domain.empty() ? defaultDomain : c.domain.c_str());
    }
    if ((flags & G_ASK_PASSWORD_NEED_PASSWORD) != 0) g_mount_operation_set_password(op, c.password.c_str());
  }
  // Never saving keeps the credentials out of any keyring GIO might use.
  g_mount_operation_set_password_save(op, G_PASSWORD_SAVE_NEVER);
  g_mount_operation_reply(op, G_MOUNT_OPERATION_HANDLED);
}

void askQuestion(GMountOperation* op, const char*, const char**, gpointer) {
  // A question (an unknown host key, say) needs a person: refuse rather than guess.
  g_mount_operation_reply(op, G_MOUNT_OPERATION_ABORTED);
}

// Takes ownership of error and frees it; the fallback text is used only when GIO gave no error.
std::string errorText(GError* error, const char* fallback) {
  std::string text = error != nullptr ? error->message : fallback;
  if (error != nullptr) g_error_free(error);
  return text;
}

} // namespace

const char* const TNetworkMounts::kNoGvfsMessage =
    "Network drives need GVfs, the desktop's virtual file system service (Debian packages gvfs and "
    "gvfs-backends), which is not available here.";

void TNetworkCredentials::wipe() {
  if (!password.empty()) {
    // Writing through a volatile pointer keeps the compiler from dropping the zeroing, even though
    // the string is cleared right after.
    volatile char* p = password.data();
    for (std::size_t i = 0; i < password.size(); ++i) p[i] = '\0';
  }
  password.clear();
}

std::string TNetworkMounts::schemeOf(const std::string& uri) {
  // g_uri_parse_scheme returns a new string, or null when there is no scheme, for example for
  // "server/share"; g_free accepts null.
  char* scheme = g_uri_parse_scheme(uri.c_str());
  std::string s = scheme != nullptr ? scheme : "";
  g_free(scheme);
  return s;
}

bool TNetworkMounts::supportsScheme(const std::string& scheme) {
  // Empty and "file" are rejected before GIO is asked, since neither names a network folder.
  if (scheme.empty() || scheme == "file") return false;
  // The returned array is null-terminated and belongs to GIO, so it is walked but not freed.
  const gchar* const* schemes = g_vfs_get_supported_uri_schemes(g_vfs_get_default());
  for (; schemes != nullptr && *schemes != nullptr; ++schemes) {
    if (scheme == *schemes) return true;
  }
  return false;
}

TNetworkResult TNetworkMounts::connect(const std::string& uri, const TNetworkCredentials& credentials,
                                       std::chrono::seconds timeout) {
  const std::string scheme = schemeOf(uri);
  if (scheme.empty() || scheme == "file") {
    return {false, "\"" + uri + "\" is no network address (for example smb://server/share)."};
  }
  if (!supportsScheme(scheme)) {
    // This separates GVfs being absent from one backend being absent, for example nfs where smb
    // works.
    if (!supportsScheme("smb") && !supportsScheme("sftp")) return {false, kNoGvfsMessage};
    return {false, "Network folders of the kind \"" + scheme + "\" cannot be reached here."};
  }
  PrivateLoop loop;
  MountState state;
  state.credentials = &credentials;
  const GPtr<GFile> file(g_file_new_for_uri(uri.c_str()));
  const GPtr<GMountOperation> op(g_mount_operation_new());
  const GPtr<GCancellable> cancel(g_cancellable_new());
  // The address of state is the handlers' user data; it is disconnected by that same data after
  // the loop, before state goes out of scope.
  g_signal_connect(op.get(), "ask-password", G_CALLBACK(askPassword), &state);
  g_signal_connect(op.get(), "ask-question", G_CALLBACK(askQuestion), &state);
  g_file_mount_enclosing_volume(
      file.get(), G_MOUNT_MOUNT_NONE, op.get(), cancel.get(),
      [](GObject* source, GAsyncResult* res, gpointer data) {
        auto* s = static_cast<MountState*>(data);
        GError* error = nullptr;
        // A volume that is already mounted also counts as success; its error is freed, and the
        // message stays empty.
        if (g_file_mount_enclosing_volume_finish(G_FILE(source), res, &error) ||
            (error != nullptr && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_ALREADY_MOUNTED))) {
          s->result.ok = true;
          if (error != nullptr) g_error_free(error);
        } else {
          s->result.message = errorText(error, "The network folder could not be connected.");
        }
        s->done = true;
      },
      &state);
  // Blocks until the callback has run, even after a timeout; a cancelled mount then reports GIO's
  // cancellation error.
  loop.run(state.done, cancel.get(), timeout);
  g_signal_handlers_disconnect_by_data(op.get(), &state);
  return state.result;
}

std::vector<TNetworkMount> TNetworkMounts::networkMounts() {
  std::vector<TNetworkMount> out;
  GVolumeMonitor* monitor = g_volume_monitor_get();
  GList* mounts = g_volume_monitor_get_mounts(monitor);
  for (GList* m = mounts; m != nullptr; m = m->next) {
    auto* mount = G_MOUNT(m->data);
    const GPtr<GFile> root(g_mount_get_root(mount));
    gchar* uri = g_file_get_uri(root.get());
    gchar* name = g_mount_get_name(mount);
    if (uri != nullptr && !g_str_has_prefix(uri, "file:")) out.push_back({name != nullptr ? name : uri, uri});
    g_free(uri);
    g_free(name);
  }
  // Frees the list and drops the reference on each mount it held.
  g_list_free_full(mounts, g_object_unref);
  g_object_unref(monitor);
  return out;
}

TNetworkResult TNetworkMounts::disconnect(const std::string& uri, std::chrono::seconds timeout) {
  if (!supportsScheme(schemeOf(uri))) return {false, kNoGvfsMessage};
  PrivateLoop loop;
  const GPtr<GFile> file(g_file_new_for_uri(uri.c_str()));
  GError* error = nullptr;
  // Null when no mount encloses the uri; error then carries GIO's reason, or the fallback text is
  // used.
  const GPtr<GMount> mount(g_file_find_enclosing_mount(file.get(), nullptr, &error));
  if (!mount) return {false, errorText(error, "The network folder is not connected.")};
  struct {
    bool done = false;
    TNetworkResult result;
  } state;
  const GPtr<GCancellable> cancel(g_cancellable_new());
  // Passing no mount operation means no question can be answered during the unmount.
  g_mount_unmount_with_operation(
      mount.get(), G_MOUNT_UNMOUNT_NONE, nullptr, cancel.get(),
      [](GObject* source, GAsyncResult* res, gpointer data) {
        // decltype(state) names the anonymous struct, so the capture-less callback can cast its
        // user data back.
        auto* s = static_cast<decltype(state)*>(data);
        GError* e = nullptr;
        s->result.ok = g_mount_unmount_with_operation_finish(G_MOUNT(source), res, &e);
        if (!s->result.ok) s->result.message = errorText(e, "The network folder could not be disconnected.");
        s->done = true;
      },
      &state);
  loop.run(state.done, cancel.get(), timeout);
  return state.result;
}

} // namespace foliant
