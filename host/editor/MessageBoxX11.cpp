/*
 * Builds a dialog from Xlib windows and turns the events its owner's loop passes in into the index
 * of a button. The constructor measures the text, covers the owner with an input-only shield, and
 * maps the box with its buttons; drawing waits for the Expose events that reach Handle. Handle
 * sorts events by window, and key presses go on to KeyPressed. An answer does not close the box:
 * its windows, and the shield over the owner, stay until the object is destroyed, so the Display
 * must outlive it.
 */
#include "editor/MessageBoxX11.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "editor/EditorSession.h"

namespace veltrane::host {

namespace {

// A message box's measures at 96 dots per inch: its margins, its buttons and the gap between them.
constexpr int kMargin = 12;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;

}  // namespace

// Needs at least one button, since Return answers 0 without looking at the list. cancel is handed
// back as given, with no check against the number of buttons.
MessageBoxX11::MessageBoxX11(Display* display, Window owner, const std::string& text,
                             std::vector<std::string> buttons, int cancel)
    : display_(display), text_(text), cancel_(cancel) {
  const x11::Context measure = x11::TextContext(nullptr);
  const int count = static_cast<int>(buttons.size());
  const int row = count * kButtonWidth + (count - 1) * kButtonGap;
  // The wider of text and button row decides. Three buttons take 3 * 75 + 2 * 6 = 237 pixels, so
  // with a short text the box is 237 + 24 = 261 wide.
  width_ = std::max(row, static_cast<int>(std::ceil(x11::TextWidth(measure.get(), text_)))) + 2 * kMargin;
  height_ = kMargin + x11::LineHeight(measure.get()) + 2 * kMargin + kButtonHeight + kMargin;

  // Centred over its owner.
  XWindowAttributes ownerShape;
  XGetWindowAttributes(display_, owner, &ownerShape);
  int x = 0, y = 0;
  Window child;
  // The owner's own x and y are relative to its parent, which may be a window manager's frame, so
  // its corner is translated to root coordinates, in which the box is placed.
  XTranslateCoordinates(display_, owner, ownerShape.root, 0, 0, &x, &y, &child);
  x += (ownerShape.width - width_) / 2;
  y += (ownerShape.height - height_) / 2;

  // Its clicks are taken here, not passed on to the owner's ancestors; it goes with the owner.
  XSetWindowAttributes takes;
  // StructureNotifyMask brings the DestroyNotify by which Handle learns that the shield went with
  // its owner.
  takes.event_mask = ButtonPressMask | ButtonReleaseMask | StructureNotifyMask;
  // An InputOnly window must have depth 0 and border 0; it shows nothing, so the owner stays
  // visible beneath it.
  shield_ = XCreateWindow(display_, owner, 0, 0, static_cast<unsigned>(ownerShape.width),
                          static_cast<unsigned>(ownerShape.height), 0, 0, InputOnly, CopyFromParent,
                          CWEventMask, &takes);
  XMapRaised(display_, shield_);

  // A box larger than an owner near the screen's edge would start off screen: with the owner at x
  // 10 and 100 wide, a 261-pixel box gets 10 - 80 = -70, which becomes 0.
  window_ = x11::MakeWindow(display_, ownerShape.root, std::max(x, 0), std::max(y, 0), width_, height_);
  x11::NameWindow(display_, window_, EditorSession::kBoxTitle);
  x11::ClassifyWindow(display_, window_, "VeltraneHostMessageBox");
  x11::FixTopLevel(display_, window_, width_, height_);
  XSetTransientForHint(display_, window_, owner);
  const Atom dialog = XInternAtom(display_, "_NET_WM_WINDOW_TYPE_DIALOG", False);
  // Xlib takes format 32 data as an array of longs, which is the size of an Atom, so the
  // variable's address can be passed directly.
  XChangeProperty(display_, window_, XInternAtom(display_, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&dialog), 1);
  // Selected before the window is mapped, or the first MapNotify and Expose could be missed, and
  // with them the focus and the first drawing.
  XSelectInput(display_, window_, ExposureMask | KeyPressMask | StructureNotifyMask);
  surface_ = x11::WindowSurface(display_, window_, width_, height_);

  // The buttons in a row at the bottom right.
  int left = width_ - kMargin - row;
  // For three buttons in a box 261 wide, left runs through 12, 93 and 174, and the last button
  // ends at 249, one margin from the edge.
  for (std::string& label : buttons) {
    Button button;
    button.label = std::move(label);
    button.window = x11::MakeWindow(display_, window_, left, height_ - kMargin - kButtonHeight, kButtonWidth,
                                    kButtonHeight);
    x11::NameWindow(display_, button.window, button.label);
    x11::ClassifyWindow(display_, button.window, "VeltraneHostButton");
    XSelectInput(display_, button.window, ExposureMask | ButtonPressMask | ButtonReleaseMask);
    button.surface = x11::WindowSurface(display_, button.window, kButtonWidth, kButtonHeight);
    buttons_.push_back(std::move(button));
    left += kButtonWidth + kButtonGap;
  }
  // The buttons are mapped while their parent is still hidden, so they appear together with the
  // box.
  XMapSubwindows(display_, window_);
  XMapRaised(display_, window_);
  XFlush(display_);
}

MessageBoxX11::~MessageBoxX11() {
  // cairo's surfaces must be gone before the windows they draw into. Destroying window_ then takes
  // the button windows, its children, with it.
  for (Button& button : buttons_) button.surface.reset();
  surface_.reset();
  XDestroyWindow(display_, window_);
  // A shield already destroyed with the owner has been set to 0; destroying it again would raise a
  // BadWindow error, which by default ends the program.
  if (shield_ != 0) XDestroyWindow(display_, shield_);
  XFlush(display_);
}

std::optional<int> MessageBoxX11::Handle(const XEvent& event) {
  if (x11::IsCloseRequest(display_, event) && event.xclient.window == window_) return cancel_;
  if (event.xany.window == shield_ && shield_ != 0) {
    if (event.type == DestroyNotify) shield_ = 0;  // with the owner, by another client
    // Brought forward, as a message box is when its owner is clicked.
    if (event.type == ButtonPress) XRaiseWindow(display_, window_);
    return std::nullopt;
  }
  if (event.xany.window == window_) {
    switch (event.type) {
      case Expose:
        // count says how many Expose events are still to follow; as Draw repaints everything, once
        // at the last is enough.
        if (event.xexpose.count == 0) Draw();
        break;
      // Focus is set here and not in the constructor because the X server refuses it with an error
      // for a window that is not yet viewable.
      case MapNotify:
        // The keyboard is the box's while it asks, as the owner's would be under a window manager.
        XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
        break;
      case KeyPress:
        return KeyPressed(event.xkey);
      default:
        break;
    }
    return std::nullopt;
  }
  for (int i = 0; i < static_cast<int>(buttons_.size()); ++i) {
    const Button& button = buttons_[static_cast<std::size_t>(i)];
    if (event.xany.window != button.window) continue;
    if (event.type == Expose && event.xexpose.count == 0) DrawButton(button, pressed_ == i);
    if (event.type == ButtonPress && event.xbutton.button == Button1) {
      pressed_ = i;
      DrawButton(button, true);
    }
    // Every such release clears pressed_, but one outside the button gives no answer, so a press
    // can be taken back by dragging away.
    if (event.type == ButtonRelease && event.xbutton.button == Button1 && pressed_ == i) {
      pressed_ = -1;
      DrawButton(button, false);
      // Released over the button it was pressed on: the press grabbed the pointer for this window.
      if (event.xbutton.x >= 0 && event.xbutton.x < kButtonWidth && event.xbutton.y >= 0 &&
          event.xbutton.y < kButtonHeight) {
        return i;
      }
    }
  }
  return std::nullopt;
}

std::optional<int> MessageBoxX11::KeyPressed(XKeyEvent key) {
  // Index 0 is the key's unshifted symbol, so Shift and Caps Lock make no difference and letters
  // arrive in lower case. The event is a copy because XLookupKeysym wants a non-const pointer.
  const KeySym symbol = XLookupKeysym(&key, 0);
  if (symbol == XK_Return || symbol == XK_KP_Enter) return 0;
  if (symbol == XK_Escape) return cancel_;
  // Latin letters have their character code as key symbol, so a label starting with "S" matches
  // the symbol for "s". The first match wins: of two labels with the same initial, the later
  // cannot be reached by letter.
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    const auto first = static_cast<unsigned char>(buttons_[i].label[0]);
    if (symbol == static_cast<KeySym>(std::tolower(first))) return static_cast<int>(i);
  }
  return std::nullopt;
}

void MessageBoxX11::Draw() {
  x11::DrawPanel(surface_.get(), kMargin, width_, text_);
  XFlush(display_);
}

void MessageBoxX11::DrawButton(const Button& button, bool pressed) {
  const x11::Context cr = x11::TextContext(button.surface.get());
  const double face = pressed ? 0.8 : 0.88;
  cairo_set_source_rgb(cr.get(), face, face, face);
  cairo_paint(cr.get());
  // The first button is the default, framed darker, as Return chooses it.
  const bool isDefault = &button == &buttons_.front();
  cairo_set_source_rgb(cr.get(), isDefault ? 0.0 : 0.5, isDefault ? 0.35 : 0.5, isDefault ? 0.8 : 0.5);
  cairo_set_line_width(cr.get(), isDefault ? 2.0 : 1.0);
  // Half the line width, so the stroke covers whole pixels: a 1-pixel line centred on 0.5 fills 0
  // to 1, a 2-pixel line centred on 1 fills 0 to 2.
  const double inset = isDefault ? 1.0 : 0.5;
  cairo_rectangle(cr.get(), inset, inset, kButtonWidth - 2 * inset, kButtonHeight - 2 * inset);
  cairo_stroke(cr.get());
  const double labelWidth = x11::TextWidth(cr.get(), button.label);
  x11::DrawText(cr.get(), std::round((kButtonWidth - labelWidth) / 2),
                std::round((kButtonHeight - x11::LineHeight(cr.get())) / 2.0), kButtonWidth, button.label);
  cairo_surface_flush(button.surface.get());
  XFlush(display_);
}

}  // namespace veltrane::host
