// Offscreen drawing on Linux: the reasons to draw without a window, and an
// EGL context on Mesa's surfaceless platform, loaded at run time.
#include "platform/offscreen.h"

#define EGL_NO_X11
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <dlfcn.h>
#include <string>

namespace {

// The EGL calls used, resolved from libEGL once per process; the library
// stays loaded for the rest of it.
struct egl_t {
    // Also the mark that loading succeeded: load_egl and offscreen_proc_address test it for null.
    PFNEGLGETPROCADDRESSPROC get_proc_address;
    PFNEGLQUERYSTRINGPROC query_string;
    // An extension call, so it comes from eglGetProcAddress and not from the library's symbols
    // like the others.
    PFNEGLGETPLATFORMDISPLAYEXTPROC get_platform_display;
    PFNEGLINITIALIZEPROC initialize;
    PFNEGLTERMINATEPROC terminate;
    PFNEGLBINDAPIPROC bind_api;
    PFNEGLCREATECONTEXTPROC create_context;
    PFNEGLDESTROYCONTEXTPROC destroy_context;
    PFNEGLMAKECURRENTPROC make_current;
    PFNEGLRELEASETHREADPROC release_thread;
    PFNEGLGETERRORPROC get_error;
};

egl_t egl{};
// EGL_NO_DISPLAY means nothing is open; close_offscreen_context relies on it to do nothing then.
EGLDisplay egl_display = EGL_NO_DISPLAY;
EGLContext egl_context = EGL_NO_CONTEXT;

// The spaces around list and name make only whole names match: EGL_KHR_create_context is not found
// in a list that holds just EGL_KHR_create_context_no_error. A null list, which a failed query
// returns, has no extensions.
bool has_extension(const char* list, const char* name) {
    if (list == nullptr)
        return false;
    const std::string all = std::string(" ") + list + " ";
    return all.find(std::string(" ") + name + " ") != std::string::npos;
}

template <typename function_t>
bool resolve(void* library, const char* name, function_t& function) {
    function = reinterpret_cast<function_t>(dlsym(library, name));
    return function != nullptr;
}

bool load_egl(std::string& failure) {
    if (egl.get_proc_address != nullptr)
        return true;
    // RTLD_LOCAL keeps the library's symbols from resolving names in the host's other libraries.
    void* library = dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        // Reading dlerror clears it, so its answer is kept for both uses below.
        const char* why = dlerror();
        failure = std::string("libEGL.so.1 cannot be loaded (") + (why ? why : "no reason") + ")";
        return false;
    }
    // Filled in aside and copied to `egl` only when complete, so a failed try leaves no
    // half-filled table and the next call starts afresh.
    egl_t loaded{};
    if (!resolve(library, "eglGetProcAddress", loaded.get_proc_address) ||
        !resolve(library, "eglQueryString", loaded.query_string) ||
        !resolve(library, "eglInitialize", loaded.initialize) ||
        !resolve(library, "eglTerminate", loaded.terminate) ||
        !resolve(library, "eglBindAPI", loaded.bind_api) ||
        !resolve(library, "eglCreateContext", loaded.create_context) ||
        !resolve(library, "eglDestroyContext", loaded.destroy_context) ||
        !resolve(library, "eglMakeCurrent", loaded.make_current) ||
        !resolve(library, "eglReleaseThread", loaded.release_thread) ||
        !resolve(library, "eglGetError", loaded.get_error)) {
        failure = "libEGL.so.1 lacks the EGL 1.4 calls";
        return false;
    }
    // Without a display this asks for the client extensions, which must be known before a display
    // of a chosen platform can be requested. An EGL that does not support the query returns null
    // and is refused below.
    const char* client_extensions = loaded.query_string(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!has_extension(client_extensions, "EGL_MESA_platform_surfaceless") ||
        !has_extension(client_extensions, "EGL_EXT_platform_base")) {
        failure = "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)";
        return false;
    }
    loaded.get_platform_display = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        loaded.get_proc_address("eglGetPlatformDisplayEXT"));
    if (loaded.get_platform_display == nullptr) {
        failure = "EGL lacks eglGetPlatformDisplayEXT";
        return false;
    }
    egl = loaded;
    return true;
}

// eglGetError reports the calling thread's latest EGL call and then resets, so this must run right
// after the failed call and before close_offscreen_context, whose own calls would replace the
// code.
std::string egl_error(const char* call) {
    char code[16];
    snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(egl.get_error()));
    return std::string(call) + " failed with EGL error " + code;
}

} // namespace

bool open_offscreen_context(std::string& failure) {
    if (!load_egl(failure))
        return false;
    egl_display =
        egl.get_platform_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0;
    EGLint minor = 0;
    if (egl_display == EGL_NO_DISPLAY || egl.initialize(egl_display, &major, &minor) == EGL_FALSE) {
        failure = egl_error("eglInitialize on the surfaceless platform");
        // The display was not initialised, so it is forgotten here rather than terminated by
        // close_offscreen_context.
        egl_display = EGL_NO_DISPLAY;
        return false;
    }
    const char* extensions = egl.query_string(egl_display, EGL_EXTENSIONS);
    if (!has_extension(extensions, "EGL_KHR_surfaceless_context") ||
        !has_extension(extensions, "EGL_KHR_no_config_context") ||
        !has_extension(extensions, "EGL_KHR_create_context")) {
        failure = "EGL " + std::to_string(major) + "." + std::to_string(minor) +
                  " cannot make a context without a surface or a config";
        // From here on the display is initialised, and every failure has to go through the close
        // to leave nothing open.
        close_offscreen_context();
        return false;
    }
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION_KHR,
                                 4,
                                 EGL_CONTEXT_MINOR_VERSION_KHR,
                                 3,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK_KHR,
                                 EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT_KHR,
                                 EGL_CONTEXT_FLAGS_KHR,
                                 EGL_CONTEXT_OPENGL_DEBUG_BIT_KHR,
                                 EGL_NONE};
    // The bound API is per thread and starts as OpenGL ES; eglCreateContext makes a context for
    // whichever is bound, so this has to come first.
    if (egl.bind_api(EGL_OPENGL_API) == EGL_FALSE) {
        failure = egl_error("eglBindAPI(EGL_OPENGL_API)");
        close_offscreen_context();
        return false;
    }
    // Passing no config is allowed by EGL_KHR_no_config_context, checked above; the third argument
    // means that no objects are shared with another context.
    egl_context = egl.create_context(egl_display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (egl_context == EGL_NO_CONTEXT) {
        failure = egl_error("eglCreateContext for OpenGL 4.3 core");
        close_offscreen_context();
        return false;
    }
    // Having neither a draw nor a read surface needs EGL_KHR_surfaceless_context, also checked
    // above.
    if (egl.make_current(egl_display, EGL_NO_SURFACE, EGL_NO_SURFACE, egl_context) == EGL_FALSE) {
        failure = egl_error("eglMakeCurrent");
        close_offscreen_context();
        return false;
    }
    return true;
}

void (*offscreen_proc_address(const char* name))(void) {
    // Null until load_egl has succeeded. The pointer outlives the context's closing, since the
    // table is never cleared.
    return egl.get_proc_address != nullptr ? egl.get_proc_address(name) : nullptr;
}

void close_offscreen_context() {
    if (egl_display == EGL_NO_DISPLAY)
        return;
    // Released first, because EGL only marks a context for deletion while it is current. This
    // affects the calling thread alone, so the close belongs on the thread that opened the
    // context.
    egl.make_current(egl_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    // Still EGL_NO_CONTEXT when opening failed before or at its creation.
    if (egl_context != EGL_NO_CONTEXT)
        egl.destroy_context(egl_display, egl_context);
    egl_context = EGL_NO_CONTEXT;
    egl.terminate(egl_display);
    egl_display = EGL_NO_DISPLAY;
    // Drops this thread's EGL state, the bound API included; a later open binds it again.
    egl.release_thread();
}
