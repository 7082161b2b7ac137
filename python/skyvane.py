"""Skyvane from Python: a live 3-D view of points, through ctypes alone.

    import skyvane

    with skyvane.Plot(800, 600, assets_dir=skyvane.find_assets()) as plot:
        star = plot.point(0.0, 0.0, 0.0).color(1.0, 0.8, 0.2).scale(2.0)
        star.move(100.0, 0.0, 0.0)   # glides there in 0.05 s

The library reads vertex.glsl, fragment.glsl, mesh_vertex.glsl,
mesh_fragment.glsl and Icosphere.obj from the process's current directory:
the four shaders just after start, the mesh when the first point is drawn. A Plot leaves the current directory alone unless it
is given assets_dir: then it changes into that folder when it starts and back
to the previous one when it stops. The current directory belongs to the whole
process, so other threads see the change for as long as the plot runs.

The raw functions are those of load_library(), declared with their C types.
"""

import ctypes
import os
import sys
import time
from pathlib import Path

__all__ = [
    "ASSET_FILES", "CAPACITY", "NO_SLOT", "Plot", "Point", "TableFullError",
    "find_assets", "find_library", "load_library",
]

# Slot numbers wrap at this value.
CAPACITY = 56987
# What create_point returns when every slot holds a live point.
NO_SLOT = 2**64 - 1
# The files the library reads from the current directory.
ASSET_FILES = (
    "vertex.glsl", "fragment.glsl", "mesh_vertex.glsl", "mesh_fragment.glsl", "Icosphere.obj")

if sys.platform == "win32":
    LIBRARY_NAME = "skyvane.dll"
elif sys.platform == "darwin":
    LIBRARY_NAME = "libskyvane.dylib"
else:
    LIBRARY_NAME = "libskyvane.so"

_f = ctypes.c_float
_slot = ctypes.c_uint64
_count = ctypes.c_uint64
_array = ctypes.c_void_p
# name: (argument types, result type), as in skyvane.h; arrays pass as addresses.
PROTOTYPES = {
    "start": ([ctypes.c_int32, ctypes.c_int32], ctypes.c_bool),
    "stop": ([], ctypes.c_bool),
    "create_point": ([_f, _f, _f], _slot),
    "update_point": ([_slot, _f, _f, _f], None),
    "clear_point": ([_slot], None),
    "set_color": ([_slot, _f, _f, _f], None),
    "set_lifetime": ([_slot, _f], None),
    "set_scale": ([_slot, _f], None),
    "create_points": ([_array, _count, _array], _count),
    "update_points": ([_array, _array, _count], None),
    "set_colors": ([_array, _array, _count], None),
    "set_scales": ([_array, _array, _count], None),
    "set_lifetimes": ([_array, _array, _count], None),
    "clear_points": ([_array, _count], None),
    "view_state": ([], ctypes.c_int32),
}


class TableFullError(RuntimeError):
    """Every one of the CAPACITY slots holds a live point."""


def find_library():
    """The library next to this module, or in build/ beside its folder."""
    here = Path(__file__).resolve().parent
    places = [here / LIBRARY_NAME, here.parent / "build" / LIBRARY_NAME]
    for place in places:
        if place.is_file():
            return place
    raise FileNotFoundError(
        f"{LIBRARY_NAME} is in none of {', '.join(map(str, places))}; "
        "build it (make build) or pass its path")


def load_library(path=None):
    """The library at path (default: find_library()) with its functions
    declared."""
    library = ctypes.CDLL(str(path if path is not None else find_library()))
    for name, (arguments, result) in PROTOTYPES.items():
        function = getattr(library, name)
        function.argtypes = arguments
        function.restype = result
    return library


def _has_assets(folder):
    return all((folder / name).is_file() for name in ASSET_FILES)


def find_assets(library_path=None):
    """The folder that holds the five files the library reads: the library's
    own folder (as in the build folder), or share/skyvane of the tree it is
    installed in."""
    library_path = Path(library_path) if library_path is not None else find_library()
    folder = library_path.resolve().parent
    candidates = [folder] + [up / "share" / "skyvane" for up in list(folder.parents)[:2]]
    for candidate in candidates:
        if _has_assets(candidate):
            return candidate
    raise FileNotFoundError(
        f"none of {', '.join(map(str, candidates))} holds {', '.join(ASSET_FILES)}")


class Point:
    """One live point. Every method returns the point, so calls chain."""

    __slots__ = ("slot", "_library")

    def __init__(self, library, slot):
        self._library = library
        self.slot = slot

    def __repr__(self):
        return f"Point(slot={self.slot})"

    def move(self, x, y, z):
        """Glides from where the point was last drawn to (x, y, z) in 0.05 s
        and restarts its fade."""
        self._library.update_point(self.slot, x, y, z)
        return self

    def color(self, red, green, blue):
        """Sets the colour, unclamped; the fade's alpha is kept."""
        self._library.set_color(self.slot, red, green, blue)
        return self

    def scale(self, factor):
        """Sets the size factor (1 is the default)."""
        self._library.set_scale(self.slot, factor)
        return self

    def lifetime(self, seconds):
        """Fades out linearly over seconds from now; math.inf never fades."""
        self._library.set_lifetime(self.slot, seconds)
        return self

    def clear(self):
        """Removes the point; its slot may be handed out again."""
        self._library.clear_point(self.slot)
        return self


class Plot:
    """One run of the library: start() opens the window, stop() closes it;
    as a context manager it does both."""

    # stop waits 500 ms for the render thread each time it is called.
    STOP_TIMEOUT = 5.0

    def __init__(self, width=800, height=600, *, library=None, assets_dir=None):
        """library: a path or a load_library() result (default: found);
        assets_dir: a folder to run the library from (default: stay in the
        current directory, which must then hold ASSET_FILES)."""
        if isinstance(library, ctypes.CDLL):
            self.library = library
        else:
            self.library = load_library(library)
        self.width = width
        self.height = height
        self.assets_dir = Path(assets_dir).resolve() if assets_dir is not None else None
        self.running = False
        self._previous_dir = None

    def start(self):
        if self.running:
            raise RuntimeError("this plot is already running")
        folder = self.assets_dir if self.assets_dir is not None else Path.cwd()
        missing = [name for name in ASSET_FILES if not (folder / name).is_file()]
        if missing:
            raise FileNotFoundError(
                f"Skyvane reads {', '.join(missing)} from the current directory, and "
                f"{folder} has no such file; pass assets_dir=skyvane.find_assets() "
                "or change to a folder that has them")
        if self.assets_dir is not None:
            self._previous_dir = os.getcwd()
            os.chdir(self.assets_dir)
        if not self.library.start(self.width, self.height):
            self._restore_dir()
            raise RuntimeError(
                "Skyvane did not start: another run is going on (stop it first) "
                "or the render thread could not be created")
        self.running = True
        return self

    def stop(self):
        """Ends the run; waits up to STOP_TIMEOUT seconds for the render
        thread. Stopping a plot that is not running does nothing."""
        if not self.running:
            return
        deadline = time.monotonic() + self.STOP_TIMEOUT
        while not self.library.stop():
            if time.monotonic() >= deadline:
                raise RuntimeError("Skyvane's render thread did not end")
        self.running = False
        self._restore_dir()

    def __enter__(self):
        return self if self.running else self.start()

    def __exit__(self, *exception):
        self.stop()
        return False

    def point(self, x, y, z):
        """A new point at (x, y, z) with a random colour and scale 1."""
        slot = self.library.create_point(x, y, z)
        if slot == NO_SLOT:
            raise TableFullError(f"all {CAPACITY} slots hold live points")
        return Point(self.library, slot)

    def _restore_dir(self):
        if self._previous_dir is not None:
            os.chdir(self._previous_dir)
            self._previous_dir = None
