"""Builds the binding as the package skyvane: the module, the library it
finds (next to it, in build/ beside its folder, or in the installed tree it
belongs to) and the six files the library reads, side by side, so the
installed package needs no PYTHONPATH and no other folder."""

import atexit
import importlib.util
import os
import re
import shutil
import tempfile
from pathlib import Path

from setuptools import setup
from wheel.bdist_wheel import bdist_wheel

HERE = Path(__file__).resolve().parent


def load_binding():
    found = importlib.util.spec_from_file_location("skyvane_binding", HERE / "skyvane.py")
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


LIBRARY = load_binding().find_library()


def package_file(name):
    """A file of the library's CMake package, from the build folder or the
    installed tree."""
    for place in (LIBRARY.parent / name, LIBRARY.parent / "cmake" / "skyvane" / name):
        if place.is_file():
            return place.read_text()
    raise FileNotFoundError(f"no {name} beside {LIBRARY}")


def package_setting(file, pattern):
    found = re.search(pattern, package_file(file))
    if not found:
        raise ValueError(f"{file} beside {LIBRARY} sets nothing like {pattern}")
    return found.group(1)


# The files the library reads, as its CMake package names them.
FILES = tuple(package_setting("skyvaneConfig.cmake",
                              r'set\(skyvane_ASSET_FILES "([^"]+)"\)').split(";"))


def files_folder():
    """The build folder, which holds copies of the files, or the installed
    share/skyvane above this folder."""
    for folder in (LIBRARY.parent, HERE.parent):
        if all((folder / name).is_file() for name in FILES):
            return folder
    raise FileNotFoundError(f"none of {LIBRARY.parent}, {HERE.parent} holds all of "
                            f"{', '.join(FILES)}")


def version():
    """The library's, from the CMake package version file beside it."""
    return package_setting("skyvaneConfigVersion.cmake", r'set\(PACKAGE_VERSION "([^"]+)"\)')


def staged_package(folder):
    """The package's files, as the wheel holds them, in folder/skyvane."""
    package = folder / "skyvane"
    package.mkdir()
    shutil.copyfile(HERE / "skyvane.py", package / "__init__.py")
    shutil.copy2(LIBRARY, package / LIBRARY.name)
    for name in FILES:
        shutil.copyfile(files_folder() / name, package / name)
    return package


class platform_wheel(bdist_wheel):
    """Any Python 3 loads the library through ctypes, but only on the
    platform it was built for."""

    def finalize_options(self):
        super().finalize_options()
        self.root_is_pure = False

    def get_tag(self):
        return "py3", "none", super().get_tag()[2]


# Nothing is written into this folder, which may be an installed tree.
SCRATCH = Path(tempfile.mkdtemp(prefix="skyvane-build-"))
atexit.register(shutil.rmtree, SCRATCH, True)
setup(
    version=version(),
    packages=["skyvane"],
    # setuptools takes package folders relative to this one only.
    package_dir={"skyvane": os.path.relpath(staged_package(SCRATCH), HERE)},
    package_data={"skyvane": [LIBRARY.name, *FILES]},
    cmdclass={"bdist_wheel": platform_wheel},
    options={"build": {"build_base": str(SCRATCH / "build")},
             "egg_info": {"egg_base": str(SCRATCH)}},
)
