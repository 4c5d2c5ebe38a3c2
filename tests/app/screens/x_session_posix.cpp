/*
 * Wraps Xlib for the screen tests behind untyped display handles. Opening a display first installs
 * a handler that ignores X errors. Window queries report a zero size when the window can't be
 * read. Pixel capture turns a window into opaque 32-bit values, row by row. The window-manager
 * check reads one property of the root window.
 */
#include "x_session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace x_session {

namespace {

// The program's window can go away between a look-up and a read; Xlib's default handler would end the test.
int ignore_errors(Display *, XErrorEvent *) { return 0; }

} // namespace

void *open_display(const std::string &name)
{
	// Installed before the display opens, so it covers every later call made through this display.
	XSetErrorHandler(ignore_errors);
	return XOpenDisplay(name.c_str());
}

void close_display(void *display) { XCloseDisplay(static_cast<Display *>(display)); }

void window_size(void *display, unsigned long window, int &w, int &h)
{
	XWindowAttributes a{};
	// XGetWindowAttributes returns zero on failure, for example when the window has gone; the
	// caller then sees a 0 by 0 window.
	if (!XGetWindowAttributes(static_cast<Display *>(display), window, &a))
		a.width = a.height = 0;
	w = a.width;
	h = a.height;
}

std::vector<u32> window_pixels(void *display, unsigned long window, int &w, int &h)
{
	window_size(display, window, w, h);
	std::vector<u32> out;
	XImage *img = XGetImage(static_cast<Display *>(display), window, 0, 0, w, h, AllPlanes, ZPixmap);
	if (!img)
		return out;
	out.reserve(static_cast<size_t>(w) * h);
	for (int y = 0; y < h; ++y)
		for (int x = 0; x < w; ++x)
			out.push_back(0xFF000000u | (static_cast<u32>(XGetPixel(img, x, y)) & 0xFFFFFF));
	XDestroyImage(img);
	return out;
}

bool window_manager_running(void *display)
{
	auto *d = static_cast<Display *>(display);
	const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
	Atom type = 0;
	int format = 0;
	unsigned long count = 0, left = 0;
	unsigned char *data = nullptr;
	// True only when the root window's _NET_SUPPORTING_WM_CHECK holds exactly one value of type
	// WINDOW; the named window itself is not examined.
	const bool named = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format,
		                   &count, &left, &data) == Success &&
		type == XA_WINDOW && count == 1;
	// Xlib allocates the returned data even when the type does not match, so it is freed on every
	// path.
	if (data)
		XFree(data);
	return named;
}

} // namespace x_session
