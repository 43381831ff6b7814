"""libsnowplay from Python through ctypes: open, read the title and the
length, render a second of 16-bit stereo at 44100 Hz, refuse a bad module.
    snowplay_ctypes.py LIBRARY MODULE"""
import ctypes
import sys

library = ctypes.CDLL(sys.argv[1])
library.snowplay_error_message.restype = ctypes.c_char_p
library.snowplay_version_string.restype = ctypes.c_char_p
library.snowplay_render.restype = ctypes.c_long
library.snowplay_render.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_size_t]
for name in ("snowplay_open_file", "snowplay_open_memory", "snowplay_get_info", "snowplay_set_output"):
    getattr(library, name).restype = ctypes.c_int
library.snowplay_error_message.argtypes = [ctypes.c_void_p]
library.snowplay_destroy.argtypes = [ctypes.c_void_p]


class Info(ctypes.Structure):
    _fields_ = [("title", ctypes.c_char * 29), ("tracker", ctypes.c_char * 48), ("tracker_word", ctypes.c_uint),
                ("channels", ctypes.c_int), ("orders", ctypes.c_int), ("patterns", ctypes.c_int),
                ("instruments", ctypes.c_int), ("initial_speed", ctypes.c_int), ("initial_tempo", ctypes.c_int),
                ("global_volume", ctypes.c_int), ("seconds", ctypes.c_double)]


ctx = ctypes.c_void_p()
assert library.snowplay_open_file(ctypes.byref(ctx), sys.argv[2].encode(), None) == 0, library.snowplay_error_message(ctx)
info = Info()
assert library.snowplay_get_info(ctx, ctypes.byref(info)) == 0
assert library.snowplay_set_output(ctx, 44100, 2, 1) == 0
frames = (ctypes.c_int16 * (2 * 44100))()
assert library.snowplay_render(ctx, frames, 44100) == 44100
assert any(frames)
library.snowplay_destroy(ctx)

bad = b"not a module" * 100
ctx = ctypes.c_void_p()
assert library.snowplay_open_memory(ctypes.byref(ctx), bad, len(bad), None) == -2
message = library.snowplay_error_message(ctx).decode()
library.snowplay_destroy(ctx)
print(f"{info.title.decode()} ({info.tracker.decode()}, {info.seconds:.1f} s), "
      f"version {library.snowplay_version_string().decode()}; a bad module: {message}")
