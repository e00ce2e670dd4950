#pragma once

#include "platform/core/Message.h"
#include "platform/core/Geometry.h"

#include <string>
#include <string_view>

// Pen, keys and text. Displays feed their input in through the first group,
// on the GUI thread; it arrives as posted messages:
//   pen: msg::left_button_down / mouse_move / left_button_up (wparam 1 while
//     down; lparam the client point, x | y << 16, each a signed 16-bit value)
//     to the capture window, else to the deepest enabled visible window under
//     the pen (a press activates its top-level window). A second press of the
//     pen within 500 ms and 4 pixels of a first on a window whose class has
//     cs::double_clicks comes as msg::left_button_double_click; a press of the
//     second button is never either half of one. The messages of a press of
//     the second button carry pen_second_button in wparam, its release too.
//   keys: msg::key_down / key_up (wparam the virtual key, lparam 1, bit 30
//     on a repeat) to the focus window, else the active one. A held key
//     repeats its key_down (bit 30 set) as the display's keyboard repeats it;
//     is_key_repeat tells those. Which press is a repeat is the display's
//     word, not a guess from a key still marked down: a release that never
//     came must not turn the next press into a repeat.
//   text: msg::ime_composition (lparam gcs_result_string) with the text as
//     input_method_result.
//   pointer: msg::set_cursor (sent) to the window under a pointer moving
//     with no button down, which shows its shape.
//   wheel: msg::mouse_wheel (wparam the turn << 16, wheel_delta a notch away
//     from the user; lparam the screen point) to the capture window, else the
//     enabled window under the pointer.
// A press on the title bar's OK button sends nothing to windows; its release
// there posts msg::command id_ok to the foreground window.
namespace platform {

// Virtual keys (their platform numbers); letters and digits are their
// upper-case ASCII codes.
namespace vk {
inline constexpr std::uint32_t back = 8;
inline constexpr std::uint32_t tab = 9;
inline constexpr std::uint32_t enter = 13;
inline constexpr std::uint32_t shift = 16;
inline constexpr std::uint32_t control = 17;
inline constexpr std::uint32_t menu = 18; // Alt
inline constexpr std::uint32_t escape = 27;
inline constexpr std::uint32_t space = 32;
inline constexpr std::uint32_t prior = 33; // page up
inline constexpr std::uint32_t next = 34; // page down
inline constexpr std::uint32_t end = 35;
inline constexpr std::uint32_t home = 36;
inline constexpr std::uint32_t left = 37;
inline constexpr std::uint32_t up = 38;
inline constexpr std::uint32_t right = 39;
inline constexpr std::uint32_t down = 40;
inline constexpr std::uint32_t insert = 45;
inline constexpr std::uint32_t del = 46;
inline constexpr std::uint32_t apps = 93;
inline constexpr std::uint32_t soft_1 = 0x70; // the left soft key (F1)
inline constexpr std::uint32_t soft_2 = 0x71; // the right soft key (F2)
inline constexpr std::uint32_t application_1 = 0xC1; // the hardware buttons, 0xC1 to 0xC6
inline constexpr std::uint32_t oem_1 = 0xBA; // ; :
inline constexpr std::uint32_t oem_plus = 0xBB;
inline constexpr std::uint32_t oem_comma = 0xBC;
inline constexpr std::uint32_t oem_minus = 0xBD;
inline constexpr std::uint32_t oem_period = 0xBE;
inline constexpr std::uint32_t oem_2 = 0xBF; // / ?
inline constexpr std::uint32_t oem_3 = 0xC0; // ` ~
inline constexpr std::uint32_t oem_4 = 0xDB; // [ {
inline constexpr std::uint32_t oem_5 = 0xDC; // \ |
inline constexpr std::uint32_t oem_6 = 0xDD; // ] }
inline constexpr std::uint32_t oem_7 = 0xDE; // ' "
}

inline constexpr LParam gcs_result_string = 0x800;
inline constexpr WParam pen_second_button = 0x2;
inline constexpr std::uint32_t gesture_context_menu = 1000;
inline constexpr std::uint32_t double_tap_ms = 500;
inline constexpr std::int32_t double_tap_distance = 4;
inline constexpr std::int32_t wheel_delta = 120;
inline constexpr std::uint32_t hold_ms = 500;
inline constexpr std::int32_t hold_distance = 5;

// The pen message's point.
inline LParam point_param(Point p)
{
    return LParam((std::uint32_t(std::uint16_t(p.x)) | std::uint32_t(std::uint16_t(p.y)) << 16));
}
inline Point point_of(LParam l)
{
    return { std::int16_t(std::uint16_t(l & 0xFFFF)), std::int16_t(std::uint16_t((l >> 16) & 0xFFFF)) };
}
// A key message of a held key's repeat (bit 30: the key was down already).
inline bool is_key_repeat(LParam l)
{
    return (l & (LParam(1) << 30)) != 0;
}
// The wheel message's turn, in wheel_delta units per notch.
inline std::int32_t wheel_turn_of(WParam w)
{
    return std::int16_t(std::uint16_t((w >> 16) & 0xFFFF));
}

// Feeding input (screen coordinates).
void pen_down(Point);
void pen_move(Point);
void pen_up(Point);
// The pointer moved with no button down (a mouse; a pen has no such moves):
// no pen message comes of it, but the enabled window under it is sent
// msg::set_cursor to show its shape; over no such window the arrow shows.
// Nothing happens while the pen is down or a window holds the capture.
void pointer_move(Point);
// Where the pen or the pointer was last, in screen coordinates.
Point pointer_position();
// The second button: a press that tap-and-hold recognition takes as a hold at
// once, however short, even when its release came before the question;
// where nobody asks, it is an ordinary tap.
void hold_down(Point);
void hold_up(Point);
// repeat: the display's keyboard repeats the held key.
void key_down(std::uint32_t virtual_key, bool repeat = false);
void key_up(std::uint32_t virtual_key);
void text_input(std::u16string_view);
// The wheel turned by whole or partial notches (wheel_delta each; positive
// away from the user) with the pointer at the screen point.
void wheel(Point, std::int32_t turn);
// The desktop asks the program to end (its window closed or lost, its display
// gone, a termination signal): a pop-up menu being tracked is dismissed and
// msg::close is posted to the program's main window, the owner at the root of
// the foreground (else the active, else, while the display is minimised, the
// one active before) window; without one, the quit message is posted. The request holds for the rest of the display's life
// (close_requested()), so that loops begun or left afterwards close too.
void request_close();
bool close_requested();
// The display's desktop window was minimised (true: the active window is
// deactivated) or came back (false: the window that was active is activated
// again, unless another one was meanwhile).
void display_minimized(bool minimized);

// Posts msg::character (258) for a key_down message that makes a character
// (US layout; the control key makes control codes); false otherwise. The
// character comes before anything already queued.
bool translate_message(const Message&);
bool is_key_down(std::uint32_t virtual_key);
// The text of the composition message being handled (each message has one;
// reading it takes it).
std::u16string input_method_result(Window);

// Tap-and-hold recognition for the press being handled, at the client point:
// watches the pen for hold_ms; answers gesture_context_menu when it stays
// down within hold_distance pixels (the rest of that press is then
// swallowed), else 0 and the pen messages stay queued so the press goes on as
// a tap. Other messages are dispatched meanwhile. A second-button press
// answers gesture_context_menu at once, its queued moves and release taken.
std::uint32_t recognize_tap_and_hold(Window, Point client);

}
