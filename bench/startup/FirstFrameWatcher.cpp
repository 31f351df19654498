/*
 * Times a program's first drawing by listening to the X server on a separate connection. The
 * constructor subscribes to window creation on the root and sets damageEvent_ last, so an early
 * return leaves the watcher not ready. While waitForFirstFrame() runs, handle() attaches a damage
 * object to each new top-level window, and the first damage event ends the wait. Reports are not
 * matched to a window, so forget() has to clear old ones before each start.
 */
#include "bench/startup/FirstFrameWatcher.h"

#include <QElapsedTimer>

#include <poll.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// xcb hands replies over as malloc'd memory that the caller must free, so delete would be wrong
// here.
struct FreeDeleter {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, FreeDeleter>;

constexpr uint8_t kEventCodeMask = 0x7f; // the top bit marks events sent by another client

} // namespace

FirstFrameWatcher::FirstFrameWatcher()
{
    int screenNumber = 0;
    connection_ = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection_))
        return;
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    idMask_ = setup->resource_id_mask;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    root_ = screens.data->root;

    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection_, &xcb_damage_id);
    if (!damage || !damage->present)
        return;
    // DAMAGE expects the client to negotiate a version before its other requests.
    const ReplyPointer<xcb_damage_query_version_reply_t> version(xcb_damage_query_version_reply(
        connection_, xcb_damage_query_version(connection_, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
        nullptr));
    if (!version)
        return;

    const char* name = "_NET_SUPPORTING_WM_CHECK";
    const ReplyPointer<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 1, uint16_t(std::strlen(name)), name), nullptr));
    if (atom && atom->atom != XCB_ATOM_NONE) {
        const ReplyPointer<xcb_get_property_reply_t> check(xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, root_, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr));
        if (check && xcb_get_property_value_length(check.get()) == sizeof(xcb_window_t)) {
            const auto window = *static_cast<const xcb_window_t*>(xcb_get_property_value(check.get()));
            // The bits outside the mask identify the client: with mask 0x1fffff, window 0xa00003
            // gives 0xa00000, shared by that client's other windows.
            windowManagerIds_ = window & ~idMask_;
        }
    }
    const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &events);
    xcb_flush(connection_);
    damageEvent_ = damage->first_event + XCB_DAMAGE_NOTIFY;
}

FirstFrameWatcher::~FirstFrameWatcher()
{
    if (!connection_)
        return;
    forget();
    xcb_disconnect(connection_);
}

void FirstFrameWatcher::forget()
{
    // Destroyed before the round trip, so no new report can follow the drain. Errors for windows
    // already gone arrive as events and are drained too.
    for (xcb_damage_damage_t damage : damages_)
        xcb_damage_destroy(connection_, damage);
    damages_.clear();
    // A round trip: every report of an earlier program is in, and dropped.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    drain();
}

void FirstFrameWatcher::drain()
{
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_))
        std::free(event);
}

bool FirstFrameWatcher::isWindowManagers(xcb_window_t window) const
{
    // With no window manager found, no window is excluded.
    return windowManagerIds_ && (window & ~idMask_) == *windowManagerIds_;
}

// Needs isReady(), since damageEvent_ is dereferenced unchecked.
bool FirstFrameWatcher::handle(const xcb_generic_event_t& event)
{
    const uint8_t code = event.response_type & kEventCodeMask;
    if (code == *damageEvent_)
        return true;
    if (code == XCB_CREATE_NOTIFY) {
        const auto& created = reinterpret_cast<const xcb_create_notify_event_t&>(event);
        if (created.parent == root_ && !isWindowManagers(created.window)) {
            const xcb_damage_damage_t damage = xcb_generate_id(connection_);
            xcb_damage_create(connection_, damage, created.window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
            // Without the flush the request could sit in the client's buffer while the caller
            // sleeps in poll().
            xcb_flush(connection_);
            damages_.push_back(damage);
        }
    }
    return false;
}

std::optional<double> FirstFrameWatcher::waitForFirstFrame(const QElapsedTimer& clock, double timeoutSeconds)
{
    // The timeout counts from this call, the returned seconds from the clock's start.
    const qint64 deadline = clock.nsecsElapsed() + qint64(timeoutSeconds * 1e9);
    pollfd watched{xcb_get_file_descriptor(connection_), POLLIN, 0};
    while (!xcb_connection_has_error(connection_)) {
        // Emptied before poll(), which cannot see events xcb has already read into its own queue.
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            const bool drawn = handle(*event);
            std::free(event);
            if (drawn)
                return double(clock.nsecsElapsed()) / 1e9;
        }
        const qint64 left = deadline - clock.nsecsElapsed();
        if (left <= 0)
            return std::nullopt;
        // Rounded up so that 0.4 ms left waits 1 ms instead of spinning on 0.
        poll(&watched, 1, int(left / 1000000) + 1);
    }
    return std::nullopt;
}
