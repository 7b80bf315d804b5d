#pragma once

// The C interface of the native notification library (libvelu_notifications.so
// on Linux, velu_notifications.dll on Windows). The application opens the
// library by name and resolves these symbols; nothing else crosses. Kept small
// enough that a toast implementation can provide it unchanged.
//
// Every call is thread-safe and returns at once: the library keeps its pending
// notifications and raises each at its instant by itself. Texts are UTF-8.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define VELU_NOTIFICATIONS_EXPORT __declspec(dllexport)
#else
#define VELU_NOTIFICATIONS_EXPORT __attribute__((visibility("default")))
#endif

/* Results of the calls below. */
#define VELU_NOTIFY_OK 0
/* A bad argument, such as an instant that is not in the future. */
#define VELU_NOTIFY_ARGUMENT 1
/* Used before a successful initialisation. */
#define VELU_NOTIFY_STATE 2
/* The platform's notification service failed. */
#define VELU_NOTIFY_PLATFORM 3

/* Registers the application once per process. Returns 1 when the library is
   initialised (also when an earlier call did it; the first settings stay in
   force), 0 when it is not; a failed initialisation is not retried. */
VELU_NOTIFICATIONS_EXPORT int velu_notifications_init(const char* app_name, const char* app_user_model_id,
                                                      const char* activator_guid);

/* Raises a notification with a title line and a body line at the instant, in
   milliseconds since the Unix epoch (UTC). An id still pending is replaced. An
   instant that is not after the moment of the call is refused (ARGUMENT). */
VELU_NOTIFICATIONS_EXPORT int velu_notifications_schedule(int32_t id, int64_t at_epoch_ms, const char* title,
                                                          const char* body);

/* Removes the pending notification with the id; an unknown id is no error. */
VELU_NOTIFICATIONS_EXPORT int velu_notifications_cancel(int32_t id);

/* Removes every pending notification of the application. */
VELU_NOTIFICATIONS_EXPORT int velu_notifications_cancel_all(void);

/* Writes up to `capacity` pending ids in ascending order and returns how many
   are pending (which may exceed capacity), or -VELU_NOTIFY_STATE. */
VELU_NOTIFICATIONS_EXPORT int velu_notifications_pending(int32_t* ids, int capacity);

/* The message of the last failing call on this thread (UTF-8, never null),
   valid until the next call on the same thread. */
VELU_NOTIFICATIONS_EXPORT const char* velu_notifications_last_error(void);

#ifdef __cplusplus
}
#endif
