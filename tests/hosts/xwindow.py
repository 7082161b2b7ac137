"""What a person sees of Skyvane's window, read from the X server: find the
window of a process, read its pixels, and close it as a user would."""

import ctypes
import ctypes.util
import subprocess
import time


def find_window(pid, timeout=15.0):
    """The id of the visible "Skyvane" window of process pid."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name", "^Skyvane$"],
            capture_output=True, text=True)
        ids = found.stdout.split()
        if ids:
            return int(ids[0])
        time.sleep(0.1)
    raise AssertionError(f"no Skyvane window of process {pid} appeared in {timeout} s")


class Picture:
    """Pixels of a window, row by row from the top, as (r, g, b) bytes."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    def at(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.rgb[i:i + 3])

    def pixels(self):
        return (self.rgb[i:i + 3] for i in range(0, len(self.rgb), 3))

    def count(self, test):
        return sum(1 for p in self.pixels() if test(*p))

    def lit(self):
        """Pixels that are not black."""
        return self.count(lambda r, g, b: r + g + b > 30)


def grab(window, width, height):
    """The window's current picture, through ImageMagick's import."""
    raw = subprocess.run(["import", "-window", str(window), "-depth", "8", "rgb:-"],
                         capture_output=True, check=True).stdout
    if len(raw) != width * height * 3:
        raise AssertionError(f"window picture is {len(raw)} bytes, not {width}x{height}x3")
    return Picture(width, height, raw)


def read_png(path):
    """A PNG file's size and pixels, through ImageMagick."""
    size = subprocess.run(["identify", "-format", "%w %h", str(path)],
                          capture_output=True, text=True, check=True).stdout.split()
    width, height = int(size[0]), int(size[1])
    raw = subprocess.run(["stream", "-map", "rgb", "-storage-type", "char", str(path), "-"],
                         capture_output=True, check=True).stdout
    return Picture(width, height, raw)


class _ClientMessage(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
        ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
        ("data", ctypes.c_long * 5),
    ]


class _Event(ctypes.Union):
    _fields_ = [("client", _ClientMessage), ("pad", ctypes.c_long * 24)]


def close_window(window):
    """Asks the window to close, as its title-bar button does."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(_Event)]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        raise AssertionError("no X display")
    event = _Event()
    event.client.type = 33  # ClientMessage
    event.client.window = window
    event.client.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.client.format = 32
    event.client.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    x11.XCloseDisplay(display)
