/* Preloaded into the sanitized test runs: the GL and X libraries are never
 * unloaded; every other dlclose goes through as usual.
 *
 * glfwTerminate unloads libGL, the X extension libraries and, through them,
 * Mesa's libGLX_mesa and its driver. Memory that their globals still pointed
 * to would then be reported as leaked from "<unknown module>", with nothing
 * to tell whose it was or to suppress it by. Kept loaded, that memory stays
 * reachable, and a real leak in them is reported with its library's name. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <link.h>
#include <string.h>

static int is_kept(const char* path) {
    const char* slash = strrchr(path, '/');
    const char* name = slash != NULL ? slash + 1 : path;
    return strncmp(name, "libGL", 5) == 0 || strncmp(name, "libX", 4) == 0 ||
           strstr(path, "/dri/") != NULL;
}

int dlclose(void* handle) {
    static int (*real_dlclose)(void*);
    struct link_map* module = NULL;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &module) == 0 && module != NULL && is_kept(module->l_name))
        return 0;
    if (real_dlclose == NULL)
        real_dlclose = (int (*)(void*))dlsym(RTLD_NEXT, "dlclose");
    return real_dlclose(handle);
}
